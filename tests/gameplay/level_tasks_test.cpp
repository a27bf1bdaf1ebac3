// Every level of the shipped gameplay scene can be finished by a player: each task in
// turn is one that the interaction rules allow with what the player holds at that
// moment, on the object the task logic has switched on. Each task is then reported as
// the interaction manager reports it, and the level must reach its closing cutscene
// and its completion.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "interaction/interactable.h"
#include "platform/physics/collider.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

enum class Held { Nothing, Baby, Frock, Hammer };

// What finishing an objective takes: what must be in hand, the tag of the object the
// player acts on (which must be switched on), what is in hand afterwards, the report.
struct Step {
    Held before;
    const char* tag;  // nullptr: any tag
    Held after;
    void (GameLogic::*report)();
};

std::optional<Step> stepFor(levelObjectives objective) {
    using O = levelObjectives;
    switch (objective) {
        // Picking up needs empty hands.
        case O::HaveDoll:
            return Step{Held::Nothing, "baby", Held::Baby, &GameLogic::doneWithHoldDoll};
        case O::GetCloth:
            return Step{Held::Nothing, "nappy", Held::Frock, &GameLogic::doneWithGetFrok};
        case O::TakeHammer:
            return Step{Held::Nothing, "MagicalStick", Held::Hammer, &GameLogic::doneWithGetHammer};
        // Using a held object on the baby needs the baby's interactable on.
        case O::ClothChanged:
            return Step{Held::Frock, "baby", Held::Nothing, &GameLogic::doneWithClothChanged};
        case O::HammerGiven:
            return Step{Held::Hammer, "baby", Held::Nothing, &GameLogic::doneWithHamerGivenToBaby};
        // Putting the carried baby down at a spot.
        case O::DollPlacedOnBed:
            return Step{Held::Baby, "BedPutBack", Held::Nothing, &GameLogic::doneWithdollPlacedOnBed};
        case O::DollPlacedInWashroom:
            return Step{Held::Baby, "WashroomPutBack", Held::Nothing, &GameLogic::doneWithdollPlacedInWashRoom};
        // Interacting with a static object or collecting an item, with empty hands.
        case O::ChillScene:
            return Step{Held::Nothing, "chillBoy", Held::Nothing, &GameLogic::doneWithChillScene};
        case O::FindKey:
            return Step{Held::Nothing, nullptr, Held::Nothing, &GameLogic::doneWithFindKey};
        // Nothing reports these.
        case O::isDownStairs:
        case O::killedMonster:
            return std::nullopt;
    }
    return std::nullopt;
}

// Whether the task logic has switched the task object on: its interactable, or else
// its box collider.
bool switchedOn(GameObject& task) {
    if (auto* interactable = task.getComponent<VeskInteractableBaseScript>()) return interactable->enabled();
    auto* box = task.getComponent<BoxCollider>();
    return box && box->enabled();
}

class LevelTasksTest : public GameplayFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelTasksTest, EveryTaskCanBeDoneInTurnAndTheLevelCompletes) {
    const int level = GetParam();
    loadLevel(level);
    // Task objects without an interactable are switched through a box collider.
    for (const auto& task : logic().taskArray)
        if (GameObject* o = task.get())
            if (!o->getComponent<VeskInteractableBaseScript>() && !o->getComponent<BoxCollider>())
                o->addComponent<BoxCollider>();
    engine.runFrames(1);
    if (level <= 1) mgr().GameStartAfter_SCS();  // the opening cutscene's end
    runUntilPlaying();
    ASSERT_EQ(mgr().gameStatus, GameStatus::GamePlaying);

    const Activities& record = logic().Levels[std::size_t(level)];
    Held held = Held::Nothing;
    for (std::size_t n = 0; n < record.textValue.size(); ++n) {
        const levelObjectives objective = record.AssignTask[n];
        SCOPED_TRACE("task " + std::to_string(n) + " " + enumName(objective));
        ASSERT_EQ(logic().nextTaskIndex, int(n));
        const std::optional<Step> step = stepFor(objective);
        ASSERT_TRUE(step) << "no interaction reports this objective";
        ASSERT_EQ(held, step->before) << "the hands are not as the task needs them";
        GameObject* target = logic().taskArray[std::size_t(int(objective))].get();
        ASSERT_NE(target, nullptr);
        if (step->tag) {
            ASSERT_EQ(target->tag(), step->tag) << "the switched-on object is " << target->name();
        }
        ASSERT_TRUE(switchedOn(*target)) << target->name() << " is switched off";
        (logic().*step->report)();
        held = step->after;
        engine.runSeconds(1.1);  // the longest report delay is 1 s
    }
    ASSERT_TRUE(logic().LevelWin);
    EXPECT_TRUE(record.CutSCene->activeInHierarchy());
    object("Levels/Level" + std::to_string(level) + "/ClosingCutScene/CutSceneEnd").setActive(true);
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, LevelTasksTest, ::testing::Range(0, sceneBuild::LevelCount),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
}  // namespace hb::test
