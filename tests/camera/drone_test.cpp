// The drone: random decisions inside its box on a timer and after collisions, steering
// or hovering through its character controller; and the waypoint patrol.
#include <deque>

#include "camera/drone_ai.h"
#include "camera/way_points.h"
#include "camera_test_support.h"
#include "platform/physics/rigidbody.h"

namespace hb {
namespace {

class DroneTest : public test::CameraFixture {
protected:
    DroneAI& drone() { return component<DroneAI>("Drone"); }
    // The drone's draws come from `values` in order (x, its whole offset, y, offset, z,
    // offset, delay, state: eight a decision); once they run out, 0.
    void script(std::initializer_list<float> values) {
        auto queue = std::make_shared<std::deque<float>>(values);
        drone().setRandomSource([queue] {
            if (queue->empty()) return 0.0f;
            const float v = queue->front();
            queue->pop_front();
            return v;
        });
    }
};

TEST_F(DroneTest, DecisionsDrawFromTheBoxWithTheirWholeOffsets) {
    build(
        R"({"objects": [{"name": "Drone", "tag": "Drone", "components": [{"type": "CharacterController"}, {"type": "DroneAI"}]}]})");
    struct Case {
        float draw;  // every draw of the decision
        glm::vec3 target;
        float delay;
        int state;
    };
    // The default box: x and z 200 (+2..4), y 30..100 (+1..3), delays 1..10.
    for (const Case& c :
         {Case{0, {202, 31, 202}, 1, 0}, Case{1, {204, 103, 204}, 10, 1}, Case{0.5f, {203, 67, 203}, 5.5f, 1}}) {
        SCOPED_TRACE(c.draw);
        drone().setRandomSource([v = c.draw] { return v; });
        drone().Decide();
        EXPECT_VEC3_NEAR(drone().targetPosition, c.target, 1e-4f);
        EXPECT_NEAR(drone().timeToThink(), c.delay, 1e-5f);
        EXPECT_EQ(drone().state, c.state);
    }
    // Unscripted draws stay inside the same bounds.
    drone().setRandomSource(nullptr);
    for (int i = 0; i < 200; ++i) {
        drone().Decide();
        const glm::vec3 t = drone().targetPosition;
        ASSERT_TRUE(t.x >= 202 && t.x <= 204 && t.z >= 202 && t.z <= 204 && t.y >= 31 && t.y <= 103) << i;
        ASSERT_TRUE(drone().state == 0 || drone().state == 1);
    }
}

TEST_F(DroneTest, WithATwoSecondDelayItDecidesEveryTwoSecondsAndAFrame) {
    build(R"({"objects": [{"name": "Drone", "components": [{"type": "CharacterController"},
        {"type": "DroneAI", "fields": {"AiDelayMin": 2, "AiDelayMax": 2}}]}]})");
    engine.setFrameDelta(0.25f);
    std::vector<int> decidedAt;
    for (int frame = 1; frame <= 20; ++frame) {
        const int before = drone().decisions();
        engine.runFrames(1);
        if (drone().decisions() != before) decidedAt.push_back(frame);
    }
    // At once, then 8 frames of 0.25 s run the timer out and the ninth decides.
    EXPECT_EQ(decidedAt, (std::vector<int>{1, 10, 19}));
}

TEST_F(DroneTest, HoveringStopsAtOnceUntilTheNextDecision) {
    build(R"({"objects": [{"name": "Drone", "components": [{"type": "CharacterController"},
        {"type": "DroneAI", "fields": {"AiDelayMin": 100, "AiDelayMax": 100, "maxPostionY": 30}}]}]})");
    script({0, 0, 0, 0, 0, 0, 0, 0});  // steer towards (202, 31, 202)
    engine.runSeconds(1);
    EXPECT_GT(glm::length(drone().direction()), 0.5f);
    drone().setRandomSource([] { return 1.0f; });  // hover
    drone().Decide();
    engine.runFrames(1);
    EXPECT_EQ(drone().direction(), glm::vec3(0));
    const glm::vec3 at = position("Drone");
    engine.runSeconds(2);
    EXPECT_EQ(position("Drone"), at);
}

TEST_F(DroneTest, RunningIntoAWallMakesAFreshDecisionAndTheDroneTurnsBack) {
    // A wall across x = 5; the box spans x −20..20, y 0, z −3, so a draw of 1 aims
    // beyond the wall (x 22) and a draw of 0 behind the drone (x −18), both at the
    // drone's own height and depth.
    build(R"({"objects": [
        {"name": "Wall", "position": [5.5, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 20, 20]}}]},
        {"name": "Drone", "tag": "Drone", "position": [0, 1, -1], "components": [{"type": "CharacterController"},
            {"type": "DroneAI", "fields": {"AiDelayMin": 100, "AiDelayMax": 100, "minPositionX": -20, "maxPostionX": 20,
             "minPositionY": 0, "maxPostionY": 0, "minPositionZ": -3, "maxPositionZ": -3}}]}
    ]})");
    script({1, 0, 0, 0, 0, 0, 0, 0,    // towards (22, 1, -1), steering
            0, 0, 0, 0, 0, 0, 0, 0});  // then towards (-18, 1, -1), steering
    engine.runSeconds(1);
    EXPECT_EQ(drone().decisions(), 1);
    EXPECT_GT(position("Drone").x, 1.5f) << "on its way to the wall";
    float furthest = 0;
    for (int i = 0; i < 180; ++i) {
        engine.runFrames(1);
        furthest = std::max(furthest, position("Drone").x);
    }
    EXPECT_EQ(drone().decisions(), 2) << "one fresh decision on touching the wall, none while sliding on";
    EXPECT_LT(furthest, 4.5f) << "the wall at 5 stops a drone of radius 0.5";
    EXPECT_GT(furthest, 3.5f);
    EXPECT_LT(position("Drone").x, furthest - 2) << "it turned back";
    EXPECT_LT(drone().direction().x, -0.9f);
    EXPECT_NEAR(position("Drone").z, -1.0f, 1e-3f);
}

