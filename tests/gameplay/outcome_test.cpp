// The level outcome on the shipped gameplay scene: completion and its saved progress,
// the calls at half a second, the fail, the revive countdown and the rewarded video.
#include <gtest/gtest.h>

#include "gameplay/ad_mediator.h"
#include "gameplay/revive_timer.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/services/analytics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

// A mediator that writes down what it is asked, for the calls the outcome makes.
std::vector<std::string>* g_calls = nullptr;

// Takes the place of a real ad mediator. It is a Component, so that it can sit on a scene object,
// and an AdMediator, so that it can be registered as the live one. Only the interstitial and the
// two rewarded calls are written down; start-up and banner calls pass silently, so the tests can
// compare the whole list of calls exactly.
class RecordingMediator : public Component, public AdMediator {
public:
    bool initializedState() const override { return true; }
    void InitializeAds() override {}
    void showBanner() override {}
    void HideBanner() override {}
    // Chooses the branch of ShowRewardedAd: a video is ready, or there is none.
    bool hasRewardedVideo = true;
    // Kept after ShowRewardedAd returns, so that a test can play the end of the video itself by
    // calling success().
    std::function<void()> success, fail;
    void ShowInterstitial() override { note("ShowInterstitial"); }
    // With a video it opens the permission pop-up and calls neither callback. Without one it opens
    // the internet pop-up and reports the failure before returning. The callbacks are moved into
    // the members first, so fail() has to be the member: the parameter no longer holds the
    // function. Either handle may be empty.
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, Handle<GameObject> checkInternet,
                        Handle<GameObject> permission) override {
        note("ShowRewardedAd");
        success = std::move(Success);
        fail = std::move(Fail);
        if (hasRewardedVideo) {
            if (permission) permission->setActive(true);
        } else {
            if (checkInternet) checkInternet->setActive(true);
            fail();
        }
    }
    void ShowRewardedVideo() override { note("ShowRewardedVideo"); }
    // Does nothing while no OutcomeTest is running, as g_calls is null then.
    static void note(const std::string& call) {
        if (g_calls) g_calls->push_back(call);
    }
};

// No source plays on awake, so a jingle found playing was started by the game code.
const char* kSounds = R"({"objects": [
  {"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {
     "GamePlayMusic": "@music", "MusicSource": "@music", "LevelComplete_DS": "@win", "LevelFail_DS": "@lose"}}],
   "children": [
     {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "loop": true, "playOnAwake": false}}]},
     {"id": "win", "name": "Win", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "playOnAwake": false}}]},
     {"id": "lose", "name": "Lose", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "playOnAwake": false}}]}]}
]})";

class OutcomeTest : public GameplayFixture {
protected:
    void SetUp() override { g_calls = &calls; }
    // The list belongs to this class and is destroyed before the engine of the base fixture.
    // Clearing the pointer here keeps a mediator that lives until then from writing to a list that
    // is gone.
    void TearDown() override { g_calls = nullptr; }
    // Called before the gameplay scene is loaded, so the object must outlive that load for the
    // returned reference to stay valid.
    RecordingMediator& addMediator() {
        GameObject& o = engine.world().createObject("Ads");
        engine.world().keepAcrossLoads(o);  // the mediator survives scene loads
        auto* m = o.addComponent<RecordingMediator>();
        registerLiveMediator(*m);
        return *m;
    }
    void addSounds() {
        // The clip has to exist before the scene is built, because its audio sources name it.
        engine.assets().add<AudioClip>("cue", makeToneClip("cue", 5, 440, 0.2f, 8000));
        buildScene(engine, kSounds);
    }
    // Counts the events that carry this parameter, whatever the event's name or the parameter's
    // value.
    int events(const char* param) {
        int n = 0;
        for (const auto& e : engine.analytics().events()) n += e.parameters.count(param) != 0;
        return n;
    }
    std::vector<std::string> calls;
};

