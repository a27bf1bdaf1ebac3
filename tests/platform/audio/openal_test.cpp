// The OpenAL Soft output, heard through a loopback device (no sound card), and the
// fall-back to the null output when no device opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/audio/openal_output.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using ::testing::HasSubstr;

constexpr int kRate = 48000;
constexpr int kFramesPerTick = kRate / 50;  // the engine steps 1/50 s

// A clip whose first half is silent and second half a tone: what the device plays
// tells where in the clip it is.
std::shared_ptr<AudioClip> silenceThenTone(float half) {
    auto clip = makeToneClip("step", 2 * half, 1000, 0.5f, kRate);
    const std::size_t silent = std::size_t(half * kRate);
    std::fill(clip->samples.begin(), clip->samples.begin() + std::ptrdiff_t(silent), 0.0f);
    return clip;
}

class AudioOpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto out = OpenAlOutput::openLoopback(kRate, error);
        if (!out) GTEST_SKIP() << error;
        device = out.get();
        engine.setFrameDelta(1.0f / 50);
        engine.audio().setOutput(std::move(out));
        engine.assets().add<AudioClip>("tone", makeToneClip("tone", 0.5f, 1000, 0.5f, kRate));
        engine.assets().add<AudioClip>("step", silenceThenTone(0.2f));
        test::buildScene(engine, R"({"objects": [
            {"name": "A", "components": [{"type": "AudioSource", "fields": {"clip": "tone", "playOnAwake": false}}]},
            {"name": "B", "components": [{"type": "AudioSource", "fields": {"clip": "tone", "playOnAwake": false}}]},
            {"name": "Step", "components": [{"type": "AudioSource", "fields": {"clip": "step", "playOnAwake": false}}]}
        ]})");
    }
    AudioSource& source(const char* name) { return *engine.world().find(name)->getComponent<AudioSource>(); }

    // Runs one frame and returns the loudness (RMS of the left channel) the device made of it.
    float frame() {
        engine.runFrames(1);
        std::vector<float> buffer(std::size_t(kFramesPerTick) * 2);
        EXPECT_TRUE(device->render(buffer.data(), kFramesPerTick));
        double sum = 0;
        for (int i = 0; i < kFramesPerTick; ++i) sum += double(buffer[std::size_t(i) * 2]) * buffer[std::size_t(i) * 2];
        return float(std::sqrt(sum / kFramesPerTick));
    }
    // The loudness of the last of `n` frames (the first may hold a change's ramp).
    float frames(int n) {
        float last = 0;
        for (int i = 0; i < n; ++i) last = frame();
        return last;
    }

    Engine engine{test::quietOptions()};
    OpenAlOutput* device = nullptr;
};

constexpr float kSilent = 1e-4f;

TEST_F(AudioOpenAlTest, PlayPauseResumeStopAndTheEndAreHeard) {
    AudioSource& a = source("A");
    EXPECT_LT(frame(), kSilent);
    a.play();
    const float playing = frames(2);
    EXPECT_GT(playing, 0.05f);
    a.pause();
    EXPECT_LT(frames(2), kSilent);
    a.play();
    EXPECT_NEAR(frames(2), playing, playing * 0.05f);
    a.stop();
    EXPECT_LT(frames(2), kSilent);
    a.play();
    EXPECT_GT(frames(2), 0.05f);
    // 0.5 s of clip: silent well after its end, and the source reports the end too.
    EXPECT_LT(frames(30), kSilent);
    EXPECT_FALSE(a.isPlaying());
}

TEST_F(AudioOpenAlTest, TheDeviceResumesFromThePositionAndRestartsFromTheStart) {
    AudioSource& s = source("Step");
    s.play();
    EXPECT_LT(frames(8), kSilent);  // 0.16 s: still in the silent half
    s.pause();
    frames(5);
    s.play();  // resumes at 0.16 s: the tone starts 0.04 s later
    EXPECT_GT(frames(4), 0.05f);
    s.play();  // playing: starts again, back in the silent half
    EXPECT_LT(frames(2), kSilent);
}

TEST_F(AudioOpenAlTest, VolumesListenerAndIgnoreFlagsReachTheDevice) {
    AudioSource& a = source("A");
    a.loop = true;
    a.play();
    const float full = frames(2);
    a.volume = 0.5f;
    EXPECT_NEAR(frames(2), full * 0.5f, full * 0.02f);
    engine.audio().setListenerVolume(0);
    EXPECT_LT(frames(2), kSilent);
    a.ignoreListenerVolume = true;
    EXPECT_NEAR(frames(2), full * 0.5f, full * 0.02f);
    engine.audio().setListenerPaused(true);
    EXPECT_LT(frames(2), kSilent);
    a.ignoreListenerPause = true;
    EXPECT_NEAR(frames(2), full * 0.5f, full * 0.02f);
}

