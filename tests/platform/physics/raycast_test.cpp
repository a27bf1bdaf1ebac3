// Ray casts: the nearest hit, the exact distance callers compare, masks and layers,
// triggers, and what is or is not in the simulation.
#include <cmath>
#include <limits>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

// Casts rays into small scenes loaded from JSON and checks what comes back. Nearly all rays run
// along +Z, many from the origin, so an expected distance is simply the z of the collider's front
// surface. Some tests need only the name of the object met and go through one helper, others read
// the whole hit record. One parameterised test runs the same checks over a table of shapes, and
// the last tests change the scene between casts, where a moved transform needs a step or a sync
// before rays see it.
constexpr float kInf = std::numeric_limits<float>::infinity();
const glm::vec3 kForward(0, 0, 1);

class PhysicsRaycastTest : public test::PhysicsFixture {
protected:
    // A put-back spot (trigger, layer 10) in front of two solid boxes on layer 0.
    void buildRow() {
        // Boxes without a size are 1 m cubes, so the front faces lie at z = 2.5, 4.5 and 9.5.
        buildScene(engine, R"({"objects": [
            {"name": "Spot", "layer": 10, "position": [0, 0, 3],
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
            {"name": "Near", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
            {"name": "Far", "position": [0, 0, 10], "components": [{"type": "BoxCollider"}]}
        ]})");
    }
    // Returns an empty string for a miss, so comparing with "" asserts that nothing was hit.
    std::string hitName(const glm::vec3& from, float reach = kInf, int mask = layers::All) {
        RaycastHit hit;
        if (!physics().raycast(from, kForward, hit, reach, mask)) return "";
        return hit.gameObject->name();
    }
};

TEST_F(PhysicsRaycastTest, ReturnsTheNearestHitWithPointNormalAndDistance) {
    buildRow();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0), kForward, hit));
    EXPECT_EQ(hit.gameObject->name(), "Spot");  // triggers are hit: put-back spots are triggers
    EXPECT_EQ(hit.collider, hit.gameObject->getComponent<Collider>());
    // The spot has a collider but no body, so the hit carries a null rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform(), &hit.gameObject->transform());
    EXPECT_FLOAT_EQ(hit.distance, 2.5f);
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 2.5f));
    EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));

    // The inverted bit leaves out layer 10 alone, which takes the spot away and uncovers the box
    // behind it.
    EXPECT_EQ(hitName(glm::vec3(0), kInf, ~(1 << 10)), "Near");
    EXPECT_EQ(hitName(glm::vec3(0), kInf, 1 << 10), "Spot");
    // Nothing in the row is on layer 3.
    EXPECT_EQ(hitName(glm::vec3(0), kInf, 1 << 3), "");
    // A collider that contains the origin is not hit: the next one is.
    EXPECT_EQ(hitName(glm::vec3(0, 0, 5)), "Far");
    // Not along the ray at all.
    EXPECT_EQ(hitName(glm::vec3(3, 0, 0)), "");
}

TEST_F(PhysicsRaycastTest, TheMaximumLengthIsInclusiveAndInfinityReachesEverything) {
    buildScene(engine, R"({"objects": [
        {"name": "Wall", "position": [0, 0, 2.5], "components": [{"type": "BoxCollider"}]},
        {"name": "Horizon", "position": [0, 30, 800], "components": [{"type": "SphereCollider", "fields": {"radius": 2}}]}
    ]})");
    // The wall's front is at 2.5 - 0.5 = 2, so a reach of 1.999 falls short and exactly 2 still
    // hits.
    EXPECT_EQ(hitName(glm::vec3(0), 1.999f), "");
    EXPECT_EQ(hitName(glm::vec3(0), 2.0f), "Wall");
    // Cast at y = 30, clear above the wall. The sphere begins at 800 - 2 = 798, which an unlimited
    // ray meets and one of 797 does not.
    EXPECT_EQ(hitName(glm::vec3(0, 30, 0)), "Horizon");
    EXPECT_EQ(hitName(glm::vec3(0, 30, 0), 797.0f), "");
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast(glm::vec3(0), glm::vec3(0), hit)) << "no direction";
    EXPECT_FALSE(physics().raycast(glm::vec3(0), kForward, hit, -1.0f));
    // Every ordered comparison with NaN is false, so a check such as "reach < 0" alone would not
    // reject it.
    EXPECT_FALSE(physics().raycast(glm::vec3(0), kForward, hit, std::nanf("")));
    // The same record went through all three refused casts and still names no collider.
    EXPECT_EQ(hit.collider, nullptr);
}

