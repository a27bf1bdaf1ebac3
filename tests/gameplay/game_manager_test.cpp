// The mission manager on the shipped gameplay scene: progress repair at creation, the
// opening of each level, the story typing, pause and resume, and the buttons that
// leave the scene.
#include <gtest/gtest.h>

#include "gameplay/sounds_manager.h"
#include "gameplay/utf8.h"
#include "platform/audio/audio_clip.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/services/analytics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class GameManagerCreationTest : public GameplayFixture {};

// FirstPlay is left unset, which marks a first entry. The stored 3 must be gone before any frame
// runs, and the single frame afterwards shows that GameLogic and the opening cutscene also took up
// level 0 instead of the old value.
TEST_F(GameManagerCreationTest, FirstEntryEverWritesTheProgressKeysBeforeTheyAreRead) {
    // A level stored by another screen before the gameplay scene was ever entered.
    loadGameplay({{keys::Level_Number, 3}});
    EXPECT_EQ(key(keys::FirstPlay), 1);
    EXPECT_EQ(key(keys::Level_Number), 0);
    EXPECT_EQ(key(keys::Level_Completed), 1);
    EXPECT_EQ(mgr().LevelNumber, 0);
    engine.runFrames(1);
    EXPECT_EQ(logic().levelNumber, 0);
    EXPECT_TRUE(active("StartCutScene"));
}

// Levels run from 0 to 4, so 5 is one past the last. Both keys are reset together: leaving
// Level_Completed at 6 would keep every level open while the number starts over.
TEST_F(GameManagerCreationTest, LevelNumberFiveStartsOverAtLevelZeroWithOnlyItOpen) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, 5}, {keys::Level_Completed, 6}});
    EXPECT_EQ(key(keys::Level_Number), 0);
    EXPECT_EQ(key(keys::Level_Completed), 1);
    EXPECT_EQ(mgr().LevelNumber, 0);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_EQ(gameManager::instance.get(), &mgr());
}

// Levels 0 and 1: the opening cutscene plays, and only its end starts the story.
struct CutSceneCase {
    // Index of the level to load; it also gives the test its name and selects the level root that
    // must appear.
    int level;
    const char* cutScene;
    // The cutscene of the other opening level, which must stay hidden while this one plays.
    const char* other;
};

class GameManagerCutSceneTest : public GameplayFixture, public ::testing::WithParamInterface<CutSceneCase> {};

