/*
 * Keeps a two-state control, its check mark and its handlers in step. A release over the control
 * goes through setIsOn, which stores and shows the state before any handler runs.
 */
#include "platform/ui/toggle.h"

#include "platform/data/registry.h"

namespace hb {

void Toggle::showState() {
    if (Image* g = graphic.get()) g->setEnabled(isOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showState();
}

// The early return also ends the recursion when a handler sets the state that is already there.
void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    guarded("a value-change handler", [this] {
        // A copy, so bindings and listeners all get the same value even if one of them flips the
        // toggle again.
        const bool now = isOn;
        callBindings(onValueChanged, OpArg(now));
        listeners_.call(Handle<Component>(this), now);
    });
}

void Toggle::addListener(std::function<void(bool)> fn) { listeners_.add({nullptr, false, std::move(fn)}); }

void Toggle::addListener(Component& owner, std::function<void(bool)> fn) {
    listeners_.add({Handle<Component>(&owner), true, std::move(fn)});
}

// The graphic may start out disagreeing with isOn; this aligns it without running handlers.
void Toggle::awake() { showState(); }

void Toggle::pointerUp(const PointerEvent&, bool overThis) {
    if (overThis && isInteractable()) setIsOn(!isOn);
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.field("interactable", static_cast<bool Toggle::*>(&Toggle::interactable))
        .field("spriteState", static_cast<SpriteState Toggle::*>(&Toggle::spriteState))
        .field("isOn", &Toggle::isOn)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace hb
