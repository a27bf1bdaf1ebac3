// Decoding clips (WAV, Ogg Vorbis) and loading them by name through the asset store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio.h"
#include "tests/platform/audio/audio_test_files.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using test::Bytes;
using test::WavLayout;
using ::testing::HasSubstr;

// Checks the WAV and Ogg Vorbis decoders directly, then the same clips through an engine's asset
// store and scene loader. WAV input is mostly generated in memory, with expected samples or an
// expected error fragment beside each case, while Ogg input starts from recorded tones in the
// source tree. The decoders hand back either a clip or an empty result with the reason in an error
// string, and the later tests follow that reason up into asset and scene errors.
const std::filesystem::path kTestClips = std::filesystem::path(HB_SOURCE_DIR) / "content" / "audio" / "test";

// One WAV layout with the channel count and interleaved samples it must decode to. The label
// becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct WavCase {
    const char* label;
    WavLayout layout;
    int channels;
    std::vector<float> samples;
};
// GoogleTest finds this by argument lookup and prints the label where it would otherwise dump the
// bytes of the struct.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.label; }

class AudioWavDecodeTest : public ::testing::TestWithParam<WavCase> {};

TEST_P(AudioWavDecodeTest, SamplesComeOutScaledToUnitRange) {
    const WavCase& c = GetParam();
    std::string error;
    auto clip = decodeWav(test::makeWav(c.layout), error);
    // The checks below dereference the clip, so a failed decode has to end the test here.
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels, c.channels);
    EXPECT_EQ(clip->frequency, int(c.layout.rate));
    // Stops on a wrong size, because the loop below indexes both lists by the expected count.
    ASSERT_EQ(clip->samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(clip->samples[i], c.samples[i], 1e-6) << i;
    // Length counts frames, not samples: the four floats of the stereo case are two frames, so 2 /
    // 48000 s.
    EXPECT_FLOAT_EQ(clip->length, float(c.samples.size() / std::size_t(c.channels)) / float(c.layout.rate));
}

// 16-bit samples are divided by 32768, so 16384 gives 0.5 and the top value stays just below 1.
// 8-bit samples are unsigned around 128, so 192 gives (192 - 128) / 128 = 0.5 and 0 gives -1.
INSTANTIATE_TEST_SUITE_P(
    Formats, AudioWavDecodeTest,
    ::testing::Values(
        WavCase{"pcm16_mono",
                {1, 1, 1, 8000, 16, test::pcm16({0, 16384, -32768, 32767})},
                1,
                {0, 0.5f, -1, 32767.0f / 32768}},
        WavCase{"pcm8_mono", {1, 1, 1, 11025, 8, Bytes{128, 192, 0, 255}}, 1, {0, 0.5f, -1, 127.0f / 128}},
        // Non-finite floats become silence instead of poisoning the mix.
        WavCase{"float32_stereo",
                {3, 3, 2, 48000, 32, test::float32({0.25f, -0.5f, 1, std::numeric_limits<float>::quiet_NaN()})},
                2,
                {0.25f, -0.5f, 1, 0}},
        // Extensible header, and an odd-sized chunk before the samples (padding byte).
        WavCase{
            "extensible_pcm16_stereo", {0xFFFE, 1, 2, 22050, 16, test::pcm16({-16384, 16384}), true}, 2, {-0.5f, 0.5f}},
        // A trailing partial frame is dropped, not read past.
        WavCase{"partial_last_frame",
                {1, 1, 2, 8000, 16, test::pcm16({100, 200, 300})},
                2,
                {100.0f / 32768, 200.0f / 32768}}),
    [](const auto& info) { return std::string(info.param.label); });

// Takes its input by value, so the shared kGoodWav stays whole. Callers pass a length below the
// current size; a larger one would pad with zeros.
Bytes cut(Bytes b, std::size_t keep) {
    b.resize(keep);
    return b;
}

// Input that must be refused, with a fragment that the error text has to contain rather than the
// full message.
struct FaultCase {
    const char* label;
    Bytes bytes;
    const char* reason;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.label; }

class AudioWavFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AudioWavFaultTest, GivesAReasonAndNoClip) {
    std::string error;
    EXPECT_FALSE(decodeWav(GetParam().bytes, error));
    EXPECT_THAT(error, HasSubstr(GetParam().reason));
}

// 56 bytes: 12 of RIFF and WAVE, 24 of format chunk, 8 of data header and 12 of samples. The cuts
// below rely on this layout.
const Bytes kGoodWav = test::makeWav({1, 1, 1, 8000, 16, test::pcm16({1, 2, 3, 4, 5, 6})});

