// The timing behaviours: AutoDestroy, Destroy, Invoke, AutoTimeScale.
#include <gtest/gtest.h>

#include <string>

#include "platform/audio/audio.h"
#include "tests/util/util_test_support.h"
#include "util/auto_time_scale.h"

namespace hb {
namespace {

using TimingTest = test::UtilFixture;

// The checks fall 0.1 s either side of the delay: 2.9 s and 3.1 s for AutoDestroy, 1.9 s and 2.1 s
// for Destroy. The child shows that the whole subtree goes, not just the component.
TEST_F(TimingTest, SelfDestroyersRemoveTheirWholeObjectAfterTheirDelay) {
    struct Case {
        const char* type;
        double delay;
    };
    for (const Case c : {Case{"AutoDestroy", 3}, Case{"Destroy", 2}}) {
        SCOPED_TRACE(c.type);
        build(R"({"objects": [{"name": "Bat", "components": [{"type": ")" + std::string(c.type) +
              R"("}], "children": [{"name": "Wing"}]}]})");
        engine.runSeconds(c.delay - 0.1);
        EXPECT_TRUE(exists("Bat/Wing"));
        engine.runSeconds(0.2);
        EXPECT_FALSE(exists("Bat"));
        EXPECT_FALSE(exists("Bat/Wing"));
    }
}

// Deactivation at 1 s ends both kinds of wait, the routine and the delayed call by name. The run
// goes on to 5 s, beyond either delay.
TEST_F(TimingTest, SelfDestroyersDeactivatedBeforeTheirDelayStay) {
    for (const char* type : {"AutoDestroy", "Destroy"}) {
        SCOPED_TRACE(type);
        build(R"({"objects": [{"name": "Bat", "components": [{"type": ")" + std::string(type) + R"("}]}]})");
        engine.runSeconds(1);
        object("Bat").setActive(false);
        engine.runSeconds(4);
        ASSERT_TRUE(exists("Bat"));
        // The object outlived its own timer, so it is removed by hand before the next type builds
        // another Bat.
        engine.world().destroyNow(object("Bat"));
    }
}

TEST_F(TimingTest, InvokePlaysItsSourceFromTheStartAfterFiveSecondsThenEveryFifteen) {
    engine.assets().add<AudioClip>("knock", makeToneClip("knock", 1, 440, 0.3f));
    build(R"({"objects": [{"name": "Door", "components": [
        {"type": "AudioSource", "fields": {"clip": "knock", "playOnAwake": false}},
        {"type": "Invoke"}]}]})");
    AudioSource& knock = *object("Door").getComponent<AudioSource>();
    // Checks at 4.9 s and 5.1 s enclose the first call; by 7.1 s the one-second clip has run out.
    engine.runSeconds(4.9);
    EXPECT_FALSE(knock.isPlaying());
    engine.runSeconds(0.2);
    EXPECT_TRUE(knock.isPlaying());
    engine.runSeconds(2);
    EXPECT_FALSE(knock.isPlaying());  // a one-second knock, not looped
    engine.runSeconds(12.8);          // 19.9 s
    EXPECT_FALSE(knock.isPlaying());
    // A knock left paused starts over at the next call.
    knock.play();
    // Played at 19.9 s and paused at 20 s, the clip stands about 0.1 s in when the second call
    // comes.
    engine.runSeconds(0.1);
    knock.pause();
    engine.runSeconds(0.2);  // 20.2 s: the second call has come
    EXPECT_TRUE(knock.isPlaying());
    // Resumed from the pause it would be near 0.1 + 0.2 = 0.3 s; started over, it can be at most
    // about 0.2 s in.
    EXPECT_LT(knock.time(), 0.25f);
    EXPECT_EQ(errors(), 0);
}

// The calls fall at 5 s and 20 s, so 20.5 s covers exactly two. A failed call does not cancel the
// repetition.
TEST_F(TimingTest, InvokeWithoutAnAudioSourceLogsAnErrorEachTime) {
    build(R"({"objects": [{"name": "Mute", "components": [{"type": "Invoke"}]}]})");
    engine.runSeconds(20.5);
    EXPECT_EQ(errors(), 2);
    EXPECT_TRUE(engine.log().contains("Mute"));
}

// Thirty seconds of frames add nothing to game time at scale 0, so neither the 1 s routine nor the
// 2 s delayed call comes due. At scale 1 both resume: T goes off by 1.1 s and Holder is gone by
// 2.1 s.
TEST_F(TimingTest, AutoTimeScaleZeroStallsEveryGameTimeWaitUntilTheScaleIsSetAgain) {
    build(R"({"objects": [
        {"name": "Freeze", "components": [{"type": "AutoTimeScale", "fields": {"TimeScale": 0}}]},
        {"name": "Holder", "components": [{"type": "AutoActive", "fields": {"activeStatus": "DeActive", "Delay": 1, "TargetObj": "@t"}},
                                          {"type": "Destroy"}]},
        {"id": "t", "name": "T"}]})");
    engine.runSeconds(30);
    EXPECT_EQ(engine.time().timeScale(), 0);
    EXPECT_TRUE(active("T"));
    EXPECT_TRUE(exists("Holder"));
    engine.time().setTimeScale(1);
    engine.runSeconds(1.1);
    EXPECT_FALSE(active("T"));
    EXPECT_TRUE(exists("Holder"));
    engine.runSeconds(1);
    EXPECT_FALSE(exists("Holder"));
}

TEST_F(TimingTest, AutoTimeScaleSetsTheScaleOnceAtStart) {
    build(
        R"({"objects": [{"name": "Slow", "components": [{"type": "AutoTimeScale", "fields": {"TimeScale": 0.25}}]}]})");
    EXPECT_EQ(engine.time().timeScale(), 1);  // not before its start
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(engine.time().timeScale(), 0.25f);
    engine.time().setTimeScale(1);
    // Switching the object off and on does not run start a second time, so the 1 set by hand
    // survives the next frames.
    object("Slow").setActive(false);
    object("Slow").setActive(true);
    engine.runFrames(2);
    EXPECT_EQ(engine.time().timeScale(), 1);
}

}  // namespace
}  // namespace hb
