// Rigid bodies: falling and resting, collision enter, velocities and impulses, the
// kinematic flag, sleeping, and teleports through the transform.
#include <cmath>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

// The floor box is 1 m thick and centred at y -0.5, so its top lies at y 0; the ball rests with
// its centre at 0.5, which leaves 4.5 m to fall from y 5. The mass of 2 keeps impulses and
// velocity changes apart in the numbers, and a recorder on each object lets both sides of a
// contact be counted.
constexpr const char* kFloorAndBall = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}, {"type": "PhysicsRecorder"}]},
    {"name": "Ball", "position": [0, 5, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "PhysicsRecorder"}]}
]})";

// Every test starts with the ball still in the air. Tests that build a second scene add to this
// one: its floor stays and catches or backs what they place.
class PhysicsBodyTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, kFloorAndBall);
    }
    // Looked up anew on each call and dereferenced unchecked, so the ball and its Rigidbody must
    // still exist.
    Rigidbody& ball() { return *find("Ball").getComponent<Rigidbody>(); }
    float ballY() { return find("Ball").transform().position().y; }
};

TEST_F(PhysicsBodyTest, FallsUnderGravityAndWritesItsPoseToItsTransform) {
    steps(25);  // half a second
    // Free fall for t = 0.5 s: 5 - 0.5 * 9.81 * 0.25 is about 3.77. The tolerance leaves room for
    // stepwise integration, which doesn't match the closed formula exactly.
    EXPECT_NEAR(ballY(), 5 - 0.5f * 9.81f * 0.25f, 0.1f);
    EXPECT_NEAR(ball().velocity().y, -9.81f * 0.5f, 0.05f);
    EXPECT_NEAR(ball().speed(), 9.81f * 0.5f, 0.05f);
    // The 4.5 m take about 0.96 s, some 48 steps, so by step 175 the ball has long landed and
    // settled.
    steps(150);
    EXPECT_NEAR(ballY(), 0.5f, 0.02f) << "rests on the floor";
}

TEST_F(PhysicsBodyTest, CollisionEnterComesOnceToBothSidesWithTheImpact) {
    // Contact begins near step 48 and lasts for the remaining steps, so a count of one also shows
    // that a lasting contact isn't reported again.
    steps(200);
    EXPECT_EQ(count("Ball collide Floor"), 1);
    EXPECT_EQ(count("Floor collide Ball"), 1);
    // The last one delivered was to the second side; check what it saw.
    const Collision& c = test::PhysicsRecorder::lastCollision;
    // Either side may be told last, so the expectations below are chosen by who recorded it.
    const bool ballSide = test::PhysicsRecorder::lastCollisionOwner == "Ball";
    EXPECT_EQ(c.gameObject->name(), ballSide ? "Floor" : "Ball");
    EXPECT_EQ(c.collider, c.gameObject->getComponent<Collider>());
    // The floor has no Rigidbody, so the ball's side sees null here.
    EXPECT_EQ(c.rigidbody, ballSide ? nullptr : &ball());
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.1f) << "where it sank in during the step it arrived";
    EXPECT_NEAR(c.contacts[0].normal.y, ballSide ? 1.0f : -1.0f, 1e-3f) << "from the other towards this side";
    // Falling 4.5 m: about 9.4 m/s downwards, as the ball saw it coming.
    const float impact = std::sqrt(2 * 9.81f * 4.5f);
    // The sign follows this side's velocity minus the other's: -9.4 for the ball, +9.4 for the
    // floor.
    EXPECT_NEAR(c.relativeVelocity.y, ballSide ? -impact : impact, 0.3f);
}

TEST_F(PhysicsBodyTest, ImpulsesAndVelocitiesActAtOnceAndForcesOverTheStep) {
    // Lets the ball come to rest first, so that the speeds below start from about zero.
    steps(200);
    // 4 / 2 kg gives 2 m/s, readable before any step runs.
    ball().addImpulse(glm::vec3(4, 0, 0));  // mass 2
    EXPECT_NEAR(ball().velocity().x, 2.0f, 1e-5f);
    ball().setVelocity(glm::vec3(0));
    ball().addForce(glm::vec3(0, 0, 100));  // 50 m/s² for one step
    EXPECT_NEAR(ball().velocity().z, 0.0f, 1e-5f);
    steps(1);
    EXPECT_NEAR(ball().velocity().z, 1.0f, 0.05f);
    // VelocityChange leaves the mass out: 30 m/s are added, not 15, and without waiting for a
    // step.
    ball().addForce(glm::vec3(0, 30, 0), ForceMode::VelocityChange);
    EXPECT_NEAR(ball().velocity().y, 30.0f, 0.05f);
    EXPECT_NEAR(ball().speed(), std::sqrt(30.0f * 30.0f + 1.0f), 0.1f);
}