// Follows the whole opening in order: cutscene with its own camera, story with the UI camera, then
// HUD and player. The status stays Start through the first two stages and changes to GamePlaying
// at the hand-over.
TEST_P(GameManagerCutSceneTest, PlaysTheOpeningCutSceneAndStartsTheStoryFromItsEnd) {
    loadLevel(GetParam().level);
    engine.runFrames(1);
    EXPECT_TRUE(active(GetParam().cutScene));
    EXPECT_FALSE(active(GetParam().other));
    EXPECT_TRUE(active("CSCamera"));
    // Both cutscenes have to last longer than these 5 s. A shorter one would already have started
    // the story and fail the next checks.
    engine.runSeconds(5);
    EXPECT_FALSE(active("Story"));
    EXPECT_FALSE(active("HUD"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::Start);

    // Waits at most 1200 frames, 20 s of game time, so a cutscene that never ends fails here
    // instead of hanging the test.
    ASSERT_TRUE(runUntilStory());  // the cutscene's end starts it
    EXPECT_FALSE(active(GetParam().cutScene));
    EXPECT_FALSE(active("CSCamera"));
    EXPECT_TRUE(active("UiCamera"));
    EXPECT_TRUE(active("Story"));
    EXPECT_TRUE(active("Levels/Level" + std::to_string(GetParam().level)));
    // Returns about 3.1 s after the last letter (2.9 s, checks, then 0.2 s), just past the
    // hand-over, so the HUD can be checked straight away.
    expectWholeStoryReadableForThreeSeconds(GetParam().level);
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(active("Story"));
    EXPECT_FALSE(active("UiCamera"));
    EXPECT_TRUE(active("Player"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
}

INSTANTIATE_TEST_SUITE_P(OpeningLevels, GameManagerCutSceneTest,
                         ::testing::Values(CutSceneCase{0, "StartCutScene", "SecondLevelCutScene"},
                                           CutSceneCase{1, "SecondLevelCutScene", "StartCutScene"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class GameManagerStoryLevelTest : public GameplayFixture, public ::testing::WithParamInterface<int> {};

// Levels 2 to 4 have no cutscene, so one frame after loading the story is already up and neither
// cutscene nor its camera is active.
TEST_P(GameManagerStoryLevelTest, ShowsTheStoryAtOnceAndTheHudThreeSecondsLater) {
    const int level = GetParam();
    loadLevel(level);
    engine.runFrames(1);
    EXPECT_FALSE(active("CSCamera"));
    EXPECT_FALSE(active("StartCutScene"));
    EXPECT_FALSE(active("SecondLevelCutScene"));
    EXPECT_TRUE(active("Story"));
    EXPECT_TRUE(active("Levels/Level" + std::to_string(level)));
    // Exactly one level root may be active; two at once would put the objects of both levels into
    // the scene together.
    for (int other = 0; other < sceneBuild::LevelCount; ++other) {
        if (other == level) continue;
        EXPECT_FALSE(active("Levels/Level" + std::to_string(other))) << other;
    }
    EXPECT_EQ(mgr().objective_text, mgr().StoryTxt[std::size_t(level)]);
    expectWholeStoryReadableForThreeSeconds(level);
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(active("Story"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
}

INSTANTIATE_TEST_SUITE_P(StoryLevels, GameManagerStoryLevelTest, ::testing::Values(2, 3, 4),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

class GameManagerStartReportTest : public GameplayFixture {};

TEST_F(GameManagerStartReportTest, ReportsTheStartWithTheLevelAndOneStartUpLine) {
    loadLevel(3);
    engine.runFrames(1);
    // Asserted rather than expected, because the next lines index the first event and an empty
    // list would be read past its end.
    ASSERT_EQ(engine.analytics().events().size(), 1u);
    EXPECT_EQ(engine.analytics().events()[0].name, "GamePlay");
    // The value carries a leading equals sign, so level 3 is reported as "=3", not "3".
    EXPECT_EQ(engine.analytics().events()[0].parameters,
              (std::map<std::string, std::string>{{"GamePlayStartWithLevel", "=3"}}));
    EXPECT_EQ(engine.log().count(LogLevel::Info, "Initialize on Startup"), 1);
    // An event still waiting in the queue would mean the start was recorded but not passed on.
    EXPECT_EQ(engine.analytics().queuedCount(), 0u);
}

class GameManagerTypingTest : public GameplayFixture {};

// The sample mixes characters of one to four bytes: 9 characters in 15 bytes. Typing byte by byte
// would show broken text in between, so each step has to end on a character boundary.
TEST_F(GameManagerTypingTest, TypesTheStoryOneWholeCharacterAtATime) {
    loadLevel(2);
    const std::string story = "Ça… 👶 shh";
    // Replaced after creation but before the first frame, so the typing picks up this text and
    // also has to clear the leftover one.
    mgr().StoryTxt[2] = story;
    text("Story/StoryText").text = "left over";
    std::vector<std::string> shown;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        engine.runFrames(1);
        const std::string& now = text("Story/StoryText").text;
        // Stores a text only when it differs from the previous one, which turns 240 frames into
        // the list of distinct steps.
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    }
    ASSERT_EQ(shown.front(), "left over");  // nothing changes for the first 0.2 s
    // Then the old text is gone and one more whole character shows at each step.
    ASSERT_EQ(shown.size(), 1 + utf8CharCount(story));
    // Byte offset of the end of the expected prefix. For this story it moves through 2, 3, 6, 7,
    // 11, 12, 13, 14 and 15. An empty text seen between the old one and the first letter would add
    // an entry and break the count above.
    std::size_t at = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        at += utf8CharLength(story, at);
        EXPECT_EQ(shown[i], story.substr(0, at)) << "step " << i;
    }
    EXPECT_EQ(shown.back(), story);
}

class GameManagerPauseTest : public GameplayFixture {};

// The freeze comes one second after Pause, so the checks at 0.9 s and 1.1 s enclose it. After that
// the typing and the hand-over must stand still until Resume.
TEST_F(GameManagerPauseTest, PauseDuringTheStoryHoldsTheObjectiveUntilResume) {
    loadLevel(2);
    engine.runFrames(1);
    engine.runSeconds(0.5);
    mgr().Pause();
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_TRUE(active("Dialogs/PausePanel"));
    engine.runSeconds(0.9);
    EXPECT_EQ(engine.time().timeScale(), 1);  // the game runs on for a second
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.time().timeScale(), 0);
    // Unfrozen, the rest of the story would need about 4.5 s, so ten seconds would finish it if
    // any of its timers ignored the time scale.
    engine.runSeconds(10);
    EXPECT_TRUE(active("Story"));
    EXPECT_FALSE(active("Player"));

    mgr().Resume();
    // Resume sets GamePlaying even though the story is still on screen; it does not return to
    // Start.
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_FALSE(active("Dialogs/PausePanel"));
    EXPECT_TRUE(active("HUD"));
    // About 1.5 s of the typing were left, and the 3 s after its last letter.
    engine.runSeconds(4.3);
    EXPECT_TRUE(active("Story"));
    engine.runSeconds(0.4);
    EXPECT_FALSE(active("Story"));
    EXPECT_TRUE(active("Player"));
}

// Covers the overlap of two timers: the hand-over falls due 0.5 s after Pause and the freeze 1 s
// after it. The hand-over may set up the level but must not show the HUD or overwrite the Pause
// status, or Resume would refuse to run and leave the time scale at 0.
TEST_F(GameManagerPauseTest, PauseJustBeforeTheObjectiveStillEndsInAResumableGame) {
    loadLevel(2);
    engine.runFrames(1);
    // Runs to the last letter, whatever the length of the story, and gives up after 1200 frames.
    for (int frame = 0; frame < 1200 && text("Story/StoryText").text != mgr().StoryTxt[2]; ++frame) engine.runFrames(1);
    engine.runSeconds(2.5);  // of the 3 s after the last letter
    mgr().Pause();           // the objective comes half a second later, before the freeze
    engine.runSeconds(2);
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_EQ(engine.time().timeScale(), 0);
    EXPECT_TRUE(active("Dialogs/PausePanel"));
    EXPECT_FALSE(active("HUD"));
    EXPECT_TRUE(active("Player"));  // the level was set up meanwhile

    mgr().Resume();
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(active("Dialogs/PausePanel"));
}

// The freeze would fall due 0.5 s after this Resume. Left pending, it would stop time in a game
// whose status says it is playing, with no pause panel to leave by.
TEST_F(GameManagerPauseTest, ResumeWithinTheFirstSecondCancelsTheFreeze) {
    playToTasks(3);
    mgr().Pause();
    engine.runSeconds(0.5);
    mgr().Resume();
    engine.runSeconds(2);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(active("Dialogs/PausePanel"));
}

// The first Pause has run its full course, freeze included, before the second call. That call must
// neither queue PauseAdDelay again nor touch the cues.
TEST_F(GameManagerPauseTest, ASecondPauseDoesNothing) {
    playToTasks(3);
    mgr().CryingSound = true;  // its cue is paused on every real pause
    mgr().Pause();
    engine.runSeconds(1.1);
    ASSERT_EQ(engine.time().timeScale(), 0);
    mgr().Pause();
    EXPECT_FALSE(mgr().isInvoking("PauseAdDelay"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    int cueErrors = 0;
    // Adds one for each log line about a cue that could not be paused. A count of 2 would show
    // that the second Pause got as far as the sounds.
    for (const auto& line : engine.log().lines()) cueErrors += line.text.find("cannot be paused") != std::string::npos;
    EXPECT_EQ(cueErrors, 1);  // no sound manager: logged, not crashed
}

// A sound manager kept from an earlier scene, with the three cues that follow a pause.
const char* kSoundsManagerScene = R"({"objects": [
  {"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {
     "findCryingBaby": "@cry", "Shooking": "@shock", "DoorKnocking": "@knock", "ButtonSound": "@click"}}],
   "children": [
     {"id": "cry", "name": "Cry", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "loop": true, "playOnAwake": false}}]},
     {"id": "shock", "name": "Shock", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "loop": true, "playOnAwake": false}}]},
     {"id": "knock", "name": "Knock", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "loop": true, "playOnAwake": false}}]},
     {"id": "click", "name": "Click", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "playOnAwake": false}}]}]}
]})";

