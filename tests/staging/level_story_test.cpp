// The story triggers in the shipped gameplay scene, headless at fixed steps: the
// opening cutscene of levels 0 and 1 ends by itself and starts the story; walking into
// the front door of the last level by input fails it, once; goal volumes by level.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/doors.h"
#include "interaction/inventory.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

// Adds walking by real input to the gameplay fixture: walkTo() holds the forward key and corrects
// the view each frame from where the player and the camera stand, so the story triggers are
// reached through movement and physics.
class LevelStoryTest : public GameplayFixture {
protected:
    Transform& eye() { return Camera::main(engine.world())->transform(); }
    // Holds W and steers with the mouse until the player stands within `stop` m of `point`
    // (or `frames` pass).
    void walkTo(const glm::vec3& point, float stop, int frames = 900) {
        FirstPersonController& walker = *object("Player").getComponent<FirstPersonController>();
        // Measured on the floor, without height, since the target's origin may lie above or below
        // the player's.
        auto distance = [&] {
            const glm::vec3 d = point - object("Player").transform().position();
            return glm::length(glm::vec2(d.x, d.z));
        };
        engine.input().scripted().press(key::W);
        // Running out of frames ends the walk without a failure, so the caller has to check where
        // it led.
        for (int frame = 0; frame < frames && distance() > stop; ++frame) {
            // The target in the camera's own axes, where z points ahead. The yaw is then 0 for a
            // target straight ahead and 45 degrees for one at x = 1, z = 1.
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float scale = engine.input().pointerAxisScale() * walker.mouseLook.XSensitivity;
            // Turns by half the remaining angle, so the view closes in without swinging past. With
            // a scale of 0.1 degrees a pixel, a yaw of 20 asks for 100 pixels and is cut to 40, a
            // turn of 4 degrees. The scale is a divisor and must not be zero.
            engine.input().scripted().movePointer({std::clamp(0.5f * yaw / scale, -40.0f, 40.0f), 0});
            engine.runFrames(1);
        }
        // Without the release the player would walk on through the frames the test runs next.
        engine.input().scripted().release(key::W);
    }
};

// The parameter is the level number, which picks the cutscene object and the story text to compare
// with.
class OpeningCutSceneTest : public LevelStoryTest, public ::testing::WithParamInterface<int> {};

