// The task table: which action on which objects finishes which task, and the task logic's
// report of a row: the right task's flag, only while the level awaits that task.
#include "gameplay/task_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "gameplay/game_logic.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using A = TaskAction;
using O = levelObjectives;

// Row and task are kept apart because a row can match and still finish no task: BottleToBaby
// expects row true with an empty task, while PickUpBottle expects no row at all.
struct RowCase {
    const char* label;
    TaskAction action;
    const char* held;  // "" for empty hands
    const char* target;
    bool row;  // some row matches
    std::optional<levelObjectives> task;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RowCase;
// failures then print the label instead of raw bytes.
void PrintTo(const RowCase& c, std::ostream* os) { *os << c.label; }

class TaskTableTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(TaskTableTest, FindsTheRowOfTheActionAndTags) {
    const RowCase& c = GetParam();
    const TaskRow* row = findTaskRow(c.action, c.held, c.target);
    // A mismatch ends the test here, so the check below runs only for a row that was both found
    // and expected.
    ASSERT_EQ(row != nullptr, c.row);
    if (row) {
        EXPECT_EQ(row->task, c.task);
    }
}

// The put-back cases show that the target decides the task: the baby on BedPutBack and on
// WashroomPutBack finishes different tasks, and on Untagged it matches no row. The labels become
// test names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, TaskTableTest,
    ::testing::Values(RowCase{"PickUpBaby", A::PickUp, "", "baby", true, O::HaveDoll},
                      RowCase{"PickUpFrock", A::PickUp, "", "nappy", true, O::GetCloth},
                      RowCase{"PickUpHammer", A::PickUp, "", "MagicalStick", true, O::TakeHammer},
                      RowCase{"PickUpBottle", A::PickUp, "", "feeder", false, std::nullopt},
                      RowCase{"UseChillBoy", A::Use, "", "chillBoy", true, O::ChillScene},
                      RowCase{"UseOther", A::Use, "", "Untagged", false, std::nullopt},
                      RowCase{"CollectEmptyHanded", A::Collect, "", "Untagged", true, O::FindKey},
                      RowCase{"CollectHoldingTheFrock", A::Collect, "nappy", "Untagged", true, O::FindKey},
                      RowCase{"BabyOnBed", A::PutBack, "baby", "BedPutBack", true, O::DollPlacedOnBed},
                      RowCase{"BabyInWashroom", A::PutBack, "baby", "WashroomPutBack", true, O::DollPlacedInWashroom},
                      RowCase{"BabyElsewhere", A::PutBack, "baby", "Untagged", false, std::nullopt},
                      RowCase{"FrockOnBed", A::PutBack, "nappy", "BedPutBack", false, std::nullopt},
                      RowCase{"BottleToBaby", A::Give, "feeder", "baby", true, std::nullopt},
                      RowCase{"FrockToBaby", A::Give, "nappy", "baby", true, O::ClothChanged},
                      RowCase{"HammerToBaby", A::Give, "MagicalStick", "baby", true, O::HammerGiven},
                      RowCase{"FrockToOther", A::Give, "nappy", "chillBoy", false, std::nullopt},
                      RowCase{"OtherToBaby", A::Give, "Untagged", "baby", false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

// The flag each task's report sets.
struct Flag {
    levelObjectives task;
    // A pointer to member, so one loop can read each flag of whichever logic it is given, as
    // logic.*f.flag.
    bool GameLogic::*flag;
};
// A task added to the table needs its entry here too, since the loops below look only at the flags
// listed.
const Flag kFlags[] = {
    {O::HaveDoll, &GameLogic::HaveDoll},
    {O::DollPlacedOnBed, &GameLogic::DollPlacedOnBed},
    {O::DollPlacedInWashroom, &GameLogic::DollPlacedInWashRoom},
    {O::ChillScene, &GameLogic::chill1Scene},
    {O::ClothChanged, &GameLogic::ClothChanged},
    {O::GetCloth, &GameLogic::getFrok},
    {O::TakeHammer, &GameLogic::TakeHammer},
    {O::HammerGiven, &GameLogic::HammerGiven},
    {O::FindKey, &GameLogic::FindKey},
};

// A task logic whose only level has one task.
GameLogic& logicAwaiting(Engine& engine, levelObjectives task) {
    // The world owns the component, so the returned reference is good only while the caller's
    // engine lives.
    auto* logic = engine.world().createObject("Logic").addComponent<GameLogic>();
    Activities level;
    level.AssignTask = {task};
    // One text for the one task: the two lists are filled in step.
    level.textValue = {"the task"};
    logic->Levels = {level};
    engine.runFrames(1);
    return *logic;
}

TEST(TaskTableReportTest, EveryRowReportsItsOwnTaskOnlyWhileItIsAwaited) {
    for (const TaskRow& row : taskTable()) {
        // Rows without a task, such as the feeder given to the baby, are covered by the next test.
        if (!row.task) continue;
        SCOPED_TRACE(enumName(*row.task));
        // A fresh engine for each row, so flags set by an earlier row cannot carry over.
        Engine engine{test::quietOptions()};
        GameLogic& logic = logicAwaiting(engine, *row.task);
        ASSERT_TRUE(logic.reportTask(row));
        // No time has run since the first report, so the refusal does not wait for the delayed
        // flag.
        EXPECT_FALSE(logic.reportTask(row)) << "a second report of the same task";
        engine.runSeconds(1.5);  // the longest report delay is 1 s
        // Checks both ways: the row's own flag must be set and the others must still be clear.
        for (const Flag& f : kFlags) EXPECT_EQ(logic.*f.flag, f.task == *row.task) << enumName(f.task);
        EXPECT_TRUE(logic.LevelWin);
    }
}

TEST(TaskTableReportTest, ARowOfAnotherTaskOrWithoutOneReportsNothing) {
    Engine engine{test::quietOptions()};
    GameLogic& logic = logicAwaiting(engine, O::HaveDoll);
    // Both lookups are dereferenced at once, relying on rows that the PickUpFrock and BottleToBaby
    // cases prove to exist. The first row finishes GetCloth while HaveDoll is awaited; the second
    // has no task.
    EXPECT_FALSE(logic.reportTask(*findTaskRow(A::PickUp, "", "nappy")));
    EXPECT_FALSE(logic.reportTask(*findTaskRow(A::Give, "feeder", "baby")));
    // As long a wait as for an accepted report, so a flag set late would show up.
    engine.runSeconds(1.5);
    for (const Flag& f : kFlags) EXPECT_FALSE(logic.*f.flag) << enumName(f.task);
    EXPECT_EQ(logic.nextTaskIndex, 0);
    EXPECT_FALSE(logic.LevelWin);
}

}  // namespace
}  // namespace hb
