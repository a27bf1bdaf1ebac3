// The task logic on the shipped gameplay scene: level setup, the task list, the
// flag-and-advance delays, the end of the task list and the level-specific props.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "gameplay/task_interactable.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

const glm::vec4 kGrey{0.5f, 0.5f, 0.5f, 1};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kDesigned{1, 1, 1, 1};  // the HUD lines' colour in the scene

// Expected state of one HUD line. Empty text with kDesigned stands for a line the task list has
// not filled.
struct Line {
    std::string text;
    glm::vec4 color;
};

// reports is the number of tasks finished before the check, which is also the zero-based index of
// the current task. task1 to task3 are the HUD lines Task_1 to Task_3, not always the level's
// first three tasks.
struct TaskListCase {
    const char* label;
    int level;
    int reports;
    Line task1, task2, task3;
};

class GameLogicTaskListTest : public GameplayFixture, public ::testing::WithParamInterface<TaskListCase> {};

// The three lines follow the current task. Up to the third task it has the line of its own number;
// after that the list scrolls and the current task stays on Task_3. With 4 reports in level 3 the
// lines show tasks 2, 3 and 4 counted from zero: key card and hammer in grey, giving the hammer in
// red.
TEST_P(GameLogicTaskListTest, ShowsFinishedTasksGreyAndTheCurrentOneRed) {
    const TaskListCase& c = GetParam();
    playToTasks(c.level);
    for (int i = 0; i < c.reports; ++i) {
        logic().doneWithGetHammer();  // any report advances the list by one
        // An advance takes effect in a later frame than the report, so frames are run before the
        // next one.
        engine.runFrames(2);
    }
    ASSERT_EQ(logic().nextTaskIndex, c.reports);
    const Line expected[] = {c.task1, c.task2, c.task3};
    for (int i = 0; i < 3; ++i) {
        const Text& line = text("HUD/SafeArea/Task_" + std::to_string(i + 1));
        EXPECT_EQ(line.text, expected[i].text) << "Task_" << i + 1;
        EXPECT_EQ(line.color, expected[i].color) << "Task_" << i + 1;
    }
    // Only the current task's marker shows.
    const auto& markers = logic().Levels[std::size_t(c.level)].Indication_Array;
    // Markers before the current one must be off again and later ones not on yet, so the whole
    // array is checked against the index.
    for (std::size_t m = 0; m < markers.size(); ++m)
        EXPECT_EQ(markers[m]->activeSelf(), int(m) == c.reports) << "marker " << m;
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLogicTaskListTest,
                         ::testing::Values(TaskListCase{"FirstOfTwo",
                                                        0,
                                                        0,
                                                        {"Pick up the crying baby in the living room", kRed},
                                                        {"", kDesigned},
                                                        {"", kDesigned}},
                                           TaskListCase{"SecondOfThree",
                                                        1,
                                                        1,
                                                        {"Find the baby upstairs in the nursery", kGrey},
                                                        {"Put the baby on the bed in the ground-floor bedroom", kRed},
                                                        {"", kDesigned}},
                                           TaskListCase{"ThirdOfFive",
                                                        3,
                                                        2,
                                                        {"Pick up the baby in the living room", kGrey},
                                                        {"Give the baby a bath in the ground-floor washroom", kGrey},
                                                        {"Find the key card on the kitchen table", kRed}},
                                           TaskListCase{"FourthOfFour",
                                                        2,
                                                        3,
                                                        {"Change the baby's frock in the nursery", kGrey},
                                                        {"Pick up the baby in the nursery", kGrey},
                                                        {"Give the baby a bath in the ground-floor washroom", kRed}},
                                           TaskListCase{"FifthOfFive",
                                                        3,
                                                        4,
                                                        {"Find the key card on the kitchen table", kGrey},
                                                        {"Fetch the hammer from the storage room upstairs", kGrey},
                                                        {"Give the hammer to the baby in the nursery", kRed}}),
                         [](const auto& info) { return std::string(info.param.label); });