// Ends right after the format chunk, at 36 bytes. The RIFF size still counts the 8 bytes removed,
// yet the expected reason is the absent chunk.
Bytes withoutData() {
    Bytes b = test::makeWav({1, 1, 1, 8000, 16, {}});
    return cut(b, b.size() - 8);  // drop the empty data chunk's header
}

// Each case breaks one thing. header_only keeps 20 bytes, which ends after the format chunk's own
// header and before its first field; data_cut_short leaves 9 of the 12 sample bytes promised.
// six_channels carries one whole frame of six samples, so only the channel count is at fault.
INSTANTIATE_TEST_SUITE_P(
    Faults, AudioWavFaultTest,
    ::testing::Values(FaultCase{"empty", {}, "not a WAV file"},
                      FaultCase{"garbage", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', 0, 1},
                                "not a WAV file"},
                      FaultCase{"data_cut_short", cut(kGoodWav, kGoodWav.size() - 3), "truncated"},
                      FaultCase{"header_only", cut(kGoodWav, 20), "truncated"},
                      FaultCase{"no_data_chunk", withoutData(), "no data chunk"},
                      FaultCase{"no_samples", test::makeWav({1, 1, 1, 8000, 16, {}}), "no samples"},
                      FaultCase{"adpcm", test::makeWav({2, 1, 1, 8000, 16, test::pcm16({0})}), "encoding 2"},
                      FaultCase{"pcm24", test::makeWav({1, 1, 1, 8000, 24, Bytes{0, 0, 0}}), "24-bit PCM"},
                      FaultCase{"six_channels", test::makeWav({1, 1, 6, 8000, 16, test::pcm16({0, 0, 0, 0, 0, 0})}),
                                "channel count 6"},
                      FaultCase{"zero_rate", test::makeWav({1, 1, 1, 0, 16, test::pcm16({0})}), "sample rate 0"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every cut of a valid file is a clean fault: nothing is read past the end.
TEST(AudioDecodeRobustnessTest, EveryTruncationOfAWavIsRejected) {
    // Stops one short of the full size, since the whole file is valid and would decode.
    for (std::size_t keep = 0; keep < kGoodWav.size(); ++keep) {
        std::string error;
        EXPECT_FALSE(decodeWav(cut(kGoodWav, keep), error)) << keep;
        EXPECT_FALSE(error.empty()) << keep;
    }
}

TEST(AudioDecodeRobustnessTest, EveryTruncationOfAnOggIsRejected) {
    const Bytes ogg = test::readFile(kTestClips / "tone_mono.ogg");
    // readFile gives an empty vector when the file can't be opened, and the loop below would then
    // pass without a single check.
    ASSERT_GT(ogg.size(), 1000u);
    // Tries one length in every 13, which still lands in headers and page bodies at varying
    // offsets without decoding the file once per byte.
    for (std::size_t keep = 0; keep < ogg.size(); keep += 13) {
        std::string error;
        EXPECT_FALSE(decodeOggVorbis(cut(ogg, keep), error)) << keep;
        EXPECT_FALSE(error.empty()) << keep;
    }
}

TEST(AudioDecodeRobustnessTest, DamagedOggPagesAreRejected) {
    const Bytes ogg = test::readFile(kTestClips / "tone_mono.ogg");
    for (std::size_t at : {std::size_t(5), std::size_t(40), ogg.size() / 2, ogg.size() - 1}) {
        Bytes damaged = ogg;
        // XOR with a non-zero value is certain to change the byte, and an Ogg page's checksum
        // covers both its header and its body. The offsets reach from the first page's header to
        // the last byte of the file.
        damaged[at] ^= 0x5A;
        std::string error;
        EXPECT_FALSE(decodeOggVorbis(damaged, error)) << at;
        EXPECT_THAT(error, HasSubstr("Ogg")) << at;
    }
    std::string error;
    // A sound file of the other format must be refused as well, with its own reason.
    EXPECT_FALSE(decodeOggVorbis(kGoodWav, error));
    EXPECT_THAT(error, HasSubstr("not an Ogg file"));
}

// Peak and the count of rising zero crossings of one channel.
std::pair<float, int> peakAndCrossings(const AudioClip& clip, int channel) {
    float peak = 0;
    int crossings = 0;
    for (std::size_t i = 0; i < clip.frames(); ++i) {
        // Samples are interleaved, so frame i of a channel sits at i * channels + channel.
        const float v = clip.samples[i * std::size_t(clip.channels) + std::size_t(channel)];
        peak = std::max(peak, std::abs(v));
        // Counts once per cycle: -0.1, 0, 0.2 is one crossing, at the 0. The first frame has no
        // predecessor and can't count.
        if (i > 0 && clip.samples[(i - 1) * std::size_t(clip.channels) + std::size_t(channel)] < 0 && v >= 0)
            ++crossings;
    }
    return {peak, crossings};
}

TEST(AudioOggDecodeTest, MonoAndStereoTonesDecodeToTheirShape) {
    std::string error;
    auto mono = decodeOggVorbis(test::readFile(kTestClips / "tone_mono.ogg"), error);
    ASSERT_TRUE(mono) << error;
    EXPECT_EQ(mono->channels, 1);
    EXPECT_EQ(mono->frequency, 22050);
    EXPECT_NEAR(mono->length, 0.5f, 0.01f);
    auto [peak, crossings] = peakAndCrossings(*mono, 0);
    // Vorbis is lossy, so peak and crossings are compared with a margin instead of sample by
    // sample.
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    EXPECT_NEAR(crossings, 220, 3);  // 440 Hz for half a second

    auto stereo = decodeOggVorbis(test::readFile(kTestClips / "tone_stereo.ogg"), error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->channels, 2);
    EXPECT_EQ(stereo->frequency, 44100);
    EXPECT_NEAR(stereo->length, 0.25f, 0.01f);
    EXPECT_NEAR(peakAndCrossings(*stereo, 0).first, 0.5f, 0.05f);
    EXPECT_LT(peakAndCrossings(*stereo, 1).first, 0.02f);  // the right channel was silent
}

// Gives each test a content folder with two good clips, one of them in a subfolder, and two
// damaged ones. Tests build their own Engine from options, after the files are in place.
class AudioClipAssetTest : public ::testing::Test {
protected:
    AudioClipAssetTest() {
        test::writeFile(content.path() / "audio" / "knock.wav", kGoodWav);
        test::writeFile(content.path() / "audio" / "music" / "theme.ogg", test::readFile(kTestClips / "tone_mono.ogg"));
        // Six bytes: the right first tag, but too short to hold the WAVE tag that must follow.
        test::writeFile(content.path() / "audio" / "broken.wav", Bytes{'R', 'I', 'F', 'F', 1, 2});
        Bytes ogg = test::readFile(kTestClips / "tone_mono.ogg");
        test::writeFile(content.path() / "audio" / "cut.ogg", cut(ogg, ogg.size() / 2));
        options.contentDir = content.path();
    }
    test::TempDir content;
    EngineOptions options = test::quietOptions();
};

// A clip's name is its path below the audio folder without the extension, so music/theme finds
// theme.ogg and keeps its folder in the name.
TEST_F(AudioClipAssetTest, ClipsLoadByNameFromTheContentFolder) {
    Engine engine{options};
    std::string error;
    auto knock = engine.assets().get<AudioClip>("knock", error);
    ASSERT_TRUE(knock) << error;
    EXPECT_EQ(knock->name, "knock");
    EXPECT_EQ(knock->frames(), 6u);
    auto theme = engine.assets().get<AudioClip>("music/theme", error);
    ASSERT_TRUE(theme) << error;
    EXPECT_EQ(theme->name, "music/theme");
    EXPECT_EQ(theme->frequency, 22050);
}

TEST_F(AudioClipAssetTest, UnloadableClipsNameTheAssetAndTheReason) {
    Engine engine{options};
    // The first two files exist but don't decode, the third doesn't exist, and the last is refused
    // for its name because it climbs out of the audio folder.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"broken", "not a WAV file"},
        {"cut", "truncated"},
        {"missing", "no "},
        {"../secret", "not a clip name"},
    };
    for (const auto& [name, reason] : cases) {
        std::string error;
        EXPECT_FALSE(engine.assets().get<AudioClip>(name, error)) << name;
        EXPECT_THAT(error, HasSubstr("audio clip \"" + name + "\"")) << name;
        EXPECT_THAT(error, HasSubstr(reason)) << name;
    }
}

TEST_F(AudioClipAssetTest, ASceneWithABrokenClipDoesNotBuild) {
    Engine engine{options};
    BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "broken"}}]}]})",
                                                   "radio.json");
    EXPECT_FALSE(r.ok);
    // Exactly one error is expected, and the size has to be checked before errors[0] is read.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_THAT(r.errors[0], HasSubstr("Radio"));
    EXPECT_THAT(r.errors[0], HasSubstr("audio clip \"broken\""));
    // The failed build must not leave its object behind in the world.
    EXPECT_EQ(engine.world().find("Radio"), nullptr);
}

}  // namespace
}  // namespace hb