TEST_P(OpeningCutSceneTest, EndsByItselfAndTheStoryIsTyped) {
    const int level = GetParam();
    const std::string cutScene = level == 0 ? "StartCutScene" : "SecondLevelCutScene";
    loadLevel(level);
    engine.runFrames(1);
    ASSERT_TRUE(active(cutScene));
    const glm::vec3 pathStart = object(cutScene + "/CameraPath").transform().position();
    // Still inside the cutscene: the story may not start before 5.9 s, as checked below.
    engine.runSeconds(5.5);
    EXPECT_FALSE(active("Story"));
    EXPECT_NE(object(cutScene + "/CameraPath").transform().position(), pathStart);  // the camera travels

    ASSERT_TRUE(runUntilStory());
    EXPECT_GE(engine.time().time(), 5.9);
    EXPECT_FALSE(active(cutScene));
    EXPECT_FALSE(active("CSCamera"));
    engine.runSeconds(1);
    const std::string typed = text("Story/StoryText").text;
    // Checked before the comparison because an empty text is a prefix of every story.
    EXPECT_FALSE(typed.empty());
    // rfind from position 0 can match just at the start, so this asks whether the story begins
    // with what has been typed so far.
    EXPECT_EQ(mgr().StoryTxt.at(std::size_t(level)).rfind(typed, 0), 0u) << typed;
    runUntilPlaying();
    EXPECT_TRUE(active("HUD"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_EQ(text("Story/StoryText").text, mgr().StoryTxt.at(std::size_t(level)));  // typed to its end
    engine.runSeconds(8);                                                            // the cutscene does not come back
    EXPECT_FALSE(active("Story"));
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
}

// The generator names the cases Level0 and Level1; GoogleTest accepts letters and digits here, and
// the names must be unique.
INSTANTIATE_TEST_SUITE_P(Levels, OpeningCutSceneTest, ::testing::Values(0, 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

TEST_F(LevelStoryTest, WalkingIntoTheFrontDoorFailsTheLastLevelOnce) {
    playToTasks(4);
    const glm::vec3 door = object("Levels/Level4/FrontDoor").transform().position();
    walkTo(door, 0.3f);
    const glm::vec3 endAt = object("Player").transform().position();
    // The printed position shows where the walk ended if the player did not reach the door.
    EXPECT_EQ(mgr().gameStatus, GameStatus::GameOver) << endAt.x << " " << endAt.y << " " << endAt.z;
    engine.runSeconds(1.1);
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
    EXPECT_FALSE(active("HUD"));

    // Out and in again: nothing more happens.
    object("Player").transform().setPosition(door + glm::vec3(0, 0, 2));
    // Frames must run between the two moves, so that the player is seen outside the door before
    // coming back in; otherwise there would be no second entry to test.
    engine.runSeconds(0.2);
    object("Player").transform().setPosition(door - glm::vec3(0, 0.9f, 0));
    engine.runSeconds(1.5);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GameOver);
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
    EXPECT_FALSE(active("Dialogs/LevelCompletePanel"));
}

// One flag serves two checks: a goal that completes the level stays active, and one that does not
// has switched itself off.
struct GoalCase {
    int level;
    bool completes;
};
class GoalVolumeTest : public LevelStoryTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(GoalVolumeTest, CompletesTheLevelExceptInLevelZeroWhereItSwitchesOff) {
    playToTasks(GetParam().level);
    // The goal is built around the spot where the player already stands, so its 2 by 3 by 2 box
    // needs no walk to reach.
    const glm::vec3 at = object("Player").transform().position();
    const BuildResult r = engine.sceneLoader().buildText(engine.world(),
                                                         R"({"objects": [{"name": "Goal", "tag": "LevelComplete",
        "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                                                             ", " + std::to_string(at.z) + R"(],
        "components": [{"type": "BoxCollider", "fields": {"size": [2, 3, 2], "isTrigger": true}}]}]})",
                                                         "goal.json");
    // A goal that failed to build would make the later lookup by path useless, so stop here.
    ASSERT_TRUE(r.errors.empty());
    engine.input().scripted().press(key::W);  // a step inside
    engine.runFrames(10);
    engine.input().scripted().release(key::W);
    engine.runFrames(2);
    EXPECT_EQ(engine.world().findByPath("Goal")->activeSelf(), GetParam().completes);  // switched off in level 0
    EXPECT_EQ(mgr().IsCompleted, GetParam().completes);
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalVolumeTest, ::testing::Values(GoalCase{0, false}, GoalCase{3, true}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The house's doors as shipped: the storage room's door needs the key card.
TEST_F(LevelStoryTest, TheStorageDoorOpensOnlyWithTheKeyCardAndTheKitchenDoorSlamsBehindThePlayer) {
    playToTasks(3);
    auto& cellar = *object("House/StorageDoorFrame/StorageDoor/Handle").getComponent<IntractionLockedDoor>();
    auto& cellarLeaf = *object("House/StorageDoorFrame/StorageDoor").getComponent<LockedDoor>();
    cellar.activate();
    // As long as the wait after the card is given, so a door that had wrongly begun to open would
    // show it.
    engine.runSeconds(1.2);
    EXPECT_FALSE(cellarLeaf.isCabinetOpen());
    engine.world().findObjectOfType<VeskInventoryManagerScript>(true)->giveInventoryItem(
        VeskInventoryManagerScript::eInventoryItems::KEYCARD, 1);
    cellar.activate();
    engine.runSeconds(1.2);
    EXPECT_TRUE(cellarLeaf.isCabinetOpen());

    object("House/Doors/KitchenDoorFrame/KitchenDoor/Handle").getComponent<DoorIntractionScript>()->activate();
    engine.runSeconds(1.2);
    // The door has to stand open first, or finding it closed at the end would prove nothing about
    // the slam.
    ASSERT_TRUE(object("House/Doors/KitchenDoorFrame/KitchenDoor").getComponent<DoorScript>()->isCabinetOpen());
    object("Player").transform().setPosition(object("House/KitchenSlam").transform().position() -
                                             glm::vec3(0, 0.5f, 0));
    // A few frames let the trigger notice the moved player. The distortion must be on by now and
    // off again 1.2 s later, with the door shut.
    engine.runFrames(3);
    auto* glitch = object("Player/FirstPersonCharacter").getComponent<ScreenDistortion>();
    EXPECT_TRUE(glitch->enabled());
    engine.runSeconds(1.2);
    EXPECT_FALSE(glitch->enabled());
    EXPECT_FALSE(object("House/Doors/KitchenDoorFrame/KitchenDoor").getComponent<DoorScript>()->isCabinetOpen());
}

}  // namespace
}  // namespace hb::test
