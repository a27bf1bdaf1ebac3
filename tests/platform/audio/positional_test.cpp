// Positional sources on the null output: their distance to the scene's listener fades
// them as their rolloff says, their direction in the listener's space places them, a
// source heard alike everywhere is left alone, and the latest enabled listener is the
// one that hears (none: nothing fades); the room the listener stands in gives every
// voice its reverb, the smallest zone holding it winning.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

class PositionalAudioTest : public ::testing::Test {
protected:
    PositionalAudioTest() {
        engine.setFrameDelta(0.125f);
        engine.assets().add<AudioClip>("hum", makeToneClip("hum", 1.0f, 220, 0.5f, 8000));
    }
    // A listener at the origin looking along +Z (turned by `yaw`), and a looping source.
    void build(const std::string& source, float yaw = 0) {
        test::buildScene(engine, R"({"objects": [
          {"name": "Ears", "rotation": [0, )" +
                                     std::to_string(yaw) +
                                     R"(, 0], "components": [{"type": "AudioListener"}]},
          {"name": "Speaker", )" + source +
                                     "}]}");
        speaker().play();
        engine.runFrames(1);
    }
    AudioSource& speaker() { return *engine.world().find("Speaker")->getComponent<AudioSource>(); }
    const VoiceState& heard() {
        const VoiceState* v = dynamic_cast<NullAudioOutput&>(engine.audio().output()).voice(Audio::voiceOf(speaker()));
        EXPECT_TRUE(v);
        static const VoiceState none;
        return v ? *v : none;
    }
    static std::string at(float x, float z, const std::string& fields) {
        return R"("position": [)" + std::to_string(x) + ", 0, " + std::to_string(z) +
               R"(], "components": [{"type": "AudioSource", "fields": {"clip": "hum", "loop": true,
                 "playOnAwake": false, )" +
               fields + "}}]";
    }
    Engine engine{test::quietOptions()};
};

TEST_F(PositionalAudioTest, DistanceFadesAPositionalSourceAsItsRolloffSays) {
    struct Case {
        const char* fields;
        float distance, gain;
    };
    const Case cases[] = {
        // minDistance / distance, no further fading past maxDistance
        {R"("spatialBlend": 1)", 0.5f, 1},
        {R"("spatialBlend": 1)", 2, 0.5f},
        {R"("spatialBlend": 1)", 4, 0.25f},
        {R"("spatialBlend": 1, "maxDistance": 10)", 40, 0.1f},
        {R"("spatialBlend": 1, "minDistance": 2)", 4, 0.5f},
        // a straight line from minDistance to nothing at maxDistance
        {R"("spatialBlend": 1, "rolloffMode": "Linear", "maxDistance": 11)", 6, 0.5f},
        {R"("spatialBlend": 1, "rolloffMode": "Linear", "maxDistance": 11)", 30, 0},
        // half positional: half the loudness fades
        {R"("spatialBlend": 0.5)", 4, 0.625f},
        // heard alike everywhere, and with distances that are no distances
        {R"("spatialBlend": 0)", 10, 1},
        {R"("spatialBlend": 1, "minDistance": -3, "maxDistance": -5)", 10, 1},
        {R"("volume": 0.5, "spatialBlend": 1)", 2, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " at " + std::to_string(c.distance) + " m");
        engine.world().clear();
        build(at(0, c.distance, c.fields));
        EXPECT_NEAR(heard().gain, c.gain, 1e-4f);
        EXPECT_NEAR(speaker().effectiveVolume(), c.gain, 1e-4f);
    }
}

TEST_F(PositionalAudioTest, ASourceIsPlacedWhereItIsInTheListenersSpace) {
    build(at(3, 0, R"("spatialBlend": 1)"));
    EXPECT_NEAR(heard().heardAt.x, 3, 1e-4f) << "to the right";
    EXPECT_NEAR(heard().heardAt.z, 0, 1e-4f);
    // the listener turns round: the source is now on its left
    engine.world().find("Ears")->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
    engine.runFrames(1);
    EXPECT_NEAR(heard().heardAt.x, -3, 1e-4f);
    // turned to face it: ahead
    engine.world().find("Ears")->transform().setRotation(glm::quat(glm::radians(glm::vec3(0, 90, 0))));
    engine.runFrames(1);
    EXPECT_NEAR(heard().heardAt.z, 3, 1e-4f);
    EXPECT_NEAR(heard().heardAt.x, 0, 1e-4f);
    // the source walks away: fainter, and still ahead
    engine.world().find("Speaker")->transform().setPosition({6, 0, 0});
    engine.runFrames(1);
    EXPECT_NEAR(heard().gain, 1.0f / 6, 1e-4f);
    EXPECT_NEAR(heard().heardAt.z, 6, 1e-4f);
    // a source heard alike everywhere sits at the listener
    speaker().spatialBlend = 0;
    engine.runFrames(1);
    EXPECT_EQ(heard().heardAt, glm::vec3(0));
    EXPECT_NEAR(heard().gain, 1, 1e-4f);
}