TEST_F(PhysicsBodyTest, AKinematicBodyStaysWhereCodePutsItAndComesBackStill) {
    ball().setIsKinematic(true);
    // Would give 5 m/s if it counted; the check after the release shows that it isn't kept for
    // later either.
    ball().addImpulse(glm::vec3(0, 10, 0));
    steps(50);
    EXPECT_FLOAT_EQ(ballY(), 5.0f);
    EXPECT_EQ(ball().velocity(), glm::vec3(0));
    find("Ball").transform().setPosition(glm::vec3(3, 2, 0));  // carried by the player
    steps(10);
    EXPECT_EQ(find("Ball").transform().position(), glm::vec3(3, 2, 0));
    ball().setIsKinematic(false);
    steps(1);
    // One step of gravity is about -0.196 m/s; neither the ignored impulse nor the jump to (3, 2,
    // 0) leaves any speed behind.
    EXPECT_NEAR(ball().velocity().y, -9.81f * 0.02f, 0.01f) << "released from rest, then falls";
    EXPECT_LT(ballY(), 2.0f);
}

TEST_F(PhysicsBodyTest, MovePositionCarriesAKinematicBodyOverTheStep) {
    ball().setIsKinematic(true);
    steps(1);
    // Only sets the target: the transform still reads x 0 until the next step carries the body
    // there.
    ball().movePosition(glm::vec3(1, 5, 0));
    EXPECT_FLOAT_EQ(find("Ball").transform().position().x, 0.0f);
    steps(1);
    EXPECT_FLOAT_EQ(find("Ball").transform().position().x, 1.0f);
    EXPECT_NEAR(ball().velocity().x, 50.0f, 0.1f) << "1 m in one 0.02 s step";
}

TEST_F(PhysicsBodyTest, WithoutGravityABodyKeepsItsVelocity) {
    ball().setUseGravity(false);
    ball().setVelocity(glm::vec3(1, 0, 0));
    // One second at 1 m/s, with no height lost and no noticeable damping along x.
    steps(50);
    EXPECT_NEAR(ballY(), 5.0f, 1e-4f);
    EXPECT_NEAR(find("Ball").transform().position().x, 1.0f, 1e-3f);
}

TEST_F(PhysicsBodyTest, TeleportingTheTransformMovesTheBodyAndWakesIt) {
    // Six seconds, of which the fall takes about one; the rest is time to fall asleep. The ball is
    // the only body, so none is left awake.
    steps(300);
    EXPECT_TRUE(ball().isSleeping());
    EXPECT_EQ(physics().awakeBodyCount(), 0);
    find("Ball").transform().setPosition(glm::vec3(10, 3, 0));
    steps(1);
    EXPECT_FALSE(ball().isSleeping());
    EXPECT_NEAR(find("Ball").transform().position().x, 10.0f, 1e-4f);
    // The step that takes up the new position also applies gravity, so the ball is already
    // slightly below 3.
    EXPECT_LT(ballY(), 3.0f);
}

TEST_F(PhysicsBodyTest, ASleepingBodyFallsWhenItsSupportGoes) {
    steps(300);
    ASSERT_TRUE(ball().isSleeping());
    find("Floor").getComponent<Collider>()->setEnabled(false);
    // Half a second of falling is about 1.2 m, from 0.5 to well below the floor's top at 0.
    steps(25);
    EXPECT_LT(ballY(), 0.0f);
    find("Floor").getComponent<Collider>()->setEnabled(true);
}

