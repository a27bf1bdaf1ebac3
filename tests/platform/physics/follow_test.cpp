// How the physics follows moved objects: the world hands over changed transforms once
// each, and colliders follow moves of their own object or of any parent above it.
#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

// Finds colliders by a ray cast straight down instead of reading their transforms, so the tests
// see where the physics holds them. A miss reads as -1, which no real distance can be.
class PhysicsFollowTest : public test::PhysicsFixture {
protected:
    float distanceDown(const glm::vec3& from) {
        RaycastHit hit;
        return physics().raycast(from, glm::vec3(0, -1, 0), hit) ? hit.distance : -1;
    }
};

TEST_F(PhysicsFollowTest, TheWorldHandsOverEachChangedTransformOnce) {
    World w(engine.log());
    GameObject& a = w.createObject("A");
    GameObject& b = w.createObject("B", &a);
    GameObject& c = w.createObject("C");
    std::vector<Handle<GameObject>> changed;
    w.takeChangedTransforms(changed);
    changed.clear();
    w.takeChangedTransforms(changed);
    EXPECT_TRUE(changed.empty());

    a.transform().setPosition(glm::vec3(1, 0, 0));
    a.transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    b.transform().setLocalScale(glm::vec3(2));
    EXPECT_TRUE(a.transform().changed());
    EXPECT_FALSE(c.transform().changed()) << "untouched";
    w.destroyNow(c);
    w.takeChangedTransforms(changed);
    // Three changes to two objects give two entries: a was changed twice but is listed once, ahead
    // of b, which changed after it.
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].get(), &a);
    EXPECT_EQ(changed[1].get(), &b);
    EXPECT_FALSE(a.transform().changed()) << "taking clears the mark";
    // The vector still holds the two entries from before, so the call has to empty it, not append.
    w.takeChangedTransforms(changed);
    EXPECT_TRUE(changed.empty());
    b.transform().setParent(nullptr);
    w.takeChangedTransforms(changed);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].get(), &b) << "a new parent is a change";
}

TEST_F(PhysicsFollowTest, StaticCollidersFollowTheirParentsAndTheirOwnMoves) {
    buildScene(engine, R"({"objects": [
        {"name": "House", "children": [
            {"name": "Room", "position": [0, 0, 0], "children": [
                {"name": "Table", "position": [0, 1, 0], "components": [{"type": "BoxCollider"}]}]}]}
    ]})");
    EXPECT_FLOAT_EQ(distanceDown(glm::vec3(0, 10, 0)), 8.5f);
    find("House").transform().setPosition(glm::vec3(0, 2, 0));
    steps(1);
    EXPECT_FLOAT_EQ(distanceDown(glm::vec3(0, 10, 0)), 6.5f) << "the grandparent moved";
    // Stretches the table and its offset within the room: centre 2 + 3 * 1 = 5, top 5 + 1.5 = 6.5,
    // so 3.5 m below the ray's start.
    find("House/Room").transform().setLocalScale(glm::vec3(1, 3, 1));
    steps(1);
    EXPECT_FLOAT_EQ(distanceDown(glm::vec3(0, 10, 0)), 3.5f) << "scaled with its parent: 3 m tall, centre at 5";
    find("House/Room/Table").transform().setLocalPosition(glm::vec3(4, 0, 0));
    steps(1);
    // Nothing else lies below in this scene, so the old place is a plain miss.
    EXPECT_FLOAT_EQ(distanceDown(glm::vec3(0, 10, 0)), -1.0f);
    // The local y is 0 now: centre at 2, still 3 m tall, top at 3.5.
    EXPECT_FLOAT_EQ(distanceDown(glm::vec3(4, 10, 0)), 6.5f);
}

TEST_F(PhysicsFollowTest, AColliderPutUnderABodyMovesWithItAndLeavesItWhenTakenOut) {
    buildScene(engine, R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
        {"name": "Cart", "position": [0, 4, 0], "components": [{"type": "Rigidbody", "fields": {"useGravity": false}}]},
        {"name": "Lid", "position": [5, 4, 0], "components": [{"type": "BoxCollider"}]}
    ]})");
    steps(1);
    // Reparenting keeps the world pose: the lid stays at (5, 4, 0), so the rays below are cast at
    // x = 5. The body has taken the collider over by the next step.
    find("Lid").transform().setParent(&find("Cart").transform());
    steps(1);
    EXPECT_EQ(find("Cart/Lid").getComponent<Collider>()->attachedRigidbody(), find("Cart").getComponent<Rigidbody>());
    find("Cart").getComponent<Rigidbody>()->setVelocity(glm::vec3(0, 0, 1));
    steps(50);
    EXPECT_NEAR(find("Cart/Lid").transform().position().z, 1.0f, 1e-3f);
    EXPECT_NEAR(distanceDown(glm::vec3(5, 10, 1)), 5.5f, 1e-3f) << "the lid is cast against where the cart took it";
    find("Cart/Lid").transform().setParent(nullptr);
    steps(50);
    EXPECT_EQ(find("Lid").getComponent<Collider>()->attachedRigidbody(), nullptr);
    // The cart has gone on to z = 2. A lid still following it would cover z from 1.5 to 2.5, and
    // the ray at z = 1 would reach the floor, 10 m down.
    EXPECT_NEAR(distanceDown(glm::vec3(5, 10, 1)), 5.5f, 1e-3f) << "static again, where it was let go";
}

}  // namespace
}  // namespace hb
