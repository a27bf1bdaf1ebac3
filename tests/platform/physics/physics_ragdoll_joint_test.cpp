// Cone-twist and fixed joints, the joints a ragdoll is made of: a limb held out sideways
// swings down only as far as its cone allows, a fixed joint keeps its pose under gravity,
// and a chain of limbs follows a kinematic body that carries it.
#include <cmath>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

class PhysicsRagdollJointTest : public test::PhysicsFixture {};

// A 1 m limb held out along +X from a pivot at (0, 5, 0); the cone's axis is the limb.
std::string limb(float swing) {
    return R"({"objects": [
        {"name": "Limb", "position": [0.5, 5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [1, 0.1, 0.1]}}, {"type": "Rigidbody"},
            {"type": "ConeTwistJoint", "fields": {"anchor": [-0.5, 0, 0], "axis": [1, 0, 0], "swingSpan1": )" +
           std::to_string(swing) + R"(, "swingSpan2": )" + std::to_string(swing) + R"(, "twistSpan": 10}}]}]})";
}

TEST_F(PhysicsRagdollJointTest, AConeTwistLimbSwingsOnlyWithinItsCone) {
    struct Case {
        float swing;       // degrees
        float lowestY;     // the limb's end may sink no lower than this
        float highestLow;  // and sinks at least this far
    } cases[] = {{30, 5 - std::sin(glm::radians(30.0f)) - 0.06f, 5 - 0.3f},
                 {80, 5 - std::sin(glm::radians(80.0f)) - 0.06f, 5 - 0.8f}};
    for (const Case& c : cases) {
        engine.world().clear();
        buildScene(engine, limb(c.swing));
        auto* joint = find("Limb").getComponent<ConeTwistJoint>();
        float lowest = 5;
        for (int i = 0; i < 150; ++i) {
            steps(1);
            const glm::vec3 p = find("Limb").transform().transformPoint({0.5f, 0, 0});  // the limb's end
            EXPECT_NEAR(glm::distance(find("Limb").transform().transformPoint({-0.5f, 0, 0}), glm::vec3(0, 5, 0)), 0.0f,
                        0.03f)
                << c.swing << " step " << i;
            lowest = std::min(lowest, p.y);
        }
        EXPECT_TRUE(joint->isFormed());
        EXPECT_GT(lowest, c.lowestY) << c.swing;
        EXPECT_LT(lowest, c.highestLow) << c.swing;
    }
}

TEST_F(PhysicsRagdollJointTest, AFixedJointHoldsItsPoseToTheWorldAndToABody) {
    buildScene(engine, R"({"objects": [
        {"name": "Shelf", "position": [2, 3, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.5, 0.1, 0.5]}}, {"type": "Rigidbody"}, {"type": "FixedJoint"}]},
        {"id": "hand", "name": "Hand", "position": [0, 5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Cup", "position": [0.5, 5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.1, 0.1, 0.1]}}, {"type": "Rigidbody"},
            {"type": "FixedJoint", "fields": {"connectedBody": "@hand"}}]}]})");
    steps(60);
    EXPECT_LT(glm::distance(find("Shelf").transform().position(), glm::vec3(2, 3, 0)), 0.02f);
    EXPECT_LT(glm::distance(find("Cup").transform().position(), glm::vec3(0.5f, 5, 0)), 0.02f);
    find("Hand").transform().setPosition({0, 5, 2});
    steps(30);
    EXPECT_LT(glm::distance(find("Cup").transform().position(), glm::vec3(0.5f, 5, 2)), 0.05f)
        << "follows the moved hand";
}

TEST_F(PhysicsRagdollJointTest, AJointWithoutItsPartnerLetsGo) {
    buildScene(engine, R"({"objects": [
        {"id": "root", "name": "Root", "position": [0, 5, 0], "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Arm", "position": [0, 4.5, 0], "components": [
            {"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "Rigidbody"},
            {"type": "ConeTwistJoint", "fields": {"connectedBody": "@root", "anchor": [0, 0.5, 0], "axis": [0, -1, 0]}}]}]})");
    steps(30);
    auto* joint = find("Arm").getComponent<ConeTwistJoint>();
    EXPECT_TRUE(joint->isFormed());
    EXPECT_NEAR(find("Arm").transform().position().y, 4.5f, 0.03f);
    find("Root").setActive(false);
    steps(30);
    EXPECT_FALSE(joint->isFormed());
    EXPECT_LT(find("Arm").transform().position().y, 4.0f) << "falls once its partner is gone";
}

}  // namespace
}  // namespace hb
