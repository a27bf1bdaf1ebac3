/*
 * Adds up real time without input frame by frame and switches the demonstration's object on once
 * the sum reaches the limit, starting over whenever a condition fails.
 */
#include "frontend/attract_mode.h"

#include "frontend/main_menu.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/prefs/preferences.h"

namespace hb {

void AttractMode::update() {
    GameObject* demo = Demo.get();
    if (!demo || demo->activeSelf()) return;
    World& e = world();
    const Input& in = *e.service<Input>();
    const bool touched = in.anyKey() || in.anyButtonDown() || in.mouseDelta() != glm::vec2(0) || in.getMouseButton(0) ||
                         in.touchCount() > 0;
    const M_Controller* menu = M_Controller::instance.get();
    if (touched || !menu || !menu->isMainMenu || e.service<Preferences>()->getInt(keys::Demo) != 0) {
        idle_ = 0;
        return;
    }
    // Unscaled time keeps the count running even at a time scale of 0; with frames of 0.5 s and
    // the default 30, the sixtieth idle frame shows the demonstration.
    idle_ += e.time().unscaledDeltaTime();
    if (idle_ >= IdleSeconds) demo->setActive(true);
}

void AttractMode::reflect(TypeBuilder<AttractMode>& t) {
    t.field("IdleSeconds", &AttractMode::IdleSeconds).field("Demo", &AttractMode::Demo);
}

}  // namespace hb