// Adds access to the cue sources of the small sound scene, which is built before the gameplay
// scene.
class GameManagerSoundsTest : public GameplayFixture {
protected:
    // Both lookups are dereferenced unchecked, so the name must be a child of Sounds that has an
    // AudioSource.
    AudioSource& source(const char* name) { return *object(std::string("Sounds/") + name).getComponent<AudioSource>(); }
};

TEST_F(GameManagerSoundsTest, PauseAndResumeFollowOnlyTheCuesThatAreRunning) {
    // Registered before the scene is built, because the sources in the scene data refer to the
    // clip by this name.
    engine.assets().add<AudioClip>("cue", makeToneClip("cue", 30, 440, 0.2f, 8000));
    buildScene(engine, kSoundsManagerScene);
    playToTasks(3);
    // The manager has to outlive the loading of the gameplay scene; without it Pause would log
    // errors and the cue checks would mean nothing.
    ASSERT_TRUE(SoundsManager::instance);
    for (const char* cue : {"Cry", "Shock", "Knock"}) source(cue).play();
    // These flags, not the state of the sources, decide which cues Pause touches. All three cues
    // are running, but the knocking one has no flag set and must play on.
    mgr().CryingSound = true;
    mgr().ShockingSound = true;

    mgr().Pause();
    EXPECT_TRUE(source("Cry").isPaused());
    EXPECT_TRUE(source("Shock").isPaused());
    EXPECT_TRUE(source("Knock").isPlaying());  // its flag is not set
    // The test never starts this source and it does not play on awake, so the game code itself
    // must have sounded the click.
    EXPECT_TRUE(source("Click").isPlaying());

    mgr().Resume();
    EXPECT_TRUE(source("Cry").isPlaying());
    EXPECT_TRUE(source("Shock").isPlaying());
    EXPECT_TRUE(source("Knock").isPlaying());
}

