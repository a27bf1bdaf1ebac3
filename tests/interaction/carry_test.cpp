// Carrying in the shipped house, by input: what the player carries never holds the player
// back (the stairs climbed along the wall or the rail, with the baby in the arms or not).
#include <gtest/gtest.h>

#include "platform/physics/character_controller.h"
#include "tests/interaction/play_by_input.h"

namespace hb::test {
namespace {

class CarryTest : public PlayByInput {};

struct StairsCase {
    const char* way;
    bool carrying;
    glm::vec3 towards;  // held W towards it from the foot of the flight
};

// The flight rises north from the hall (x 6.4 to 7.6) to the landing at 2.8 m; a person
// drifts to either side as they climb.
const StairsCase kStairs[] = {
    {"straight up", false, {7.0f, 0, 9.4f}},
    {"straight up with the baby", true, {7.0f, 0, 9.4f}},
    {"along the wall", false, {8.5f, 0, 9.4f}},
    {"along the wall with the baby", true, {8.5f, 0, 9.4f}},
    {"steeply into the wall with the baby", true, {10.0f, 0, 9.4f}},
    {"along the rail with the baby", true, {5.4f, 0, 9.4f}},
};

TEST_F(CarryTest, TheStairsAreClimbedAlongTheWallOrTheRailWithTheBabyOrWithout) {
    for (const StairsCase& c : kStairs) {
        SCOPED_TRACE(c.way);
        playToTasks(0);
        engine.runSeconds(0.3);
        if (c.carrying) {
            standAndLook({2.6f, 0.1f, 3.9f}, object("Baby").transform().position());
            ASSERT_TRUE(pickUpBaby());
        }
        body().setPosition({6.9f, 0.1f, 4.3f});
        engine.runFrames(5);
        lookAt(eye().position() + glm::vec3(c.towards.x - 6.9f, 0, c.towards.z - 4.3f));
        auto& walker = *object("Player").getComponent<CharacterController>();
        engine.input().scripted().press(key::W);
        bool touchedTheBaby = false;
        for (int frame = 0; frame < 240; ++frame) {
            engine.runFrames(1);
            for (const ControllerColliderHit& hit : walker.hits())
                for (Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
                    touchedTheBaby |= &t->gameObject() == &object("Baby");
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(5);
        EXPECT_NEAR(body().position().y, 2.8f, 0.1f) << "on the landing";
        EXPECT_GT(body().position().z, 9.0f);
        EXPECT_FALSE(touchedTheBaby) << "the carried baby is never in the walker's way";
        if (c.carrying) {
            EXPECT_EQ(held(), &object("Baby"));
        }
    }
}

}  // namespace
}  // namespace hb::test
