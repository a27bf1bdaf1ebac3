// The level outcome of the mission manager: complete, fail, the revive offer and the
// rewarded video. The state machine and the panels are declared in game_manager.h.
#include "gameplay/ad_mediator.h"
#include "gameplay/analytics_reporter.h"
#include "gameplay/game_manager.h"
#include "gameplay/progress.h"
#include "gameplay/rate_us_request.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"

namespace hb {

namespace {
// Local to this file, with a twin in game_manager.cpp; a change to the rule belongs in both.
bool adsAllowed(World& world) {
    return AdMediator::current() && world.service<Preferences>()->getInt(keys::DisableAds) == 0;
}
}  // namespace

// Counts only while the level is playing, so a report during a pause or after a failure is
// dropped. The state changes before the routine starts, which shuts out a second report at once.
void gameManager::OnLevelComplete() {
    if (gameStatus != GameStatus::GamePlaying || IsCompleted) return;
    gameStatus = GameStatus::LevelComplete;
    startRoutine(MissionCompleted());
    RateUsRequest::ask();
    IsCompleted = true;
}

Routine gameManager::MissionCompleted() {
    setActive(hud, false);
    // Back to normal speed first, so the waits below last as long as they say.
    world().time().setTimeScale(1);
    co_await seconds(0.25);

    // Levels 0 to 3 get panel 1 and levels from 4 up get panel 2: index 3 still shows the ordinary
    // panel, index 4 the last-level one.
    if (GameObject* panel = dialog(LevelNumber <= 3 ? 1 : 2)) panel->setActive(true);
    if (LevelNumber > 3) IsLastLevel = true;
    // Saves the new progress and keeps the old keys for Retry. The flag is raised only after the
    // old keys are held, and no wait stands between the two, so Retry does not find one without
    // the other.
    beforeCompletion_ = progress::levelCompleted(*world().service<Preferences>(), LevelNumber);
    isLevelCompButRetry = true;
    co_await seconds(0.25);

    // Slow motion behind the panel, unless a button is already leaving the scene: the
    // loading screen waits on game time and must keep its 5 s.
    if (!leaving_) world().time().setTimeScale(0.25f);
    if (adsAllowed(world())) {
        AdMediator::current()->ShowInterstitial();
        AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::Interstitial,
                                          "Level Complete");
    }
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->Play_Sound(SoundsLocation::LevelComplete);
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                   "=" + std::to_string(LevelNumber));
}

// The state blocks a repeated failure at once; isGameOver follows only a second later, inside the
// routine.
void gameManager::OnLevelFail() {
    if (gameStatus != GameStatus::GamePlaying || IsCompleted || isGameOver) return;
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayVibration();
    gameStatus = GameStatus::GameOver;
    startRoutine(MissionFailed());
}

// Sound first, panel a second later: the HUD stays up during that second, but update already frees
// the mouse because the state is no longer GamePlaying.
Routine gameManager::MissionFailed() {
    world().time().setTimeScale(1);
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->Play_Sound(SoundsLocation::LevelFail);
    co_await seconds(1);
    isGameOver = true;
    setActive(hud, false);
    if (GameObject* panel = dialog(3)) panel->setActive(true);
    co_await seconds(0.25);
}

void gameManager::OnRevivePopup() { startRoutine(MissionRevive()); }

// gameStatus is not changed here. Hiding the HUD is what makes update release the mouse for the
// offer.
Routine gameManager::MissionRevive() {
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->PlayVibration();
    world().time().setTimeScale(1);
    co_await seconds(1);
    setActive(hud, false);
    if (GameObject* panel = dialog(4)) panel->setActive(true);
    co_await seconds(0.25);
}

// The two operations below call the mediator without asking whether it exists; with
// none there is nothing to show, so the pop-ups are left as they are and it is logged.
void gameManager::WatchVideo() {
    AdMediator* ads = AdMediator::current();
    if (!ads) {
        world().log().error("gameManager.WatchVideo: there is no ad mediator");
        return;
    }
    // The callbacks may run after this component is gone, so they hold a handle and test it rather
    // than keep a bare pointer.
    const Handle<gameManager> self(this);
    ads->ShowRewardedAd(
        [self] {
            if (self) self->RewardSuccessfull();
        },
        [self] {
            if (self) self->RewardFailed();
        },
        CheckInternet, PermissionForAd);
    setActive(PermissionForAd, true);
    // Stops the game behind the question. WatchVideo_No, RewardSuccessfull and Ok_CheckInternet
    // each set the scale back to 1.
    world().time().setTimeScale(0);
}

void gameManager::WatchVideo_yes() {
    // Either kind of connection will do. Without one, the notice replaces the question and the
    // time scale stays untouched until Ok_CheckInternet.
    const Reachability r = world().service<Device>()->reachability();
    if (r == Reachability::ReachableViaCarrierDataNetwork || r == Reachability::ReachableViaLocalAreaNetwork) {
        AdMediator* ads = AdMediator::current();
        if (!ads) {
            world().log().error("gameManager.WatchVideo_yes: there is no ad mediator");
            return;
        }
        ads->ShowRewardedVideo();
    } else {
        setActive(CheckInternet, true);
        setActive(PermissionForAd, false);
    }
}

void gameManager::WatchVideo_No() {
    setActive(PermissionForAd, false);
    setActive(CheckInternet, false);
    world().time().setTimeScale(1);
}

void gameManager::RewardSuccessfull() {
    setActive(PermissionForAd, false);
    AdReward();
    world().time().setTimeScale(1);
}

// Hiding the button along with showing the reward keeps the same offer from being taken again.
void gameManager::AdReward() {
    setActive(youAreRewarded, true);
    IsRewardedBtn = false;
    setActive(WatchVideoBtn, false);
}

// Shows the same notice as a missing connection, so Ok_CheckInternet ends the freeze here too.
void gameManager::RewardFailed() {
    setActive(CheckInternet, true);
    world().time().setTimeScale(0);
}

void gameManager::Ok_CheckInternet() {
    setActive(CheckInternet, false);
    world().time().setTimeScale(1);
}

// Only closes the panel; RewardSuccessfull has already set the game running again.
void gameManager::ok_RewardedPannel() { setActive(youAreRewarded, false); }

}  // namespace hb