std::string statusName(const ::testing::TestParamInfo<GameStatus>& info) {
    // Indexed by the numeric value of the status, so the order must match the GameStatus
    // enumeration, and a new status used as a parameter needs an entry here.
    static const char* names[] = {"Start", "GamePlaying", "Pause", "GameOver", "LevelComplete"};
    return names[int(info.param)];
}

class GameManagerPauseRefusedTest : public GameplayFixture, public ::testing::WithParamInterface<GameStatus> {};

// The outcome is written straight into the status, so no outcome panel opens and the HUD is still
// up. Any change to the HUD, the pause panel or the pending calls would therefore come from Pause.
TEST_P(GameManagerPauseRefusedTest, PauseAfterTheOutcomeDoesNothing) {
    playToTasks(3);
    mgr().gameStatus = GetParam();
    mgr().Pause();
    EXPECT_EQ(mgr().gameStatus, GetParam());
    EXPECT_FALSE(active("Dialogs/PausePanel"));
    EXPECT_TRUE(active("HUD"));
    EXPECT_FALSE(mgr().isInvoking("PauseAdDelay"));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, GameManagerPauseRefusedTest,
                         ::testing::Values(GameStatus::GameOver, GameStatus::LevelComplete), statusName);

class GameManagerResumeRefusedTest : public GameplayFixture, public ::testing::WithParamInterface<GameStatus> {};

