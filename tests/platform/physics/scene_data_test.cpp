// Physics components in scene data: their fields are read, and faulty ones are
// rejected at load with a message naming the object, never a crash.
#include "physics_test_support.h"

namespace hb {
namespace {

// Adds nothing to the shared fixture. The fault table below needs a class of its own, because
// TEST_P also requires WithParamInterface as a base.
class PhysicsSceneDataTest : public test::PhysicsFixture {};

TEST_F(PhysicsSceneDataTest, ReadsEveryPhysicsComponentFromData) {
    // "@anchor" on the hinge refers to the "id" of the first object, not to its "name", so the two
    // are spelled differently here to keep them apart.
    test::buildScene(engine, R"({"objects": [
        {"id": "anchor", "name": "Anchor", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Prop", "layer": "UI", "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0], "size": [1, 2, 3]}},
            {"type": "CapsuleCollider", "enabled": false, "fields": {"radius": 0.25, "height": 1.5, "direction": 2}},
            {"type": "Rigidbody", "fields": {"mass": 3, "drag": 0.5, "angularDrag": 1, "useGravity": false,
                                             "isKinematic": true, "freezeRotation": true}},
            {"type": "HingeJoint", "fields": {"connectedBody": "@anchor", "anchor": [0, 1, 0], "axis": [0, 1, 0],
                                              "useLimits": true, "limits": {"min": -45, "max": 90}}}]}
    ]})");
    GameObject& prop = find("Prop");
    auto* box = prop.getComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->center(), glm::vec3(0, 1, 0));
    EXPECT_EQ(box->size(), glm::vec3(1, 2, 3));
    auto* capsule = prop.getComponent<CapsuleCollider>();
    EXPECT_FALSE(capsule->enabled());
    EXPECT_EQ(capsule->direction(), 2);
    EXPECT_FLOAT_EQ(capsule->height(), 1.5f);
    auto* rb = prop.getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 3);
    EXPECT_FLOAT_EQ(rb->drag(), 0.5f);
    EXPECT_FALSE(rb->useGravity());
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(rb->freezeRotation());
    auto* hinge = prop.getComponent<HingeJoint>();
    // The reference names an object, yet the field ends up holding that object's Rigidbody.
    EXPECT_EQ(hinge->connectedBody(), find("Anchor").getComponent<Rigidbody>());
    EXPECT_FLOAT_EQ(hinge->limits().max, 90);
    // The box counts although it is a trigger, so being a trigger does not take a collider out of
    // the count; being disabled does.
    EXPECT_EQ(physics().colliderCount(), 1) << "the disabled capsule is not in the simulation";
    // Anchor and Prop. Both are kinematic, so kinematic bodies are counted too.
    EXPECT_EQ(physics().bodyCount(), 2);
}

struct BadCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    // Spliced in behind the object's "name" member, so it is a run of JSON members without the
    // closing brace. It may hold more than the components: UndefinedLayer puts a "layer" in front
    // of them.
    const char* component;  // one component of an object at path Room/Thing
    const char* message;    // part of the one error
};

class PhysicsBadDataTest : public test::PhysicsFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PhysicsBadDataTest, IsALoadErrorNamingTheObject) {
    const BadCase& c = GetParam();
    // The tail closes, in order, Thing, the children list, Room, the objects list and the root.
    const std::string scene =
        std::string(R"({"objects": [{"name": "Room", "children": [{"name": "Thing", )") + c.component + "}]}]}";
    // Called directly, not through the test helper, because the result itself is examined.
    // "bad.json" is just the label expected at the front of the message; the text comes from
    // memory.
    const BuildResult r = engine.sceneLoader().buildText(world(), scene, "bad.json");
    EXPECT_FALSE(r.ok);
    // Exactly one error, so a fault must not set off follow-up messages. The check is fatal
    // because the lines below index errors[0].
    ASSERT_EQ(r.errors.size(), 1u) << (r.errors.empty() ? "" : r.errors[0]);
    EXPECT_NE(r.errors[0].find("bad.json: Room/Thing"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    // Room itself has no fault and is the parent of the faulty object, so its absence shows that
    // the whole build was undone.
    EXPECT_EQ(world().findByPath("Room"), nullptr) << "nothing of a faulty build stays";
    EXPECT_EQ(physics().colliderCount(), 0);
    // Stepping afterwards would trip over anything the failed build had left in the simulation.
    steps(2);
}

// Each entry breaks a single rule, which the one-error check relies on: a size out of range, a
// missing partner component, an unknown layer or a value of the wrong JSON type. CapsuleAxis uses
// 3, one past the 2 that loads in the test above.
INSTANTIATE_TEST_SUITE_P(
    Faults, PhysicsBadDataTest,
    ::testing::Values(
        BadCase{"ZeroBox", R"("components": [{"type": "BoxCollider", "fields": {"size": [1, 0, 1]}}])",
                "size must be above 0"},
        BadCase{"NegativeBox", R"("components": [{"type": "BoxCollider", "fields": {"size": [-1, 1, 1]}}])",
                "size must be above 0"},
        BadCase{"ZeroSphere", R"("components": [{"type": "SphereCollider", "fields": {"radius": 0}}])",
                "radius must be above 0"},
        BadCase{"NegativeCapsule", R"("components": [{"type": "CapsuleCollider", "fields": {"radius": -0.5}}])",
                "radius must be above 0"},
        BadCase{"CapsuleAxis", R"("components": [{"type": "CapsuleCollider", "fields": {"direction": 3}}])",
                "direction must be 0"},
        BadCase{"MeshWithoutVertices", R"("components": [{"type": "MeshCollider"}])", "mesh without vertices"},
        BadCase{"ControllerRadius", R"("components": [{"type": "CharacterController", "fields": {"radius": 0}}])",
                "radius must be above 0"},
        BadCase{"Massless", R"("components": [{"type": "Rigidbody", "fields": {"mass": 0}}])", "mass must be above 0"},
        BadCase{"HingeAlone", R"("components": [{"type": "HingeJoint"}])", "needs a Rigidbody"},
        BadCase{"WalkerAlone", R"("components": [{"type": "FirstPersonController"}])", "needs a CharacterController"},
        BadCase{"UndefinedLayer", R"("layer": "VeskNowhere", "components": [{"type": "BoxCollider"}])",
                "layer \"VeskNowhere\" is not defined"},
        BadCase{"NotANumber", R"("components": [{"type": "SphereCollider", "fields": {"radius": "big"}}])",
                "expected a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

// Code gets a gentler rule than data: a bad size is corrected or replaced, where the loader would
// refuse the scene.
TEST_F(PhysicsSceneDataTest, CollidersMadeInCodeWithBadSizesStillWork) {
    GameObject& o = world().createObject("Odd");
    // Keeps this box off the z axis, where the ray below must meet the mesh and nothing else.
    o.transform().setPosition(glm::vec3(10, 0, 0));
    auto* box = o.addComponent<BoxCollider>();
    box->setSize(glm::vec3(0, -2, 1));
    // Zero is raised to 1e-4, -2 loses its sign and 1 stays as it was.
    EXPECT_EQ(box->size(), glm::vec3(1e-4f, 2, 1));
    auto* mesh = world().createObject("Blob").addComponent<MeshCollider>();
    steps(1);
    EXPECT_TRUE(engine.log().contains("mesh without vertices")) << "stands in as a unit box, with a warning";
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
}

}  // namespace
}  // namespace hb
