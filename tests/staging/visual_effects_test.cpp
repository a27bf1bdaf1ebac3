// Visual effects on tiny scenes: pulses, blinks, scrolling, bobbing, fog and music,
// and all of them held while the time scale is 0.
#include "staging/visual_effects.h"

#include <gtest/gtest.h>

#include <set>

#include "gameplay/saved_keys.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// Tests paste `cube` into a component list to get something with a material, then read the result
// through material(). Several objects name the same material yet are expected to show different
// colours, so the tests rely on each renderer having its own copy.
class EffectsTest : public InteractionFixture {
protected:
    void build(const std::string& objects) { buildRoom(objects, false); }
    // Two components without a trailing comma; whoever adds another one after them supplies the
    // separator.
    const char* cube =
        R"({"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "fields": {"materials": ["NightLightMaterial"]}})";
    Material& material(const std::string& name) { return *object(name).getComponent<Renderer>()->material(); }
};

TEST_F(EffectsTest, PingpongIsATriangleWave) {
    // The wave has a period of 2: it rises from 0 to 1 and falls back. For 3.5 the remainder is
    // 1.5, which lies on the falling half and gives 2 - 1.5 = 0.5.
    for (auto [x, y] :
         std::vector<std::pair<float, float>>{{0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 0.5f}, {2, 0}, {3.5f, 0.5f}})
        EXPECT_NEAR(pingpong(x), y, 1e-5) << x;
}

TEST_F(EffectsTest, TheFlasherPulsesALightAndATextInStep) {
    build(R"({"name": "Lamp", "components": [{"type": "Light"}, {"type": "Text"},
        {"type": "flasher", "fields": {"speed": 1, "col1": [0, 0, 0, 1], "col2": [1, 1, 1, 1]}}]})");
    auto& light = *object("Lamp").getComponent<Light>();
    auto& text = *object("Lamp").getComponent<Text>();
    // Both start outside the light's range of 0 to 2, so the first frame replaces them.
    float low = 10, high = -10;
    for (int f = 0; f < 150; ++f) {
        engine.runFrames(1);
        // The phase comes from the engine's clock and not from the moment the component started,
        // so the expected value can be worked out anew each frame. With t = 0.25 the light has
        // intensity 0.5 and the text a red of 0.25.
        const float t = pingpong(float(engine.time().time()));
        EXPECT_NEAR(light.intensity, 2 * t, 1e-4);
        EXPECT_NEAR(text.color.r, t, 1e-4);
        low = std::min(low, light.intensity);
        high = std::max(high, light.intensity);
    }
    // The run must reach both ends of the pulse; otherwise the comparisons above could pass on a
    // small part of the wave.
    EXPECT_LT(low, 0.05f);
    EXPECT_GT(high, 1.95f);
}

TEST_F(EffectsTest, TheColorBlinkerGoesToTheSecondColourInOneSecondAndBack) {
    build(std::string(R"({"name": "Blink", "components": [)") + cube +
          R"(, {"type": "ColorBlinker", "fields": {"FadeDuration": 1,
        "Color1": [0, 0, 0, 1], "Color2": [1, 1, 1, 1]}}]})");
    // Started in the first second: the first fade runs from the application's start.
    engine.runSeconds(1.0 - engine.time().time() - 0.02);
    // The clock stands at about 0.98 s, just before the first fade ends. The next checks fall at
    // 1.48 s, about halfway back, and at 1.98 s, when the first colour has almost returned.
    EXPECT_GT(material("Blink").color.r, 0.9f);
    engine.runSeconds(0.5);
    EXPECT_NEAR(material("Blink").color.r, 0.5f, 0.05f);
    engine.runSeconds(0.5);
    EXPECT_LT(material("Blink").color.r, 0.05f);
}

TEST_F(EffectsTest, TheScrollingTextureMovesAQuarterThousandthEveryPhysicsStep) {
    build(std::string(R"({"name": "Belt", "components": [)") + cube + R"(, {"type": "OffsetMaterial"}]})");
    // Building the scene may already have scrolled the texture, so the test measures the change
    // and not the absolute offset.
    const float before = material("Belt").mainTextureOffset.x;
    engine.runSeconds(1);
    // Fifty physics steps a second times 0.00025 make 0.0125; the tolerance allows for about one
    // step more or less.
    EXPECT_NEAR(material("Belt").mainTextureOffset.x - before, 0.0125f, 0.0003f);
}

