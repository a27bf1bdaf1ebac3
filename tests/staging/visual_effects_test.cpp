// Visual effects on tiny scenes: pulses, blinks, scrolling, bobbing, fog and music,
// and all of them held while the time scale is 0.
#include <gtest/gtest.h>

#include "gameplay/saved_keys.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/ui/text.h"
#include "staging/visual_effects.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// Runs each effect on one or a few objects and reads the result where it lands: a light, a text, a
// material, a transform or the render settings. Expected values are worked out from the engine's
// clock, as the pulses and blinks follow time since the application's start and not since the
// object was built. The scrolling and bobbing advance by physics steps instead, 50 in a second.
// Settings read from saved keys must be written before build().
class EffectsTest : public InteractionFixture {
protected:
    void build(const std::string& objects) { buildRoom(objects, false); }
    // A fragment for a components array, without the outer brackets, so more components can follow
    // after a comma.
    const char* cube = R"({"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["NightLightMaterial"]}})";
    Material& material(const std::string& name) { return *object(name).getComponent<Renderer>()->material(); }
};

// The wave climbs from 0 to 1, falls back to 0 at 2 and repeats: 3.5 is 1.5 into the second
// period, on the way down, which gives 0.5.
TEST_F(EffectsTest, PingpongIsATriangleWave) {
    for (auto [x, y] : std::vector<std::pair<float, float>>{{0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {3.5f, 0.5f}})
        EXPECT_NEAR(pingpong(x), y, 1e-5) << x;
}

TEST_F(EffectsTest, TheFlasherPulsesALightAndATextInStep) {
    build(R"({"name": "Lamp", "components": [{"type": "Light"}, {"type": "Text"},
        {"type": "flasher", "fields": {"speed": 1, "col1": [0, 0, 0, 1], "col2": [1, 1, 1, 1]}}]})");
    auto& light = *object("Lamp").getComponent<Light>();
    auto& text = *object("Lamp").getComponent<Text>();
    // Both start outside the light's range of 0 to 2, so the first frame replaces them. The 150
    // frames last 2.5 s, more than one full period of 2 s, so both ends of the pulse are met.
    float low = 10, high = -10;
    for (int f = 0; f < 150; ++f) {
        engine.runFrames(1);
        const float t = pingpong(float(engine.time().time()));
        // Light and text share one wave, but the light's is doubled: at 0.75 s the intensity is
        // 1.5 and the red channel 0.75.
        EXPECT_NEAR(light.intensity, 2 * t, 1e-4);
        EXPECT_NEAR(text.color.r, t, 1e-4);
        low = std::min(low, light.intensity);
        high = std::max(high, light.intensity);
    }
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 1.95f);
}

TEST_F(EffectsTest, TheColorBlinkerGoesToTheSecondColourInOneSecondAndBack) {
    build(std::string(R"({"name": "Blink", "components": [)") + cube + R"(, {"type": "ColorBlinker", "fields": {"FadeDuration": 1,
        "Color1": [0, 0, 0, 1], "Color2": [1, 1, 1, 1]}}]})");
    // Started in the first second: the first fade runs from the application's start.
    engine.runSeconds(1.0 - engine.time().time() - 0.02);
    EXPECT_GT(material("Blink").color.r, 0.9f);
    // From 0.98 s to 1.48 s, about halfway back to black. Another half second gives 1.98 s, where
    // almost nothing of the second colour is left.
    engine.runSeconds(0.5);
    EXPECT_NEAR(material("Blink").color.r, 0.5f, 0.05f);
    engine.runSeconds(0.5);
    EXPECT_LT(material("Blink").color.r, 0.05f);
}

TEST_F(EffectsTest, TheScrollingTextureMovesAQuarterThousandthEveryPhysicsStep) {
    build(std::string(R"({"name": "Belt", "components": [)") + cube + R"(, {"type": "OffsetMaterial"}]})");
    const float before = material("Belt").mainTextureOffset.x;
    engine.runSeconds(1);
    // 50 steps of 0.00025 make 0.0125. The tolerance is a little over one step, since a second of
    // frames may hold one step more or less.
    EXPECT_NEAR(material("Belt").mainTextureOffset.x - before, 0.0125f, 0.0003f);
}

TEST_F(EffectsTest, BobbingAndSpinningOnlyWhenAnimated) {
    // The two objects have the same spin and float speed; Still differs by isAnimated being false,
    // which must hold both motions.
    build(R"({"name": "Still", "position": [0, 1, 0], "components": [{"type": "AnimationScript", "fields": {"isAnimated": false,
            "isRotating": true, "rotationAngle": [0, 1, 0], "rotationSpeed": 90, "isFloating": true, "floatSpeed": 0.01, "floatRate": 1}}]},
        {"name": "Spin", "position": [0, 1, 0], "components": [{"type": "AnimationScript", "fields": {"isAnimated": true,
            "isRotating": true, "rotationAngle": [0, 1, 0], "rotationSpeed": 90, "isFloating": true, "floatSpeed": 0.01, "floatRate": 0.5}}]})");
    engine.runSeconds(0.5);
    EXPECT_EQ(object("Still").transform().position(), glm::vec3(0, 1, 0));
    // 25 steps of 0.01 lift it by 0.25 within the half second that floatRate sets. The next half
    // second takes the same 25 steps down again.
    EXPECT_NEAR(object("Spin").transform().position().y, 1.25f, 0.02f);  // 25 steps up
    // 90 degrees a second for half a second.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(object("Spin").transform().rotation()).y), 45, 2);
    engine.runSeconds(0.5);
    EXPECT_NEAR(object("Spin").transform().position().y, 1.0f, 0.02f);  // then down
}