// A positional source to the listener's right is louder in the right channel, and on
// its left in the left; twice as far, half as loud.
TEST_F(AudioOpenAlTest, APositionalSourceIsPannedAndFadedByTheDevice) {
    test::buildScene(engine, R"({"objects": [{"name": "Ears", "components": [{"type": "AudioListener"}]}]})");
    AudioSource& a = source("A");
    a.loop = true;
    a.spatialBlend = 1;
    a.gameObject().transform().setPosition({2, 0, 0});
    a.play();
    auto channels = [&] {
        frames(3);
        engine.runFrames(1);
        std::vector<float> buffer(std::size_t(kFramesPerTick) * 2);
        EXPECT_TRUE(device->render(buffer.data(), kFramesPerTick));
        double l = 0, r = 0;
        for (int i = 0; i < kFramesPerTick; ++i) {
            l += double(buffer[std::size_t(i) * 2]) * buffer[std::size_t(i) * 2];
            r += double(buffer[std::size_t(i) * 2 + 1]) * buffer[std::size_t(i) * 2 + 1];
        }
        return std::pair{float(std::sqrt(l / kFramesPerTick)), float(std::sqrt(r / kFramesPerTick))};
    };
    const auto [l1, r1] = channels();
    EXPECT_GT(r1, l1 * 2) << "right of the listener: " << l1 << " / " << r1;
    a.gameObject().transform().setPosition({-2, 0, 0});
    const auto [l2, r2] = channels();
    EXPECT_GT(l2, r2 * 2) << "left of the listener: " << l2 << " / " << r2;
    a.gameObject().transform().setPosition({-4, 0, 0});
    const auto [l4, r4] = channels();
    EXPECT_NEAR(l4, l2 * 0.5f, l2 * 0.05f) << "twice as far";
    (void)r4;
}

// In a washroom a short sound rings on after it has stopped; in no room it is gone.
TEST_F(AudioOpenAlTest, ARoomsReverbRingsOnAfterTheSoundStops) {
    test::buildScene(engine, R"({"objects": [{"name": "Ears", "components": [{"type": "AudioListener"}]},
        {"name": "Washroom", "components": [{"type": "AudioReverbZone", "fields": {"reverbPreset": "Bathroom"}}]}]})");
    auto tail = [&] {
        AudioSource& a = source("A");
        a.play();
        frames(5);
        a.stop();
        frames(2);
        return frames(3);  // 0.1 s to 0.16 s after the stop
    };
    GameObject* washroom = engine.world().find("Washroom");
    washroom->setActive(false);
    const float dry = tail();
    washroom->setActive(true);
    const float wet = tail();
    EXPECT_LT(dry, kSilent);
    EXPECT_GT(wet, kSilent * 10) << "the washroom rings on";
}

TEST_F(AudioOpenAlTest, SourcesOfOneClipShareOneBuffer) {
    source("A").play();
    source("B").play();
    frame();
    EXPECT_EQ(device->bufferCount(), 1);
    source("Step").play();
    frame();
    EXPECT_EQ(device->bufferCount(), 2);
}

TEST(AudioOutputChoiceTest, HeadlessRunsUseTheNullOutputSilently) {
    Engine engine{test::quietOptions()};
    EXPECT_STREQ(engine.audio().output().name(), "null");
    EXPECT_EQ(engine.log().count(LogLevel::Warning, ""), 0);
    for (const auto& line : engine.log().lines()) EXPECT_NE(line.level, LogLevel::Warning) << line.text;
}

TEST(AudioOutputChoiceTest, NoDeviceMeansTheNullOutputAndOneInfoLine) {
    Log log;
    log.setEcho(false);
    auto out = openAudioOutput(false, log, "no such sound device");
    ASSERT_TRUE(out);
    EXPECT_STREQ(out->name(), "null");
    int infos = 0, warnings = 0;
    for (const auto& line : log.lines()) {
        infos += line.level == LogLevel::Info ? 1 : 0;
        warnings += line.level == LogLevel::Warning ? 1 : 0;
    }
    EXPECT_EQ(infos, 1);
    EXPECT_EQ(warnings, 0);
    EXPECT_TRUE(log.contains("no sound device could be opened"));
    EXPECT_TRUE(log.contains("no such sound device"));
}

TEST(AudioOutputChoiceTest, AWindowedRunOpensItsDeviceOnlyWhenTheFirstSoundPlays) {
    setenv("ALSOFT_DRIVERS", "null", 0);  // a default device that plays nowhere
    for (const char* device : {"no such sound device", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(device ? device : "the default device");
        Log log;
        log.setEcho(false);
        auto out = openAudioOutputOnFirstSound(false, log, device);
        ASSERT_TRUE(out);
        const int voice = out->openVoice();
        ASSERT_GE(voice, 0);
        VoiceState quiet;
        out->updateVoice(voice, nullptr, quiet);
        const auto clip = makeToneClip("tone", 0.5f, 440, 0.5f, kRate);
        out->updateVoice(voice, clip, quiet);  // a clip that does not play yet
        EXPECT_STREQ(out->name(), "null");
        EXPECT_TRUE(log.lines().empty()) << "nothing opened, nothing said";
        VoiceState playing;
        playing.active = playing.running = true;
        playing.gain = 1;
        playing.start = 1;
        out->updateVoice(voice, clip, playing);
        out->updateVoice(voice, clip, playing);
        if (device) {
            EXPECT_STREQ(out->name(), "null");
            ASSERT_EQ(log.lines().size(), 1u) << "one line, not one a frame";
            EXPECT_THAT(log.lines()[0].text, HasSubstr("no sound device could be opened"));
        } else {
            std::string error;
            if (!OpenAlOutput::open(nullptr, error)) GTEST_SKIP() << error;
            EXPECT_STREQ(out->name(), "openal");
        }
        // A voice that comes after the device, and one closed, are the device's business now.
        const int second = out->openVoice();
        out->updateVoice(second, clip, playing);
        out->closeVoice(voice);
        out->closeVoice(second);
    }
}

}  // namespace
}  // namespace hb