class GameLogicSetupTest : public GameplayFixture {};

// Setup places both at the level's start points but their rotations differ: the player keeps the
// turn it had before, the baby ends at 90 degrees around y.
TEST_F(GameLogicSetupTest, PlacesThePlayerAndTheBabyAtTheLevelsStartPoints) {
    loadLevel(3);
    object("Player").transform().setEulerAngles({0, 30, 0});
    // Up to the frame of the setup: from the next physics step on, the player and the baby fall to the floor.
    for (int frame = 0; frame < 1200 && !active("Player"); ++frame) engine.runFrames(1);
    // Also fails if the wait ran out, as the loop gives up after 1200 frames.
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(active("Player/VeskInteractionManager"));
    EXPECT_EQ(object("Player").transform().position(), object("Levels/Level3/PlayerStart").transform().position());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(object("Player").transform().eulerAngles(), glm::vec3(0, 30, 0), 1e-3f)));
    EXPECT_EQ(object("Baby").transform().position(), object("Levels/Level3/BabyStart").transform().position());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(object("Baby").transform().eulerAngles(), glm::vec3(0, 90, 0), 1e-3f)));
    EXPECT_EQ(logic().Levels[3].Indication_Array.size(), 5u);
}

TEST_F(GameLogicSetupTest, SwitchesTaskObjectsThroughTheirInteractableElseTheirBoxCollider) {
    loadLevel(3);  // tasks: baby (0), washroom (2), hammer (6), hammer given (7), key (8)
    // The shipped task objects: the baby and the hammer have interactables, the put-back
    // spots only their box colliders.
    auto* baby = object("Baby").getComponent<TaskInteractable>();
    auto* washroom = object("TaskObjects/Washroom").getComponent<BoxCollider>();
    auto* bed = object("TaskObjects/Bed").getComponent<BoxCollider>();
    auto* hammer = object("TaskObjects/Hammer").getComponent<TaskInteractable>();
    auto* hammerCollider = object("TaskObjects/Hammer").getComponent<BoxCollider>();
    ASSERT_TRUE(baby && washroom && bed && hammer && hammerCollider);
    runUntilPlaying();

    EXPECT_TRUE(baby->enabled());
    EXPECT_FALSE(washroom->enabled());
    // Level 3 has no task at the bed, so its spot has to be off as well.
    EXPECT_FALSE(bed->enabled());
    EXPECT_FALSE(hammer->enabled());
    EXPECT_TRUE(hammerCollider->enabled());  // it has an interactable: the collider is left alone

    // Finishes the first task; two frames later the washroom is current and its collider is on,
    // while the hammer, a later task, stays off.
    logic().doneWithHoldDoll();
    engine.runFrames(2);
    EXPECT_TRUE(baby->enabled()) << "the baby is what the bath is given: it can be taken again";
    EXPECT_TRUE(washroom->enabled());
    EXPECT_FALSE(hammer->enabled());

    // These calls act at once, without a frame in between. The second disable shows that the
    // switch still works after a round trip.
    logic().DisableIntractionWithBaby();
    EXPECT_FALSE(baby->enabled());
    logic().enableIntractionWithBaby();
    EXPECT_TRUE(baby->enabled());
    logic().DisableIntractionWithBaby();
    EXPECT_FALSE(baby->enabled());
}

struct MaterialCase {
    int level;
    const char* material;
};

class GameLogicMaterialTest : public GameplayFixture, public ::testing::WithParamInterface<MaterialCase> {};

