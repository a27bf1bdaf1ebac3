// The game's look, read back pixel by pixel on both context kinds: the frame's
// full-screen effects (tone map, vignette, a scare's jolt), baked lightmaps, the torch's
// shadow, normal maps, and what the graphics quality turns off.
#include <fstream>

#include "platform/data/assets.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "tests/platform/render/render_test_support.h"

namespace hb::test {
namespace {

class RenderLookTest : public RenderTest {
protected:
    PostEffects& look() { return *engine->world().find("Camera")->getComponent<PostEffects>(); }
};

// A camera with the frame's look (no grain: pixels compared exactly) before a quad of
// `color` that fills the view; `left` keeps it to the left, its edge about 40 pixels
// from the middle.
std::string lookScene(const char* color, bool left = false) {
    return std::string(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}},
        {"type": "PostEffects", "fields": {"grain": 0}}]},
      {"name": "Card", "position": )") +
           (left ? "[-7, 0, 0], \"scale\": [10, 20, 1]" : "[0, 0, 0], \"scale\": [20, 20, 1]") + R"(, "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit", "color": )" +
           color + "}]}}]}]}";
}

TEST_P(RenderLookTest, TheToneMapKeepsTheDarkReadableAndTheVignetteDarkensTheCornersOnly) {
    build(lookScene("[0.05, 0.05, 0.05, 1]"));
    look().vignette = 0;
    frame();
    const Pixel plainCentre = centre(), plainCorner = at(2, 2);
    // A dark grey (13 of 255) comes out lifted, never crushed to black.
    EXPECT_GT(plainCentre.g, 16) << plainCentre;
    EXPECT_LT(plainCentre.g, 60) << plainCentre;
    EXPECT_NEAR(plainCorner.g, plainCentre.g, 1) << "no vignette: the same everywhere";
    look().vignette = 0.8f;
    frame();
    EXPECT_NEAR(centre().g, plainCentre.g, 1) << "the centre keeps its light " << centre();
    for (const auto& [x, y] : {std::pair{2, 2}, {157, 2}, {2, 117}, {157, 117}})
        EXPECT_LT(at(x, y).g, plainCorner.g * 2 / 3) << "corner " << x << "," << y << ": " << at(x, y);
    // Without the look the colour is drawn as it is.
    look().setEnabled(false);
    frame();
    EXPECT_NEAR(centre().g, 13, 1) << centre();
}

TEST_P(RenderLookTest, AJoltSplitsTheColoursAtAnEdgeUnlessTheQualityIsLow) {
    // A white card on the left: along its edge, a split shows red on one side and blue
    // on the other (a wide split: the view is small).
    build(lookScene("[1, 1, 1, 1]", true));
    look().vignette = 0;
    look().flicker = 0;
    look().chromaticSplit = 0.1f;
    auto split = [this] {
        int most = 0;
        for (int x = 0; x < kWidth; ++x) most = std::max(most, std::abs(at(x, 60).r - at(x, 60).b));
        return most;
    };
    frame();
    EXPECT_LT(split(), 3) << "at rest the channels agree";
    engine->render().shock(10);
    frame();
    EXPECT_GT(split(), 100) << "a jolt pulls them apart";
    engine->render().settings().quality = GraphicsQuality::Low;
    frame();
    EXPECT_LT(split(), 3) << "low quality keeps only the tone map";
    engine->render().settings().quality = GraphicsQuality::High;
    engine->render().settings().shockSeconds = 0;
    frame();
    EXPECT_LT(split(), 3) << "the jolt is over";
    // The screen-distortion glitch drives it too (and has a split of its own).
    engine->world().find("Camera")->addComponent<ScreenDistortion>()->chromaticShift = 0;
    frame();
    EXPECT_GT(split(), 100);
}

TEST_P(RenderLookTest, ReducedFlashingKeepsAJoltsFlickerShallow) {
    build(lookScene("[0.5, 0.5, 0.5, 1]"));
    look().vignette = 0;
    look().flicker = 1;
    look().chromaticSplit = 0;
    frame();
    const int rest = centre().g;
    engine->render().settings().reduceFlashing = true;
    engine->render().shock(100);
    for (int i = 0; i < 12; ++i) {
        frame();
        // A dip of at most a fifth of the brightness, through the gamma lift.
        EXPECT_GT(centre().g, rest * 80 / 100) << "frame " << i << ": " << centre() << " at rest " << rest;
    }
}