TEST_F(PhysicsBodyTest, CollidersBelowABodyMoveWithIt) {
    // The cart has no collider of its own and stands on its children's boxes, at x 10 to stay
    // clear of the ball.
    buildScene(engine, R"({"objects": [
        {"name": "Cart", "position": [10, 3, 0], "components": [{"type": "Rigidbody"}], "children": [
            {"name": "Left", "position": [-1, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "Right", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}]}]}
    ]})");
    steps(200);
    GameObject& cart = find("Cart");
    EXPECT_NEAR(cart.transform().position().y, 0.5f, 0.03f) << "both boxes rest on the floor";
    EXPECT_EQ(find("Cart/Left").getComponent<Collider>()->attachedRigidbody(), cart.getComponent<Rigidbody>());
    EXPECT_EQ(find("Floor").getComponent<Collider>()->attachedRigidbody(), nullptr);
    // Without its body the boxes stay where they are, as static colliders.
    cart.getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(find("Cart/Left").getComponent<Collider>()->attachedRigidbody(), nullptr);
    RaycastHit hit;
    // No step runs in between, so the query already sees the boxes as static. Right stands at x 10
    // + 1 with its top at y 1, 4 m below the ray's start.
    ASSERT_TRUE(physics().raycast(glm::vec3(11, 5, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "Right");
    EXPECT_NEAR(hit.distance, 4.0f, 0.03f);
}

TEST_F(PhysicsBodyTest, PartsMovedWithinABodyAreFoundWhereTheyWentAlsoAfterOneOfThemGoes) {
    // Three parts on children of one kinematic body; each turn of a child moves its part
    // within the body's compound shape, and a part taken out leaves the others their places.
    buildScene(engine, R"({"objects": [
        {"name": "Cart", "position": [10, 3, 0], "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}],
         "children": [
            {"name": "A", "position": [-2, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "B", "position": [0, 0, 0], "components": [{"type": "BoxCollider"}]},
            {"name": "C", "position": [2, 0, 0], "components": [{"type": "BoxCollider"}]}]}
    ]})");
    steps(1);
    // Names the first collider under a given x; where no part is left, the ray goes on to the
    // floor.
    const auto downAt = [&](float x) {
        RaycastHit hit;
        return physics().raycast(glm::vec3(x, 10, 0), glm::vec3(0, -1, 0), hit) ? hit.gameObject->name() : "";
    };
    EXPECT_EQ(downAt(12), "C");
    // In world x, C goes from 12 to 14 and A from 8 to 6, which leaves bare floor at 12.
    find("Cart/C").transform().setLocalPosition({4, 0, 0});
    find("Cart/A").transform().setLocalPosition({-4, 0, 0});
    steps(1);
    EXPECT_EQ(downAt(12), "Floor");
    EXPECT_EQ(downAt(14), "C");
    EXPECT_EQ(downAt(6), "A");
    // B is the middle part, so moving C afterwards shows whether the remaining parts are still
    // told apart: C must land at 11 while A stays at 6.
    world().destroyNow(find("Cart/B"));
    steps(1);
    find("Cart/C").transform().setLocalPosition({1, 0, 0});
    steps(1);
    EXPECT_EQ(downAt(14), "Floor");
    EXPECT_EQ(downAt(11), "C");
    EXPECT_EQ(downAt(6), "A");
    // Carried, the parts go along.
    find("Cart").transform().setPosition({-10, 3, 0});
    steps(1);
    // The local offsets of 1 and -4 now count from x -10.
    EXPECT_EQ(downAt(-9), "C");
    EXPECT_EQ(downAt(-14), "A");
}

TEST_F(PhysicsBodyTest, OfTwoBodiesOnOneObjectTheFirstTakesItsCollidersAndTheOtherWhenItGoes) {
    buildScene(engine, R"({"objects": [
        {"name": "Two", "position": [10, 3, 0], "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "Rigidbody", "fields": {"mass": 3}}],
         "children": [{"name": "Part", "components": [{"type": "BoxCollider"}]}]}
    ]})");
    steps(1);
    GameObject& two = find("Two");
    // Taken while both exist; after the destroy below has taken effect, only bodies[1] may still
    // be used.
    const std::vector<Rigidbody*> bodies = two.getComponents<Rigidbody>();
    ASSERT_EQ(bodies.size(), 2u);
    Collider& part = *find("Two/Part").getComponent<Collider>();
    EXPECT_EQ(part.attachedRigidbody(), bodies[0]);
    world().destroy(*bodies[0]);
    steps(2);  // destroyed at the end of the frame, followed in the next
    EXPECT_EQ(part.attachedRigidbody(), bodies[1]);
}

}  // namespace
}  // namespace hb
