// Leaving a level through the panels' buttons as a hurried player would: pressed within
// the second after Pause, twice on one panel, before the complete panel's slow motion
// begins, and the story's OK before its own time. Buttons are pressed through their
// scene bindings on the shipped gameplay scene.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/services/analytics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class LevelFlowTest : public GameplayFixture {
protected:
    // Level 0 played to its end: the baby picked up and put to bed, then the closing
    // cutscene's end.
    void completeLevelZero() {
        playToTasks(0);
        logic().doneWithHoldDoll();
        engine.runFrames(2);
        logic().doneWithdollPlacedOnBed();
        engine.runSeconds(1.1);
        ASSERT_TRUE(logic().LevelWin);
        object("Levels/Level0/ClosingCutScene/CutSceneEnd").setActive(true);
        ASSERT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    }
    // Runs until the loading screen started now has had its 5 s of game time at full
    // speed, and says whether a scene was loaded.
    bool loadedAfterFiveSeconds() {
        const int before = engine.scenes().loadCount();
        engine.runSeconds(4.9);
        if (engine.scenes().loadCount() != before) {
            ADD_FAILURE() << "loaded before its 5 s";
            return true;
        }
        engine.runSeconds(0.2);
        return engine.scenes().loadCount() == before + 1;
    }
    int reports(const char* param) {
        int n = 0;
        for (const auto& e : engine.analytics().events()) n += int(e.parameters.count(param));
        return n;
    }
};

// ------------------------------------------------- leaving within a second of Pause

struct PauseLeaveCase {
    const char* button;
    int scene;
};
void PrintTo(const PauseLeaveCase& c, std::ostream* os) { *os << c.button; }

class LeaveSoonAfterPauseTest : public LevelFlowTest, public ::testing::WithParamInterface<PauseLeaveCase> {};

