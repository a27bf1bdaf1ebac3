// Hinge joints: a body hung from the world or from another body swings about the axis
// through the anchor, within its limits, and lets go when its partner leaves.
#include <cmath>

#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

class PhysicsHingeJointTest : public test::PhysicsFixture {};

// A 1 m pendulum hinged to the world about Z, held out horizontally at the start.
constexpr const char* kPendulum = R"({"objects": [
    {"name": "Bob", "position": [1, 5, 0], "components": [
        {"type": "SphereCollider", "fields": {"radius": 0.1}},
        {"type": "Rigidbody"},
        {"type": "HingeJoint", "fields": {"anchor": [-1, 0, 0], "axis": [0, 0, 1]}}]}
]})";

TEST_F(PhysicsHingeJointTest, ABodyHungFromTheWorldSwingsAboutTheAnchor) {
    buildScene(engine, kPendulum);
    auto* joint = find("Bob").getComponent<HingeJoint>();
    EXPECT_FALSE(joint->isFormed()) << "forms at the next step";
    float lowest = 5;
    for (int i = 0; i < 100; ++i) {
        steps(1);
        const glm::vec3 p = find("Bob").transform().position();
        EXPECT_NEAR(glm::length(p - glm::vec3(0, 5, 0)), 1.0f, 0.02f) << "step " << i;
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
        lowest = std::min(lowest, p.y);
    }
    EXPECT_TRUE(joint->isFormed());
    EXPECT_NEAR(lowest, 4.0f, 0.03f) << "swung through the bottom";
    EXPECT_GT(std::abs(joint->angle()), 5.0f);
}

TEST_F(PhysicsHingeJointTest, LimitsHoldTheAngle) {
    buildScene(engine, kPendulum);
    auto* joint = find("Bob").getComponent<HingeJoint>();
    joint->setLimits({-30, 30});
    joint->setUseLimits(true);
    steps(100);
    EXPECT_LE(std::abs(joint->angle()), 31.0f);
    // 30° from horizontal at most: the bob stays above 5 - sin 30°.
    EXPECT_GT(find("Bob").transform().position().y, 5 - 0.5f - 0.03f);
}

TEST_F(PhysicsHingeJointTest, ChainedBodiesHangFromEachOtherAndLetGoWithoutTheirPartner) {
    buildScene(engine, R"({"objects": [
        {"id": "top", "name": "Top", "position": [0, 5, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]},
        {"name": "Link", "position": [0, 4, 0], "components": [
            {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}, {"type": "Rigidbody"},
            {"type": "HingeJoint", "fields": {"connectedBody": "@top", "anchor": [0, 1, 0], "axis": [1, 0, 0]}}]}
    ]})");
    steps(50);
    EXPECT_NEAR(find("Link").transform().position().y, 4.0f, 0.02f) << "hangs still under its partner";
    find("Top").transform().setPosition(glm::vec3(0, 5, 1));
    steps(100);
    EXPECT_NEAR(glm::length(find("Link").transform().position() - glm::vec3(0, 5, 1)), 1.0f, 0.03f);
    find("Top").getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_FALSE(find("Link").getComponent<HingeJoint>()->isFormed());
    steps(50);
    EXPECT_LT(find("Link").transform().position().y, 2.0f) << "falls once the partner is gone";
    find("Top").getComponent<Rigidbody>()->setEnabled(true);
    steps(1);
    EXPECT_TRUE(find("Link").getComponent<HingeJoint>()->isFormed());
}

}  // namespace
}  // namespace hb