TEST_F(EffectsTest, BobbingAndSpinningOnlyWhenAnimated) {
    // Both objects ask for rotation and floating, so isAnimated is what keeps Still in place.
    build(
        R"({"name": "Still", "position": [0, 1, 0], "components": [{"type": "AnimationScript", "fields": {"isAnimated": false,
            "isRotating": true, "rotationAngle": [0, 1, 0], "rotationSpeed": 90, "isFloating": true, "floatSpeed": 0.01, "floatRate": 1}}]},
        {"name": "Spin", "position": [0, 1, 0], "components": [{"type": "AnimationScript", "fields": {"isAnimated": true,
            "isRotating": true, "rotationAngle": [0, 1, 0], "rotationSpeed": 90, "isFloating": true, "floatSpeed": 0.01, "floatRate": 0.5}}]})");
    engine.runSeconds(0.5);
    EXPECT_EQ(object("Still").transform().position(), glm::vec3(0, 1, 0));
    // Twenty-five steps of 0.01 add 0.25 to the start height of 1, and half a second at 90 degrees
    // a second gives the 45 degrees checked next. The floatRate of 0.5 then reverses the
    // direction, which brings the object back to 1 after a full second.
    EXPECT_NEAR(object("Spin").transform().position().y, 1.25f, 0.02f);  // 25 steps up
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(object("Spin").transform().rotation()).y), 45, 2);
    engine.runSeconds(0.5);
    EXPECT_NEAR(object("Spin").transform().position().y, 1.0f, 0.02f);  // then down
}