TEST_F(EffectsTest, GameTimeEffectsAreHeldByTimeScaleZero) {
    build(std::string(R"({"name": "Belt", "components": [)") + cube + R"(, {"type": "OffsetMaterial"}]},
        {"name": "Blink", "components": [)" + cube + R"(, {"type": "ColorBlinker", "fields": {"FadeDuration": 5}}]},
        {"name": "Spin", "components": [{"type": "AnimationScript", "fields": {"isAnimated": true, "isRotating": true,
            "rotationAngle": [0, 1, 0], "rotationSpeed": 90}}]},
        {"name": "Lamp", "components": [{"type": "Light"}, {"type": "flasher"}]})");
    // Lets the effects get going first, so that the freeze stops them in mid-course and not at
    // their starting values.
    engine.runSeconds(0.3);
    engine.time().setTimeScale(0);
    // One frame passes before the values are noted, so a change still made as the freeze takes
    // hold is not mistaken for movement later.
    engine.runFrames(1);
    const float offset = material("Belt").mainTextureOffset.x;
    const glm::vec4 colour = material("Blink").color;
    const glm::quat spin = object("Spin").transform().rotation();
    const float intensity = object("Lamp").getComponent<Light>()->intensity;
    engine.runSeconds(2);
    // Compared exactly: a held effect must not drift even by rounding.
    EXPECT_EQ(material("Belt").mainTextureOffset.x, offset);
    EXPECT_EQ(material("Blink").color, colour);
    EXPECT_EQ(object("Spin").transform().rotation(), spin);
    EXPECT_EQ(object("Lamp").getComponent<Light>()->intensity, intensity);
}

TEST_F(EffectsTest, TheEmissionLightsEachChildInTurn) {
    build(std::string(R"({"name": "Lights", "components": [{"type": "Emission"}], "children": [{"name": "A", "components": [)") + cube +
          R"(]}, {"name": "B", "components": [)" + cube + R"(]}]})");
    auto emission = [&](const char* child) {
        Material& m = material(std::string("Lights/") + child);
        auto it = m.colors.find("_EmissionColor");
        // A material that was never lit may have no emission entry; it then counts as zero, which
        // differs from yellow.
        return it == m.colors.end() ? glm::vec4(0) : it->second;
    };
    engine.runSeconds(0.6);
    EXPECT_EQ(emission("A"), effectColors::yellow);
    EXPECT_NE(emission("B"), effectColors::yellow);
    // At about 0.85 s A has gone from yellow to white; by 1.35 s the turn has passed to B.
    engine.runSeconds(0.25);
    EXPECT_EQ(emission("A"), effectColors::white);
    engine.runSeconds(0.5);
    EXPECT_EQ(emission("B"), effectColors::yellow);
}

struct FogCase {
    int music;
    bool plays;
};
class FogControllerTest : public EffectsTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogControllerTest, SetsLinearFogAndStartsTheMusicByTheSetting) {
    // Written before the scene is built, because the controller decides about the music as it
    // starts.
    engine.prefs().setInt(keys::Music, GetParam().music);
    build(R"({"id": "music", "name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
        {"type": "FogController", "fields": {"BGM": "@music", "SuggestedBgm": "game/gameplay_music", "fogStartDistance": 2,
            "fogEndDistance": 14, "fogColor": [0.1, 0.2, 0.3, 1], "environment": "Desert", "Env_": ["@city", "@desert"]}}]},
        {"id": "city", "name": "City", "active": false}, {"id": "desert", "name": "Desert", "active": false})");
    engine.runFrames(1);
    const RenderSettings& fog = engine.render().settings();
    EXPECT_TRUE(fog.fog);
    EXPECT_EQ(fog.fogMode, FogMode::Linear);
    EXPECT_EQ(fog.fogStartDistance, 2);
    EXPECT_EQ(fog.fogEndDistance, 14);
    EXPECT_EQ(fog.fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
    // The environment name picks the second entry of Env_. Both objects start inactive, so the
    // Desert can only have been switched on by the controller.
    EXPECT_FALSE(object("City").activeSelf());
    EXPECT_TRUE(object("Desert").activeSelf());
    // playOnAwake is false in the scene, so any playing comes from the controller and follows the
    // saved setting.
    EXPECT_EQ(object("Music").getComponent<AudioSource>()->isPlaying(), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(Music, FogControllerTest, ::testing::Values(FogCase{1, true}, FogCase{0, false}),
                         [](const auto& info) { return info.param.plays ? std::string("On") : std::string("Off"); });

}  // namespace
}  // namespace hb::test