// Every shape 2 m in front of the origin: the distance is exact, so "strictly nearer
// than 2 m" (an interactable's reach) is false for all of them.
struct ShapeCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters and digits.
    const char* name;
    // The object holding the collider must be called "Shape", since the cast from behind looks for
    // that name.
    const char* object;  // the JSON of one object in front of the origin
    glm::vec3 normal;
};

// The parameter interface is mixed in because the fixture already derives from the test base
// class, which TestWithParam would bring in a second time.
class PhysicsRaycastShapeTest : public test::PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

// Builds one shape per case, casts at its front from the origin, then casts back from z = 40. The
// return cast checks only which object is met, because the shapes differ in depth and their backs
// lie at different distances.
TEST_P(PhysicsRaycastShapeTest, HitsTheSurfaceAtItsExactDistance) {
    const ShapeCase& c = GetParam();
    buildScene(engine, std::string(R"({"objects": [)") + c.object + "]}");
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0, 0, 0), kForward, hit, 10.0f));
    EXPECT_NEAR(hit.distance, 2.0f, 2e-6f);
    // The comparison a caller with a 2 m reach would make: rounding must not let the surface slip
    // inside it.
    EXPECT_FALSE(hit.distance < 1.99999f);
    EXPECT_NEAR(hit.point.z, 2.0f, 2e-6f);
    // The length of the difference checks direction and unit length together.
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.0f, 1e-5f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    // And from the far side, through the back.
    ASSERT_TRUE(physics().raycast(glm::vec3(0, 0, 40), -kForward, hit, 100.0f));
    EXPECT_EQ(hit.gameObject->name(), "Shape");
}

