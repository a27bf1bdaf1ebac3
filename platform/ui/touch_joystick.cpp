/*
 * Turns one captured pointer into a stick value and feeds it to two input axes. Pointer events go
 * through follow to setValue, which stores the value and moves the knob. feed passes the stored
 * value on, so a finger held still keeps steering. The stick is in the UI service's list only
 * while it is enabled.
 */
#include "platform/ui/touch_joystick.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace hb {

// An axis that already exists keeps its own definition.
void TouchJoystick::awake() {
    if (Input* in = world().service<Input>()) {
        for (const std::string* name : {&horizontalAxis, &verticalAxis})
            if (!name->empty() && !in->hasAxis(*name)) in->defineAxis({*name, {}, {}, -1, true});
    }
}

void TouchJoystick::onEnable() {
    if (Ui* ui = world().service<Ui>()) ui->addJoystick(*this);
}

// Forgetting the pointer makes a later drag or release by the same finger a no-op.
void TouchJoystick::onDisable() {
    pointer_ = kNone;
    setValue({0, 0});
    if (Ui* ui = world().service<Ui>()) ui->removeJoystick(*this);
}

void TouchJoystick::feed() {
    Input* in = world().service<Input>();
    if (!in || value_ == glm::vec2(0)) return;
    if (!horizontalAxis.empty()) in->feedAxis(horizontalAxis, value_.x);
    if (!verticalAxis.empty()) in->feedAxis(verticalAxis, value_.y);
}

void TouchJoystick::setValue(glm::vec2 v) {
    value_ = v;
    if (RectTransform* k = knob.get()) k->anchoredPosition = v * movementRange;
}

void TouchJoystick::follow(glm::vec2 position) {
    // The range is in canvas units; the pointer is in pixels.
    float scale = 1;
    if (auto space = uiSpaceOf(gameObject())) scale = std::abs(space->scale.x) > 0 ? std::abs(space->scale.x) : 1;
    const float range = movementRange > 0 ? movementRange * scale : 1;
    glm::vec2 v = (position - centre_) / range;
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len > 1) v /= len;
    setValue(v);
}

void TouchJoystick::pointerDown(const PointerEvent& e) {
    if (pointer_ != kNone) return;  // one finger steers at a time
    pointer_ = e.pointerId;
    if (auto space = uiSpaceOf(gameObject()))
        centre_ = space->toScreen(space->rect.center());
    else
        centre_ = e.position;
    // A press away from the centre steers at once, before any drag.
    follow(e.position);
}

void TouchJoystick::pointerDrag(const PointerEvent& e) {
    if (e.pointerId == pointer_) follow(e.position);
}

void TouchJoystick::pointerUp(const PointerEvent& e, bool) {
    if (e.pointerId != pointer_) return;
    pointer_ = kNone;
    setValue({0, 0});
}

void TouchJoystick::reflect(TypeBuilder<TouchJoystick>& t) {
    t.field("interactable", static_cast<bool TouchJoystick::*>(&TouchJoystick::interactable))
        .field("spriteState", static_cast<SpriteState TouchJoystick::*>(&TouchJoystick::spriteState))
        .field("horizontalAxis", &TouchJoystick::horizontalAxis)
        .field("verticalAxis", &TouchJoystick::verticalAxis)
        .field("movementRange", &TouchJoystick::movementRange)
        .field("knob", &TouchJoystick::knob);
}

}  // namespace hb