TEST_F(PositionalAudioTest, TheLatestEnabledListenerHearsAndNoneFadesNothing) {
    build(at(0, 4, R"("spatialBlend": 1)"));
    EXPECT_NEAR(heard().gain, 0.25f, 1e-4f);
    // a second listener beside the source takes over
    test::buildScene(engine, R"({"objects": [{"name": "Near", "position": [0, 0, 3],
        "components": [{"type": "AudioListener"}]}]})");
    engine.runFrames(1);
    EXPECT_NEAR(heard().gain, 1, 1e-4f);
    // switched off, it hands back to the first
    engine.world().find("Near")->getComponent<AudioListener>()->setEnabled(false);
    engine.runFrames(1);
    EXPECT_NEAR(heard().gain, 0.25f, 1e-4f);
    // no listener at all: nothing fades
    engine.world().find("Ears")->setActive(false);
    engine.runFrames(1);
    EXPECT_NEAR(heard().gain, 1, 1e-4f);
    EXPECT_EQ(heard().heardAt, glm::vec3(0));
}

TEST_F(PositionalAudioTest, TheRoomTheListenerStandsInRingsWithItsReverb) {
    // A stairwell 2 m wide round x = 10, and inside a house-wide hallway zone a washroom
    // of 3 x 3 x 3 m at the origin, turned a quarter round.
    build(at(0, 4, R"("spatialBlend": 1)"));
    test::buildScene(engine, R"({"objects": [
      {"name": "House", "position": [0, 0, 0], "components": [{"type": "AudioReverbZone", "fields": {
        "size": [40, 10, 40], "reverbPreset": "Hallway"}}]},
      {"name": "Washroom", "rotation": [0, 90, 0], "components": [{"type": "AudioReverbZone", "fields": {
        "size": [3, 3, 3], "reverbPreset": "Bathroom"}}]},
      {"name": "Stairwell", "position": [10, 2, 0], "scale": [2, 1, 1], "components": [{"type": "AudioReverbZone",
        "fields": {"size": [1, 6, 4], "reverbPreset": "StoneCorridor"}}]}]})");
    auto& out = dynamic_cast<NullAudioOutput&>(engine.audio().output());
    Transform& ears = engine.world().find("Ears")->transform();
    struct Step {
        glm::vec3 at;
        AudioReverbPreset room;
    };
    const Step walk[] = {
        {{0, 1, 0}, AudioReverbPreset::Bathroom},           // in the washroom, inside the house
        {{1.4f, 1, 1.4f}, AudioReverbPreset::Bathroom},     // its corner
        {{2, 1, 0}, AudioReverbPreset::Hallway},            // out of it: the house
        {{10.9f, 1, 0}, AudioReverbPreset::StoneCorridor},  // the stairwell, 2 m wide by its scale
        {{11.2f, 1, 0}, AudioReverbPreset::Hallway},
        {{0, 30, 0}, AudioReverbPreset::Off},  // above the house: dry
    };
    for (const Step& s : walk) {
        ears.setPosition(s.at);
        engine.runFrames(1);
        EXPECT_EQ(engine.audio().room(), s.room) << s.at.x << ", " << s.at.y << ", " << s.at.z;
        EXPECT_EQ(out.room(), s.room);
    }
    // the washroom's zone switched off: its floor is the house's again
    ears.setPosition({0, 1, 0});
    engine.world().find("Washroom")->getComponent<AudioReverbZone>()->setEnabled(false);
    engine.runFrames(1);
    EXPECT_EQ(out.room(), AudioReverbPreset::Hallway);
    // no listener: dry
    engine.world().find("Ears")->setActive(false);
    engine.runFrames(1);
    EXPECT_EQ(out.room(), AudioReverbPreset::Off);
}

}  // namespace
}  // namespace hb
