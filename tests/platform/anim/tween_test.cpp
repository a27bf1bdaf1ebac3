// Tweens: the easing curves by number, the back-out rotation that overshoots and
// settles, loops, pausing every tween of a transform, punch scale, and tweens whose
// object or owner goes away.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/ease.h"
#include "platform/anim/tweens.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// ------------------------------------------------------------------ curves

TEST(AnimEaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    // The loop relies on the curve numbers being contiguous from 0 up to INTERNAL_Custom, so each
    // number in between must map to a curve.
    for (int n = 0; n <= int(Ease::INTERNAL_Custom); ++n) {
        Ease e;
        // A fatal assertion is needed because e has no initial value; carrying on after a failed
        // conversion would evaluate an indeterminate curve.
        ASSERT_TRUE(easeFromNumber(n, e)) << n;
        // INTERNAL_Zero is excused from starting at 0 but must still end at 1 like the others.
        if (e != Ease::INTERNAL_Zero) {
            EXPECT_NEAR(evaluate(e, 0), 0, 1e-5) << "ease " << n;
        }
        EXPECT_NEAR(evaluate(e, 1), 1, 1e-5) << "ease " << n;
        // Endpoints alone would not reveal a NaN or infinity from a root, power or division part
        // way, so the inside of the range is sampled in steps of 0.01.
        for (float t = 0; t <= 1; t += 0.01f) EXPECT_TRUE(std::isfinite(evaluate(e, t))) << "ease " << n << " at " << t;
    }
    Ease e;
    EXPECT_FALSE(easeFromNumber(38, e));
    EXPECT_FALSE(easeFromNumber(-1, e));
}

TEST(AnimEaseTest, NumbersAndShapesOfTheUsualCurves) {
    struct Case {
        int number;
        float t;
        float expected;
    };
    // Expected values come from the closed formulas, not from the code under test. InOutQuad at
    // 0.25 is 2 * 0.25 * 0.25 = 0.125, and InExpo at 0.5 is 2^(10 * (0.5 - 1)) = 2^-5.
    const Case cases[] = {
        {1, 0.25f, 0.25f},                             // Linear
        {2, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},  // InSine
        {3, 0.5f, std::sin(0.25f * 3.14159265f)},      // OutSine
        {5, 0.5f, 0.25f},                              // InQuad
        {6, 0.5f, 0.75f},                              // OutQuad
        {7, 0.25f, 0.125f},                            // InOutQuad
        {8, 0.5f, 0.125f},                             // InCubic
        {9, 0.5f, 0.875f},                             // OutCubic
        {17, 0.5f, std::pow(2.0f, -5.0f)},             // InExpo
        {30, 0.5f, 0.765625f},                         // OutBounce
        {0, 0.5f, 0.75f},                              // Unset eases as OutQuad
    };
    for (const Case& c : cases) {
        Ease e;
        ASSERT_TRUE(easeFromNumber(c.number, e));
        EXPECT_NEAR(evaluate(e, c.t), c.expected, 1e-4) << "ease " << c.number;
    }
}

TEST(AnimEaseTest, BackCurvesLeaveTheRangeOnTheirWay) {
    // Starting both extremes at 0 is enough, since the out curve must rise above 1 and the in
    // curve must dip below 0 to pass.
    float maxOut = 0, minIn = 0;
    for (float t = 0; t <= 1; t += 0.001f) {
        maxOut = std::max(maxOut, evaluate(Ease(27), t));
        minIn = std::min(minIn, evaluate(Ease::InBack, t));
    }
    // The classic overshoot of 1.70158 peaks about 10 % past the end.
    EXPECT_NEAR(maxOut, 1.0998f, 1e-3);
    // InBack is the out curve mirrored, so its dip below 0 is as deep as the other's rise above 1.
    EXPECT_NEAR(minIn, -0.0998f, 1e-3);
}

// ------------------------------------------------------------------ tweens on objects

class AnimTweenTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order: engine has to come first because the
    // references below are taken from it, and door needs world.
    Engine engine{test::quietOptions()};
    World& world = engine.world();
    Tweens& tweens = engine.tweens();
    GameObject& door = world.createObject("Door");

    // The angle is read back from the transform, so a yaw close to zero may show up just under
    // 360. Tests that end at 0 allow for both readings.
    float yaw() const { return door.transform().localEulerAngles().y; }
};

