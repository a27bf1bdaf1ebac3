// Carrying in the shipped house, by input: what the player carries never holds the player
// back (the stairs climbed along the wall or the rail, with the baby in the arms or not);
// an examined object is held where the whole of it is seen, and the mouse turns it.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/render/renderers.h"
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

// The corners of what `o` draws, as viewport points of the main camera.
std::vector<glm::vec3> drawnCorners(GameObject& o) {
    std::vector<glm::vec3> out;
    const Camera* camera = Camera::main(o.world());
    for (Renderer* r : o.getComponentsInChildren<Renderer>()) {
        const Bounds b = r->bounds();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner(i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                                   i & 4 ? b.max().z : b.min().z);
            out.push_back(camera->worldToViewportPoint(corner));
        }
    }
    return out;
}

TEST_F(CarryTest, ExamineHoldsTheWholeBabyInViewAndTheMouseTurnsIt) {
    playToTasks(0);
    engine.runSeconds(0.3);
    standAndLook({2.6f, 0.1f, 3.9f}, object("Baby").transform().position());
    ASSERT_TRUE(pickUpBaby());
    engine.runSeconds(0.5);
    engine.input().scripted().press(kExamine);
    engine.runFrames(3);
    ASSERT_TRUE(hands().examiningObject);
    GameObject& baby = object("Baby");
    const auto corners = drawnCorners(baby);
    ASSERT_FALSE(corners.empty());
    glm::vec2 low(1), high(0);
    for (const glm::vec3& v : corners) {
        EXPECT_GT(v.z, 0.05f) << "in front of the eyes";
        low = glm::min(low, glm::vec2(v));
        high = glm::max(high, glm::vec2(v));
    }
    // All of it within the view, and not a speck either.
    EXPECT_GE(low.x, 0.0f);
    EXPECT_GE(low.y, 0.0f);
    EXPECT_LE(high.x, 1.0f);
    EXPECT_LE(high.y, 1.0f);
    EXPECT_GT(high.y - low.y, 0.3f);
    EXPECT_NEAR((low.x + high.x) / 2, 0.5f, 0.1f) << "held in the middle of the view";
    // The mouse turns it, and the view stays put.
    const glm::quat before = baby.transform().rotation();
    const glm::quat view = eye().rotation();
    engine.input().scripted().movePointer({60, 0});
    engine.runFrames(2);
    EXPECT_LT(std::abs(glm::dot(before, baby.transform().rotation())), 0.9999f);
    EXPECT_GT(std::abs(glm::dot(view, eye().rotation())), 0.99999f);
    engine.input().scripted().release(kExamine);
    engine.runFrames(2);
    EXPECT_FALSE(hands().examiningObject);
    EXPECT_EQ(held(), &baby);
}

}  // namespace
}  // namespace hb::test
