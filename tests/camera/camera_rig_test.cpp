// Camera rigs: the chase camera that glides to its follow point, the trailing camera
// that settles behind and above its target, the smooth look-at, and the camera switcher.
#include <cmath>

#include "camera/camera_controller.h"
#include "camera/camera_index_change.h"
#include "camera/smooth_follow_camera.h"
#include "camera/smooth_look_at.h"
#include "camera_test_support.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/render/camera.h"

namespace hb {
namespace {

// Checks where each rig puts and points its camera by building a small scene from JSON, moving the
// target or the clock, and comparing the pose with values worked out by hand. The chase camera is
// advanced in steps of 0.02 s, so its numbers are per step; the other rigs run engine frames, so
// theirs are per frame. Tests that build several scenes in a loop clear the world after each,
// because objects are looked up by name.
class CameraControllerTest : public test::CameraFixture {
protected:
    // A target at the origin facing world forward and a chase camera behind it.
    void rig(const std::string& fields) {
        // `fields` is spliced in right after the target entry, so it must be empty or begin with a
        // comma.
        build(R"({"objects": [
            {"id": "t", "name": "Target"},
            {"name": "Cam", "components": [{"type": "Camera"},
                {"type": "CameraController", "fields": {"target": "@t")" +
              fields + R"(}}]}
        ]})");
    }
    // One frame of exactly one physics step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) engine.world().step(0.02f);
    }
    // These look the object up again at each call, so they stay right after a test clears the
    // world and builds a second rig.
    CameraController& cc() { return component<CameraController>("Cam"); }
    Transform& cam() { return object("Cam").transform(); }
    Transform& target() { return object("Target").transform(); }
};

TEST_F(CameraControllerTest, StartsAtTheFollowPointAndLooksAtTheTarget) {
    rig("");
    steps(1);
    EXPECT_EQ(CameraController::Static.get(), &cc());
    EXPECT_VEC3_NEAR(cam().position(), glm::vec3(0, 2, -5), 1e-4f);
    // Looking from (0, 2, -5) at the origin: down 2 for every 5 ahead.
    EXPECT_VEC3_NEAR(cam().forward(), glm::normalize(glm::vec3(0, -2, 5)), 1e-4f);
}

TEST_F(CameraControllerTest, EachStepOfAFiftiethClosesATenthOfTheWay) {
    rig(R"(, "useRotation": false)");
    // Puts the camera on its follow point (0, 2, -5) first, so that the distance left after the
    // jump is exactly 10.
    steps(1);
    target().setPosition({10, 0, 0});  // the goal jumps 10 to the right
    // x after n steps: 10 × (1 − 0.9ⁿ).
    const float expected[] = {1.0f, 1.9f, 2.71f, 3.439f};
    // Each step adds a tenth of what is left: 0 + 1.0 = 1.0, then 1.0 + 0.9 = 1.9, then 1.9 + 0.81
    // = 2.71.
    for (float x : expected) {
        steps(1);
        EXPECT_NEAR(cam().position().x, x, 1e-4f);
        EXPECT_NEAR(cam().position().z, -5.0f, 1e-4f);
    }
}

TEST_F(CameraControllerTest, OffsetsFollowTheTargetsTurnOnlyWithUseRotation) {
    struct Case {
        bool useRotation;
        glm::vec3 goal;
    };
    // The offset (0, 2, -5) turned 90° about y becomes (-5, 2, 0); unturned, it stays as it is.
    for (const Case& c : {Case{true, {-5, 2, 0}}, Case{false, {0, 2, -5}}}) {
        SCOPED_TRACE(c.useRotation);
        rig(std::string(R"(, "useRotation": )") + (c.useRotation ? "true" : "false"));
        steps(1);
        target().setEulerAngles({0, 90, 0});  // now facing +x: its back is at -x
        steps(1);
        // Compares the goal and not the camera, which has covered only part of the way after one
        // step.
        EXPECT_VEC3_NEAR(cc().goalPosition(), c.goal, 1e-4f);
        engine.world().clear();
    }
}

TEST_F(CameraControllerTest, TiltWithSlopesKeepsTheTargetsUpAndTurnsSmoothly) {
    rig(R"(, "tiltWithSlopes": true, "lookAtOffset": [0, 0, 4])");
    steps(1);
    target().setEulerAngles({0, 0, 30});  // the target leans 30° on a slope
    steps(1);
    const glm::vec3 lookDir = glm::normalize(cc().lookPosition() - cam().position());
    // A dot product of 0.9999 is about 0.8°, so the camera must still be at least that far off its
    // aim.
    EXPECT_LT(glm::dot(cam().forward(), lookDir), 0.9999f) << "turns a share of the way per step, not at once";
    steps(300);
    EXPECT_VEC3_NEAR(cam().forward(), glm::normalize(cc().lookPosition() - cam().position()), 1e-3f);
    // The camera's up leans with the target's: its up stays in the plane of forward and the target's up.
    EXPECT_NEAR(glm::dot(glm::cross(cam().forward(), target().up()), cam().up()), 0.0f, 1e-3f);
    // The zero above would also hold for a camera hanging upside down; this rules that out.
    EXPECT_GT(glm::dot(cam().up(), target().up()), 0.9f);
}

TEST_F(CameraControllerTest, SetMiningPositionJumpsToTheOffsetWithNoRotation) {
    rig("");
    steps(1);
    target().setPosition({3, 1, 0});
    // No step runs between the move and the checks, so the call itself must set the pose: (3, 1,
    // 0) + (0, 2, -5) = (3, 3, -5).
    cc().SetMiningPosition();
    EXPECT_VEC3_NEAR(cam().position(), glm::vec3(3, 3, -5), 1e-4f);
    EXPECT_VEC3_NEAR(cam().eulerAngles(), glm::vec3(0), 1e-3f);
}

using SmoothRigTest = test::CameraFixture;

TEST_F(SmoothRigTest, SmoothFollowClimbsAndTurnsAlongTheDampedCurveThenSettlesBehind) {
    build(R"({"objects": [
        {"id": "t", "name": "Target", "rotation": [0, 90, 0]},
        {"name": "Cam", "components": [{"type": "SmoothFollowCamera", "fields": {"target": "@t"}}]}
    ]})");
    // Damping 3 at 60 frames a second closes 5 % a frame: height 5 × (1 − 0.95ⁿ),
    // yaw 90° × (1 − 0.95ⁿ).
    struct Point {
        int frame;
        float height;
        float yaw;
    };
    int done = 0;
    for (const Point& p : {Point{1, 0.25f, 4.5f}, Point{2, 0.4875f, 8.775f}, Point{10, 2.00632f, 36.1137f}}) {
        // The frame numbers are totals, so only the difference is run: 1, 1 and then 8 frames.
        engine.runFrames(p.frame - done);
        done = p.frame;
        const glm::vec3 at = position("Cam");
        EXPECT_NEAR(at.y, p.height, 1e-3f) << "frame " << p.frame;
        const float yaw = glm::radians(p.yaw);
        // Only height and yaw are damped; the horizontal distance is the full 15 from the first
        // frame. At yaw 4.5° that gives x ≈ -1.18 and z ≈ -14.95.
        EXPECT_NEAR(at.x, -15 * std::sin(yaw), 1e-2f) << "frame " << p.frame;
        EXPECT_NEAR(at.z, -15 * std::cos(yaw), 1e-2f) << "frame " << p.frame;
    }
    engine.runSeconds(10);
    EXPECT_VEC3_NEAR(position("Cam"), glm::vec3(-15, 5, 0), 1e-2f);
    EXPECT_VEC3_NEAR(object("Cam").transform().forward(), glm::normalize(glm::vec3(15, -5, 0)), 1e-3f);
}