TEST_F(DroneTest, ABodyThatHitsTheDroneMakesItDecide) {
    build(R"({"objects": [
        {"name": "Drone", "position": [0, 1, 0], "components": [{"type": "CharacterController"},
            {"type": "DroneAI", "fields": {"AiDelayMin": 100, "AiDelayMax": 100}}]},
        {"name": "Ball", "position": [0, 1, -3], "components": [{"type": "SphereCollider", "fields": {"radius": 0.2}},
            {"type": "Rigidbody", "fields": {"useGravity": false}}]}
    ]})");
    drone().setRandomSource([] { return 1.0f; });  // hover where it is
    engine.runFrames(1);
    EXPECT_EQ(drone().decisions(), 1);
    object("Ball").getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    engine.runSeconds(1);
    EXPECT_EQ(drone().decisions(), 2);
}

TEST_F(DroneTest, WithoutAControllerItWarnsOnceAndStaysStill) {
    build(R"({"objects": [{"name": "Drone", "components": [{"type": "DroneAI"}]}]})");
    engine.runSeconds(3);
    EXPECT_EQ(count(LogLevel::Warning), 1);
    EXPECT_EQ(position("Drone"), glm::vec3(0));
}

class WayPointsTest : public test::CameraFixture {
protected:
    // Three waypoints on a square's corners; the patrol starts at the fourth.
    void patrol(const std::string& list) {
        build(R"({"objects": [
            {"id": "p0", "name": "P0", "position": [10, 0, 0]},
            {"id": "p1", "name": "P1", "position": [10, 0, 10]},
            {"id": "p2", "name": "P2", "position": [0, 0, 10]},
            {"name": "Drone", "tag": "Drone", "components": [{"type": "WayPoints", "fields": {"Stop": 0.5, "wayPoints": )" +
              list + R"(}}]}
        ]})");
    }
    WayPoints& wp() { return component<WayPoints>("Drone"); }
};

TEST_F(WayPointsTest, VisitsTheWaypointsInOrderTurningWithinStopOfEach) {
    patrol(R"(["@p0", "@p1", "@p2"])");
    const glm::vec3 corners[] = {{10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    std::vector<int> order{0};
    for (int frame = 0; frame < 60 * 8; ++frame) {
        const glm::vec3 before = position("Drone");
        const int was = wp().currentIndex();
        engine.runFrames(1);
        if (wp().currentIndex() != was) {
            order.push_back(wp().currentIndex());
            EXPECT_LT(glm::distance(before, corners[was]), 0.5f) << "turned near waypoint " << was;
            // From this frame on it faces the next waypoint.
            const glm::vec3 ahead = glm::normalize(corners[wp().currentIndex()] - position("Drone"));
            EXPECT_GT(glm::dot(object("Drone").transform().forward(), ahead), 0.999f);
        }
    }
    // 9.5 units to the first turn, then 10, 10 and 14.1 a lap at 10 units a second:
    // turns at about 0.95, 1.95, 3.36, 4.36, 5.36, 6.78 and 7.78 s.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(WayPointsTest, CoversTenUnitsASecondOfGameTime) {
    patrol(R"(["@p0", "@p1", "@p2"])");
    engine.runSeconds(0.5);
    EXPECT_VEC3_NEAR(position("Drone"), glm::vec3(5, 0, 0), 1e-3f);
    engine.time().setTimeScale(0);
    engine.runSeconds(1);
    EXPECT_VEC3_NEAR(position("Drone"), glm::vec3(5, 0, 0), 1e-3f);
}

TEST_F(WayPointsTest, AWaypointThatIsGoneIsPassedOver) {
    patrol(R"(["@p0", "@p1", "@p2"])");
    engine.world().destroy(object("P0"));
    engine.runSeconds(1);
    EXPECT_EQ(wp().currentIndex(), 1);
    EXPECT_GT(position("Drone").z, 5) << "heading for P1";
}

TEST_F(WayPointsTest, WithoutWaypointsItWarnsOnceAndStandsStill) {
    for (const char* list : {"[]", "[null]"}) {
        SCOPED_TRACE(list);
        engine.log().clear();
        patrol(list);
        engine.runSeconds(2);
        EXPECT_EQ(count(LogLevel::Warning), 1);
        EXPECT_EQ(position("Drone"), glm::vec3(0));
        engine.world().clear();
    }
}

}  // namespace
}  // namespace hb
