// Touch and vehicle input: dragging spins a displayed object with inertia and pauses its
// idle spin, the crosshair colours what lies ahead, and a transform goes back to its
// start position.
#include <cmath>

#include "camera/auto_move_and_rotate.h"
#include "camera/custom_input_for_atv.h"
#include "camera/touch_control.h"
#include "camera_test_support.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"

namespace hb {
namespace {

// A level main camera 5 units in front of a box that spins 30° a second on its own.
constexpr const char* kShowcase = R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
    {"name": "Car", "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2]}},
        {"type": "AutoMoveAndRotate", "fields": {"rotateDegreesPerSecond": [0, 30, 0]}},
        {"type": "TouchControl"}]}
]})";

class TouchControlTest : public test::CameraFixture {
protected:
    void SetUp() override {
        build(kShowcase);
        engine.input().scripted().setPointer({640, 360});  // the middle of the screen: on the car
        engine.runFrames(1);
    }
    float yaw() { return object("Car").transform().eulerAngles().y; }
    bool idleOn() { return component<AutoMoveAndRotate>("Car").enabled(); }
    ScriptedInput& hands() { return engine.input().scripted(); }
    // Turn of the car over one frame, in degrees (positive: turning left of the view).
    float turnOverFrame() {
        const float before = yaw();
        engine.runFrames(1);
        float d = yaw() - before;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    }
    void press() {
        hands().press(Control::mouse(0));
        engine.runFrames(1);
    }
    void release() {
        hands().release(Control::mouse(0));
        engine.runFrames(1);
    }
};

TEST_F(TouchControlTest, ADragTurnsTheCarAgainstThePointerAndStopsItsIdleSpin) {
    EXPECT_NEAR(turnOverFrame(), 0.5f, 1e-3f) << "idle: 30° a second";
    press();
    EXPECT_FALSE(idleOn());
    // 20 pixels left is "Mouse X" −2: a turn of 2° that frame, the other way for a move right.
    struct Case {
        float pixels;
        float degrees;
    };
    for (const Case& c : {Case{-20, 2}, Case{20, -2}, Case{-40, 4}}) {
        hands().movePointer({c.pixels, 0});
        EXPECT_NEAR(turnOverFrame(), c.degrees, 1e-3f) << c.pixels;
    }
    EXPECT_TRUE(component<TouchControl>("Car").dragging());
    EXPECT_NEAR(turnOverFrame(), 0, 1e-4f) << "holding still grabs it";
}

TEST_F(TouchControlTest, AfterReleaseTheSpinDiesOutWithNoFurtherInput) {
    press();
    hands().movePointer({-30, 0});  // 3° a frame
    engine.runFrames(1);
    release();
    // Each frame keeps 59/60 of the turn (lerpSpeed 1 at 60 frames a second).
    float last = turnOverFrame();
    EXPECT_GT(last, 0);
    EXPECT_NEAR(last, 3 * std::pow(59.0f / 60, 2), 1e-3f);
    for (int i = 0; i < 100; ++i) {
        const float now = turnOverFrame();
        ASSERT_LT(now, last);
        ASSERT_GT(now, 0);
        last = now;
    }
    engine.runSeconds(2);  // still within 4 s of the release: no idle spin yet
    EXPECT_FALSE(idleOn());
    EXPECT_LT(std::abs(component<TouchControl>("Car").speed().x), 0.2f);
}

TEST_F(TouchControlTest, TheIdleSpinReturnsFourSecondsAfterTheLastTouch) {
    press();
    release();
    engine.runSeconds(2);
    press();  // touched again in time: the pending return is cancelled
    engine.runSeconds(1);
    release();
    engine.runSeconds(3.9);
    EXPECT_FALSE(idleOn()) << "4 s after the first release, but not after the second";
    engine.runSeconds(0.2);
    EXPECT_TRUE(idleOn());
}

TEST_F(TouchControlTest, APressBesideTheCarChangesNothing) {
    hands().setPointer({40, 40});
    engine.runFrames(1);
    press();
    hands().movePointer({-20, 0});
    engine.runFrames(1);
    release();
    EXPECT_TRUE(idleOn());
    EXPECT_FALSE(component<TouchControl>("Car").dragging());
    EXPECT_NEAR(turnOverFrame(), 0.5f, 1e-3f);
}

using RayCastTest = test::CameraFixture;

TEST_F(RayCastTest, TheCrosshairShowsWhatLiesAheadWithinRange) {
    const glm::vec4 green{0, 1, 0, 1}, red{1, 0, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        const char* what;
        float distance;  // of the thing's near face
        const char* tag;
        int layer;
        glm::vec4 colour;
    };
    const Case cases[] = {
        {"a drone in range", 1.5f, "Drone", 0, red},     {"a drone out of range", 2.5f, "Drone", 0, green},
        {"a wall in range", 1.0f, "Untagged", 0, white}, {"a thing on layer 13", 1.0f, "Untagged", 13, red},
        {"a drone on layer 13", 1.0f, "Drone", 13, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(R"({"objects": [
            {"id": "x", "name": "Crosshair", "components": [{"type": "Image", "fields": {"color": [0, 1, 0, 1]}}]},
            {"name": "Eye", "components": [{"type": "RayCast", "fields": {"CrossHair": "@x"}}]},
            {"name": "Thing", "tag": ")" +
              std::string(c.tag) + R"(", "layer": )" + std::to_string(c.layer) + R"(, "position": [0, 0, )" +
              std::to_string(c.distance + 0.25f) +
              R"(], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]}
        ]})");
        engine.runSeconds(0.1);
        const glm::vec4 got = component<Image>("Crosshair").color;
        EXPECT_EQ(got, c.colour);
        engine.world().clear();
    }
}

TEST_F(RayCastTest, WithoutACrosshairItWarnsOnce) {
    build(R"({"objects": [{"name": "Eye", "components": [{"type": "RayCast"}]},
        {"name": "Drone", "tag": "Drone", "position": [0, 0, 1], "components": [{"type": "BoxCollider"}]}]})");
    engine.runSeconds(1);
    EXPECT_EQ(count(LogLevel::Warning), 1);
}

using RepositionTest = test::CameraFixture;

TEST_F(RepositionTest, OnRepositionMovesToTheStartAndKeepsTheRotation) {
    build(R"({"objects": [
        {"id": "s", "name": "Start", "position": [4, 1, -2], "rotation": [0, 45, 0]},
        {"name": "Atv", "position": [30, 0, 30], "rotation": [0, 120, 0],
         "components": [{"type": "CustomInputForATV", "fields": {"StartPosition": "@s"}}]},
        {"name": "Loose", "components": [{"type": "CustomInputForATV"}]}
    ]})");
    engine.runFrames(1);
    Transform& atv = object("Atv").transform();
    component<CustomInputForATV>("Atv").OnReposition(atv);
    EXPECT_VEC3_NEAR(atv.position(), glm::vec3(4, 1, -2), 1e-5f);
    EXPECT_NEAR(atv.eulerAngles().y, 120.0f, 1e-3f);
    // Without a start position: a warning, and the ATV stays.
    component<CustomInputForATV>("Loose").OnReposition(atv);
    EXPECT_EQ(count(LogLevel::Warning), 1);
    EXPECT_VEC3_NEAR(atv.position(), glm::vec3(4, 1, -2), 1e-5f);
}

}  // namespace
}  // namespace hb
