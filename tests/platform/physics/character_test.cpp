// The character controller: stands on floors, stops at and slides along walls, climbs
// low steps but not steep slopes, passes through triggers and reports what it touched.
#include <cmath>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

// A room: floor top at y = 0, a wall along x = 3, a 0.2 m step and a 1 m block ahead on
// -x, ramps rising towards -x (60°, too steep, and 20°), a ceiling at y = 3 over
// z < -6, and a death volume ahead on +z.
constexpr const char* kRoom = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"name": "Wall", "position": [3.5, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 6, 40]}}]},
    {"name": "Step", "position": [-6, 0.1, 3], "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.2, 2]}}]},
    {"name": "Block", "position": [-10, 0.5, 3], "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]},
    {"name": "Steep", "position": [-6, 0, -1], "rotation": [0, 0, -60],
     "components": [{"type": "BoxCollider", "fields": {"size": [6, 0.2, 2]}}]},
    {"name": "Gentle", "position": [-6, 0, -4], "rotation": [0, 0, -20],
     "components": [{"type": "BoxCollider", "fields": {"size": [6, 0.2, 2]}}]},
    {"name": "Ceiling", "position": [0, 3.5, -8], "components": [{"type": "BoxCollider", "fields": {"size": [6, 1, 4]}}]},
    {"name": "Pit", "tag": "LevelFail", "position": [0, 1, 8], "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}, {"type": "PhysicsRecorder"}]},
    {"name": "Player", "tag": "Player", "position": [0, 1.05, 0], "components": [
        {"type": "CharacterController"}, {"type": "PhysicsRecorder"}]}
]})";

// Drives the player by hand: a move shifts the controller, and the step after it lets the world
// catch up. at() is the middle of the 2 m tall capsule, so standing on the floor reads y = 1.0,
// and the start at 1.05 leaves a gap of 5 cm.
class PhysicsCharacterControllerTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, kRoom);
        steps(1);
    }
    CharacterController& cc() { return *find("Player").getComponent<CharacterController>(); }
    glm::vec3 at() { return find("Player").transform().position(); }
    // Walks `perStep` per frame for `n` frames, with a little gravity.
    CollisionFlags walk(const glm::vec3& perStep, int n) {
        CollisionFlags f = CollisionFlags::None;
        for (int i = 0; i < n; ++i) {
            // The 5 cm downwards keep the controller pressed to the floor; a move that touches
            // nothing leaves it not grounded. The flags are replaced on each pass, so walk returns
            // those of the last move only.
            f = cc().move(perStep + glm::vec3(0, -0.05f, 0));
            steps(1);
        }
        return f;
    }
};

