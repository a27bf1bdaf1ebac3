// The mixer asset: exposed parameters in dB scaling the sources routed to its groups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/audio.h"
#include "tests/platform/audio/audio_test_files.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using ::testing::HasSubstr;

// Follows a mixer from its decibel arithmetic to the loudness of playing sources. The conversion
// is tested alone; then a mixer file written to a temporary content folder is loaded by an engine,
// whose scenes route sources to its groups, and parameter changes are read back as effective
// volumes after a frame. Faults are checked at two levels: a scene that routes badly, and mixer
// text given straight to the parser.
TEST(AudioDecibelsTest, MapToLinearGain) {
    // The gain is 10^(dB / 20), so -20 gives 0.1 and 20 gives 10. From -80 down it is 0, above 20
    // it stays at 10, and NaN counts as silence.
    const std::vector<std::pair<float, float>> cases = {
        {0, 1},    {-6.0206f, 0.5f}, {-20, 0.1f}, {-79.9f, std::pow(10.0f, -79.9f / 20)},      {-80, 0},
        {-200, 0}, {20, 10},         {40, 10},    {std::numeric_limits<float>::quiet_NaN(), 0}};
    // The tolerance is just tight enough for -79.9 dB: its gain is about 1.012e-4, so a result of
    // 0 would fail.
    for (auto [db, gain] : cases) EXPECT_NEAR(decibelsToGain(db), gain, 1e-4f) << db;
}

// A volume given as text names an exposed parameter, while a number is a fixed level in dB.
// Effects listens to BG_Sound, a name unlike its own, and Quiet has no parent, so Master doesn't
// touch it. A parent has to stand before its children.
constexpr const char* kMainMixer = R"({
  "parameters": {"Music": 0, "BG_Sound": 0, "Master": 0},
  "groups": [
    {"name": "Master", "volume": "Master"},
    {"name": "Music", "parent": "Master", "volume": "Music"},
    {"name": "Effects", "parent": "Master", "volume": "BG_Sound"},
    {"name": "Quiet", "volume": -20}
  ]})";

class AudioMixerRoutingTest : public ::testing::Test {
protected:
    AudioMixerRoutingTest() {
        // The file's name is the mixer's asset name, so scenes refer to this one as Main. The byte
        // range ends before the string's terminating zero, which would otherwise land in the JSON.
        test::writeFile(content.path() / "audio" / "mixers" / "Main.json",
                        test::Bytes(kMainMixer, kMainMixer + std::strlen(kMainMixer)));
        EngineOptions o = test::quietOptions();
        o.contentDir = content.path();
        // Created here and not as a plain member because its options need the content folder's
        // path first.
        engine = std::make_unique<Engine>(o);
        // Made in memory, so these tests need no sound file.
        engine->assets().add<AudioClip>("loop", makeToneClip("loop", 1.0f, 440, 0.5f, 8000));
    }
    // Dereferences without a check: call it only after a build that succeeded and holds an object
    // of this name with an AudioSource.
    AudioSource& source(const char* name) { return *engine->world().find(name)->getComponent<AudioSource>(); }
    // Takes the objects as comma-separated JSON without the surrounding list, which is added here.
    BuildResult build(const std::string& objects) {
        return engine->sceneLoader().buildText(engine->world(), R"({"objects": [)" + objects + "]}", "mix.json");
    }

    // Declared before the engine, so the engine is destroyed first, while this folder object still
    // exists.
    test::TempDir content;
    std::unique_ptr<Engine> engine;
};