TEST_F(AnimTweenTest, BackOutRotationOvershootsThenSettlesOnTheTargetAndCompletesOnce) {
    int completions = 0;
    std::uint64_t completedAt = 0;
    const std::uint64_t madeAt = world.time().frameCount();
    tweens.localRotate(door.transform(), {0, 90, 0}, 2, RotateMode::Fast).setEase(Ease(27)).onComplete([&] {
        ++completions;
        completedAt = world.time().frameCount();
    });
    float maxYaw = 0;
    // 150 frames are 2.5 s, half a second more than the tween lasts, so a second completion or a
    // drift after settling would be noticed.
    for (int i = 0; i < 150; ++i) {
        engine.runFrames(1);
        maxYaw = std::max(maxYaw, yaw());
    }
    EXPECT_GT(maxYaw, 95.0f);   // past 90 on the way…
    EXPECT_LT(maxYaw, 100.0f);  // …by about 10 %
    EXPECT_NEAR(yaw(), 90.0f, 1e-3);
    EXPECT_EQ(completions, 1);
    // Two seconds of 1/60 s frames after the frame the tween was made in.
    EXPECT_GE(completedAt - madeAt, 120u);
    // 2 s at 60 frames per second is 120 frames; one more is allowed for rounding in the summed
    // frame times.
    EXPECT_LE(completedAt - madeAt, 121u);
    EXPECT_EQ(tweens.count(door.transform()), 0);
}

TEST_F(AnimTweenTest, FastModeTurnsTheShortWayRound) {
    door.transform().setLocalEulerAngles({0, 350, 0});
    // From 350 to 10 is 20 degrees forward through 0, against 340 degrees backward through 180.
    tweens.localRotate(door.transform(), {0, 10, 0}, 1).setEase(Ease::Linear);
    for (int i = 0; i < 70; ++i) {
        engine.runFrames(1);
        const float y = yaw();
        EXPECT_TRUE(y >= 349.9f || y <= 10.1f) << y;  // through 0, never through 180
    }
    EXPECT_NEAR(yaw(), 10.0f, 1e-3);
}

TEST_F(AnimTweenTest, PausingTheTweensOfATransformHoldsThemUntilPlayed) {
    bool done = false;
    tweens.localRotate(door.transform(), {0, 90, 0}, 2).setEase(Ease::Linear).onComplete([&] { done = true; });
    engine.runFrames(60);  // half way
    EXPECT_EQ(tweens.pause(door.transform()), 1);
    const float held = yaw();
    EXPECT_NEAR(held, 45.0f, 1.0f);
    // Five seconds is far more than the one second left, so a tween that kept counting time while
    // paused would finish here.
    engine.runSeconds(5);
    EXPECT_FLOAT_EQ(yaw(), held);
    EXPECT_FALSE(done);
    EXPECT_EQ(tweens.play(door.transform()), 1);
    // Only about one second remains, so 1.1 s is enough if play resumes from the held position,
    // but not if it restarts the two-second tween.
    engine.runSeconds(1.1);
    EXPECT_TRUE(done);
    EXPECT_NEAR(yaw(), 90.0f, 1e-3);
}

TEST_F(AnimTweenTest, KillingStopsWithoutCallbackUnlessAskedToComplete) {
    int calls = 0;
    tweens.localRotate(door.transform(), {0, 90, 0}, 2).onComplete([&] { ++calls; });
    engine.runFrames(10);
    EXPECT_EQ(tweens.kill(door.transform()), 1);
    // A plain kill leaves the object at the angle it had reached, neither rewound nor moved to the
    // target.
    const float at = yaw();
    engine.runSeconds(3);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(yaw(), at);

    tweens.localRotate(door.transform(), {0, 30, 0}, 2).onComplete([&] { ++calls; });
    engine.runFrames(10);
    // No frame runs between this call and the checks, so completing must set the final angle and
    // call back before kill returns.
    EXPECT_EQ(tweens.kill(door.transform(), true), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(yaw(), 30.0f, 1e-3);
}

TEST_F(AnimTweenTest, TweensOfADestroyedObjectOrOwnerStopQuietly) {
    int calls = 0;
    tweens.localRotate(door.transform(), {0, 90, 0}, 1).onComplete([&] { ++calls; });
    GameObject& owner = world.createObject("Owner");
    Component* ownerComponent = owner.addComponent<Component>();
    GameObject& lamp = world.createObject("Lamp");
    // The lamp itself survives, so only the link to the component can end this tween, whereas the
    // door's tween has no link and must end with its target.
    tweens.punchScale(lamp.transform(), {1, 1, 1}, 1).setLink(*ownerComponent).onComplete([&] { ++calls; });
    engine.runFrames(5);
    world.destroy(door);
    world.destroy(*ownerComponent);
    engine.runSeconds(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.activeCount(), 0);
}

TEST_F(AnimTweenTest, YoyoLoopsGoThereAndBackAndCompleteAfterTheLastLoop) {
    int calls = 0;
    Tween t = tweens.localRotate(door.transform(), {0, 60, 0}, 1)
                  .setEase(Ease::Linear)
                  .setLoops(2, LoopType::Yoyo)
                  .onComplete([&] { ++calls; });
    // At 60 degrees per second the turn comes at frame 60; two frames into the way back the yaw is
    // about 58, within the tolerance.
    engine.runFrames(62);
    EXPECT_NEAR(yaw(), 60.0f, 2.5f);
    EXPECT_EQ(t.completedLoops(), 1);
    // Frame 92 is 32 frames into the second loop, so about 60 - 32 = 28 degrees.
    engine.runFrames(30);
    EXPECT_NEAR(yaw(), 30.0f, 2.5f);
    engine.runFrames(40);
    EXPECT_EQ(calls, 1);
    // The handle may still be queried after its tween has finished.
    EXPECT_FALSE(t.isActive());
    EXPECT_NEAR(std::min(yaw(), 360 - yaw()), 0.0f, 1e-3);
}

TEST_F(AnimTweenTest, GameTimeScaleHoldsTweensUnlessTheyIgnoreIt) {
    GameObject& clock = world.createObject("Clock");
    tweens.localRotate(door.transform(), {0, 90, 0}, 1).setEase(Ease::Linear);
    tweens.localRotate(clock.transform(), {0, 90, 0}, 1).setEase(Ease::Linear).setUpdate(true);
    // The scale changes after both tweens were made, so it has to be read as they advance, not
    // stored at creation.
    world.time().setTimeScale(0);
    engine.runSeconds(2);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4);
    EXPECT_NEAR(clock.transform().localEulerAngles().y, 90.0f, 1e-3);
}

