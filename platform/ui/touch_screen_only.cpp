/*
 * Polls the input service and passes its answer to the live objects in `shown`, with state_
 * holding the last answer applied.
 */
#include "platform/ui/touch_screen_only.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace hb {

void TouchScreenOnly::onEnable() {
    // -1 equals neither 0 nor 1, so apply writes to the objects after every enable.
    state_ = -1;
    apply();
}

void TouchScreenOnly::update() { apply(); }

void TouchScreenOnly::apply() {
    const Input* in = world().service<Input>();
    const int touch = in && in->touchScreen() ? 1 : 0;
    if (touch == state_) return;
    state_ = touch;
    for (const Handle<GameObject>& h : shown)
        if (GameObject* o = h.get()) o->setActive(touch == 1);
}

void TouchScreenOnly::reflect(TypeBuilder<TouchScreenOnly>& t) { t.field("shown", &TouchScreenOnly::shown); }

}  // namespace hb
