/*
 * Turns pointer presses into down and up events of a named input button. pointers_ holds the ids
 * now pressing, and each id in it stands for one down still owed an up.
 */
#include "platform/ui/touch_button.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"

namespace hb {

Input* TouchButton::input() const { return world().service<Input>(); }

void TouchButton::awake() {
    if (Input* in = input(); in && !buttonName.empty()) in->defineButton(buttonName);
}

void TouchButton::pointerDown(const PointerEvent& e) {
    // A repeated press by the same id is dropped, or its single release would leave one down
    // unmatched.
    if (buttonName.empty() || std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (Input* in = input()) in->feedButtonDown(buttonName);
}

void TouchButton::pointerUp(const PointerEvent& e, bool) {
    auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (Input* in = input()) in->feedButtonUp(buttonName);
}

// With fingers 0 and 1 down this feeds two ups. Clearing the list then makes their later pointerUp
// calls do nothing.
void TouchButton::onDisable() {
    Input* in = input();
    for (std::size_t i = 0; i < pointers_.size(); ++i)
        if (in) in->feedButtonUp(buttonName);
    pointers_.clear();
}

void TouchButton::reflect(TypeBuilder<TouchButton>& t) {
    t.field("interactable", static_cast<bool TouchButton::*>(&TouchButton::interactable))
        .field("spriteState", static_cast<SpriteState TouchButton::*>(&TouchButton::spriteState))
        .field("buttonName", &TouchButton::buttonName);
}

}  // namespace hb
