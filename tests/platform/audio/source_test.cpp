// Playing sources on the null output: play/pause/stop, the end of a clip, real time,
// enabling, the listener's volume and pause with the ignore flags, and mixer groups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using ::testing::HasSubstr;

// Frames of 1/8 s and a clip of exactly 1 s keep every position exact.
constexpr float kFrame = 0.125f;

// Each test gets its own engine, so no clip, log line or voice carries over from another test. At
// 8000 samples a second a frame of 0.125 s is 1000 samples, a whole number.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        engine.setFrameDelta(kFrame);
        engine.assets().add<AudioClip>("second", makeToneClip("second", 1.0f, 440, 0.5f, 8000));
        engine.assets().add<AudioClip>("other", makeToneClip("other", 2.0f, 220, 0.5f, 8000));
    }
    // Builds a scene with one object and returns its AudioSource. Both arguments are pasted into
    // the JSON as they are, so fields has to be a JSON object and name must need no escaping. The
    // default turns playOnAwake off, which leaves the start to the test.
    AudioSource& source(const std::string& fields = R"({"clip": "second", "playOnAwake": false})",
                        const std::string& name = "Speaker") {
        test::buildScene(engine, R"({"objects": [{"name": ")" + name + R"(", "components": [
            {"type": "AudioSource", "fields": )" +
                                     fields + "}]}]}");
        return *engine.world().find(name)->getComponent<AudioSource>();
    }
    // The cast is to a reference, so an engine running on another kind of output throws
    // std::bad_cast here and fails the test instead of yielding null.
    NullAudioOutput& output() { return dynamic_cast<NullAudioOutput&>(engine.audio().output()); }

    Engine engine{test::quietOptions()};
};

// Wait matches none of the branches in the test body, so such a step just runs its frames.
enum class Act { Play, Pause, Stop, Wait };
// One act and the state expected once its frames have run. With frames at 0 the step checks what
// the call does at once, before the engine updates.
struct Step {
    Act act;
    int frames;  // run after the act
    bool playing, paused;
    float time;
};
struct PlaybackCase {
    const char* label;
    std::vector<Step> steps;
};
// GoogleTest finds this by argument-dependent lookup and prints the label in a failure, not the
// raw bytes of the case.
void PrintTo(const PlaybackCase& c, std::ostream* os) { *os << c.label; }

class AudioPlaybackTest : public AudioSourceTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(AudioPlaybackTest, FollowsThePlayPauseStopRules) {
    AudioSource& s = source();
    int n = 0;
    // The steps share one source, so each starts from the state the step before it left, and their
    // order is part of the case.
    for (const Step& step : GetParam().steps) {
        if (step.act == Act::Play) s.play();
        if (step.act == Act::Pause) s.pause();
        if (step.act == Act::Stop) s.stop();
        engine.runFrames(step.frames);
        EXPECT_EQ(s.isPlaying(), step.playing) << "step " << n;
        EXPECT_EQ(s.isPaused(), step.paused) << "step " << n;
        EXPECT_FLOAT_EQ(s.time(), step.time) << "step " << n;
        ++n;
    }
}

