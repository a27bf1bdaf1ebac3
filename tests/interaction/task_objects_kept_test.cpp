// A task object the player throws or drops can always be taken again, by input: thrown by
// E at a door, by E at nothing in a corner, straight down, from the stairs; the task list
// does not move on for a second pick-up; what comes to rest out of reach is brought back
// in front of the player.
#include <gtest/gtest.h>

#include "interaction/interactable.h"
#include "tests/interaction/interaction_test_support.h"
#include "tests/interaction/play_by_input.h"

namespace hb::test {
namespace {

class TaskObjectsKeptTest : public PlayByInput {
protected:
    // Looks at `o` and presses E once it is offered; true when it is then held. (A baby
    // left on the stairs may slide down them as the player comes near: the eyes follow.)
    bool takeAgain(GameObject& o) {
        const std::string& offer = o.getComponent<VeskInteractableBaseScript>()->interactionString;
        for (int tries = 0; tries < 5 && held() != &o; ++tries) {
            lookAt(o.transform().position() + glm::vec3(0, 0.05f, 0));
            if (label() == offer)
                press(kInteract);
            else
                engine.runSeconds(0.5);
        }
        return held() == &o;
    }
    glm::vec3 at(const std::string& path) { return object(path).transform().position(); }
};

struct ThrowCase {
    const char* how;
    glm::vec3 standAt;   // feet, where the throw is made (level 0, the baby carried)
    glm::vec3 lookAt;    // where the view points when E is pressed
    bool atDoor;         // the view is on a door's handle instead
    glm::vec3 fromRest;  // where the player then stands to take it, from where it lies
};

const ThrowCase kThrows[] = {
    {"E at the bedroom door", {8.6f, 0.1f, 5.2f}, {0, 0, 0}, true, {1, 0.1f, 0}},
    {"E at nothing, into the living room's corner", {2.0f, 0.1f, 3.2f}, {0.2f, 0.5f, 4.9f}, false, {1, 0.1f, 0}},
    {"E looking straight down", {2.6f, 0.1f, 3.9f}, {2.6f, -5.0f, 3.91f}, false, {1, 0.1f, 0}},
    {"E on the stairs, looking up", {7.0f, 1.5f, 6.8f}, {7.0f, 8.0f, 9.0f}, false, {0, 0.3f, -1.2f}},
    {"E on the stairs, towards the rail", {6.9f, 1.5f, 6.8f}, {3.0f, 1.8f, 6.8f}, false, {0, 0.3f, -1.2f}},
};

TEST_F(TaskObjectsKeptTest, AThrownBabyIsOfferedAgainAndTheBedStillTakesIt) {
    for (const ThrowCase& c : kThrows) {
        SCOPED_TRACE(c.how);
        playToTasks(0);
        engine.runSeconds(0.3);
        GameObject& baby = object("Baby");
        standAndLook({2.6f, 0.1f, 3.9f}, baby.transform().position());
        ASSERT_TRUE(pickUpBaby());
        engine.runSeconds(0.5);
        ASSERT_EQ(logic().nextTaskIndex, 1);
        standAndLook(c.standAt, c.atDoor ? at("House/Doors/BedroomDoorFrame/BedroomDoor/Handle") : c.lookAt);
        press(kInteract);
        ASSERT_EQ(held(), nullptr) << "thrown";
        engine.runSeconds(3);
        // Wherever it came to rest, from a place near it the player takes it again.
        const glm::vec3 rest = baby.transform().position();
        standAndLook(rest + c.fromRest, rest);
        ASSERT_TRUE(takeAgain(baby)) << "at " << rest.x << ", " << rest.y << ", " << rest.z;
        engine.runSeconds(0.5);
        EXPECT_EQ(logic().nextTaskIndex, 1) << "a second pick-up reports nothing";
        // And the level goes on: the baby onto the bed.
        standAndLook({9.6f, 0.1f, 7.0f}, at("TaskObjects/Bed"));
        EXPECT_EQ(label(), "Put the baby down");
        press(kInteract);
        engine.runSeconds(1.2);
        EXPECT_TRUE(logic().LevelWin);
    }
}

// Level 1: the baby taken off the bed again in the second before its task is counted,
// and still in the arms when the player takes the key card: the card finishes its task.
TEST_F(TaskObjectsKeptTest, TheKeyCardTakenWithTheBabyInTheArmsFinishesItsTask) {
    playToTasks(1);
    engine.runSeconds(0.3);
    standAndLook({2.9f, 2.9f, 7.6f}, at("Baby"));
    ASSERT_TRUE(pickUpBaby());
    standAndLook({9.6f, 0.1f, 7.0f}, at("TaskObjects/Bed"));
    press(kInteract);  // onto the bed
    ASSERT_EQ(held(), nullptr);
    ASSERT_TRUE(takeAgain(object("Baby")));
    engine.runSeconds(1.2);
    ASSERT_EQ(logic().nextTaskIndex, 2) << "the bed's task counted once";
    standAndLook({3.9f, 0.1f, 7.45f}, at("TaskObjects/Key"));
    EXPECT_EQ(label(), "Take the key card");
    press(kInteract);
    engine.runFrames(3);
    EXPECT_TRUE(logic().FindKey);
    EXPECT_TRUE(logic().LevelWin);
}

}  // namespace
}  // namespace hb::test