// The HUD is hidden and the time scale set to 0.25 as markers: a Resume that ran would show the
// HUD and set the scale to 1.
TEST_P(GameManagerResumeRefusedTest, ResumeWhenNotPausedDoesNothing) {
    playToTasks(3);
    mgr().gameStatus = GetParam();
    object("HUD").setActive(false);
    engine.time().setTimeScale(0.25f);
    mgr().Resume();
    EXPECT_EQ(mgr().gameStatus, GetParam());
    EXPECT_FALSE(active("HUD"));
    EXPECT_EQ(engine.time().timeScale(), 0.25f);
}

INSTANTIATE_TEST_SUITE_P(NotPaused, GameManagerResumeRefusedTest,
                         ::testing::Values(GameStatus::Start, GameStatus::GamePlaying, GameStatus::GameOver,
                                           GameStatus::LevelComplete),
                         statusName);

// Retry: which progress it undoes, then the same scene again through the loading screen.
struct RetryCase {
    // Becomes the test name, so it must be unique and made of letters, digits or underscores.
    const char* label;
    bool completed;  // the level was completed before Retry
    // Saved keys written once level 2 is being played, before it is completed or retried.
    int numberBefore, completedBefore;
    // The same keys as they must stand right after Retry.
    int numberAfter, completedAfter;
};

class GameManagerRetryTest : public GameplayFixture, public ::testing::WithParamInterface<RetryCase> {};

// Completing level 2 moves Level_Number to 3, and Retry has to bring it back to 2. Level_Completed
// must return to 3 when this was the furthest level, but stay 5 when an earlier level was
// replayed. Without a completion nothing was saved, so lowering the keys blindly would wrongly
// send the player to level 1.
TEST_P(GameManagerRetryTest, UndoesOnlyTheProgressJustSavedAndReloadsTheScene) {
    const RetryCase& c = GetParam();
    playToTasks(2);
    engine.prefs().setInt(keys::Level_Number, c.numberBefore);
    engine.prefs().setInt(keys::Level_Completed, c.completedBefore);
    if (c.completed) {
        mgr().OnLevelComplete();
        engine.runSeconds(0.6);
        EXPECT_EQ(key(keys::Level_Number), 3) << "the level after the one played";
    }
    // A scale other than 1 makes the later check prove that Retry resets it; the 5 s wait for the
    // load is also measured after that reset.
    engine.time().setTimeScale(0.25f);
    // Loading the scene has already logged this line, so Retry is measured by the increase.
    const int startupLines = engine.log().count(LogLevel::Info, "Initialize on Startup");

    mgr().Retry();
    EXPECT_EQ(key(keys::Level_Number), c.numberAfter);
    EXPECT_EQ(key(keys::Level_Completed), c.completedAfter);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_TRUE(active("Loading/LoadingPanel"));
    EXPECT_EQ(engine.analytics().events().back().name, "GamePlay");
    // Reports the level that was played, 2, even in the cases where the saved number had already
    // moved on to 3.
    EXPECT_EQ(engine.analytics().events().back().parameters,
              (std::map<std::string, std::string>{{"LevelRestarted", "=2"}}));
    EXPECT_EQ(engine.log().count(LogLevel::Info, "Initialize on Startup"), startupLines + 1);

    engine.runSeconds(4.9);
    // The fixture's own load counts as the first. The active scene is Gameplay before and after,
    // so only the counter shows that it was loaded again.
    EXPECT_EQ(engine.scenes().loadCount(), 1);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scenes().loadCount(), 2);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), sceneBuild::Gameplay);
}

