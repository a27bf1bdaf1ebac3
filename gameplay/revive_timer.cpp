/*
 * Counts a float down in fixed steps and turns the first rounded zero into one level failure.
 * onEnable rearms everything, so each showing of the panel starts from ten. LevelFail records that
 * the count reached zero, LevelFailed that the failure was handled.
 */
#include "gameplay/revive_timer.h"

#include <cmath>
#include <string>

#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

namespace {
// Nearest integer, halves to the even one (the default rounding mode of the FPU).
int roundHalfEven(float v) { return int(std::nearbyint(v)); }
}  // namespace

void ReviveTimer::onEnable() {
    ReviveTime = 10;
    LevelFail = false;
    LevelFailed = false;
}

void ReviveTimer::fixedUpdate() {
    gameManager* manager = gameManager::instance.get();
    // Without a mission manager nobody counts as revived, and the countdown goes on.
    const bool revived = manager && manager->Revived;
    if (roundHalfEven(ReviveTime) >= 0 && !revived) ReviveTime -= world().time().fixedDeltaTime();
    // The half rounds to even, so 0.5 already shows 0: the level fails about 9.5 s after enabling,
    // not 10.
    const int shown = roundHalfEven(ReviveTime);
    if (shown == 0 && !LevelFail) LevelFail = true;
    if (Text* text = ReviveTimeTxt.get()) text->text = std::to_string(shown);
    if (LevelFail && !LevelFailed) {
        // With no manager the error is logged once, since the panel is still hidden and
        // LevelFailed still set.
        if (manager)
            manager->OnLevelFail();
        else
            world().log().error("ReviveTimer: there is no mission manager to fail the level");
        gameObject().setActive(false);
        LevelFailed = true;
    }
}

// A ReviveTime set through this field before enabling is replaced by 10 in onEnable.
void ReviveTimer::reflect(TypeBuilder<ReviveTimer>& t) {
    t.field("ReviveTime", &ReviveTimer::ReviveTime)
        .field("ReviveTimeTxt", &ReviveTimer::ReviveTimeTxt)
        .field("LevelFail", &ReviveTimer::LevelFail)
        .field("LevelFailed", &ReviveTimer::LevelFailed);
}

}  // namespace hb