TEST_F(SmoothRigTest, SmoothLookAtTurnsASixthOfTheWayAFrame) {
    build(R"({"objects": [
        {"id": "t", "name": "Target", "position": [10, 0, 0]},
        {"name": "Eye", "components": [{"type": "SmoothLookAt", "fields": {"target": "@t"}}]}
    ]})");
    // A blend of the quaternions by 1/6 towards a 90° turn is a 14.13° turn (not 15°).
    engine.runFrames(1);
    // The blend is 5/6 of (w 1, y 0) plus 1/6 of (0.707, 0.707), about (0.951, 0.118); twice
    // atan(0.118 / 0.951) is 14.13°.
    EXPECT_NEAR(object("Eye").transform().eulerAngles().y, 14.13f, 0.02f);
    engine.runSeconds(3);
    EXPECT_VEC3_NEAR(object("Eye").transform().forward(), glm::vec3(1, 0, 0), 1e-3f);
}

TEST_F(SmoothRigTest, ARigWithoutATargetWarnsOnceAndStaysPut) {
    for (const char* type : {"CameraController", "SmoothFollowCamera", "SmoothLookAt"}) {
        SCOPED_TRACE(type);
        // The count below covers the whole log, so the previous rig's warning has to go first.
        engine.log().clear();
        build(std::string(R"({"objects": [{"name": "Cam", "position": [1, 2, 3], "components": [{"type": ")") + type +
              R"("}]}]})");
        // Runs many frames, so a rig that warned on each of them would fail the count of one.
        engine.runSeconds(1);
        EXPECT_EQ(count(LogLevel::Warning), 1);
        EXPECT_TRUE(engine.log().contains("no target"));
        EXPECT_VEC3_NEAR(position("Cam"), glm::vec3(1, 2, 3), 1e-6f);
        engine.world().clear();
    }
}

