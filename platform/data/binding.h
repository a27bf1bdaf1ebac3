// Binding — a handler set in data: call an operation of a component of an object.
//
//   {"target": "@gameManager", "component": "gameManager", "op": "Retry"}
//   {"target": "@levels", "component": "levelManager", "op": "levelSetting", "arg": 3}
//
// Buttons, toggles and sliders hold lists of them. Each is checked when its scene
// loads: the object exists, has that component, the component has the operation, and
// the argument fits it. A handler whose operation takes a value and that sets no "arg"
// receives the value of the event (a slider's float, a toggle's bool).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

struct Binding {
    Handle<GameObject> target;
    std::string component;
    std::string operation;
    OpArg arg;            // monostate: none set
    bool dynamic = true;  // no "arg" in data: the event's value is passed
};

// Calls every binding in order; a binding whose target is gone is skipped.
void callBindings(const std::vector<Binding>& bindings, const OpArg& eventValue = {});
bool callBinding(const Binding& binding, const OpArg& eventValue = {});

template <>
struct Codec<Binding> {
    static void read(const Json& j, Binding& out, LoadContext& ctx);
    static Json write(const Binding& b);
};

}  // namespace hb
