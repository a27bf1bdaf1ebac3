/*
 * Runs first-run help in three forms: a slide overlay, a guided demo play and timed overlays, each
 * skipped once its saved key is 1. Slides advance by calls to OnDemo; the guided play ends in a
 * pop-up with time stopped, whose two buttons go through reload to save the choice and load the
 * scene again. Demo and DemoController share one key, so finishing either skips both from their
 * next start.
 */
#include "frontend/tutorials.h"

#include "frontend/front_end.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"

namespace hb {

// --- Demo -------------------------------------------------------------------------

void Demo::start() {
    if (world().service<Preferences>()->getInt(keys::Demo) != 0) return;
    frontend::setActive(DemoObj, true);
    invoke("OnDemo", 1);
}

void Demo::OnDemo() {
    // DemoNum counts the slides already shown. With 3 slides and a start from 0, calls 1 to 3 show
    // indexes 0 to 2 and the fourth closes; with no slides the first call closes.
    const int slides = int(DemoList.size());
    if (DemoNum == slides) {
        cancelInvoke();
        frontend::setActive(DemoObj, false);
        world().service<Preferences>()->setInt(keys::Demo, 1);
    }
    if (DemoNum < slides) {
        frontend::setActive(DemoList, false);
        frontend::setActive(DemoList[std::size_t(DemoNum)], true);
        ++DemoNum;
    }
}

void Demo::reflect(TypeBuilder<Demo>& t) {
    t.field("DemoList", &Demo::DemoList)
        .field("DemoNum", &Demo::DemoNum, Range{0, 1000})
        .field("DemoObj", &Demo::DemoObj)
        .op("OnDemo", &Demo::OnDemo);
}

// --- DemoController ---------------------------------------------------------------

Handle<DemoController> DemoController::instance;

void DemoController::start() {
    // Set before the key test, so a scene entered with time stopped runs even when the demo is
    // skipped.
    world().time().setTimeScale(1);
    instance = this;
    if (world().service<Preferences>()->getInt(keys::Demo) != 0) return;
    frontend::setActive(Hud, true);
    startRoutine(showTapButton());
}

Routine DemoController::showTapButton() {
    co_await seconds(3);
    frontend::setActive(TapBtn, true);
}

void DemoController::HereYouGoCall() { startRoutine(completeSoon()); }

Routine DemoController::completeSoon() {
    co_await seconds(1);
    DemoComplete();
}

void DemoController::DemoComplete() {
    frontend::setActive(Hud, false);
    frontend::setActive(DemoConmpletePop, true);
    world().time().setTimeScale(0);
}

void DemoController::reload(int demo) {
    // DemoComplete stopped time, so it is restarted here. The key is saved before loading because
    // start() in the loaded scene reads it to decide whether the demo runs.
    world().time().setTimeScale(1);
    world().service<Preferences>()->setInt(keys::Demo, demo);
    world().scenes().loadScene(world().scenes().activeSceneIndex());
}

void DemoController::NextBtn() { reload(1); }
void DemoController::RetryBtn() { reload(0); }

void DemoController::reflect(TypeBuilder<DemoController>& t) {
    t.field("Hud", &DemoController::Hud)
        .field("TapBtn", &DemoController::TapBtn)
        .field("DemoConmpletePop", &DemoController::DemoConmpletePop)
        .op("HereYouGoCall", &DemoController::HereYouGoCall)
        .op("DemoComplete", &DemoController::DemoComplete)
        .op("NextBtn", &DemoController::NextBtn)
        .op("RetryBtn", &DemoController::RetryBtn);
}

// --- the timed tutorials ----------------------------------------------------------

void TimedTutorial::start() {
    const int seen = world().service<Preferences>()->getInt(key_);
    if (seen == 0)
        startRoutine(show());
    else if (seen == 1)
        frontend::setActive(Tutorial, false);
}

Routine TimedTutorial::show() {
    frontend::setActive(Tutorial, true);
    co_await seconds(10);
    // Saved only after the wait, so an overlay cut short is shown again at the next start.
    world().service<Preferences>()->setInt(key_, 1);
    frontend::setActive(Tutorial, false);
}

CarTutorial::CarTutorial() : TimedTutorial(keys::CarTutorial) {}
void CarTutorial::reflect(TypeBuilder<CarTutorial>& t) {
    // Tutorial is inherited, so its address is a member pointer of TimedTutorial; the cast makes
    // it one of CarTutorial, the builder's type.
    t.field("Tutorial", static_cast<Handle<GameObject> CarTutorial::*>(&CarTutorial::Tutorial));
}

RobotTutorial::RobotTutorial() : TimedTutorial(keys::RoboTutorial) {}
void RobotTutorial::reflect(TypeBuilder<RobotTutorial>& t) {
    t.field("Tutorial", static_cast<Handle<GameObject> RobotTutorial::*>(&RobotTutorial::Tutorial));
}

}  // namespace hb