TEST_F(AnimTweenTest, ACompletionCallbackMayStartTheNextTween) {
    // The swing out and back of a turning object: the return starts from the callback.
    int returns = 0;
    tweens.localRotate(door.transform(), {0, 90, 0}, 1).onComplete([&] {
        // This adds a tween while the finished one is still being handled, so the tween storage
        // must tolerate growing during a callback.
        tweens.localRotate(door.transform(), {0, 0, 0}, 1).setEase(Ease::Linear).onComplete([&] { ++returns; });
    });
    engine.runFrames(61);
    EXPECT_NEAR(yaw(), 90.0f, 2.0f);
    // The finished tween no longer counts; the one left is the return, which has turned at most a
    // frame or so at 1.5 degrees each.
    EXPECT_EQ(tweens.count(door.transform()), 1);
    engine.runSeconds(1.1);
    EXPECT_EQ(returns, 1);
    EXPECT_NEAR(std::min(yaw(), 360 - yaw()), 0.0f, 1e-3);
}

TEST_F(AnimTweenTest, EndlessPunchScaleSwingsAroundTheStartAndReturnsToItEachLoop) {
    door.transform().setLocalScale({2, 2, 2});
    const glm::vec3 start = door.transform().localScale();
    Tween t = tweens.punchScale(door.transform(), start / 4.0f, 2, 2, 0.75f).setLoops(-1);
    float most = 0, least = 0;
    // Six seconds cover three loops of two seconds. The check below asks for only two, as the
    // third ends right at the limit.
    for (int i = 0; i < 60 * 6; ++i) {
        engine.runFrames(1);
        const glm::vec3 s = door.transform().localScale();
        EXPECT_FLOAT_EQ(s.x, s.y);
        most = std::max(most, s.x - start.x);
        least = std::min(least, s.x - start.x);
    }
    EXPECT_NEAR(most, 0.5f, 0.02f);  // the punch itself is the largest swing
    EXPECT_LT(least, -0.1f);         // and it swings back past the start
    // The swing back is limited to 0.75 of the punch: 0.5 * 0.75 = 0.375 below the start.
    EXPECT_GT(least, -0.5f * 0.75f - 1e-3f);
    EXPECT_TRUE(t.isActive());
    EXPECT_GE(t.completedLoops(), 2);
    // Each loop ends on the starting scale.
    t.kill(true);
    // Completing has to work even with endless loops, where there is no last loop to jump to.
    EXPECT_NEAR(door.transform().localScale().x, 2.0f, 1e-4);
}

TEST_F(AnimTweenTest, DelayedTweenReadsItsStartWhenItBegins) {
    tweens.localRotate(door.transform(), {0, 90, 0}, 1).setEase(Ease::Linear).setDelay(1);
    engine.runFrames(30);
    door.transform().setLocalEulerAngles({0, 80, 0});  // moved before the tween begins
    // Frame 70 is about 10 frames past the delay. From 80 to 90 that gives 80 + 10 * 10 / 60,
    // about 81.7; a start angle stored at creation would give about 15.
    engine.runFrames(40);
    const float y = yaw();
    EXPECT_GT(y, 80.0f);
    EXPECT_LT(y, 82.0f);
}

}  // namespace
}  // namespace hb
