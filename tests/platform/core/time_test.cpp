// The frame clock on its own.
#include "platform/core/time.h"

#include <gtest/gtest.h>

namespace hb {
namespace {

// Feeds a standalone clock with hand-made deltas and checks the physics steps, game time and real
// time it accumulates.
TEST(TimeTest, AdvanceCountsPhysicsStepsAndScalesGameTime) {
    struct Case {
        float scale;
        float delta;
        int frames;
        int steps;
        double gameTime;
    };
    // Steps follow scaled time at 0.02 seconds each: 100 frames of 0.02 at scale 0.25 make 0.5
    // game seconds, so 25 steps.
    const Case cases[] = {
        {1, 0.02f, 50, 50, 1.0}, {1, 1.0f / 60, 60, 50, 1.0}, {0.25f, 0.02f, 100, 25, 0.5},
        {0, 0.02f, 100, 0, 0.0}, {2, 0.02f, 10, 20, 0.4},
    };
    for (const auto& c : cases) {
        Time t;
        t.setTimeScale(c.scale);
        int steps = 0;
        for (int i = 0; i < c.frames; ++i) steps += t.advance(c.delta).physicsSteps;
        EXPECT_EQ(steps, c.steps) << "scale " << c.scale << " delta " << c.delta;
        EXPECT_NEAR(t.time(), c.gameTime, 1e-5);
        EXPECT_NEAR(t.realtimeSinceStartup(), c.delta * c.frames, 1e-5);
    }
}

TEST(TimeTest, BadDeltasAreIgnored) {
    Time t;
    // Negative and NaN deltas must leave the clock at zero.
    EXPECT_EQ(t.advance(-1).physicsSteps, 0);
    EXPECT_EQ(t.advance(std::numeric_limits<float>::quiet_NaN()).physicsSteps, 0);
    EXPECT_EQ(t.time(), 0);
    // A negative scale is clamped to 0.
    t.setTimeScale(-3);
    EXPECT_EQ(t.timeScale(), 0);
}

}  // namespace
}  // namespace hb