// The frame of the play() call adds nothing to the position, so n frames after it the time is (n -
// 1) * 0.125: 3 frames give 0.25. For the 1 s clip, 8 frames give 0.875 and the ninth reaches the
// end, which stops the source and rewinds it to 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, AudioPlaybackTest,
    ::testing::Values(
        // A source sounds from the end of the frame it was played in.
        PlaybackCase{"stopped_starts_from_the_beginning",
                     {{Act::Play, 1, true, false, 0}, {Act::Wait, 1, true, false, 0.125f}}},
        PlaybackCase{"pause_keeps_the_position",
                     {{Act::Play, 3, true, false, 0.25f}, {Act::Pause, 3, false, true, 0.25f}}},
        PlaybackCase{"paused_resumes_where_it_was",
                     {{Act::Play, 3, true, false, 0.25f},
                      {Act::Pause, 3, false, true, 0.25f},
                      {Act::Play, 2, true, false, 0.375f}}},
        PlaybackCase{"playing_starts_again", {{Act::Play, 5, true, false, 0.5f}, {Act::Play, 2, true, false, 0.125f}}},
        PlaybackCase{"stop_rewinds_and_play_starts_over",
                     {{Act::Play, 4, true, false, 0.375f},
                      {Act::Stop, 2, false, false, 0},
                      {Act::Play, 2, true, false, 0.125f}}},
        PlaybackCase{"stop_while_paused_forgets_the_position",
                     {{Act::Play, 4, true, false, 0.375f},
                      {Act::Pause, 0, false, true, 0.375f},
                      {Act::Stop, 0, false, false, 0},
                      {Act::Play, 2, true, false, 0.125f}}},
        PlaybackCase{"pause_when_stopped_does_nothing",
                     {{Act::Pause, 1, false, false, 0}, {Act::Play, 2, true, false, 0.125f}}},
        PlaybackCase{
            "the_clip_ends_and_rewinds",
            {{Act::Play, 8, true, false, 0.875f}, {Act::Wait, 1, false, false, 0}, {Act::Wait, 4, false, false, 0}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceTest, ALoopingClipWrapsAndKeepsPlaying) {
    AudioSource& s = source(R"({"clip": "second", "playOnAwake": false, "loop": true})");
    s.play();
    // Ten of the 11 frames advance the clip: 1.25 s, which wraps past the 1 s end to 0.25.
    engine.runFrames(11);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0.25f);
}

TEST_F(AudioSourceTest, AtTheEndTheSourceIsSilentAndGivesUpItsVoice) {
    AudioSource& s = source();
    s.play();
    engine.runFrames(1);
    // The number is taken while the source sounds, because voiceOf() gives -1 once the clip has
    // ended.
    const int voice = Audio::voiceOf(s);
    ASSERT_GE(voice, 0);
    ASSERT_NE(output().voice(voice), nullptr);
    EXPECT_TRUE(output().voice(voice)->running);
    // With the first frame this makes 9, of which 8 advance: 8 * 0.125 is exactly the clip's 1 s.
    engine.runFrames(8);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.effectiveVolume(), 0);
    EXPECT_EQ(Audio::voiceOf(s), -1);
    EXPECT_EQ(output().openVoices(), 0);
    EXPECT_TRUE(engine.audio().playingSources().empty());
}

// Sound runs on real time: the pause menu's time scale of 0 does not hold it.
TEST_F(AudioSourceTest, PlaybackIgnoresTheTimeScale) {
    AudioSource& s = source();
    engine.time().setTimeScale(0);
    s.play();
    engine.runFrames(4);
    EXPECT_FLOAT_EQ(s.time(), 0.375f);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeTheObjectIsEnabled) {
    AudioSource& s = source(R"({"clip": "second"})");
    EXPECT_TRUE(s.isPlaying());
    // Moves the position to 0.125, so that the 0 expected below proves a fresh start and not a
    // kept position.
    engine.runFrames(2);
    s.gameObject().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    s.gameObject().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);

    // The new name keeps the lookup in source() from picking the first object.
    AudioSource& quiet = source(R"({"playOnAwake": true})", "Silent");  // no clip: nothing to play
    EXPECT_FALSE(quiet.isPlaying());
}

TEST_F(AudioSourceTest, ADisabledSourceCannotPlayAndDisablingStopsIt) {
    AudioSource& s = source();
    s.play();
    engine.runFrames(2);
    // Takes effect in the call itself: the checks below run no frame in between.
    s.setEnabled(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FLOAT_EQ(s.time(), 0);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "AudioSource on \"Speaker\": cannot play a disabled audio source"),
              1);
    // The component is enabled again first, so the inactive object is the one thing left that can
    // refuse play(). The log is not cleared, hence a count of 2 below.
    s.setEnabled(true);
    s.gameObject().setActive(false);
    s.play();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "AudioSource on \"Speaker\": cannot play a disabled audio source"),
              2);
}

// A door opener sets the clip it wants and plays it; a new clip never resumes the old one.
TEST_F(AudioSourceTest, AnotherClipStopsTheSourceAndPlayStartsItFresh) {
    AudioSource& s = source();
    s.play();
    engine.runFrames(2);
    s.pause();
    // The change counts at once: the source is no longer paused although no frame has run.
    s.clip = engine.assets().get<AudioClip>("other");
    EXPECT_FALSE(s.isPaused());
    s.play();
    engine.runFrames(2);
    EXPECT_TRUE(s.isPlaying());
    // The old clip was paused at 0.125, so resuming from there would give 0.25 here.
    EXPECT_FLOAT_EQ(s.time(), 0.125f);

    s.clip = engine.assets().get<AudioClip>("second");
    EXPECT_FALSE(s.isPlaying());
    engine.runFrames(1);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Audio::voiceOf(s), -1);
}

