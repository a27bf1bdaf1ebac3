// The content check's walk: every task object of every shipped level can be reached on
// the navigation mesh from its level's start, and one moved out of reach is named with
// its file, object and field.
#include "bot/reachability.h"

#include <gtest/gtest.h>

#include "gameplay/game_logic.h"
#include "gameplay/scene_build.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

class ReachabilityTest : public ::testing::Test {
protected:
    ReachabilityTest() {
        test::registerShippedContentTypes();
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
        EXPECT_TRUE(engine.scenes().loadFirst(sceneBuild::Gameplay));
    }
    // The task object of level `level`'s task `task`.
    GameObject* taskObject(int level, int task) {
        GameLogic* logic = engine.world().findObjectOfType<GameLogic>(true);
        const Activities& L = logic->Levels.at(std::size_t(level));
        return logic->taskArray.at(std::size_t(L.AssignTask.at(std::size_t(task)))).get();
    }
    Engine engine{quietOptions()};
};

TEST_F(ReachabilityTest, EveryShippedTaskIsWithinReach) {
    for (const auto& f : unreachableTasks(engine, "scenes/gameplay.json")) ADD_FAILURE() << f;
}

TEST_F(ReachabilityTest, TheHoleInTheStorageRoomFloorIsAWallOnTheLevelMesh) {
    GameLogic* logic = engine.world().findObjectOfType<GameLogic>(true);
    std::string error;
    const auto nav = levelNavMesh(engine, logic->Player.get(), error);
    ASSERT_NE(nav, nullptr) << error;
    GameObject* hole = engine.world().find("RottenFloorboards");
    ASSERT_NE(hole, nullptr);
    const glm::vec3 at = hole->transform().position();
    EXPECT_TRUE(nearHazard(engine, at, 0));
    EXPECT_FALSE(nearHazard(engine, at + glm::vec3(0, 0, -2), 0.3f)) << "the middle of the storage room is safe";
    // Nothing walkable on the boards or within a walker's reach of them; the room beside them is.
    EXPECT_FALSE(nav->nearest(at, {0.3f, 0.5f, 0.3f}));
    EXPECT_TRUE(nav->nearest(at + glm::vec3(0, 0, -1.5f), {0.3f, 0.5f, 0.3f}));
}

struct Moved {
    const char* name;
    glm::vec3 to;
    bool caged;  // walls all round it, on the floor
    const char* says;
};

void PrintTo(const Moved& m, std::ostream* os) { *os << m.name; }

class UnreachableTaskTest : public ReachabilityTest, public ::testing::WithParamInterface<Moved> {};

TEST_P(UnreachableTaskTest, IsNamedWithItsFileObjectAndField) {
    // The last task of the last level: never the baby, whose place the level sets.
    GameLogic* logic = engine.world().findObjectOfType<GameLogic>(true);
    const int level = int(logic->Levels.size()) - 1;
    const int task = int(logic->Levels.back().textValue.size()) - 1;
    GameObject* object = taskObject(level, task);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object, logic->Baby.get());
    const glm::vec3 to = GetParam().to;
    object->transform().setPosition(to);
    if (GetParam().caged) {
        std::string walls;
        const glm::vec3 sides[] = {{0.6f, 0, 0}, {-0.6f, 0, 0}, {0, 0, 0.6f}, {0, 0, -0.6f}};
        for (const glm::vec3& s : sides) {
            const glm::vec3 p = glm::vec3(to.x, 1.0f, to.z) + s;
            walls += std::string(walls.empty() ? "" : ", ") + R"({"name": "Cage", "position": [)" +
                     std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                     R"(], "components": [{"type": "BoxCollider", "fields": {"size": )" +
                     (s.x == 0 ? "[1.4, 2.0, 0.1]" : "[0.1, 2.0, 1.4]") + "}}]}";
        }
        buildScene(engine, R"({"objects": [)" + walls + "]}");
    }
    // One fault for each task the object serves (levels share the bed and the key).
    const auto faults = unreachableTasks(engine, "scenes/gameplay.json");
    ASSERT_FALSE(faults.empty());
    const std::string expected = "scenes/gameplay.json: " + logic->gameObject().path() + ": GameLogic.Levels[" +
                                 std::to_string(level) + "].AssignTask[" + std::to_string(task) + "] (\"" +
                                 logic->Levels.back().textValue.back() + "\"): the task object \"" + object->path() +
                                 "\"";
    bool named = false;
    for (const auto& f : faults) {
        EXPECT_NE(f.find("the task object \"" + object->path() + "\""), std::string::npos) << f;
        EXPECT_NE(f.find(GetParam().says), std::string::npos) << f;
        named |= f.rfind(expected, 0) == 0;
    }
    EXPECT_TRUE(named) << faults[0];
}

INSTANTIATE_TEST_SUITE_P(
    Moved, UnreachableTaskTest,
    ::testing::Values(Moved{"OutsideTheHouse", {40, 0.5f, 40}, false, "has no walkable floor near it"},
                      Moved{"ShutInAWalledCorner", {11.5f, 0.5f, 4.2f}, true, "is out of sight behind \"Cage\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb::test