// Each case is placed so that its front surface falls on z = 2. A box at 3 scaled by 2 in depth
// gives 3 - 1; a sphere at 4 scaled (1, 4, 1) takes the largest factor, so its radius is 2; a
// capsule of height 3 along Z at 3.5 gives 3.5 - 1.5. The ninth hull vertex is inside the cube and
// must not alter its surface. The child's local x of -5 cancels its holder's 5, which puts it back
// on the ray.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PhysicsRaycastShapeTest,
    ::testing::Values(
        ShapeCase{"Box",
                  R"({"name": "Shape", "position": [0, 0, 2.5], "components": [{"type": "BoxCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"BoxTurned",
                  R"({"name": "Shape", "position": [0, 0, 2.5], "rotation": [0, 90, 0],
                   "components": [{"type": "BoxCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"BoxScaled",
                  R"({"name": "Shape", "position": [0, 0, 3], "scale": [3, 3, 2],
                   "components": [{"type": "BoxCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"BoxCentre",
                  R"({"name": "Shape", "position": [0, 0, 1],
                   "components": [{"type": "BoxCollider", "fields": {"center": [0, 0, 1.5], "size": [1, 1, 1]}}]})",
                  {0, 0, -1}},
        ShapeCase{"Sphere",
                  R"({"name": "Shape", "position": [0, 0, 2.5], "components": [{"type": "SphereCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"SphereScaled",
                  R"({"name": "Shape", "position": [0, 0, 4], "scale": [1, 4, 1],
                   "components": [{"type": "SphereCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"CapsuleY",
                  R"({"name": "Shape", "position": [0, 0, 2.5], "components": [{"type": "CapsuleCollider"}]})",
                  {0, 0, -1}},
        ShapeCase{"CapsuleX",
                  R"({"name": "Shape", "position": [0, 0, 2.5],
                   "components": [{"type": "CapsuleCollider", "fields": {"direction": 0, "height": 5}}]})",
                  {0, 0, -1}},
        ShapeCase{"CapsuleZCap",
                  R"({"name": "Shape", "position": [0, 0, 3.5],
                   "components": [{"type": "CapsuleCollider", "fields": {"direction": 2, "height": 3}}]})",
                  {0, 0, -1}},
        ShapeCase{"MeshHull",
                  R"({"name": "Shape", "position": [0, 0, 2.5], "components": [{"type": "MeshCollider", "fields":
                   {"vertices": [[-0.5,-0.5,-0.5],[0.5,-0.5,-0.5],[-0.5,0.5,-0.5],[0.5,0.5,-0.5],
                                 [-0.5,-0.5,0.5],[0.5,-0.5,0.5],[-0.5,0.5,0.5],[0.5,0.5,0.5],[0,0,0]]}}]})",
                  {0, 0, -1}},
        ShapeCase{"MeshWedge",
                  R"({"name": "Shape", "position": [0, 0, 2], "components": [{"type": "MeshCollider", "fields":
                   {"vertices": [[-1,-1,0],[1,-1,0],[-1,1,0],[1,1,0],[0,0,3]]}}]})",
                  {0, 0, -1}},
        ShapeCase{"ChildOfBody",
                  R"({"name": "Holder", "position": [5, 0, 0],
                   "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}],
                   "children": [{"name": "Shape", "position": [-5, 0, 2.5], "components": [{"type": "BoxCollider"}]}]})",
                  {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// No step or sync runs anywhere in this test: changes to layer, enabled state, active state and
// size must show in the very next cast.
TEST_F(PhysicsRaycastTest, FollowsLayersCollidersAndObjectsAsTheyChange) {
    buildRow();
    GameObject& spot = find("Spot");
    const int mask = ~(1 << 10);
    spot.setLayer(0);
    EXPECT_EQ(hitName(glm::vec3(0), kInf, mask), "Spot") << "the mask reads the layer of now";
    // Puts the spot back on the masked layer, so the casts below look past it to the two boxes.
    spot.setLayer(10);
    find("Near").getComponent<Collider>()->setEnabled(false);
    EXPECT_EQ(hitName(glm::vec3(0), kInf, mask), "Far");
    find("Near").getComponent<Collider>()->setEnabled(true);
    EXPECT_EQ(hitName(glm::vec3(0), kInf, mask), "Near");
    find("Near").setActive(false);
    find("Far").setActive(false);
    // Both boxes are inactive and the mask hides the spot, so nothing is left to hit.
    EXPECT_EQ(hitName(glm::vec3(0), kInf, mask), "");
    find("Far").setActive(true);
    EXPECT_EQ(hitName(glm::vec3(0), kInf, mask), "Far");
    // Centred at 3 with a depth of 3, the box now begins at 1.5 instead of 2.5.
    spot.getComponent<BoxCollider>()->setSize(glm::vec3(1, 1, 3));
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0), kForward, hit));
    EXPECT_FLOAT_EQ(hit.distance, 1.5f) << "a resized collider is cast against at its new size";
}

TEST_F(PhysicsRaycastTest, SeesMovedCollidersAfterTheNextStepOrASync) {
    buildRow();
    // The spot stands in front of both boxes and would otherwise be the hit in every cast here.
    find("Spot").setActive(false);
    find("Near").transform().setPosition(glm::vec3(0, 0, 7));
    // Brings the written position into the simulation without advancing time, so the front is at 7
    // - 0.5 = 6.5.
    physics().syncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0), kForward, hit));
    EXPECT_FLOAT_EQ(hit.distance, 6.5f);
    // This puts the box behind the one at 10, so after the step the other must be the nearest.
    find("Near").transform().setPosition(glm::vec3(0, 0, 20));
    steps(1);
    ASSERT_TRUE(physics().raycast(glm::vec3(0), kForward, hit));
    EXPECT_EQ(hit.gameObject->name(), "Far");
}

TEST_F(PhysicsRaycastTest, HitsABodyWhereTheSimulationHasMovedIt) {
    buildScene(engine, R"({"objects": [
        {"name": "Ball", "position": [0, 0, 5], "components": [
            {"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"useGravity": false}}]}
    ]})");
    // With gravity off the ball stays on the ray's line while it moves.
    Rigidbody* rb = find("Ball").getComponent<Rigidbody>();
    rb->setVelocity(glm::vec3(0, 0, 5));
    // 50 steps of 0.02 s at 5 m/s carry it from z = 5 to z = 10, with no write to its transform by
    // the test.
    steps(50);  // one second
    EXPECT_NEAR(find("Ball").transform().position().z, 10.0f, 1e-3f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0), kForward, hit));
    EXPECT_EQ(hit.rigidbody, rb);
    // The ball's radius of 0.5 puts its near side at 10 - 0.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

}  // namespace
}  // namespace hb