TEST_F(EffectsTest, GameTimeEffectsAreHeldByTimeScaleZero) {
    build(std::string(R"({"name": "Belt", "components": [)") + cube + R"(, {"type": "OffsetMaterial"}]},
        {"name": "Blink", "components": [)" +
          cube + R"(, {"type": "ColorBlinker", "fields": {"FadeDuration": 5}}]},
        {"name": "Spin", "components": [{"type": "AnimationScript", "fields": {"isAnimated": true, "isRotating": true,
            "rotationAngle": [0, 1, 0], "rotationSpeed": 90}}]},
        {"name": "Lamp", "components": [{"type": "Light"}, {"type": "flasher"}]})");
    // The effects run for a moment first, so they are held in the middle of a change and not at
    // their starting values.
    engine.runSeconds(0.3);
    engine.time().setTimeScale(0);
    // One frame at scale 0 passes before the values are sampled, so whatever that first frozen
    // frame still writes is part of the reference. After that the comparisons can be exact.
    engine.runFrames(1);
    const float offset = material("Belt").mainTextureOffset.x;
    const glm::vec4 colour = material("Blink").color;
    const glm::quat spin = object("Spin").transform().rotation();
    const float intensity = object("Lamp").getComponent<Light>()->intensity;
    engine.runSeconds(2);
    EXPECT_EQ(material("Belt").mainTextureOffset.x, offset);
    EXPECT_EQ(material("Blink").color, colour);
    EXPECT_EQ(object("Spin").transform().rotation(), spin);
    EXPECT_EQ(object("Lamp").getComponent<Light>()->intensity, intensity);
}

TEST_F(EffectsTest, TheEmissionLightsEachChildInTurn) {
    build(
        std::string(
            R"({"name": "Lights", "components": [{"type": "Emission"}], "children": [{"name": "A", "components": [)") +
        cube + R"(]}, {"name": "B", "components": [)" + cube + R"(]}]})");
    // A material on which the emission colour was never set has no such entry and reads as zero
    // here, so a child whose turn has not come simply differs from yellow.
    auto emission = [&](const char* child) {
        Material& m = material(std::string("Lights/") + child);
        auto it = m.colors.find("_EmissionColor");
        return it == m.colors.end() ? glm::vec4(0) : it->second;
    };
    engine.runSeconds(0.6);
    EXPECT_EQ(emission("A"), effectColors::yellow);
    EXPECT_NE(emission("B"), effectColors::yellow);
    // The checks fall at 0.6 s, 0.85 s and 1.35 s after the build: A is yellow, then A is white,
    // then B has become yellow.
    engine.runSeconds(0.25);
    EXPECT_EQ(emission("A"), effectColors::white);
    engine.runSeconds(0.5);
    EXPECT_EQ(emission("B"), effectColors::yellow);
}

// Each kind of part pulses with its own colours: the sprite and the text between col1
// and col2, the mesh between red and yellow whatever col1 and col2 say, the group's alpha
// between 0.4 and 1.
TEST_F(EffectsTest, TheFlasherPulsesEachKindOfPartWithItsOwnColours) {
    // Sprite and Mesh get the same speed, col1 and col2, so any difference in their colours comes
    // from the kind of part. The second colour has alpha 0.5 to show that alpha is blended as
    // well.
    build(
        std::string(
            R"({"name": "Sprite", "components": [{"type": "SpriteRenderer", "fields": {"materials": ["NightLightMaterial"]}},
            {"type": "flasher", "fields": {"speed": 0.7, "col1": [0, 0, 1, 1], "col2": [0, 1, 0, 0.5]}}]},
        {"name": "Mesh", "components": [)") +
        cube + R"(, {"type": "flasher", "fields": {"speed": 0.7, "col1": [0, 0, 1, 1], "col2": [0, 1, 0, 0.5]}}]},
        {"name": "Panel", "components": [{"type": "RectTransform"}, {"type": "CanvasGroup"}, {"type": "flasher", "fields": {"speed": 0.7}}]})");
    // The length covers all four components, so a wrong alpha fails just like a wrong red.
    auto near = [](const glm::vec4& a, const glm::vec4& b) { return glm::length(a - b) < 1e-4f; };
    bool sawLow = false, sawHigh = false;
    for (int f = 0; f < 200; ++f) {
        engine.runFrames(1);
        // The speed multiplies the time before the wave is taken: at 2 s the argument is 1.4 and t
        // is 0.6. The group's alpha is then 0.4 + 0.6 * 0.6 = 0.76.
        const float t = pingpong(float(engine.time().time()) * 0.7f);
        EXPECT_TRUE(near(material("Sprite").color, glm::mix(glm::vec4(0, 0, 1, 1), glm::vec4(0, 1, 0, 0.5f), t))) << f;
        EXPECT_TRUE(near(material("Mesh").color, glm::mix(effectColors::red, effectColors::yellow, t))) << f;
        EXPECT_NEAR(object("Panel").getComponent<CanvasGroup>()->alpha, 0.4f + 0.6f * t, 1e-4) << f;
        sawLow = sawLow || t < 0.05f;
        sawHigh = sawHigh || t > 0.95f;
    }
    // Seeing both ends ensures that the pure colours were compared, not only blends of them.
    EXPECT_TRUE(sawLow && sawHigh);
    // yellow is (1, 235/255, 4/255): the mesh at the top of a pulse shows it exactly
    EXPECT_EQ(effectColors::yellow, glm::vec4(1, 235 / 255.0f, 4 / 255.0f, 1));
}

// Periods of floatRate: up, down, down, up, up, down, down, up around the start height.
TEST_F(EffectsTest, AFloatingObjectBobsUpDownDownUp) {
    // Steps last 0.02 s, so nine of them make 0.18 s and the tenth passes 0.19 s. A rate just
    // under 0.2 thus ends each period clearly on the tenth step, without depending on an exact
    // floating-point comparison.
    build(
        R"({"name": "Toy", "position": [0, 1, 0], "components": [{"type": "AnimationScript", "fields": {"isAnimated": true,
        "isFloating": true, "floatSpeed": 0.01, "floatRate": 0.19}}]})");
    const float start = object("Toy").transform().position().y;
    // after each period of ten physics steps, the height relative to the start
    const float expected[] = {0.1f, 0, -0.1f, 0, 0.1f, 0, -0.1f, 0};
    // Ten steps of 0.01 move the toy by 0.1 each period, and the tolerance of 0.011 forgives one
    // step that falls on the other side of a check.
    for (std::size_t period = 0; period < std::size(expected); ++period) {
        engine.runSeconds(0.2);
        EXPECT_NEAR(object("Toy").transform().position().y - start, expected[period], 0.011f)
            << "period " << period + 1;
    }
}

// The alpha is half the time since the application started, not clamped: a scene entered
// after 2 s shows the material fully opaque at once.
TEST_F(EffectsTest, MaterialAlphaRisesWithTheClockPastOne) {
    build(R"({"name": "Ghost", "components": [{"type": "SkinnedMeshRenderer", "fields": {"sharedMesh": "Cube",
        "materials": ["NightLightMaterial"]}}, {"type": "MaterialAlpha"}]})");
    // These are absolute clock times, so each pass runs only the remaining difference, and the
    // list must ascend. The expected alphas are 0.25, 0.75 and 1.5, while the colour stays white.
    for (double until : {0.5, 1.5, 3.0}) {
        engine.runSeconds(until - engine.time().time());
        const glm::vec4 c = material("Ghost").color;
        EXPECT_EQ(glm::vec3(c), glm::vec3(1));
        EXPECT_NEAR(c.a, 0.5 * engine.time().time(), 1e-4) << until;
    }
    EXPECT_GT(material("Ghost").color.a, 1.4f);
}