// A texture one pixel high of the given greys (or colours, three bytes each when `rgb`).
std::shared_ptr<Texture> strip(std::initializer_list<int> values, bool rgb = false) {
    auto t = std::make_shared<Texture>();
    std::vector<int> v(values);
    t->width = rgb ? int(v.size() / 3) : int(v.size());
    t->height = 1;
    for (int i = 0; i < t->width; ++i) {
        const int r = rgb ? v[std::size_t(i * 3)] : v[std::size_t(i)];
        const int g = rgb ? v[std::size_t(i * 3 + 1)] : r, b = rgb ? v[std::size_t(i * 3 + 2)] : r;
        t->pixels.insert(t->pixels.end(), {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255});
    }
    return t;
}

// A white lit wall 8 m wide, 5 m ahead of the camera, with the renderer fields `renderer`.
std::string wall(const std::string& renderer, const std::string& more = "") {
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Wall", "scale": [8, 8, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {)" +
           renderer + "}}]}" + more + "]}";
}

TEST_P(RenderLookTest, ALightmappedWallIsBrighterWhereItsLightmapIsBrighter) {
    // Dark on one half, bright on the other (seen 1 m either side of the middle, where
    // the wall's u is 0.38 and 0.62); then the other way round. The dynamic
    // lights add to the baked light, and the ambient light is the lightmap's to give.
    engine->assets().add<Texture>("DarkBright", strip({20, 20, 200, 200}));
    engine->assets().add<Texture>("BrightDark", strip({200, 200, 20, 20}));
    build(wall(R"("materials": [{"color": [1, 1, 1, 1]}], "lightmap": "DarkBright")"));
    engine->render().settings().ambientLight = {0.5f, 0.5f, 0.5f, 1};
    auto* wallRenderer = engine->world().find("Wall")->getComponent<MeshRenderer>();
    frame();
    const Pixel a = at(60, 60), b = at(100, 60);
    EXPECT_GT(std::abs(a.g - b.g), 100) << a << b;
    EXPECT_LT(std::min(a.g, b.g), 40) << "the dark half, no ambient light added " << a << b;
    // The other lightmap turns it round (a second renderer may not share the first's look).
    wallRenderer->lightmap = "BrightDark";
    wallRenderer->awake();
    frame();
    EXPECT_GT(std::abs(at(60, 60).g - at(100, 60).g), 100);
    EXPECT_EQ(at(60, 60).g > at(100, 60).g, b.g > a.g) << at(60, 60) << at(100, 60);
    // Scale and offset pick the atlas's bright half for the whole wall.
    wallRenderer->lightmapScaleOffset = {0.5f, 1, 0, 0};
    frame();
    EXPECT_GT(std::min(at(60, 60).g, at(100, 60).g), 120) << at(60, 60) << at(100, 60);
}

TEST_P(RenderLookTest, AMissingLightmapLeavesTheLightingAsItWasWithOneWarning) {
    build(wall(
        R"("materials": [{"color": [1, 1, 1, 1]}], "lightmap": "Nowhere")",
        R"(, {"name": "Second", "position": [0, 0, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
                   {"type": "MeshRenderer", "fields": {"lightmap": "Nowhere"}}]})"));
    engine->render().settings().ambientLight = {0.5f, 0.5f, 0.5f, 1};
    frame();
    EXPECT_NEAR(centre().g, 128, 3) << "the ambient light, as without a lightmap " << centre();
    int warnings = 0;
    for (const auto& l : engine->log().lines()) warnings += l.text.find("lightmap \"Nowhere\"") != std::string::npos;
    EXPECT_EQ(warnings, 1) << lastLog();
}