// Level 0 is the furthest one here, so completing it moves the number from 0 to 1 and the
// completed count from 1 to 2. Retry takes both back and ends the slow motion, which has begun by
// 0.6 s.
TEST_F(OutcomeTest, CompletingTheFurthestLevelSavesProgressAndRetryUndoesIt) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, 0}, {keys::Level_Completed, 1}});
    engine.runFrames(1);
    runUntilStory();
    runUntilPlaying();
    mgr().OnLevelComplete();
    engine.runSeconds(0.6);
    EXPECT_EQ(key(keys::Level_Number), 1);
    EXPECT_EQ(key(keys::Level_Completed), 2);
    EXPECT_TRUE(active("Dialogs/LevelCompletePanel"));
    EXPECT_FALSE(active("HUD"));
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);
    mgr().Retry();
    EXPECT_EQ(key(keys::Level_Number), 0);
    EXPECT_EQ(key(keys::Level_Completed), 1);
    EXPECT_EQ(engine.time().timeScale(), 1);
}

TEST_F(OutcomeTest, TheEndOfTheClosingCutSceneCompletesTheLevel) {
    playToTasks(2);
    object("Levels/Level2/ClosingCutScene").setActive(true);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    object("Levels/Level2/ClosingCutScene/CutSceneEnd").setActive(true);  // what the cutscene's last key does
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    engine.runSeconds(0.6);
    EXPECT_TRUE(active("Dialogs/LevelCompletePanel"));
}

// With level 2 replayed and 5 already stored, only the level number moves on, to 3. The completed
// count must not fall back to match the replayed level.
TEST_F(OutcomeTest, CompletingAReplayedLevelGoesOnToTheNextOne) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, 2}, {keys::Level_Completed, 5}});
    runUntilPlaying();
    ASSERT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    mgr().OnLevelComplete();
    engine.runSeconds(1);
    EXPECT_EQ(key(keys::Level_Number), 3);
    EXPECT_EQ(key(keys::Level_Completed), 5);
}

// The levels run from 0 to 4, so the stored number 5 is one past the last. Retry has to bring it
// back to 4, a level that exists.
TEST_F(OutcomeTest, CompletingTheLastLevelShowsItsPanelAndStoresFive) {
    playToTasks(4);
    mgr().OnLevelComplete();
    engine.runSeconds(1);
    EXPECT_TRUE(active("Dialogs/LastLevelCompletePanel"));
    EXPECT_FALSE(active("Dialogs/LevelCompletePanel"));
    EXPECT_TRUE(mgr().IsLastLevel);
    EXPECT_EQ(key(keys::Level_Number), 5);
    EXPECT_EQ(key(keys::Level_Completed), 6);
    mgr().Retry();
    EXPECT_EQ(key(keys::Level_Number), 4) << "the last level plays again";
    EXPECT_EQ(key(keys::Level_Completed), 5);
}

// What happens at half a second, with and without a mediator and with ads disabled.
struct HalfSecondCase {
    const char* name;
    bool mediator;
    int disableAds;
    bool interstitial;
};

class OutcomeHalfSecondTest : public OutcomeTest, public ::testing::WithParamInterface<HalfSecondCase> {};