// The picture is one of the list's, drawn when the component starts: the same start frame
// gives the same picture; starts at other frames give others.
TEST_F(EffectsTest, RandomTexturePicksOneOfItsTexturesWhenItStarts) {
    std::string objects;
    // The objects are built inactive because the pick happens at the start of the component; the
    // loop below decides in which frame each one starts.
    for (int i = 0; i < 12; ++i) {
        if (i) objects += ", ";
        objects +=
            R"({"name": "Frame)" + std::to_string(i) + R"(", "active": false, "components": [)" + cube +
            R"(, {"type": "RandomTexture", "fields": {"textures": ["photo_ada", "photo_margaret", "photo_empty_crib"]}}]})";
    }
    objects +=
        R"(, {"name": "Twin", "active": false, "components": [)" + std::string(cube) +
        R"(, {"type": "RandomTexture", "fields": {"textures": ["photo_ada", "photo_margaret", "photo_empty_crib"]}}]})";
    build(objects);
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        object("Frame" + std::to_string(i)).setActive(true);
        // Twin is activated right after Frame5 with no frame between them, so the two share a
        // start frame and must end up with the same picture.
        if (i == 5) object("Twin").setActive(true);
        // Gaps of one, two and three frames in turn spread the starts unevenly over the frame
        // count.
        engine.runFrames(1 + i % 3);
        const std::string name = material("Frame" + std::to_string(i)).mainTexture->name;
        EXPECT_TRUE(name == "photo_ada" || name == "photo_margaret" || name == "photo_empty_crib") << name;
        seen.insert(name);
    }
    // Which pictures come up is left open; two different ones among twelve starts are enough to
    // show that the pick varies.
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(material("Twin").mainTexture, material("Frame5").mainTexture);
}

// At start the camera renders depth and gets the fog pass through the material; every
// frame the material's "_FogColor" is the component's colour. Without a camera: an error.
TEST_F(EffectsTest, FogShaderAddsItsPassAndKeepsTheFogColour) {
    build(R"({"name": "Eye", "components": [{"type": "Camera"}, {"type": "FogShader", "fields": {"_mat": "StoryFog",
            "_fogColor": [0.2, 0.1, 0.05, 1]}}]},
        {"name": "Blind", "components": [{"type": "FogShader"}]})");
    engine.runFrames(1);
    GameObject& eye = object("Eye");
    // Only the depth bit is tested, so other bits of the mode may be set as well.
    EXPECT_TRUE(hasFlag(eye.getComponent<Camera>()->depthTextureMode, DepthTextureMode::Depth));
    auto* pass = eye.getComponent<FullScreenPass>();
    ASSERT_NE(pass, nullptr);
    auto* fog = eye.getComponent<FogShader>();
    // The pass and the component must share one material object; the colour written by the
    // component each frame would otherwise not reach the drawn fog.
    EXPECT_EQ(pass->material, fog->_mat);
    EXPECT_EQ(fog->_mat->getColor("_FogColor"), glm::vec4(0.2f, 0.1f, 0.05f, 1));
    fog->_fogColor = {0.5f, 0.5f, 0.5f, 1};
    engine.runFrames(1);
    EXPECT_EQ(fog->_mat->getColor("_FogColor"), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    // Exactly one message after two frames shows that the missing camera is reported at the start
    // and not again every frame.
    EXPECT_EQ(logged("FogShader:: 'Blind' has no Camera"), 1);
}