TEST_P(LeaveSoonAfterPauseTest, ThePendingFreezeIsCancelledAndTheSceneLoads) {
    playToTasks(2);
    ASSERT_TRUE(press("HUD/SafeArea/PauseButton"));
    engine.runSeconds(0.5);
    ASSERT_TRUE(press(std::string("Dialogs/PausePanel/") + GetParam().button));
    EXPECT_TRUE(active("Loading/LoadingPanel"));
    EXPECT_TRUE(loadedAfterFiveSeconds());
    EXPECT_EQ(engine.scenes().activeSceneIndex(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(PausePanel, LeaveSoonAfterPauseTest,
                         ::testing::Values(PauseLeaveCase{"MenuButton", sceneBuild::MainMenu},
                                           PauseLeaveCase{"RetryButton", sceneBuild::Gameplay}),
                         [](const auto& info) { return std::string(info.param.button); });

// ------------------------------------------- two presses on the level-complete panel

struct TwoPressCase {
    const char* label;
    const char* first;
    const char* second;
    int levelNumber, levelCompleted;  // saved after both presses
    int scene;
};
void PrintTo(const TwoPressCase& c, std::ostream* os) { *os << c.label; }

class TwoPressesTest : public LevelFlowTest, public ::testing::WithParamInterface<TwoPressCase> {};

TEST_P(TwoPressesTest, OnlyTheFirstPressActsAndTheUndoHappensOnce) {
    const TwoPressCase& c = GetParam();
    completeLevelZero();
    engine.runSeconds(0.6);
    ASSERT_EQ(key(keys::Level_Number), 1);
    ASSERT_EQ(key(keys::Level_Completed), 2);
    ASSERT_TRUE(press(std::string("Dialogs/LevelCompletePanel/") + c.first));
    press(std::string("Dialogs/LevelCompletePanel/") + c.second);
    EXPECT_EQ(key(keys::Level_Number), c.levelNumber);
    EXPECT_EQ(key(keys::Level_Completed), c.levelCompleted);
    EXPECT_LE(reports("LevelRestarted"), 1);
    EXPECT_TRUE(loadedAfterFiveSeconds());
    EXPECT_EQ(engine.scenes().activeSceneIndex(), c.scene);
    engine.runSeconds(0.3);
    EXPECT_EQ(engine.scenes().loadCount(), 2);  // the second press started no load of its own
}

INSTANTIATE_TEST_SUITE_P(
    LevelCompletePanel, TwoPressesTest,
    ::testing::Values(TwoPressCase{"RetryRetry", "RetryButton", "RetryButton", 0, 1, sceneBuild::Gameplay},
                      TwoPressCase{"MenuThenRetry", "MenuButton", "RetryButton", 1, 2, sceneBuild::MainMenu},
                      TwoPressCase{"NextThenRetry", "NextButton", "RetryButton", 1, 2, sceneBuild::Gameplay},
                      TwoPressCase{"RetryThenNext", "RetryButton", "NextButton", 0, 1, sceneBuild::Gameplay}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LevelFlowTest, RetryTwiceAfterLevelZeroReplaysLevelZero) {
    completeLevelZero();
    engine.runSeconds(0.6);
    ASSERT_TRUE(press("Dialogs/LevelCompletePanel/RetryButton"));
    press("Dialogs/LevelCompletePanel/RetryButton");
    ASSERT_TRUE(loadedAfterFiveSeconds());
    engine.runFrames(2);
    EXPECT_EQ(mgr().LevelNumber, 0);
    EXPECT_EQ(engine.analytics().events().back().parameters,
              (std::map<std::string, std::string>{{"GamePlayStartWithLevel", "=0"}}));
}

TEST_F(LevelFlowTest, ResumeDoesNothingOnceMenuHasLeftThePausePanel) {
    playToTasks(3);
    ASSERT_TRUE(press("HUD/SafeArea/PauseButton"));
    ASSERT_TRUE(press("Dialogs/PausePanel/MenuButton"));
    press("Dialogs/PausePanel/ResumeButton");
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_FALSE(active("HUD"));
}

// ------------------------------------- leaving before the complete panel's slow motion

class LeaveBeforeSlowMotionTest : public LevelFlowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LeaveBeforeSlowMotionTest, TheLoadingScreenKeepsFullSpeed) {
    completeLevelZero();
    engine.runSeconds(0.3);  // the panel shows at 0.25 s, the slow motion would start at 0.5 s
    ASSERT_TRUE(active("Dialogs/LevelCompletePanel"));
    ASSERT_TRUE(press(std::string("Dialogs/LevelCompletePanel/") + GetParam()));
    engine.runSeconds(0.5);
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_EQ(reports("LevelCompleted"), 1);  // the rest of the completion still happens
    engine.runSeconds(4.4);
    EXPECT_EQ(engine.scenes().loadCount(), 1);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scenes().loadCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(LevelCompletePanel, LeaveBeforeSlowMotionTest,
                         ::testing::Values("NextButton", "RetryButton", "MenuButton"),
                         [](const auto& info) { return std::string(info.param); });

// ------------------------------------------------------------ the story panel's OK

TEST_F(LevelFlowTest, OkBeforeTheStorysTimeSetsTheLevelUpOnlyOnce) {
    loadLevel(2);
    engine.runSeconds(1);
    ASSERT_TRUE(press("Story/OkButton"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_TRUE(active("HUD"));
    // The player walks away and finishes the first task.
    object("Player").transform().setPosition({6, 1, 3});
    object("Baby").transform().setPosition({5.5f, 0.3f, 4.5f});
    logic().doneWithGetFrok();
    engine.runSeconds(2.5);  // past the scheduled 3 s
    // Not placed again at the level's start points (they fall to the floor where they are).
    const glm::vec3 player = object("Player").transform().position(), baby = object("Baby").transform().position();
    EXPECT_LT(glm::distance(glm::vec2(player.x, player.z), glm::vec2(6, 3)), 0.1f);
    EXPECT_LT(glm::distance(glm::vec2(baby.x, baby.z), glm::vec2(5.5f, 4.5f)), 0.3f);
    EXPECT_EQ(logic().nextTaskIndex, 1);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_FALSE(active("Story"));
}

}  // namespace
}  // namespace hb::test