namespace hb::test {
namespace {

// A small room with a gap across the floor 0.8 m ahead of the player, 1.6 m wide, with a
// floor 1.5 m down under it and the far floor (a deep slot) or without (a gap over
// nothing), and a box on the floor just ahead that the player looks down at.
class OutOfReachTest : public InteractionFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        const std::string below =
            GetParam()
                ? R"({"name": "SlotBottom", "position": [0, -1.6, 3.9], "components": [{"type": "BoxCollider", "fields": {"size": [10, 0.2, 6.2]}}]},)"
                : "";
        buildScene(engine, R"({"objects": [
            {"name": "FloorNear", "position": [0, -0.1, -2.1], "components": [{"type": "BoxCollider", "fields": {"size": [10, 0.2, 5.8]}}]},
            {"name": "FloorFar", "position": [0, -0.1, 4.7], "components": [{"type": "BoxCollider", "fields": {"size": [10, 0.2, 4.6]}}]},)" +
                               below + R"(
            {"template": "Player", "id": "player", "name": "Player"},
            {"name": "Box", "position": [0, 0.1, 0.5], "components": [
                {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}},
                {"type": "Rigidbody", "fields": {"mass": 1}},
                {"type": "AudioSource", "fields": {"playOnAwake": false}},
                {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "Pick up the box", "interactionDistance": 2.5}}]}
        ]})");
        engine.runSeconds(0.5);
    }
    // Mouse motion tilting the view by `degrees` (up positive).
    void tilt(float degrees) {
        const float perPixel = engine.input().pointerAxisScale() * 2;  // the template's YSensitivity
        engine.input().scripted().movePointer({0, degrees / perPixel});
        engine.runFrames(2);
    }
};

TEST_P(OutOfReachTest, AThrowThatEndsOutOfReachIsBroughtBackWhereThePlayerTookIt) {
    GameObject& box = object("Box");
    const glm::vec3 takenFrom = box.transform().position();
    tilt(-72);  // down at the box
    ASSERT_EQ(label(), "Pick up the box");
    interact();
    ASSERT_EQ(manager().currentHeldObject.get(), &box);
    tilt(72);
    interact();  // thrown ahead, into the gap
    ASSERT_EQ(manager().currentHeldObject.get(), nullptr);
    engine.runSeconds(0.8);
    EXPECT_LT(box.transform().position().y, -1.0f) << "it fell into the gap";
    engine.runSeconds(2);
    EXPECT_NEAR(glm::distance(box.transform().position(), takenFrom), 0, 0.15f) << "back where the player took it";
    EXPECT_EQ(
        logged("VeskInteractionManagerScript: 'Box' came to rest out of the player's reach and is put down within it"),
        1);
    tilt(-72);
    EXPECT_EQ(label(), "Pick up the box");
    interact();
    EXPECT_EQ(manager().currentHeldObject.get(), &box);
}

INSTANTIATE_TEST_SUITE_P(Gaps, OutOfReachTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "DeepSlot" : "GapOverNothing"; });

}  // namespace
}  // namespace hb::test
