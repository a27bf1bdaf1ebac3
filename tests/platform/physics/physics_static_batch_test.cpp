// Static colliders are built in batches: those queued together enter the broadphase as one
// balanced tree at the end of the flush. A batch must still meet the bodies already moving,
// every member must be found by rays, and a member taken down or moved before its batch
// settles must not be left behind.
#include "physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

class PhysicsStaticBatchTest : public test::PhysicsFixture {};

TEST_F(PhysicsStaticBatchTest, AFloorBuiltUnderAFallingBallCatchesIt) {
    buildScene(engine, R"({"objects": [{"name": "Ball", "position": [0, 3, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "PhysicsRecorder"}]}]})");
    steps(10);  // falling
    std::string floors = R"({"objects": [)";
    for (int i = 0; i < 100; ++i)  // a batch large enough to be built as a tree
        floors += std::string(i ? "," : "") + R"({"name": "Tile)" + std::to_string(i) + R"(", "position": [)" +
                  std::to_string((i % 10 - 5) * 2) + ", -0.5, " + std::to_string((i / 10 - 5) * 2) +
                  R"(], "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 2]}}]})";
    buildScene(engine, floors + "]}");
    steps(150);
    EXPECT_NEAR(find("Ball").transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(count("Ball collide Tile55"), 1) << "the tile under the origin";
}

TEST_F(PhysicsStaticBatchTest, RaysFindEveryColliderOfABigBatch) {
    std::string grid = R"({"objects": [)";
    for (int i = 0; i < 400; ++i)
        grid += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", "position": [)" +
                std::to_string((i % 20) * 3) + ", " + std::to_string(i % 7) + ", " + std::to_string((i / 20) * 3) +
                R"(], "components": [{"type": "BoxCollider"}]})";
    buildScene(engine, grid + "]}");
    for (int i = 0; i < 400; ++i) {
        const glm::vec3 above{float((i % 20) * 3), 50, float((i / 20) * 3)};
        RaycastHit hit;
        ASSERT_TRUE(physics().raycast(above, glm::vec3(0, -1, 0), hit)) << i;
        EXPECT_EQ(hit.gameObject->name(), "C" + std::to_string(i));
        EXPECT_NEAR(hit.point.y, float(i % 7) + 0.5f, 1e-4f);
    }
}

TEST_F(PhysicsStaticBatchTest, MembersTakenDownOrMovedBeforeTheirBatchSettles) {
    std::string row = R"({"objects": [)";
    for (int i = 0; i < 80; ++i)
        row += std::string(i ? "," : "") + R"({"name": "B)" + std::to_string(i) + R"(", "position": [)" +
               std::to_string(i * 2) + R"(, 0, 0], "components": [{"type": "BoxCollider"}]})";
    buildScene(engine, row + "]}");
    // Built in one batch while the scene loaded; before the first step one goes, one
    // moves, one collider switches off and on again.
    world().destroyNow(find("B10"));
    find("B20").transform().setPosition(glm::vec3(40, 10, 0));
    Collider* c30 = find("B30").getComponent<Collider>();
    c30->setEnabled(false);
    c30->setEnabled(true);
    RaycastHit hit;
    EXPECT_FALSE(physics().raycast(glm::vec3(20, 50, 0), glm::vec3(0, -1, 0), hit)) << "B10 is gone";
    ASSERT_TRUE(physics().raycast(glm::vec3(40, 50, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f) << "B20 where the load put it, until the step";
    ASSERT_TRUE(physics().raycast(glm::vec3(60, 50, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_EQ(hit.gameObject->name(), "B30");
    steps(1);
    ASSERT_TRUE(physics().raycast(glm::vec3(40, 50, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 10.5f, 1e-4f) << "B20 where it was moved to";
    // And after the batch settled, moving and removing work as for any static.
    find("B40").transform().setPosition(glm::vec3(80, -5, 0));
    world().destroyNow(find("B50"));
    steps(1);
    ASSERT_TRUE(physics().raycast(glm::vec3(80, 50, 0), glm::vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, -4.5f, 1e-4f);
    EXPECT_FALSE(physics().raycast(glm::vec3(100, 50, 0), glm::vec3(0, -1, 0), hit));
}

}  // namespace
}  // namespace hb