TEST_F(PhysicsCharacterControllerTest, StandsOnTheFloorAndReportsIt) {
    const CollisionFlags f = cc().move(glm::vec3(0, -1, 0));
    EXPECT_EQ(f, CollisionFlags::Below);
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_NEAR(at().y, 1.0f, 0.005f) << "2 m tall, centred on its object";
    ASSERT_EQ(cc().hits().size(), 1u);
    EXPECT_EQ(cc().hits()[0].gameObject->name(), "Floor");
    EXPECT_NEAR(cc().hits()[0].normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(cc().move(glm::vec3(0, 0.5f, 0)), CollisionFlags::None);
    EXPECT_FALSE(cc().isGrounded());
    EXPECT_NEAR(at().y, 1.5f, 0.005f);
    EXPECT_EQ(cc().move(glm::vec3(0, 0.0001f, 0)), CollisionFlags::None) << "below minMoveDistance";
    EXPECT_NEAR(at().y, 1.5f, 0.005f);
}

TEST_F(PhysicsCharacterControllerTest, StopsAtAWallAndSlidesAlongIt) {
    CollisionFlags f = walk(glm::vec3(0.2f, 0, 0), 20);
    // Masked, as the downward part of the walk can report Below as well.
    EXPECT_EQ(f & CollisionFlags::Sides, CollisionFlags::Sides);
    EXPECT_NEAR(at().x, 2.5f, 0.01f) << "radius 0.5 from the wall face";
    // Ten pushes of 0.1 into the wall and 0.1 along it: x stays, z gains 1 m.
    walk(glm::vec3(0.1f, 0, 0.1f), 10);
    EXPECT_NEAR(at().x, 2.5f, 0.01f);
    EXPECT_NEAR(at().z, 1.0f, 0.05f) << "the part along the wall is kept";
    EXPECT_TRUE(cc().isGrounded());
}

TEST_F(PhysicsCharacterControllerTest, ClimbsALowStepButNotAHighOneOrASteepSlope) {
    find("Player").transform().setPosition(glm::vec3(-4, 1.05f, 3));
    walk(glm::vec3(-0.1f, 0, 0), 15);
    EXPECT_NEAR(at().y, 1.2f, 0.01f) << "on top of the 0.2 m step";
    // 4 m more would end at x = -9.5, but the block's face at -9 and the radius of 0.5 stop the
    // player at -8.5. The height tells that it did not mount the block, where it would read 2.0.
    walk(glm::vec3(-0.1f, 0, 0), 40);
    EXPECT_NEAR(at().x, -8.5f, 0.02f) << "stopped by the 1 m block";
    EXPECT_LT(at().y, 1.25f);

    find("Player").transform().setPosition(glm::vec3(-1, 1.05f, -1));
    walk(glm::vec3(-0.1f, 0, 0), 60);
    EXPECT_LT(at().y, 1.1f) << "a 60° slope is a wall";
    EXPECT_GT(at().x, -6.0f);

    find("Player").transform().setPosition(glm::vec3(-1, 1.05f, -4));
    walk(glm::vec3(-0.1f, 0, 0), 60);
    // All 6 m asked for are covered, so climbing takes nothing from the horizontal part. At x = -7
    // the ramp's surface is about 0.47 m high, which puts the middle of the capsule near 1.5.
    EXPECT_NEAR(at().x, -7.0f, 0.05f) << "a 20° slope is walked up";
    EXPECT_GT(at().y, 1.3f);
}

TEST_F(PhysicsCharacterControllerTest, HitsTheCeilingWhenMovingUp) {
    find("Player").transform().setPosition(glm::vec3(0, 1.05f, -8));
    // Starts from the new place without a step in between. The head is 1 m above the middle and
    // the ceiling at y = 3, so only 0.95 of the 2 m are covered.
    const CollisionFlags f = cc().move(glm::vec3(0, 2, 0));
    EXPECT_EQ(f & CollisionFlags::Above, CollisionFlags::Above);
    EXPECT_NEAR(at().y, 2.0f, 0.01f);
}

TEST_F(PhysicsCharacterControllerTest, PassesThroughTriggersWhichSeeItEnterAndLeave) {
    // 12 m in all, through the trigger at z = 7 to 9. The capsule overlaps it for many moves, yet
    // one enter and one exit are expected.
    walk(glm::vec3(0, 0, 0.2f), 60);
    EXPECT_GT(at().z, 10.0f);
    EXPECT_EQ(count("Pit enter Player"), 1);
    EXPECT_EQ(count("Player enter Pit"), 1);
    EXPECT_EQ(count("Pit exit Player"), 1);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(at() + glm::vec3(0, 0, 3), glm::vec3(0, 0, -1), hit));
    EXPECT_EQ(hit.collider, &cc()) << "ray casts see the capsule";
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    // From inside its own capsule (the player's camera) the ray goes on.
    ASSERT_TRUE(physics().raycast(at(), glm::vec3(0, 0, -1), hit, 100.0f, ~(1 << 2)));
    EXPECT_EQ(hit.gameObject->name(), "Pit");
    // The ray meets the trigger's far face, at z = 8 + 1.
    EXPECT_NEAR(hit.distance, at().z - 9, 1e-4f);
}

TEST_F(PhysicsCharacterControllerTest, PushesOutOfWhatMovedIntoIt) {
    find("Wall").transform().setPosition(glm::vec3(0.8f, 1, 0));
    steps(1);
    // The wall now covers x from 0.3 to 1.3 and overlaps the capsule by 0.2 m. The move has no x
    // part, so the shift to -0.2 comes from the push-out alone.
    walk(glm::vec3(0, 0, 0.01f), 1);
    EXPECT_LE(at().x, -0.2f + 0.01f);
}

TEST_F(PhysicsCharacterControllerTest, SimpleMoveWalksAtASpeedAndFalls) {
    find("Player").transform().setPosition(glm::vec3(0, 3, 0));
    for (int i = 0; i < 60; ++i) {
        // Takes a speed in m/s, not a distance, and adds the fall itself: 60 steps of 0.02 s make
        // 1.2 m along z, and the 2 m drop takes about 0.64 s of that time.
        cc().simpleMove(glm::vec3(0, 0, -1));
        steps(1);
    }
    EXPECT_NEAR(at().y, 1.0f, 0.01f);
    EXPECT_TRUE(cc().isGrounded());
    EXPECT_NEAR(at().z, -60 * 0.02f, 0.05f);
    EXPECT_NEAR(cc().velocity().z, -1.0f, 0.05f);
}

}  // namespace
}  // namespace hb