TEST_F(AudioSourceTest, ADestroyedSourceLeavesNothingBehind) {
    AudioSource& s = source();
    s.play();
    engine.runFrames(1);
    // From here s must not be touched, since its object is being destroyed. The checks go through
    // the engine and the output instead.
    engine.world().destroy(s.gameObject());
    engine.runFrames(1);
    EXPECT_TRUE(engine.audio().playingSources().empty());
    EXPECT_EQ(output().openVoices(), 0);
}

// One mix of listener settings, ignore flags and source volume, with what should be heard and
// whether the clip moves.
struct ListenerCase {
    const char* label;
    float listenerVolume;
    bool listenerPaused;
    bool ignoreVolume, ignorePause;
    float volume;
    float heard;    // effectiveVolume()
    bool advances;  // the position moves on
};
void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.label; }

class AudioListenerTest : public AudioSourceTest, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(AudioListenerTest, VolumeAndPauseApplyUnlessIgnored) {
    const ListenerCase& c = GetParam();
    AudioSource& s = source(R"({"clip": "second", "playOnAwake": false})");
    s.volume = c.volume;
    s.ignoreListenerVolume = c.ignoreVolume;
    s.ignoreListenerPause = c.ignorePause;
    engine.audio().setListenerVolume(c.listenerVolume);
    engine.audio().setListenerPaused(c.listenerPaused);
    s.play();
    engine.runFrames(3);
    EXPECT_TRUE(s.isPlaying());  // the listener's pause holds a source, it does not pause it
    EXPECT_FLOAT_EQ(s.effectiveVolume(), c.heard);
    // Three frames after play() are two frames of sound, 0.25 s. A held source stays at 0 but
    // still counts as playing.
    EXPECT_FLOAT_EQ(s.time(), c.advances ? 0.25f : 0.0f);
    // The output is told the same.
    const VoiceState* v = output().voice(Audio::voiceOf(s));
    // A held source keeps its voice, which is merely not running. That is why the gain is compared
    // only when the position advances.
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->running, c.advances);
    if (c.advances) {
        EXPECT_FLOAT_EQ(v->gain, c.heard);
    }

    // Lifting the pause resumes where the source was held.
    engine.audio().setListenerPaused(false);
    // One frame is enough to move a held source to 0.125, whereas a source just played would still
    // be at 0 after its first frame. The hold therefore must not be undone by a new start.
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(s.time(), c.advances ? 0.375f : 0.125f);
}

// The volume heard is the source's times the listener's, 0.5 * 0.5 = 0.25, unless the source
// ignores the listener's. A source volume of 3 is heard as 1, and a held source as 0 even with
// both volumes at 1.
INSTANTIATE_TEST_SUITE_P(
    Flags, AudioListenerTest,
    ::testing::Values(ListenerCase{"full", 1, false, false, false, 0.5f, 0.5f, true},
                      ListenerCase{"sound_off_silences_effects", 0, false, false, false, 1, 0, true},
                      ListenerCase{"music_ignores_the_volume", 0, false, true, false, 0.8f, 0.8f, true},
                      ListenerCase{"half_volume", 0.5f, false, false, false, 0.5f, 0.25f, true},
                      ListenerCase{"pause_holds_effects", 1, true, false, false, 1, 0, false},
                      ListenerCase{"music_plays_through_the_pause", 0.5f, true, false, true, 1, 0.5f, true},
                      ListenerCase{"music_ignores_both", 0, true, true, true, 1, 1, true},
                      ListenerCase{"volume_above_one_is_one", 1, false, false, false, 3, 1, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AudioSourceTest, ListenerVolumeStaysWithinZeroAndOne) {
    Audio& audio = engine.audio();
    // NaN is listed because it compares false with both bounds, so a plain pair of range checks
    // would let it through. It has to come out as 0.
    const std::vector<std::pair<float, float>> cases = {
        {0.3f, 0.3f}, {2, 1}, {-1, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto [in, out] : cases) {
        audio.setListenerVolume(in);
        EXPECT_FLOAT_EQ(audio.listenerVolume(), out) << in;
    }
}

}  // namespace
}  // namespace hb
