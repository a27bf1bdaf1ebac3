// The first-person walker: keys and axes walk it, the pointer turns it, and the two
// switches the interaction HUD uses stop either.
#include "platform/player/first_person_controller.h"

#include <cmath>

#include "platform/input/input.h"
#include "tests/platform/physics/physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

class PhysicsFirstPersonControllerTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
            {"name": "Player", "tag": "Player", "position": [0, 1, 0], "components": [
                {"type": "CharacterController"},
                {"type": "FirstPersonController", "fields": {"walkSpeed": 4,
                    "mouseLook": {"XSensitivity": 3, "YSensitivity": 2, "MinimumX": -80, "MaximumX": 80}}}],
             "children": [{"name": "Head", "position": [0, 0.8, 0]}]}
        ]})");
        steps(10);
    }
    FirstPersonController& fpc() { return *find("Player").getComponent<FirstPersonController>(); }
    glm::vec3 at() { return find("Player").transform().position(); }
    ScriptedInput& hands() { return engine.input().scripted(); }
};

TEST_F(PhysicsFirstPersonControllerTest, WalksWithTheKeysAtItsSpeedAndStopsWhenMovementIsOff) {
    const glm::vec3 start = at();
    hands().press(key::W);
    steps(50);
    EXPECT_NEAR(at().z - start.z, 4.0f, 0.1f);
    EXPECT_NEAR(at().x - start.x, 0.0f, 1e-3f);
    EXPECT_NEAR(at().y, 1.0f, 0.01f) << "kept on the ground";
    fpc().movementEnabled = false;
    const glm::vec3 held = at();
    steps(20);
    EXPECT_NEAR(glm::length(at() - held), 0.0f, 1e-5f);
    fpc().movementEnabled = true;
    hands().release(key::W);
    hands().setAxis("Horizontal", 1);  // an on-screen joystick held right
    steps(25);
    EXPECT_NEAR(at().x - held.x, 2.0f, 0.1f);
}

TEST_F(PhysicsFirstPersonControllerTest, ThePointerTurnsTheBodyAndTiltsTheHeadWithinLimits) {
    hands().movePointer(glm::vec2(100, 0));  // "Mouse X" reads 10
    steps(1);
    EXPECT_NEAR(find("Player").transform().eulerAngles().y, 30.0f, 0.01f);
    hands().movePointer(glm::vec2(0, 10));  // "Mouse Y" 1: looks up 2°
    steps(1);
    EXPECT_NEAR(find("Player/Head").transform().localEulerAngles().x, 358.0f, 0.01f);
    hands().movePointer(glm::vec2(0, 1000));
    steps(1);
    EXPECT_NEAR(find("Player/Head").transform().localEulerAngles().x, 280.0f, 0.05f) << "clamped at 80° up";
    // Walking forward now goes the way the body faces.
    const glm::vec3 start = at();
    hands().press(key::W);
    steps(50);
    const glm::vec3 moved = at() - start;
    EXPECT_NEAR(moved.x, 4 * std::sin(glm::radians(30.0f)), 0.1f);
    EXPECT_NEAR(moved.z, 4 * std::cos(glm::radians(30.0f)), 0.1f);
}

TEST_F(PhysicsFirstPersonControllerTest, MouseLookOffHoldsTheViewAndCodeMayTurnThePlayer) {
    fpc().mouseLookEnabled = false;
    hands().movePointer(glm::vec2(100, 100));
    steps(1);
    EXPECT_NEAR(find("Player").transform().eulerAngles().y, 0.0f, 1e-3f);
    // A cutscene places the player facing back; looking goes on from there.
    find("Player").transform().setEulerAngles(glm::vec3(0, 180, 0));
    fpc().mouseLookEnabled = true;
    fpc().mouseLook.XSensitivity = 1;
    hands().setAxis("Gamepad Look X", 0.5f);  // the mouse reads 0: the pad counts
    steps(2);
    EXPECT_NEAR(find("Player").transform().eulerAngles().y, 181.0f, 0.01f);
}

}  // namespace
}  // namespace hb