// DroppedFx puts a copy of the template where it is asked to; the shipped dust puff
// removes itself three seconds later.
TEST_F(EffectsTest, TheEffectsContainerDropsItsEffectWhereAsked) {
    build(R"({"name": "Effects", "components": [{"type": "EffectsContainer", "fields": {"DropedEffect": "DustPuff"}}]},
        {"name": "Bare", "components": [{"type": "EffectsContainer"}]})");
    engine.runFrames(1);
    // the last one started is the instance
    ASSERT_TRUE(EffectsContainer::instance);
    // The component is fetched from its object because the shared instance may belong to Bare,
    // which has no template to drop.
    EffectsContainer& effects = *object("Effects").getComponent<EffectsContainer>();
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* fx = effects.DroppedFx({1, 2, 3}, turned);
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->name(), "DustPuff");
    EXPECT_NEAR(glm::length(fx->transform().position() - glm::vec3(1, 2, 3)), 0, 1e-5);
    // A rotation is described equally well by a quaternion and by its negative, so the absolute
    // value of the dot product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(fx->transform().rotation(), turned)), 1, 1e-5);
    engine.runSeconds(3.1);
    EXPECT_EQ(engine.world().find("DustPuff"), nullptr);
    // Without a template the call returns null and logs once, so callers have to check the result
    // before using it.
    EXPECT_EQ(object("Bare").getComponent<EffectsContainer>()->DroppedFx({0, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
    EXPECT_EQ(logged("EffectsContainer:: 'Bare' has no DropedEffect template set"), 1);
}

// Each child's hinge is connected to the next child's body: child 0 hangs from child 1,
// which hangs from child 2. A child without a joint or body is reported.
TEST_F(EffectsTest, HingeJointConnectionChainsTheChildrenInOrder) {
    // Links are spaced 0.5 apart and the anchor lies 0.25 above a link's centre, halfway to its
    // upper neighbour.
    const char* link =
        R"({"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "Rigidbody"}, {"type": "HingeJoint", "fields": {"anchor": [0, 0.25, 0]}})";
    // Top is kinematic and has no joint, so it holds up the chain as its last member. The children
    // of Loose have neither joint nor body, which provokes the error checked at the end.
    build(
        std::string(
            R"({"name": "Chain", "position": [0, 3, 0], "components": [{"type": "HingeJointConnection"}], "children": [
            {"name": "Low", "position": [0, -1, 0], "components": [)") +
        link + R"(]},
            {"name": "Mid", "position": [0, -0.5, 0], "components": [)" +
        link + R"(]},
            {"name": "Top", "components": [{"type": "SphereCollider", "fields": {"radius": 0.05}}, {"type": "Rigidbody", "fields": {"isKinematic": true}}]}]},
        {"name": "Loose", "components": [{"type": "HingeJointConnection"}], "children": [{"name": "A"}, {"name": "B"}]})");
    engine.runFrames(1);
    auto& chain = *object("Chain").getComponent<HingeJointConnection>();
    // The component collects the children itself, as the scene sets no list. The size is asserted
    // because the first entry is read next.
    ASSERT_EQ(chain.Objects.size(), 3u);
    EXPECT_EQ(chain.Objects[0].get(), &object("Chain/Low"));
    EXPECT_EQ(object("Chain/Low").getComponent<HingeJoint>()->connectedBody(),
              object("Chain/Mid").getComponent<Rigidbody>());
    EXPECT_EQ(object("Chain/Mid").getComponent<HingeJoint>()->connectedBody(),
              object("Chain/Top").getComponent<Rigidbody>());
    // the chain hangs: a second later the lowest link is still half a metre under the middle one
    engine.runSeconds(1);
    EXPECT_NEAR(glm::length(object("Chain/Low").transform().position() - object("Chain/Mid").transform().position()),
                0.5f, 0.03f);
    EXPECT_EQ(logged("HingeJointConnection:: 'Loose' has children without a hinge joint or a rigid body to chain"), 1);
}

struct FogCase {
    int music;
    bool plays;
};
class FogControllerTest : public EffectsTest, public ::testing::WithParamInterface<FogCase> {};

TEST_P(FogControllerTest, SetsLinearFogAndStartsTheMusicByTheSetting) {
    // The setting is saved before the scene is built, so it is in place when the controller
    // starts.
    engine.prefs().setInt(keys::Music, GetParam().music);
    // Both environments begin inactive and the name "Desert" picks the second entry of Env_, so an
    // active Desert beside an inactive City shows that the choice went by name. With playOnAwake
    // off, the source can only play if something starts it.
    build(
        R"({"id": "music", "name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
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
    EXPECT_FALSE(object("City").activeSelf());
    EXPECT_TRUE(object("Desert").activeSelf());
    EXPECT_EQ(object("Music").getComponent<AudioSource>()->isPlaying(), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(Music, FogControllerTest, ::testing::Values(FogCase{1, true}, FogCase{0, false}),
                         [](const auto& info) { return info.param.plays ? std::string("On") : std::string("Off"); });

}  // namespace
}  // namespace hb::test
