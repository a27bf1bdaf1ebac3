// The navigation mesh built from a tiny scene's colliders: ways through a gap in a wall,
// none through a closed wall, the nearest reachable point beside a table, and what the
// mesh leaves out (moving bodies, triggers, what the caller skips).
#include "platform/nav/nav_mesh.h"

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// `extra` is pasted right after the size array, still inside the collector's fields, so it must
// start with a comma or balance the braces itself. The crate below does the latter: its }} ends
// the collector, and the braces added at the end here then close its Rigidbody.
std::string box(const std::string& name, glm::vec3 at, glm::vec3 size, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
           std::to_string(at.z) + R"(], "components": [{"type": "BoxCollider", "fields": {"size": [)" +
           std::to_string(size.x) + ", " + std::to_string(size.y) + ", " + std::to_string(size.z) + "]" + extra +
           "}}]}";
}

class NavMeshTest : public ::testing::Test {
protected:
    // A 10 m square floor and whatever stands on it.
    std::unique_ptr<NavMesh> build(const std::vector<std::string>& objects,
                                   const std::function<bool(const Collider&)>& skip = {}) {
        // Centred at y = -0.1 and 0.2 thick, the floor has its top at y = 0. It comes first, so
        // each further object can bring its own comma and an empty list still gives valid JSON.
        std::string json = R"({"objects": [)" + box("Floor", {0, -0.1f, 0}, {10, 0.2f, 10});
        for (const auto& o : objects) json += ", " + o;
        buildScene(engine, json + "]}");
        std::string error;
        auto nav = NavMesh::build(collisionTriangles(engine.world(), skip), NavAgent{}, error);
        // EXPECT, because ASSERT cannot be used in a function that returns a value; callers assert
        // on the pointer before they use it.
        EXPECT_TRUE(nav) << error;
        return nav;
    }
    // A wall across the floor at z = 0, open between x = 2.5 and 3.5 when `gap`.
    static std::vector<std::string> wall(bool gap) {
        if (!gap) return {box("Wall", {0, 1, 0}, {10, 2, 0.2f})};
        // West covers x = -1.25 ± 3.75, so -5 to 2.5; east covers 4.25 ± 0.75, so 3.5 to 5.
        return {box("WallWest", {-1.25f, 1, 0}, {7.5f, 2, 0.2f}), box("WallEast", {4.25f, 1, 0}, {1.5f, 2, 0.2f})};
    }
    Engine engine{quietOptions()};
    std::vector<glm::vec3> way;
};

TEST_F(NavMeshTest, AWayLeadsThroughTheGapInAWall) {
    auto nav = build(wall(true));
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->findPath({-3, 0, -3}, {-3, 0, 3}, way));
    EXPECT_NEAR(way.front().z, -3, 0.1f);
    EXPECT_NEAR(way.back().z, 3, 0.1f);
    bool throughGap = false;
    // Start and goal both lie at x = -3, so a straight line would cross the wall; a corner between
    // the two wall ends shows the detour.
    for (const auto& c : way) throughGap |= std::abs(c.z) < 0.6f && c.x > 2.5f && c.x < 3.5f;
    EXPECT_TRUE(throughGap) << way.size() << " corners";
}

TEST_F(NavMeshTest, AClosedWallHasNoWayButAWayTowardItsNearSide) {
    auto nav = build(wall(false));
    ASSERT_TRUE(nav);
    EXPECT_FALSE(nav->findPath({-3, 0, -3}, {-3, 0, 3}, way));
    ASSERT_TRUE(nav->findPathToward({-3, 0, -3}, {-3, 0, 3}, way));
    // The wall's near face is at z = -0.1, so the way must stop short of it without giving up far
    // from it.
    EXPECT_LT(way.back().z, -0.3f) << "ends before the wall, by the walker's radius";
    EXPECT_GT(way.back().z, -0.8f);
}

TEST_F(NavMeshTest, AnObjectOnATableIsApproachedFromBesideTheTable) {
    auto nav = build({box("Table", {0, 0.4f, 2}, {1, 0.8f, 1})});
    ASSERT_TRUE(nav);
    const glm::vec3 onTable{0, 0.9f, 2};
    EXPECT_FALSE(nav->findPath({0, 0, -3}, onTable, way)) << "the top is out of a step's reach";
    ASSERT_TRUE(nav->findPathToward({0, 0, -3}, onTable, way, {2, 2, 2}));
    EXPECT_NEAR(way.back().y, 0, 0.15f) << "on the floor";
    // Measured on the floor plane only. The table reaches 0.5 m to each side of its centre, so the
    // end lies close beside it.
    EXPECT_LT(glm::distance(glm::vec2(way.back().x, way.back().z), glm::vec2(0, 2)), 1.0f);
}

TEST_F(NavMeshTest, MovingBodiesTriggersAndSkippedCollidersDoNotBlock) {
    // Each box spans the floor's full 10 m width, so any one of them left in the mesh would cut
    // the start off from the goal.
    auto nav = build(
        {box("Crate", {0, 0.5f, 0}, {10, 1, 0.5f}, R"(}}, {"type": "Rigidbody", "fields": {"mass": 1)"),
         box("Volume", {0, 1, 1}, {10, 2, 0.5f}, R"(, "isTrigger": true)"), box("Door", {0, 1, 2}, {10, 2, 0.2f})},
        [](const Collider& c) { return c.gameObject().name() == "Door"; });
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->findPath({0, 0, -3}, {0, 0, 3}, way));
    EXPECT_EQ(way.size(), 2u) << "straight across";
}

TEST(NavMeshBuildTest, NothingToWalkOnIsAnErrorWithItsReason) {
    std::string error;
    EXPECT_EQ(NavMesh::build(NavTriangles{}, NavAgent{}, error), nullptr);
    EXPECT_EQ(error, "no collision geometry to walk on");
    NavTriangles pole;  // a post too small to stand on
    // With some geometry present the first error no longer applies, so this reaches the second
    // one.
    pole.addBox(glm::mat4(1), {0, 1, 0}, {0.05f, 1, 0.05f});
    EXPECT_EQ(NavMesh::build(pole, NavAgent{}, error), nullptr);
    EXPECT_NE(error.find("nothing in the level is walkable"), std::string::npos) << error;
}

}  // namespace
}  // namespace hb::test
