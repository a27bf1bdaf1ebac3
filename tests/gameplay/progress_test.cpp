// The progress rules on their own (a store in memory), and the repairs seen from the
// gameplay scene and from --level.
#include "gameplay/progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

// What the store holds; nothing means the key is absent.
struct Saved {
    std::optional<int> firstPlay, number, completed;
};

class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() { log.setEcho(false); }
    // Writes only the values given; a key left out keeps what the store already holds.
    void preset(const Saved& s) {
        if (s.firstPlay) prefs.setInt(keys::FirstPlay, *s.firstPlay);
        if (s.number) prefs.setInt(keys::Level_Number, *s.number);
        if (s.completed) prefs.setInt(keys::Level_Completed, *s.completed);
    }
    void expectKeys(int number, int completed) {
        EXPECT_EQ(prefs.getInt(keys::Level_Number), number);
        EXPECT_EQ(prefs.getInt(keys::Level_Completed), completed);
    }
    // Declared before the preferences, which take it in their constructor, so it is built first
    // and destroyed last.
    Log log;
    Preferences prefs{"", log};
};

struct RepairCase {
    const char* label;
    Saved saved;
    int number, completed;
    // Whether the repair must mention Level_Number in the log. Only a level below zero does; the
    // resets for a first play or a finished game are silent.
    bool warned;
};
// Lets GoogleTest show the label instead of the raw bytes of the case; it is found by argument
// type, so it stays in the namespace of the struct.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.label; }

class ProgressRepairTest : public ProgressTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(ProgressRepairTest, RepairsAtTheGameplaySceneCreation) {
    const RepairCase& c = GetParam();
    preset(c.saved);
    // The returned level must equal the one left in the store, so the scene and the next start
    // agree.
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), c.number);
    expectKeys(c.number, c.completed);
    EXPECT_EQ(prefs.getInt(keys::FirstPlay), 1);
    EXPECT_EQ(log.contains("Level_Number"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(Saved, ProgressRepairTest,
                         ::testing::Values(RepairCase{"FreshInstall", {}, 0, 1, false},
                                           RepairCase{"FirstPlayOverridesAnyLevel", {0, 3, 4}, 0, 1, false},
                                           RepairCase{"ReturningPlayerKeepsHisLevel", {1, 2, 3}, 2, 3, false},
                                           RepairCase{"LastLevelDoneStartsOver", {1, 5, 6}, 0, 1, false},
                                           RepairCase{"AboveFiveIsLeft", {1, 7, 3}, 7, 3, false},
                                           RepairCase{"BelowZeroPlaysLevelZero", {1, -1, 0}, 0, 1, true},
                                           RepairCase{"BelowZeroKeepsOpenLevels", {1, -3, 4}, 0, 4, true}),
                         [](const auto& info) { return std::string(info.param.label); });

struct CompleteCase {
    const char* label;
    int level, number, completed;  // before
    int numberAfter, completedAfter;
};
void PrintTo(const CompleteCase& c, std::ostream* os) { *os << c.label; }

class ProgressCompleteTest : public ProgressTest, public ::testing::WithParamInterface<CompleteCase> {};

TEST_P(ProgressCompleteTest, CompletionMovesOnAndRetryPutsBack) {
    const CompleteCase& c = GetParam();
    preset({1, c.number, c.completed});
    const progress::Keys before = progress::levelCompleted(prefs, c.level);
    expectKeys(c.numberAfter, c.completedAfter);
    progress::undoCompletion(prefs, before);
    expectKeys(c.number, c.completed);  // the same level again, the last one too
}

INSTANTIATE_TEST_SUITE_P(Levels, ProgressCompleteTest,
                         ::testing::Values(CompleteCase{"FurthestLevel", 0, 0, 1, 1, 2},
                                           CompleteCase{"FurthestMiddleLevel", 2, 2, 3, 3, 4},
                                           CompleteCase{"EarlierLevelReplayedGoesOn", 2, 2, 5, 3, 5},
                                           CompleteCase{"BeyondTheOpenLevelsOpensThem", 3, 3, 1, 4, 5},
                                           CompleteCase{"LastLevel", 4, 4, 5, 5, 6},
                                           CompleteCase{"LastLevelReplayedAfterARetry", 4, 4, 6, 5, 6}),
                         [](const auto& info) { return std::string(info.param.label); });

// The loop a player was caught in: Retry on the last level's panel, then Next, then
// Next again. Each Next now goes on from the level just played.
TEST_F(ProgressTest, RetryAfterTheLastLevelReplaysItAndNextGoesOn) {
    preset({1, 4, 5});
    const progress::Keys before = progress::levelCompleted(prefs, 4);
    progress::undoCompletion(prefs, before);  // Retry
    expectKeys(4, 5);
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 4) << "the last level plays again";
    progress::levelCompleted(prefs, 4);  // then Next
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 0) << "after the last level, a fresh start";
    // Level 3 replayed with every level open: Next plays level 4, not level 3 again.
    preset({1, 3, 6});
    progress::levelCompleted(prefs, 3);
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 4);
}