// The torch 2 m right of the wall's middle, 4 m before it, aimed at the middle; a box on
// `layer` half way along its beam.
std::string torchScene(int layer, int casterMask = -1) {
    return wall(R"("materials": [{"color": [1, 1, 1, 1]}])",
                R"(, {"name": "Torch", "position": [2, 0, -4], "components": [{"type": "Light", "fields": {
                   "type": "Spot", "spotAngle": 60, "range": 12, "intensity": 1.5, "shadows": "Hard", "shadowCasterMask": )" +
                    std::to_string(casterMask) + R"(}}]},
                   {"name": "Box", "layer": )" +
                    std::to_string(layer) + R"(, "position": [1, 0, -2], "scale": [0.5, 0.5, 0.5],
                    "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                    {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]})");
}

TEST_P(RenderLookTest, ABoxBetweenTheTorchAndAWallShadowsItUntilMovedAside) {
    // The shadow map a frame samples is the one the frame before drew: two frames a case.
    const struct {
        const char* what;
        int layer, casterMask;
        GraphicsQuality quality;
        bool shadow;
    } cases[] = {
        {"a caster", 0, -1, GraphicsQuality::High, true},
        {"a caster, medium quality", 0, -1, GraphicsQuality::Medium, true},
        {"low quality draws no shadow", 0, -1, GraphicsQuality::Low, false},
        {"a layer that casts no shadow", 8, ~(1 << 8), GraphicsQuality::High, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(torchScene(c.layer, c.casterMask));
        engine->render().settings().ambientLight = {0, 0, 0, 1};
        engine->render().settings().quality = c.quality;
        engine->world().find("Torch")->transform().lookAt(glm::vec3(0));
        frame();
        frame();
        const Pixel shaded = centre();
        // Aside, out of the beam: the middle is lit.
        engine->world().find("Box")->transform().setPosition({1, 3, -2});
        frame();
        frame();
        const Pixel lit = centre();
        EXPECT_GT(lit.sum(), 150) << lit;
        if (c.shadow)
            EXPECT_LT(shaded.sum(), lit.sum() / 4) << shaded << " lit " << lit;
        else
            EXPECT_NEAR(shaded.sum(), lit.sum(), 6) << shaded << " lit " << lit;
        for (GameObject* o : {engine->world().find("Camera"), engine->world().find("Wall"),
                              engine->world().find("Torch"), engine->world().find("Box")})
            engine->world().destroyNow(*o);
    }
}

TEST_P(RenderLookTest, ANormalMappedQuadLitFromOppositeSidesDiffersFromItself) {
    // Every texel's normal leans along the surface's u: a light on that side lights it
    // more than the same light on the other side; a flat quad cannot tell them apart.
    engine->assets().add<Texture>("Leaning", strip({217, 128, 217}, true));
    const struct {
        const char* what;
        const char* material;
        GraphicsQuality quality;
        bool differs;
    } cases[] = {
        {"normal mapped", R"({"color": [1, 1, 1, 1], "textures": {"_BumpMap": "Leaning"}})", GraphicsQuality::High,
         true},
        {"flat", R"({"color": [1, 1, 1, 1]})", GraphicsQuality::High, false},
        {"low quality draws no normal maps", R"({"color": [1, 1, 1, 1], "textures": {"_BumpMap": "Leaning"}})",
         GraphicsQuality::Low, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        build(wall(std::string(R"("materials": [)") + c.material + "]",
                   R"(, {"name": "Lamp", "components": [{"type": "Light", "fields": {"range": 6}}]})"));
        engine->render().settings().ambientLight = {0, 0, 0, 1};
        engine->render().settings().quality = c.quality;
        GameObject* lamp = engine->world().find("Lamp");
        lamp->transform().setPosition({-1.5f, 0, -1});
        frame();
        const Pixel one = centre();
        lamp->transform().setPosition({1.5f, 0, -1});
        frame();
        const Pixel other = centre();
        EXPECT_GT(one.sum() + other.sum(), 100) << one << other;
        if (c.differs)
            EXPECT_GT(std::abs(one.sum() - other.sum()), 90) << one << other;
        else
            EXPECT_NEAR(one.sum(), other.sum(), 20) << "the middle pixel is a little off the middle " << one << other;
        for (GameObject* o : {engine->world().find("Camera"), engine->world().find("Wall"), lamp})
            engine->world().destroyNow(*o);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderLookTest, ::testing::ValuesIn(kContexts), contextName);

}  // namespace
}  // namespace hb::test