TEST_F(AudioMixerRoutingTest, ParametersScaleTheSourcesOfTheirGroups) {
    BuildResult r = build(R"(
        {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "loop", "loop": true,
            "outputAudioMixerGroup": {"audioMixer": "Main", "name": "Music"}}}]},
        {"name": "Click", "components": [{"type": "AudioSource", "fields": {"clip": "loop", "loop": true,
            "outputAudioMixerGroup": {"audioMixer": "Main", "name": "Effects"}}}]},
        {"name": "Hum", "components": [{"type": "AudioSource", "fields": {"clip": "loop", "loop": true,
            "outputAudioMixerGroup": {"audioMixer": "Main", "name": "Quiet"}}}]},
        {"name": "Plain", "components": [{"type": "AudioSource", "fields": {"clip": "loop", "loop": true}}]})");
    ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // The mixer a manager names is the very one the sources are routed to.
    auto mixer = engine->assets().get<AudioMixer>("Main");
    ASSERT_TRUE(mixer);
    // Compares the pointers: a change made through mixer below can only reach the sources if both
    // are the same object.
    EXPECT_EQ(source("Music").outputAudioMixerGroup.audioMixer, mixer);

    struct Setting {
        const char* parameter;
        float decibels;
        float music, click, hum, plain;
    };
    // The rows build on each other, since a parameter keeps its value until it is set again. In
    // the fourth row Music is still at 0.5, so halving Master gives 0.25, while the effects stay
    // silent from the row before; the fifth raises them to 1 * 0.5.
    const std::vector<Setting> settings = {
        {"Music", 0, 1, 1, 0.1f, 1},
        {"Music", -6.0206f, 0.5f, 1, 0.1f, 1},
        {"BG_Sound", -80, 0.5f, 0, 0.1f, 1},      // the slider at its bottom silences effects
        {"Master", -6.0206f, 0.25f, 0, 0.1f, 1},  // a parent scales its children
        {"BG_Sound", 0, 0.25f, 0.5f, 0.1f, 1},
    };
    for (const Setting& s : settings) {
        EXPECT_TRUE(mixer->setFloat(s.parameter, s.decibels));
        // The new level is read after a frame has run.
        engine->runFrames(1);
        EXPECT_NEAR(source("Music").effectiveVolume(), s.music, 1e-4f) << s.parameter << " " << s.decibels;
        EXPECT_NEAR(source("Click").effectiveVolume(), s.click, 1e-4f) << s.parameter << " " << s.decibels;
        EXPECT_NEAR(source("Hum").effectiveVolume(), s.hum, 1e-4f) << s.parameter << " " << s.decibels;
        EXPECT_NEAR(source("Plain").effectiveVolume(), s.plain, 1e-4f) << s.parameter << " " << s.decibels;
    }
    float db = 0;
    EXPECT_TRUE(mixer->getFloat("Master", db));
    // Reads back the decibels that were set, not the gain made from them.
    EXPECT_FLOAT_EQ(db, -6.0206f);
    // Unknown parameters and values that aren't finite are refused through the return value.
    EXPECT_FALSE(mixer->setFloat("Volume", 0));
    EXPECT_FALSE(mixer->setFloat("Music", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(mixer->getFloat("Volume", db));
}

TEST_F(AudioMixerRoutingTest, BadRoutingIsAFaultOfTheScene) {
    struct Case {
        const char* group;
        const char* fault;
    };
    // In turn: a known mixer without that group, a group without a mixer, and a mixer that has no
    // file.
    const std::vector<Case> cases = {
        {R"({"audioMixer": "Main", "name": "Voices"})", "the mixer \"Main\" has no group \"Voices\""},
        {R"({"name": "Music"})", "the group \"Music\" names no audioMixer"},
        {R"({"audioMixer": "Nope", "name": "Music"})", "audio mixer \"Nope\""},
    };
    for (const Case& c : cases) {
        BuildResult r = build(R"({"name": "Radio", "components": [{"type": "AudioSource", "fields": {
            "outputAudioMixerGroup": )" +
                              std::string(c.group) + "}}]}");
        EXPECT_FALSE(r.ok) << c.group;
        // Ends the whole test if the count is wrong, because the next lines read errors[0].
        ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
        EXPECT_THAT(r.errors[0], HasSubstr("Radio")) << c.group;
        EXPECT_THAT(r.errors[0], HasSubstr(c.fault)) << c.group;
    }
}

TEST(AudioMixerParseTest, EveryFaultOfAMixerFileIsReported) {
    struct Case {
        const char* label;
        const char* text;
        std::vector<std::string> faults;
    };
    // The last case puts five faults in one file, and all five must appear in the one error text,
    // so parsing has to go on after the first. Group 1 fails although a C exists, because that C
    // comes later; group 2 is that valid C, and group 3 repeats its name.
    const std::vector<Case> cases = {
        {"not_json", "{groups", {"not a JSON object"}},
        {"no_groups", R"({"parameters": {}})", {"groups: expected a list"}},
        {"unknown_key", R"({"groups": [], "snapshots": []})", {"unknown key \"snapshots\""}},
        {"bad_parameter", R"({"parameters": {"Music": "loud"}, "groups": []})", {"parameters.Music"}},
        {"group_faults",
         R"({"parameters": {"Music": 0}, "groups": [
              {"name": "A", "volume": "Sound"},
              {"name": "B", "parent": "C"},
              {"name": "C"},
              {"name": "C"},
              {"volume": 0},
              {"name": "D", "pitch": 1}]})",
         {"groups[0].volume: no exposed parameter \"Sound\"", "groups[1].parent: no earlier group \"C\"",
          "groups[3]: a second group named \"C\"", "groups[4]: a group needs a name",
          "groups[5]: unknown key \"pitch\""}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseAudioMixer("Main", c.text, error)) << c.label;
        for (const auto& f : c.faults) EXPECT_THAT(error, HasSubstr(f)) << c.label;
    }
    std::string error;
    auto mixer = parseAudioMixer("Main", kMainMixer, error);
    ASSERT_TRUE(mixer) << error;
    EXPECT_EQ(mixer->groups.size(), 4u);
    // An unknown group gives an empty optional, which keeps it apart from a group whose gain is 0.
    EXPECT_FALSE(mixer->groupGain("Nope").has_value());
}

}  // namespace
}  // namespace hb
