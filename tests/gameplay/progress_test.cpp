// The progress rules on their own (a store in memory), and the repairs seen from the
// gameplay scene and from --level.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "gameplay/progress.h"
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

// Each case gives the saved keys, then the expected level and completed count. A saved 5 with 6 is
// a finished game and goes back to 0 and 1, while 7 is left alone. Below zero the level becomes 0
// and the count is at least 1, so 0 rises to 1 but 4 stays.
INSTANTIATE_TEST_SUITE_P(
    Saved, ProgressRepairTest,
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

// Completes a level and undoes it on the same store. The replay case holds 2 and 5 throughout:
// completion changes nothing, so undo must not take anything away either.
TEST_P(ProgressCompleteTest, CompletionMovesOnAndRetryPutsBack) {
    const CompleteCase& c = GetParam();
    preset({1, c.number, c.completed});
    progress::levelCompleted(prefs, c.level);
    expectKeys(c.numberAfter, c.completedAfter);
    // The flag marks the last level, index 4. Its undo goes from 5 to 3 and leaves the completed
    // count at 6.
    progress::undoCompletion(prefs, c.level > 3);
    if (c.level > 3) expectKeys(3, c.completedAfter);  // the last level's retry plays index 3
    else expectKeys(c.number, c.completed);
}

INSTANTIATE_TEST_SUITE_P(Levels, ProgressCompleteTest,
                         ::testing::Values(CompleteCase{"FurthestLevel", 0, 0, 1, 1, 2},
                                           CompleteCase{"FurthestMiddleLevel", 2, 2, 3, 3, 4},
                                           CompleteCase{"EarlierLevelReplayed", 2, 2, 5, 2, 5},
                                           CompleteCase{"LastLevel", 4, 4, 5, 5, 6}),
                         [](const auto& info) { return std::string(info.param.label); });

// Another step back from 0 and 1 would give -1 and 0, so undo must leave both keys as they are.
TEST_F(ProgressTest, UndoNeverMakesALevelBelowZero) {
    preset({1, 0, 1});  // level 0 completed, then undone once already
    progress::undoCompletion(prefs, false);
    expectKeys(0, 1);
}

TEST_F(ProgressTest, ChosenLevelSurvivesTheFirstPlayRepair) {
    // Starts from an empty store. The repair resets a saved level 3 to 0 on a first play, so
    // choosing a level must also leave the store looking like a returning player's.
    progress::chooseLevel(prefs, 3);
    expectKeys(3, 1);
    EXPECT_EQ(progress::repairAtGameplayStart(prefs, log), 3);
    preset({1, 1, 4});
    progress::chooseLevel(prefs, 2);
    expectKeys(2, 4);  // the open levels stay
}

class ProgressSceneTest : public GameplayFixture {};

TEST_F(ProgressSceneTest, ASavedLevelBelowZeroIsRepairedBeforeTheLevelStarts) {
    // The same values as the BelowZeroPlaysLevelZero case, now seen through the whole scene.
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, -1}, {keys::Level_Completed, 0}});
    engine.runFrames(1);
    EXPECT_EQ(mgr().LevelNumber, 0);
    EXPECT_EQ(key(keys::Level_Number), 0);
    EXPECT_EQ(key(keys::Level_Completed), 1);
    // Exactly one warning: the repair must not run again on a value it has already put right.
    EXPECT_EQ(engine.log().count(LogLevel::Warning,
                                 "progress: the saved Level_Number -1 is below 0; level 0 plays"),
              1);
    // The start report must carry the repaired level, so the repair has to come before it.
    EXPECT_EQ(engine.analytics().events().back().parameters,
              (std::map<std::string, std::string>{{"GamePlayStartWithLevel", "=0"}}));
    EXPECT_TRUE(active("StartCutScene"));  // level 0 opens with its cutscene
}

}  // namespace
}  // namespace hb::test