INSTANTIATE_TEST_SUITE_P(Progress, GameManagerRetryTest,
                         ::testing::Values(RetryCase{"FurthestLevelCompleted", true, 2, 3, 2, 3},
                                           RetryCase{"EarlierLevelReplayed", true, 2, 5, 2, 5},
                                           RetryCase{"FromPauseOrFail", false, 2, 3, 2, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

class GameManagerRetryReportTest : public GameplayFixture {};

// Level 0 must still be reported with its number and not be taken for a missing value.
TEST_F(GameManagerRetryReportTest, RetryAtLevelZeroReportsEqualsZero) {
    playToTasks(0);
    mgr().Retry();
    EXPECT_EQ(engine.analytics().events().back().parameters,
              (std::map<std::string, std::string>{{"LevelRestarted", "=0"}}));
}

struct LeaveCase {
    const char* label;
    // Pointer to the manager method behind the button, so one test body can call either of them.
    void (gameManager::*button)();
    // Build index of the scene that must be active after the load.
    int scene;
};

class GameManagerLeaveTest : public GameplayFixture, public ::testing::WithParamInterface<LeaveCase> {};

// Next leads back to the Gameplay scene, so its active index looks the same before and after; the
// load count is what separates a reload from no load at all.
TEST_P(GameManagerLeaveTest, LeavesThroughTheLoadingScreenAfterFiveSeconds) {
    playToTasks(2);
    engine.time().setTimeScale(0.25f);  // as behind the level-complete panel
    (mgr().*GetParam().button)();
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_TRUE(active("Loading/LoadingPanel"));
    engine.runSeconds(4.9);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), sceneBuild::Gameplay);
    EXPECT_EQ(engine.scenes().loadCount(), 1);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scenes().loadCount(), 2);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(Buttons, GameManagerLeaveTest,
                         ::testing::Values(LeaveCase{"Menu", &gameManager::Menu, sceneBuild::MainMenu},
                                           LeaveCase{"Next", &gameManager::Next, sceneBuild::Gameplay}),
                         [](const auto& info) { return std::string(info.param.label); });

class GameManagerButtonsTest : public GameplayFixture {};

// Clicks go through the bindings in the scene data, which direct calls to Pause and Resume would
// not test. Resume has to come second, because its button can take a click only while the pause
// panel is shown.
TEST_F(GameManagerButtonsTest, ButtonsBoundInTheSceneReachTheMissionManager) {
    playToTasks(3);
    ASSERT_TRUE(object("HUD/SafeArea/PauseButton").getComponent<Button>()->click());
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    ASSERT_TRUE(object("Dialogs/PausePanel/ResumeButton").getComponent<Button>()->click());
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
}

TEST_F(GameManagerButtonsTest, OpenUrlOpensTheStorePageOfThisApplication) {
    playToTasks(2);
    mgr().OpenUrl();
    // Stops here when nothing was opened, before the first entry is read.
    ASSERT_EQ(engine.device().openedUrls().size(), 1u);
    EXPECT_EQ(engine.device().openedUrls()[0], "https://play.google.com/store/apps/details?id=com.hushabye.game");
}

class GameManagerDesktopTest : public GameplayFixture {
protected:
    void tapKey(int code) {
        // The tap is scripted first and takes effect in the frame that follows, so the caller sees
        // its result on return.
        engine.input().scripted().tap(Control::key(code));
        engine.runFrames(1);
    }
    // Clicks the centre of the element at `path` with the mouse, as a player does.
    void clickWithMouse(const std::string& path) {
        const auto r = object(path).getComponent<RectTransform>()->worldRect();
        ASSERT_TRUE(r);
        const glm::vec2 at{r->x + r->width / 2, r->y + r->height / 2};
        // Asks the UI what a click at this point would reach, so a button covered by another
        // element fails with the name of whatever lies on top. A failed assertion leaves this
        // helper but not the calling test, which goes on without the click.
        const UiHit hit = engine.ui().hitTest(at);
        ASSERT_TRUE(hit.receiver && &hit.receiver->gameObject() == &object(path))
            << path << " is covered at (" << at.x << ", " << at.y << ") by "
            << (hit.target ? hit.target->gameObject().path() : std::string("nothing"));
        // The pointer has to be in place before the press, or the click would land at its previous
        // position.
        engine.input().scripted().setPointer(at);
        engine.input().scripted().tap(Control::mouse(0));  // pressed, then released at the next frame
        engine.runFrames(2);
    }
};

// While the level plays the mouse is locked for looking; Escape pauses and frees the
// cursor, Escape again (or the panel's Resume) resumes and locks it again. The settings
// panel reached from the pause frees it too.
TEST_F(GameManagerDesktopTest, EscapePausesAndFreesTheCursorThatPlayingLocks) {
    // The status is checked right after each key press, but the cursor one frame later, which
    // leaves the lock a frame to follow the status.
    playToTasks(2);
    engine.runFrames(1);
    EXPECT_TRUE(engine.input().cursorLocked());
    tapKey(key::Escape);
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_TRUE(active("Dialogs/PausePanel"));
    engine.runFrames(1);
    EXPECT_FALSE(engine.input().cursorLocked());
    tapKey(key::Escape);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    engine.runFrames(1);
    EXPECT_TRUE(engine.input().cursorLocked());

    tapKey(key::Escape);
    engine.runFrames(1);
    clickWithMouse("Dialogs/PausePanel/SettingsButton");
    engine.runFrames(1);
    // The order of the two conditions matters: without a sound manager its settings panel may not
    // exist, and looking up a missing path would fail the test and dereference null.
    ASSERT_TRUE(SoundsManager::instance == nullptr || active("SoundsManager/Settings"));
    EXPECT_FALSE(engine.input().cursorLocked());
    clickWithMouse("Dialogs/PausePanel/ResumeButton");
    if (!SoundsManager::instance) {
        EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
        engine.runFrames(1);
        EXPECT_TRUE(engine.input().cursorLocked());
    }
}

// Retry and Menu on the pause panel show the loading screen in the frame of the click,
// drawn above the panels: a title, a hint and a bar that fills as the load nears.
class GameManagerLeaveShowsLoadingTest : public GameManagerDesktopTest,
                                         public ::testing::WithParamInterface<const char*> {};

// The parameter is both the button's object name and the test name. The click comes well within
// the first second of the pause, before the freeze, and the panel is checked without running
// further frames.
TEST_P(GameManagerLeaveShowsLoadingTest, TheLoadingScreenShowsAtOnce) {
    playToTasks(2);
    tapKey(key::Escape);
    engine.runFrames(1);
    clickWithMouse(std::string("Dialogs/PausePanel/") + GetParam());
    EXPECT_TRUE(active("Loading/LoadingPanel"));
    const Canvas* loading = object("Loading").getComponent<Canvas>();
    const Canvas* dialogs = object("Dialogs").getComponent<Canvas>();
    ASSERT_TRUE(loading && dialogs);
    // The canvas with the higher sorting order is drawn on top, so an equal or lower value could
    // leave the loading screen behind the pause panel.
    EXPECT_GT(loading->sortingOrder, dialogs->sortingOrder);
    EXPECT_EQ(text("Loading/LoadingPanel/TitleText").text, "HUSHABYE");
    EXPECT_FALSE(text("Loading/LoadingPanel/Hint").text.empty());
    const Image* bar = object("Loading/LoadingPanel/Bar/Fill").getComponent<Image>();
    const float early = bar->fillAmount;
    // Half of the 5 s wait before the load, so the panel is still up and the bar must have grown
    // visibly since the first reading.
    engine.runSeconds(2.5);
    EXPECT_GT(bar->fillAmount, early);
    // The level is no longer being played, so leaving the pause must not lock the mouse again.
    EXPECT_FALSE(engine.input().cursorLocked());
}

INSTANTIATE_TEST_SUITE_P(PausePanel, GameManagerLeaveShowsLoadingTest, ::testing::Values("RetryButton", "MenuButton"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace hb::test