// The samples at 0.45 s and 0.55 s lie on either side of the half second: nothing may have
// happened at the first, everything at the second.
TEST_P(OutcomeHalfSecondTest, JingleInterstitialAndReportComeTogetherAtHalfASecond) {
    const HalfSecondCase& c = GetParam();
    addSounds();
    if (c.mediator) addMediator();
    engine.prefs().setInt(keys::DisableAds, c.disableAds);
    playToTasks(3);
    AudioSource& jingle = *object("Sounds/Win").getComponent<AudioSource>();
    mgr().OnLevelComplete();
    engine.runSeconds(0.45);
    EXPECT_FALSE(jingle.isPlaying());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(events("LevelCompleted"), 0);
    engine.runSeconds(0.1);
    EXPECT_TRUE(jingle.isPlaying());
    // With ads disabled the mediator is present but must not even be asked, and no interstitial
    // event is sent.
    EXPECT_EQ(calls, c.interstitial ? std::vector<std::string>{"ShowInterstitial"} : std::vector<std::string>{});
    EXPECT_EQ(events("Interstitial"), c.interstitial ? 1 : 0);
    ASSERT_EQ(events("LevelCompleted"), 1);
    const AnalyticsEvent& last = engine.analytics().events().back();
    EXPECT_EQ(last.name, "GamePlay");
    EXPECT_EQ(last.parameters.at("LevelCompleted"), "=3");
    if (c.interstitial) {
        // The completion report is the last event and the interstitial's comes just before it, so
        // this pins their order too.
        const AnalyticsEvent& ad = engine.analytics().events()[engine.analytics().events().size() - 2];
        EXPECT_EQ(ad.parameters.at("Interstitial"), "Level Complete");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, OutcomeHalfSecondTest,
                         ::testing::Values(HalfSecondCase{"NoMediator", false, 0, false},
                                           HalfSecondCase{"Mediator", true, 0, true},
                                           HalfSecondCase{"AdsDisabled", true, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A completion during the pause is dropped, not kept for later: after Resume it has to be called
// again. The repeated completion and the fail then come before any time has passed, so it is the
// changed status that stops them. The 2 s afterwards cover both the completion's half second and
// the one second a fail panel would take.
TEST_F(OutcomeTest, CompletionWhilePausedOrTwiceDoesNothingMore) {
    playToTasks(2);
    mgr().Pause();
    mgr().OnLevelComplete();
    engine.runSeconds(1);
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_FALSE(active("Dialogs/LevelCompletePanel"));
    mgr().Resume();
    mgr().OnLevelComplete();
    mgr().OnLevelComplete();
    mgr().OnLevelFail();  // a fail after a completion is ignored
    engine.runSeconds(2);
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    EXPECT_EQ(events("LevelCompleted"), 1);
    EXPECT_FALSE(active("Dialogs/LevelFailedPanel"));
}

TEST_F(OutcomeTest, FailingTwiceVibratesOnceAndShowsTheFailPanelAfterASecond) {
    addSounds();
    engine.prefs().setInt(keys::Vibration, 1);
    playToTasks(2);
    // Only the difference counts, so vibrations from the way into the level do no harm.
    const int vibrationsBefore = engine.audio().vibrations();
    mgr().OnLevelFail();
    mgr().OnLevelFail();
    EXPECT_EQ(engine.audio().vibrations() - vibrationsBefore, 1);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GameOver);
    EXPECT_TRUE(object("Sounds/Lose").getComponent<AudioSource>()->isPlaying());
    engine.runSeconds(0.9);
    EXPECT_FALSE(active("Dialogs/LevelFailedPanel"));
    engine.runSeconds(0.2);
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
    EXPECT_TRUE(mgr().isGameOver);
    EXPECT_FALSE(active("HUD"));
    EXPECT_EQ(key(keys::Level_Number), 2);  // no progress changes on a fail
    EXPECT_EQ(events("LevelFailed"), 0);
}

// The count starts at 10. After 9.5 s there is 0.5 left, which rounds to the even 0, so the fail
// comes then and not at 10 s.
TEST_F(OutcomeTest, ReviveCountdownLeftAloneFailsOnceAtAboutNineAndAHalfSeconds) {
    playToTasks(2);
    mgr().OnRevivePopup();
    engine.runSeconds(1.3);
    ASSERT_TRUE(active("Dialogs/RevivePanel"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    Text& shown = text("Dialogs/RevivePanel/ReviveTimeText");
    double failedAt = -1;
    // The panel opens one second after OnRevivePopup, and 1.3 s have run, so it opened 0.3 s ago.
    const double opened = engine.time().time() - 0.3;
    // The loop is bounded: if the countdown never ends, failedAt stays -1 and the check below
    // fails instead of the test hanging.
    for (int i = 0; i < 60 * 12 && failedAt < 0; ++i) {
        engine.runFrames(1);
        if (mgr().gameStatus == GameStatus::GameOver) failedAt = engine.time().time() - opened;
    }
    EXPECT_NEAR(failedAt, 9.5, 0.1);
    EXPECT_EQ(shown.text, "0");
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
    engine.runSeconds(1.5);
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
}

// Switching the panel on directly skips the pop-up's delay, so the timer still has its full 10
// here.
TEST_F(OutcomeTest, ReviveCountdownRoundsHalvesToEvenAndStandsStillWhenRevived) {
    playToTasks(2);
    GameObject& panel = object("Dialogs/RevivePanel");
    panel.setActive(true);
    ReviveTimer& timer = *panel.getComponent<ReviveTimer>();
    EXPECT_EQ(timer.ReviveTime, 10);
    timer.ReviveTime = 2.52f;  // one step later 2.5: shown as 2, not 3
    engine.runFrames(2);
    EXPECT_EQ(text("Dialogs/RevivePanel/ReviveTimeText").text, "2");
    mgr().Revived = true;
    const float held = timer.ReviveTime;
    // Three seconds are more than the roughly 2.5 left, so a countdown that went on would have
    // failed the level. The time left must be exactly the same afterwards.
    engine.runSeconds(3);
    EXPECT_EQ(timer.ReviveTime, held);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
}

// The rewarded video: each step's pop-ups and time scale.
TEST_F(OutcomeTest, RewardedVideoWatchedToTheEndRewardsAndRestoresTime) {
    RecordingMediator& ads = addMediator();
    playToTasks(2);
    // WatchVideo_yes goes on to the video only with a network, so one is forced here.
    engine.device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    struct Step {
        const char* what;
        std::function<void()> act;
        bool permission, checkInternet, rewarded, watchButton;
        float timeScale;
    };
    // Each row holds the state expected after its action and builds on the rows before it, so the
    // order matters. Time stands still from the first request until the reward. The reward closes
    // the permission pop-up, takes away the watch button and opens its own panel, which the last
    // action closes.
    const Step steps[] = {
        {"WatchVideo", [&] { mgr().WatchVideo(); }, true, false, false, true, 0},
        {"WatchVideo_yes", [&] { mgr().WatchVideo_yes(); }, true, false, false, true, 0},
        {"reward", [&] { ads.success(); }, false, false, true, false, 1},
        {"ok_RewardedPannel", [&] { mgr().ok_RewardedPannel(); }, false, false, false, false, 1},
    };
    object("Dialogs/RevivePanel").setActive(true);  // the watch-video button lives on it
    // With its timer off, the revive countdown can have no part in the results.
    object("Dialogs/RevivePanel").getComponent<ReviveTimer>()->setEnabled(false);
    // No frame runs between the steps, so every change must be made by the call itself.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(active("PermissionForAd"), s.permission) << s.what;
        EXPECT_EQ(active("CheckInternet"), s.checkInternet) << s.what;
        EXPECT_EQ(active("YouAreRewarded"), s.rewarded) << s.what;
        EXPECT_EQ(active("Dialogs/RevivePanel/WatchVideoButton"), s.watchButton) << s.what;
        EXPECT_EQ(engine.time().timeScale(), s.timeScale) << s.what;
    }
    // WatchVideo only asks for the ad; the video is started by the player's yes.
    EXPECT_EQ(calls, (std::vector<std::string>{"ShowRewardedAd", "ShowRewardedVideo"}));
}

// Without a video the mediator opens only the internet pop-up and calls fail at once, so the
// permission pop-up seen here is opened by the game's side.
TEST_F(OutcomeTest, RewardedVideoWithoutVideoOrNetworkShowsCheckInternet) {
    RecordingMediator& ads = addMediator();
    ads.hasRewardedVideo = false;
    playToTasks(2);
    mgr().WatchVideo();  // no video: both pop-ups up, time frozen
    EXPECT_TRUE(active("CheckInternet"));
    EXPECT_TRUE(active("PermissionForAd"));
    EXPECT_EQ(engine.time().timeScale(), 0);
    mgr().Ok_CheckInternet();
    EXPECT_FALSE(active("CheckInternet"));
    EXPECT_EQ(engine.time().timeScale(), 1);

    engine.device().forceReachability(Reachability::NotReachable);
    mgr().WatchVideo_yes();  // offline at the permission pop-up: no ad is asked for
    EXPECT_TRUE(active("CheckInternet"));
    EXPECT_FALSE(active("PermissionForAd"));
    mgr().WatchVideo_No();
    EXPECT_FALSE(active("CheckInternet"));
    EXPECT_EQ(engine.time().timeScale(), 1);
    // The single entry is from WatchVideo: the yes given offline never reached the mediator.
    EXPECT_EQ(calls, std::vector<std::string>{"ShowRewardedAd"});
}

// Time must keep running here, since no pop-up is open that the player could close to start it
// again.
TEST_F(OutcomeTest, WatchVideoWithoutMediatorLogsAndLeavesThePopUps) {
    playToTasks(2);
    mgr().WatchVideo();
    mgr().WatchVideo_yes();
    EXPECT_FALSE(active("PermissionForAd"));
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_TRUE(engine.log().contains("gameManager.WatchVideo: there is no ad mediator"));
}

}  // namespace
}  // namespace hb::test
