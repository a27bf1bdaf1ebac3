// Tween behaviours: the swing between two poses on its timers, with the back-out curve,
// stopping for good, and the endless pulse; a tween without a duration.
#include <cmath>

#include "platform/anim/tweens.h"
#include "tests/util/util_test_support.h"
#include "util/tween_starter_m.h"
#include "util/tweening.h"

namespace hb {
namespace {

class TweeningTest : public test::UtilFixture {
protected:
    // A door that swings from 0° to 40° about y; frames of an eighth of a second keep
    // the timers on exact frame times.
    void SetUp() override {
        engine.setFrameDelta(0.125f);
        build(R"({"objects": [{"name": "Door", "components": [{"type": "Tweening",
            "fields": {"FistPosition": [0, 0, 0], "SecondPosition": [0, 40, 0]}}]}]})");
    }
    Tweening& tw() { return *object("Door").getComponent<Tweening>(); }
    float yaw() {
        float y = object("Door").transform().localEulerAngles().y;
        return y > 180 ? y - 360 : y;
    }
    // Runs frames until a turn starts; the game time of that frame.
    double runUntilTurning() {
        for (int i = 0; i < 400 && !tw().IsTweeining; ++i) engine.runFrames(1);
        EXPECT_TRUE(tw().IsTweeining);
        return engine.time().time();
    }
};

TEST_F(TweeningTest, TheTurnFollowsTheBackOutCurveOverTwoSeconds) {
    // Start runs in the first frame, at 0.125 s of game time: the turn comes 1 s later.
    EXPECT_DOUBLE_EQ(runUntilTurning(), 1.125);
    // Back-out with overshoot 1.70158 at a quarter, half and three quarters of the turn:
    // 0.81741, 1.08770 (past the target), 1.06414; then exactly 1.
    struct Point {
        int frames;  // after the frame the turn started in
        float degrees;
    };
    int done = 0;
    for (const Point& p : {Point{4, 40 * 0.81741f}, Point{8, 40 * 1.08770f}, Point{12, 40 * 1.06414f}, Point{16, 40}}) {
        engine.runFrames(p.frames - done);
        done = p.frames;
        EXPECT_NEAR(yaw(), p.degrees, 0.01f) << p.frames << " frames in";
    }
    EXPECT_FALSE(tw().IsTweeining);
}

TEST_F(TweeningTest, OneFullSwingEveryTwelveSeconds) {
    std::vector<double> turnsStarted;
    bool was = false;
    for (int i = 0; i < 26 * 8; ++i) {
        engine.runFrames(1);
        if (tw().IsTweeining && !was) turnsStarted.push_back(engine.time().time());
        was = tw().IsTweeining;
    }
    // After the start (at 0.125 s): out at 1, back at 6 (the 3 s wait after the 2 s
    // turn), the call at 7 skipped while the return runs, out again at 13, back at 18,
    // out at 25.
    EXPECT_EQ(turnsStarted, (std::vector<double>{1.125, 6.125, 13.125, 18.125, 25.125}));
}

TEST_F(TweeningTest, StopMoveDuringTheTurnOutFreezesItForGood) {
    runUntilTurning();
    engine.runFrames(4);
    tw().StopMove();
    const float frozen = yaw();
    EXPECT_NEAR(frozen, 40 * 0.81741f, 0.01f);
    engine.runSeconds(30);
    EXPECT_FLOAT_EQ(yaw(), frozen);
    EXPECT_TRUE(tw().IsKill);
    // Still marked as turning: the paused turn never completes, and nothing new starts.
    tw().GoToSecondPos();
    tw().GoToFirstPos();
    EXPECT_EQ(engine.tweens().count(object("Door").transform()), 1);
}

TEST_F(TweeningTest, ACallWhileTurningIsIgnored) {
    runUntilTurning();
    engine.runFrames(4);
    tw().GoToFirstPos();
    EXPECT_EQ(engine.tweens().count(object("Door").transform()), 1);
    engine.runFrames(12);
    EXPECT_NEAR(yaw(), 40, 1e-3f) << "the turn out ends undisturbed";
}

using PulseTest = test::UtilFixture;

TEST_F(PulseTest, PunchesAQuarterOfItsScaleForeverAndComesBackEachLoop) {
    engine.setFrameDelta(1.0f / 200);
    build(R"({"objects": [{"name": "Heart", "scale": [2, 2, 2], "components": [{"type": "TweenStarter_M"}]}]})");
    engine.runFrames(1);
    Transform& t = object("Heart").transform();
    for (int loop = 0; loop < 3; ++loop) {
        float biggest = 0, smallest = 10;
        for (int i = 0; i < 400; ++i) {
            engine.runFrames(1);
            biggest = std::max(biggest, t.localScale().x);
            smallest = std::min(smallest, t.localScale().x);
            ASSERT_FLOAT_EQ(t.localScale().x, t.localScale().z);
        }
        SCOPED_TRACE(loop);
        // Strength 2 / 4 = 0.5; the swing back reaches at most 0.75 of it.
        EXPECT_NEAR(biggest, 2.5f, 1e-3f);
        EXPECT_GT(smallest, 2 - 0.5f * 0.75f - 1e-3f);
        EXPECT_LT(smallest, 1.9f);
        EXPECT_NEAR(t.localScale().x, 2.0f, 0.01f) << "each 2 s loop ends on the starting scale";
    }
    EXPECT_EQ(engine.tweens().count(t), 1);
}

using ZeroDurationTweenTest = test::UtilFixture;

TEST_F(ZeroDurationTweenTest, WarnsOnceAndEndsAtOnceOnTheEndValue) {
    GameObject& o = engine.world().createObject("Lamp");
    o.transform().setLocalScale({2, 2, 2});
    int completed = 0;
    engine.tweens().punchScale(o.transform(), {1, 1, 1}, 0, 2, 0.75f).setLoops(-1).onComplete([&] { ++completed; });
    engine.tweens().localRotate(o.transform(), {0, 90, 0}, 0).onComplete([&] { ++completed; });
    engine.runFrames(3);
    int warnings = 0;
    for (const auto& l : engine.log().lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 2) << "one for each tween";
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(o.transform().localScale(), glm::vec3(2)) << "a punch with no time ends where it began";
    EXPECT_NEAR(o.transform().localEulerAngles().y, 90, 1e-3f);
    EXPECT_EQ(engine.tweens().count(o.transform()), 0);
}

}  // namespace
}  // namespace hb