// Levels 0 and 2 start in dollMaterial, 3 and 4 in dollNewMaterial. Changing the frock then sets
// dollNewMaterial within the call, which shows as a change in the first two only.
TEST_P(GameLogicMaterialTest, TheDollStartsWithItsLevelsMaterialAndChangingTheFrockSetsTheNewOne) {
    loadLevel(GetParam().level);
    auto* renderer = object("Baby/DollMesh").getComponent<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    auto skin = std::make_shared<Material>();
    skin->name = "DollSkin";
    auto frock = std::make_shared<Material>();
    frock->name = "DollFrock";
    // Set after the scene is loaded and before the frames that lead to play, so that the level
    // setup already finds these two materials. Their names tell the cases apart.
    logic().dollMaterial = skin;
    logic().dollNewMaterial = frock;
    engine.runFrames(1);
    // Levels 0 and 1 are run to their story before play; the others go straight on to playing.
    if (GetParam().level <= 1) runUntilStory();
    runUntilPlaying();
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_EQ(renderer->sharedMaterial()->name, GetParam().material);
    logic().doneWithClothChanged();
    EXPECT_EQ(renderer->sharedMaterial(), frock);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLogicMaterialTest,
                         ::testing::Values(MaterialCase{0, "DollSkin"}, MaterialCase{2, "DollSkin"},
                                           MaterialCase{3, "DollFrock"}, MaterialCase{4, "DollFrock"}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class GameLogicAdvanceTest : public GameplayFixture {};

// The delay of one second counts scaled time. 0.5 s pass, then 5 s at scale 0 add nothing, then
// 0.4 s bring it to 0.9 and the index is still 0; 0.2 s more make 1.1 and the task advances.
TEST_F(GameLogicAdvanceTest, ATaskDelayIsHeldWhileTheTimeScaleIsZero) {
    playToTasks(3);
    // Switched off first, so that the check below sees the report itself turn it on.
    object("Baby/BabyLight").setActive(false);
    logic().doneWithdollPlacedOnBed();
    EXPECT_TRUE(active("Baby/BabyLight"));  // at call time
    engine.runSeconds(0.5);
    engine.time().setTimeScale(0);  // as one second into a pause
    engine.runSeconds(5);
    EXPECT_EQ(logic().nextTaskIndex, 0);
    // The flag is set at the end of the delay together with the index, not at the call.
    EXPECT_FALSE(logic().DollPlacedOnBed);
    engine.time().setTimeScale(1);
    engine.runSeconds(0.4);
    EXPECT_EQ(logic().nextTaskIndex, 0);
    engine.runSeconds(0.2);
    EXPECT_EQ(logic().nextTaskIndex, 1);
    EXPECT_TRUE(logic().DollPlacedOnBed);
}

// Each report runs its own delay and neither cancels the other. The hammer, reported second, lands
// first and takes the index to 1; the washroom follows after its second and takes it to 2. The
// list only counts reports, so the key card, task 2 from zero, is now current.
TEST_F(GameLogicAdvanceTest, TwoReportsInQuickSuccessionAdvanceTwiceInTheOrderTheirDelaysEnd) {
    playToTasks(3);
    logic().doneWithdollPlacedInWashRoom();  // 1 s
    logic().doneWithGetHammer();             // at the next frame
    engine.runFrames(2);
    EXPECT_EQ(logic().nextTaskIndex, 1);
    EXPECT_TRUE(logic().TakeHammer);
    EXPECT_FALSE(logic().DollPlacedInWashRoom);
    engine.runSeconds(1);
    EXPECT_EQ(logic().nextTaskIndex, 2);
    EXPECT_TRUE(logic().DollPlacedInWashRoom);
    EXPECT_EQ(text("HUD/SafeArea/Task_3").text, "Find the key card on the kitchen table");
}

// Level 0 has two tasks, so the second report ends the list. Its delay is one second: no win yet
// at 0.9 s, the win at 1.1 s.
TEST_F(GameLogicAdvanceTest, TheLastReportTakesTheControlsAwayAndStartsTheClosingCutScene) {
    playToTasks(0);
    logic().doneWithHoldDoll();
    EXPECT_FALSE(active("Baby/BabyLight"));
    EXPECT_EQ(logic().nextTaskIndex, 0);  // a delay of 0 still waits for a later frame
    engine.runFrames(2);
    EXPECT_EQ(logic().nextTaskIndex, 1);
    logic().doneWithdollPlacedOnBed();
    engine.runSeconds(0.9);
    EXPECT_FALSE(logic().LevelWin);
    engine.runSeconds(0.2);
    EXPECT_TRUE(logic().LevelWin);
    EXPECT_TRUE(logic().HaveDoll);
    EXPECT_TRUE(logic().DollPlacedOnBed);
    EXPECT_FALSE(active("HUD"));
    EXPECT_FALSE(active("Player"));
    EXPECT_FALSE(active("Player/VeskInteractionManager"));
    EXPECT_TRUE(active("Levels/Level0/ClosingCutScene"));
    EXPECT_TRUE(active("CSCamera"));
    EXPECT_FALSE(active("Baby"));
    EXPECT_FALSE(active("Levels/Level0/Indication/Marker1"));
    // The index stays on the last task and does not run past the end, where it would no longer
    // name a task of the level.
    EXPECT_EQ(logic().nextTaskIndex, 1);
}

// stopsAndRestarts is true for the level whose reports act on the cabinet; in the other the same
// calls must leave it alone.
struct CabinetCase {
    int level;
    bool stopsAndRestarts;
};

class GameLogicCabinetTest : public GameplayFixture, public ::testing::WithParamInterface<CabinetCase> {};

TEST_P(GameLogicCabinetTest, TheScaryCabinetStopsWithTheBabyPickedUpAndStartsWithTheKeyOnlyInLevelOne) {
    loadLevel(GetParam().level);
    Animator* animator = logic().secondLevelScaryCab.get();
    ASSERT_NE(animator, nullptr);
    engine.runFrames(1);
    if (GetParam().level <= 1) runUntilStory();
    runUntilPlaying();

    const bool levelOne = GetParam().stopsAndRestarts;
    GameObject& particles = object("Levels/Level1/ScaryCabinet/CabinetParticles");  // shown with level 1 only
    // activeInHierarchy also depends on the parents, activeSelf only on the object's own flag. In
    // level 3 the particles are therefore not shown here, while activeSelf below is still true.
    EXPECT_EQ(particles.activeInHierarchy(), levelOne);
    logic().doneWithHoldDoll();
    EXPECT_EQ(animator->enabled(), !levelOne);
    EXPECT_EQ(particles.activeSelf(), !levelOne);
    // From a stopped cabinet, only level 1's key starts it again.
    animator->setEnabled(false);
    // In level 3 both are still on at this point, so without switching them off here a restart
    // there could not be told from a cabinet left alone.
    particles.setActive(false);
    logic().doneWithFindKey();
    EXPECT_EQ(animator->enabled(), levelOne);
    EXPECT_EQ(particles.activeSelf(), levelOne);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameLogicCabinetTest, ::testing::Values(CabinetCase{1, true}, CabinetCase{3, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class GameLogicThirdLevelCutSceneTest : public GameplayFixture {};

// The cut scene takes HUD, player and interaction manager away and onControllers brings these
// three back, all within the calls: no frame is run between a call and its checks.
TEST_F(GameLogicThirdLevelCutSceneTest, TakesTheControlsForTheCutSceneAndGivesThemBack) {
    playToTasks(3);
    logic().onThirdLevelCutScene();
    EXPECT_FALSE(active("HUD"));
    EXPECT_FALSE(active("Player"));
    EXPECT_FALSE(active("Player/VeskInteractionManager"));
    EXPECT_EQ(object("Baby").transform().position(), object("ThirdLevelBabyPlace").transform().position());
    EXPECT_TRUE(active("CSCamera"));
    EXPECT_TRUE(active("ThirdLevelCutScene"));
    logic().onControllers();
    EXPECT_TRUE(active("HUD"));
    EXPECT_TRUE(active("Player"));
    EXPECT_TRUE(active("Player/VeskInteractionManager"));
}

}  // namespace
}  // namespace hb::test