class CameraIndexChangeTest : public test::CameraFixture {
protected:
    void SetUp() override {
        // The start is the reverse of what is wanted, Cam0 off and the others on, so the first
        // frame has to switch all three.
        build(R"({"objects": [
            {"id": "c0", "name": "Cam0", "active": false, "components": [{"type": "Camera"}]},
            {"id": "c1", "name": "Cam1", "components": [{"type": "Camera"}]},
            {"id": "c2", "name": "Cam2", "components": [{"type": "Camera"}]},
            {"name": "Switch", "components": [{"type": "CameraIndexChange", "fields": {"cameras": ["@c0", "@c1", "@c2"]}}]}
        ]})");
        engine.runFrames(1);
    }
    // Joins the names of all active cameras, so comparing with one name also proves the others are
    // off: two left on would give "Cam0Cam1".
    std::string activeOnes() {
        std::string s;
        for (const char* n : {"Cam0", "Cam1", "Cam2"})
            if (object(n).activeSelf()) s += n;
        return s;
    }
};

TEST_F(CameraIndexChangeTest, PressingCCyclesThroughTheCamerasWithTheirLogLines) {
    EXPECT_EQ(activeOnes(), "Cam0");
    EXPECT_EQ(engine.log().count("Camera with name: Cam0, is now enabled"), 1);
    // The third press goes past the end of the list and must wrap round to Cam0.
    for (const char* next : {"Cam1", "Cam2", "Cam0"}) {
        engine.log().clear();
        engine.input().scripted().tap(key::C);
        // The second frame shows that one tap switches once: another switch would change the
        // active camera and the line counts.
        engine.runFrames(2);
        EXPECT_EQ(activeOnes(), next);
        EXPECT_EQ(engine.log().count("C button has been pressed. Switching to the next camera"), 1);
        EXPECT_EQ(engine.log().count(std::string("Camera with name: ") + next + ", is now enabled"), 1);
    }
}

TEST_F(CameraIndexChangeTest, AnEmptyListWarnsOnceAndSwitchesNothing) {
    // Removes the three-camera scene from SetUp and its log lines, which would otherwise be
    // counted below.
    engine.world().clear();
    engine.log().clear();
    build(R"({"objects": [{"name": "Switch", "components": [{"type": "CameraIndexChange"}]}]})");
    engine.runFrames(1);
    auto& sw = component<CameraIndexChange>("Switch");
    sw.changeCamera();
    sw.changeCamera();
    // One warning in total for the first frame and both calls; with no Info line, no switch was
    // announced either.
    EXPECT_EQ(count(LogLevel::Warning), 1);
    EXPECT_EQ(count(LogLevel::Info), 0);
    EXPECT_EQ(sw.currentIndex(), 0);
}

}  // namespace
}  // namespace hb