TEST_F(ProgressTest, ChosenLevelSurvivesTheFirstPlayRepair) {
    progress::chooseLevel(prefs, 3);
    expectKeys(3, 4);  // the levels before it open, as completing them would have left them
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 3);
    preset({1, 1, 4});
    progress::chooseLevel(prefs, 2);
    expectKeys(2, 4);  // the open levels stay
}

TEST_F(ProgressTest, LevelPickedOnASelectionScreenLeavesTheOpenLevels) {
    preset({1, 0, 3});
    progress::pickLevel(prefs, 1);
    expectKeys(1, 3);
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 1);
}

class ProgressSceneTest : public GameplayFixture {
protected:
    // A mouse click at the middle of the button at `path`, as the player makes it.
    void click(const std::string& path) {
        const glm::vec2 size = engine.ui().screen().size();
        for (float y = 4; y < size.y; y += 8)
            for (float x = 4; x < size.x; x += 8) {
                const UiHit hit = engine.ui().hitTest({x, y});
                if (hit.accepted && hit.receiver && hit.receiver->gameObject().path() == path) {
                    engine.input().scripted().setPointer({x + 4, y + 4});
                    engine.input().scripted().tap(Control::mouse(0));
                    engine.runFrames(2);
                    return;
                }
            }
        ADD_FAILURE() << "no point of the screen presses " << path;
    }
    // Completes the level playing now, then clicks `button` on its panel and runs until
    // the next gameplay scene has started; returns the level it plays.
    int completeAndClick(const std::string& button) {
        runUntilPlaying();  // the story, 3 s past its last letter
        mgr().OnLevelComplete();
        engine.runSeconds(1);
        click(button);
        engine.runSeconds(5.5);
        engine.runFrames(2);
        return mgr().LevelNumber;
    }
};

TEST_F(ProgressSceneTest, RetryOnTheLastLevelsPanelReplaysItAndNextGoesOnFromAReplayedLevel) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, 4}, {keys::Level_Completed, 5}});
    EXPECT_EQ(completeAndClick("Dialogs/LastLevelCompletePanel/RetryButton"), 4);
    EXPECT_EQ(key(keys::Level_Completed), 5);
    EXPECT_EQ(completeAndClick("Dialogs/LastLevelCompletePanel/RetryButton"), 4) << "and again";
    // Level 3 replayed with every level open (as after finishing the game): Next plays 4.
    engine.prefs().setInt(keys::Level_Number, 3);
    engine.prefs().setInt(keys::Level_Completed, 6);
    ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::Gameplay));
    EXPECT_EQ(completeAndClick("Dialogs/LevelCompletePanel/NextButton"), 4);
}

TEST_F(ProgressSceneTest, ASavedLevelBelowZeroIsRepairedBeforeTheLevelStarts) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, -1}, {keys::Level_Completed, 0}});
    engine.runFrames(1);
    EXPECT_EQ(mgr().LevelNumber, 0);
    EXPECT_EQ(key(keys::Level_Number), 0);
    EXPECT_EQ(key(keys::Level_Completed), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "progress: the saved Level_Number -1 is below 0; level 0 plays"),
              1);
    EXPECT_EQ(engine.analytics().events().back().parameters,
              (std::map<std::string, std::string>{{"GamePlayStartWithLevel", "=0"}}));
    EXPECT_TRUE(active("StartCutScene"));  // level 0 opens with its cutscene
}

}  // namespace
}  // namespace hb::test
