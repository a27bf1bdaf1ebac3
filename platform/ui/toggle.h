// Toggle — on or off; a click flips it.
//
// setIsOn runs the handlers only when the state changed: the bindings of
// onValueChanged get the new state as their bool unless they set an argument, then
// the listeners added by code. `graphic` (the check mark) is enabled exactly while
// the toggle is on.
#pragma once

#include <functional>
#include <vector>

#include "platform/data/binding.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"

namespace hb {

class Toggle : public Selectable {
public:
    bool isOn = true;
    Handle<Image> graphic;
    std::vector<Binding> onValueChanged;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);
    void addListener(std::function<void(bool)> fn);
    void addListener(Component& owner, std::function<void(bool)> fn);
    void removeAllListeners() { listeners_.clear(); }

    void awake() override;
    void pointerUp(const PointerEvent& e, bool overThis) override;
    static void reflect(TypeBuilder<Toggle>& t);

private:
    void showState();
    UiListeners<bool> listeners_;
};

}  // namespace hb
