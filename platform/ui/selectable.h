// Selectable — the base of every UI control a pointer can press (button, slider,
// toggle, touch button, touch joystick).
//
// The UI service sends a control the pointer's press, its drags while held and its
// release (with whether the pointer was released over the same control). A control
// takes a press only while isInteractable(): interactable, enabled, its object active,
// and every alpha group above it interactable. Handlers run inside these calls; a
// handler that throws is logged and the control carries on.
#pragma once

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace hb {

struct PointerEvent {
    int pointerId = -1;
    glm::vec2 position{0};  // screen pixels, origin at the bottom left
    glm::vec2 delta{0};
};

class Selectable : public Component {
public:
    bool interactable = true;

    bool isInteractable() const;

    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&, bool overThis) { (void)overThis; }

protected:
    // Runs `fn`, logging instead of letting an exception out into the frame.
    void guarded(const char* what, const std::function<void()>& fn);
};

// A code listener that goes quiet once the component that added it is destroyed.
template <class... Args>
struct UiListener {
    Handle<Component> owner;
    bool owned = false;
    std::function<void(Args...)> fn;
    bool live() const { return !owned || owner.alive(); }
};

}  // namespace hb
