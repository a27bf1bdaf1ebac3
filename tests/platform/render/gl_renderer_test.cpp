// The OpenGL renderer on both context kinds, read back pixel by pixel: lit meshes and
// the clear colour, fog by distance, full-screen fades, UI text inside its rectangle,
// skinned meshes posed by their bones, broken shaders.
#include <sched.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "platform/ui/elements.h"
#include "tests/platform/render/render_test_support.h"

// Mesa and dbus keep allocations until exit: leaks are not this program's to find.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace hb::test {
namespace {

std::string cube(const char* name, const char* position, const char* color, const char* extra = "") {
    return std::string(R"({"name": ")") + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
           {"type": "MeshRenderer", "fields": {"materials": [{"color": )" +
           color + "}]}}" + extra + "]}";
}

TEST_P(RenderTest, ALitRedCubeAtTheCentreIsRedOnTheClearColour) {
    build(std::string(R"({"objects": [)") + kStage + "," + cube("Box", "[0, 0, 0]", "[1, 0, 0, 1]") + "]}");
    frame();
    const Pixel c = centre();
    EXPECT_GT(c.r, 200) << c;
    EXPECT_LT(c.g, 40) << c;
    EXPECT_LT(c.b, 40) << c;
    const Pixel corner = at(2, 2);
    EXPECT_EQ(corner.r, 0) << corner;
    EXPECT_EQ(corner.g, 0) << corner;
    EXPECT_EQ(corner.b, 255) << corner;
    // The light makes the difference: without it only the ambient light is left.
    engine->world().find("Sun")->setActive(false);
    frame();
    EXPECT_LT(centre().r, 120) << centre();
    EXPECT_GT(centre().r, 10) << centre();
}

TEST_P(RenderTest, FogDarkensAFarObjectMoreThanANearOne) {
    // Two white cubes side by side, one near and one far, with black fog.
    build(std::string(R"({"objects": [)") + kStage + "," + cube("Near", "[-0.9, 0, -2]", "[1, 1, 1, 1]") + "," +
          cube("Far", R"([10, 0, 40], "scale": [6, 6, 6])", "[1, 1, 1, 1]") + "]}");
    frame();
    const Pixel nearClear = at(kWidth / 2 - 30, kHeight / 2), farClear = at(kWidth / 2 + 23, kHeight / 2);
    ASSERT_GT(nearClear.sum(), 500) << nearClear;
    ASSERT_GT(farClear.sum(), 500) << farClear;
    RenderSettings& fog = engine->render().settings();
    fog.fog = true;
    fog.fogMode = FogMode::Exponential;
    fog.fogDensity = 0.03f;
    fog.fogColor = {0, 0, 0, 1};
    frame();
    const Pixel nearFog = at(kWidth / 2 - 30, kHeight / 2), farFog = at(kWidth / 2 + 23, kHeight / 2);
    EXPECT_LT(farFog.sum(), nearFog.sum() / 2) << "near " << nearFog << " far " << farFog;
    EXPECT_GT(nearFog.sum(), nearClear.sum() * 8 / 10) << nearFog;
    // Linear fog: past its end only the fog colour is left.
    fog.fogMode = FogMode::Linear;
    fog.fogStartDistance = 5;
    fog.fogEndDistance = 20;
    frame();
    EXPECT_EQ(at(kWidth / 2 + 23, kHeight / 2).sum(), 0) << at(kWidth / 2 + 23, kHeight / 2);
    EXPECT_GT(at(kWidth / 2 - 30, kHeight / 2).sum(), 500);
}

TEST_P(RenderTest, AFullScreenFadeAtAlphaOneIsBlackAndAtHalfDimsTheImage) {
    build(std::string(R"({"objects": [)") + R"(
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [1, 1, 1, 1]}},
        {"type": "FullScreenPass", "fields": {"material": {"shader": "Fade", "color": [0, 0, 0, 1]}}}]}]})");
    frame();
    for (const Pixel p : {centre(), at(0, 0), at(kWidth - 1, kHeight - 1)}) EXPECT_EQ(p.sum(), 0) << p;
    engine->world().find("Camera")->getComponent<FullScreenPass>()->material->color.a = 0.5f;
    frame();
    EXPECT_NEAR(centre().r, 128, 3) << centre();
    engine->world().find("Camera")->getComponent<FullScreenPass>()->setEnabled(false);
    frame();
    EXPECT_EQ(centre().sum(), 765) << centre();
}

TEST_P(RenderTest, UiTextDrawsGlyphPixelsInsideItsRectangleAndNoneOutside) {
    // A long white text in a 60×20 box at the centre, without canvas scaling.
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"scaleWithScreenSize": false}}],
       "children": [{"name": "Label", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [60, 20]}},
         {"type": "Text", "fields": {"text": "Hush now, baby, do not cry WWWWWWWWWWWWW", "fontSize": 14,
                                      "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}}]}]}]})");
    frame();
    // The box: x 50..110, y 50..70 (from the bottom left).
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool in = x >= 50 && x < 110 && y >= 50 && y < 70;
            if (at(x, y).sum() > 30) (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 60) << "glyph pixels inside the box";
    EXPECT_EQ(outside, 0) << "glyph pixels outside the box";
    // An empty text and a hidden one draw nothing.
    engine->world().find("Canvas/Label")->getComponent<Text>()->setEnabled(false);
    frame();
    int lit = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) lit += at(x, y).sum() > 30;
    EXPECT_EQ(lit, 0);
}

TEST_P(RenderTest, TextPlacedBeforeTheGlyphAtlasFillsUpStillDrawsInThatFrame) {
    // The first label's glyphs go into the atlas; the second label, all but cut away by
    // its one-pixel box, is laid out in glyphs so large that the atlas fills up twice.
    std::string alphabet;
    for (char c = '!'; c <= '~'; ++c)
        if (c != '"' && c != '\\') alphabet += c;  // no JSON escapes
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"scaleWithScreenSize": false}}],
       "children": [
        {"name": "Label", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [60, 20]}},
         {"type": "Text", "fields": {"text": "Hush now, baby", "fontSize": 14, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}}]},
        {"name": "Huge", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [1, 1], "anchoredPosition": [-79, -59]}},
         {"type": "Text", "fields": {"text": ")" +
          alphabet + " " + alphabet + R"(", "fontSize": 190, "color": [1, 1, 1, 1]}}]}]}]})");
    for (int f = 0; f < 3; ++f) {
        frame();
        int inside = 0;
        for (int y = 50; y < 70; ++y)
            for (int x = 50; x < 110; ++x) inside += at(x, y).sum() > 30;
        EXPECT_GT(inside, 40) << "frame " << f << ": the first label's glyphs";
    }
}

TEST_P(RenderTest, AViewDrawnAtHalfScaleFillsTheFrameUnderAUiDrawnAtFullSize) {
    // The red cube turned on its corner over the blue clear colour (slanted edges), and a
    // white UI bar two pixels wide (x 100 and 101) across the screen's middle.
    build(std::string(R"({"objects": [)") + kStage + "," +
          cube("Box", R"([0, 0, 0], "rotation": [0, 0, 30])", "[1, 0, 0, 1]") + R"(,
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"scaleWithScreenSize": false}}],
       "children": [{"name": "Bar", "components": [
         {"type": "RectTransform", "fields": {"sizeDelta": [2, 40], "anchoredPosition": [21, 0]}},
         {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]}]}]})");
    frame();
    const std::vector<std::uint8_t> full = pixels_;
    engine->renderer().setRenderScale(0.5f);
    EXPECT_EQ(engine->renderer().renderScale(), 0.5f);
    frame();  // still the window's size: the view is scaled up to it
    const Pixel c = centre(), corner = at(2, 2);
    EXPECT_GT(c.r, 200) << c;
    EXPECT_LT(c.b, 40) << c;
    EXPECT_EQ(corner.b, 255) << corner;
    // The UI keeps every pixel: the bar's edges are as sharp as before.
    for (int x = 98; x <= 103; ++x) {
        const bool bar = x == 100 || x == 101;
        EXPECT_EQ(at(x, 60).sum() == 765, bar) << "x " << x << ": " << at(x, 60);
    }
    // The view itself is coarser: along the slanted edges the frames differ.
    EXPECT_NE(full, pixels_);
    // Asked for less than a quarter, or nothing: the nearest scale it draws at.
    engine->renderer().setRenderScale(0.1f);
    EXPECT_EQ(engine->renderer().renderScale(), 0.25f);
    engine->renderer().setRenderScale(0);
    const float chosen = engine->renderer().renderScale();
    EXPECT_TRUE(chosen == 0.5f || chosen == 1.0f) << chosen << ": half on a software renderer, else whole";
}

TEST_P(RenderTest, ASphereFarAwayDrawsWithFewerTriangles) {
    build(std::string(R"({"objects": [)") + kStage + R"(,
      {"name": "Ball", "position": [0, 0, -3.8], "components": [{"type": "MeshFilter", "fields": {"mesh": "Sphere"}},
       {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]}]})");
    frame();
    const long nearTriangles = engine->renderer().stats().triangles;
    EXPECT_EQ(nearTriangles, long(makePrimitive(PrimitiveType::Sphere)->triangles.size() / 3))
        << "a metre across, 1.2 m away: the whole sphere";
    EXPECT_GT(centre().sum(), 300) << centre();
    engine->world().find("Ball")->transform().setPosition({0, 0, 20});
    frame();
    EXPECT_LT(engine->renderer().stats().triangles, nearTriangles / 4);
    EXPECT_GT(centre().sum(), 300) << "still drawn: " << centre();
}

TEST_P(RenderTest, ASkinnedMeshPosedByItsBonesMovesItsPixels) {
    // A quad 1×1 facing the camera, all four corners on bone 0 ("Bone"): moving the bone
    // moves the picture; the renderer's own object does not.
    build(std::string(R"({"objects": [)") + kStage + R"(,
      {"id": "bone", "name": "Bone", "position": [0, 0, 0]},
      {"name": "Doll", "position": [0, 0, 0], "components": [{"type": "SkinnedMeshRenderer", "fields": {
        "bones": ["@bone"], "rootBone": "@bone",
        "materials": [{"shader": "Unlit", "color": [0, 1, 0, 1]}],
        "sharedMesh": {"vertices": [[-0.5,-0.5,0],[0.5,-0.5,0],[-0.5,0.5,0],[0.5,0.5,0]],
                       "uv": [[0,0],[1,0],[0,1],[1,1]], "triangles": [0,2,1, 1,2,3],
                       "boneIndices": [[0,0,0,0],[0,0,0,0],[0,0,0,0],[0,0,0,0]],
                       "boneWeights": [[1,0,0,0],[1,0,0,0],[1,0,0,0],[1,0,0,0]],
                       "bindposes": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]]}}}]}]})");
    frame();
    EXPECT_GT(centre().g, 200) << centre();
    GameObject* bone = engine->world().find("Bone");
    ASSERT_TRUE(bone);
    bone->transform().setPosition({1.2f, 0, 0});
    frame();
    EXPECT_EQ(centre().g, 0) << centre();
    const Pixel right = at(kWidth / 2 + 22, kHeight / 2);  // 1.2 units right at 5 m, 60° view
    EXPECT_GT(right.g, 200) << right;
    // Moving the renderer's object alone changes nothing: the bones place the vertices.
    engine->world().find("Doll")->transform().setPosition({-1.2f, 0, 0});
    frame();
    EXPECT_GT(at(kWidth / 2 + 22, kHeight / 2).g, 200);
}

TEST_P(RenderTest, AShaderThatDoesNotCompileIsLoggedAndDrawsThePlaceholder) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "shaders");
    std::ofstream(content.path() / "shaders" / "Broken.frag") << "void main() { fragColor = vec4(oops); }\n";
    std::ofstream(content.path() / "shaders" / "Tint.frag")
        << "void main() { fragColor = vec4(0.0, baseColor().g, 0.0, 1.0); }\n";
    EngineOptions o = engine->options();
    o.contentDir = content.path();
    engine.reset();
    engine = std::make_unique<Engine>(o);
    ASSERT_FALSE(engine->headless());
    build(std::string(R"({"objects": [)") + kStage + "," +
          cube("Bad", "[-1, 0, 0]", R"([1, 1, 1, 1], "shader": "Broken")") + "," +
          cube("Good", "[1, 0, 0]", R"([1, 1, 1, 1], "shader": "Tint")") + "]}");
    frame();
    const Pixel bad = at(kWidth / 2 - 20, kHeight / 2), good = at(kWidth / 2 + 20, kHeight / 2);
    EXPECT_EQ(bad.r, 255) << bad;
    EXPECT_EQ(bad.g, 0) << bad;
    EXPECT_EQ(bad.b, 255) << bad;
    EXPECT_EQ(good.r, 0) << good;
    EXPECT_EQ(good.g, 255) << good;
    EXPECT_TRUE(engine->log().contains("shader \"Broken\" does not compile")) << lastLog();
    EXPECT_TRUE(engine->log().contains("oops")) << "the compiler's own words: " << lastLog();
    frame();
    int errors = 0;
    for (const auto& line : engine->log().lines())
        errors += line.level == LogLevel::Error && line.text.find("shader \"Broken\"") != std::string::npos;
    EXPECT_EQ(errors, 1) << "logged once, not every frame";
}

TEST_P(RenderTest, RenderersSharingAMeshAndMaterialAreOneDrawCall) {
    build(std::string(R"({"objects": [)") + kStage + "," + cube("First", "[0, 0, 10]", "[1, 1, 1, 1]") + "]}");
    GameObject* first = engine->world().find("First");
    ASSERT_TRUE(first);
    auto material = first->getComponent<MeshRenderer>()->sharedMaterial();
    auto mesh = first->getComponent<MeshFilter>()->mesh;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = engine->world().createObject("Box");
        o.transform().setPosition({float(i % 10 - 5), float(i / 10 - 2), 10});
        o.addComponent<MeshFilter>()->mesh = mesh;
        o.addComponent<MeshRenderer>()->setSharedMaterial(material);
    }
    frame();
    EXPECT_EQ(engine->renderer().stats().drawn, 51);
    EXPECT_EQ(engine->renderer().stats().drawCalls, 1);
}

TEST_P(RenderTest, AStaticBatchDrawsAsItsRenderersWouldThroughLightHighlightAndDestruction) {
    // Three crates in a row sharing one material, lit by the sun; then a small point light
    // by the right one only, a highlight slot on the middle one, the left one destroyed and
    // the highlight taken off again. Batched, every frame must look as it does unbatched.
    struct Shot {
        std::vector<Pixel> pixels;
        int drawn = 0;
    };
    auto play = [this](bool batched) {
        auto crate = std::make_shared<Material>();
        crate->name = "Crate";
        crate->color = {0.8f, 0.35f, 0.2f, 1};
        engine->assets().add<Material>("Crate", crate);
        const std::string flag = batched ? R"(, "isStatic": true)" : "";
        std::string scene = std::string(R"({"objects": [)") + kStage;
        for (const char* at : {"Left\", \"position\": [-1.6, 0, 0]", "Middle\", \"position\": [0, 0, 0]",
                               "Right\", \"position\": [1.6, 0, 0]"})
            scene += std::string(R"(, {"name": ")") + at + R"(, "components": [
              {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
              {"type": "MeshRenderer", "fields": {"materials": ["Crate"])" +
                     flag + "}}]}";
        build(scene + "]}");
        std::vector<Shot> shots;
        auto shoot = [&] {
            frame();
            Shot s;
            for (int x :
                 {kWidth / 2 - 33, kWidth / 2 - 28, kWidth / 2, kWidth / 2 + 5, kWidth / 2 + 28, kWidth / 2 + 33})
                for (int y : {kHeight / 2 - 8, kHeight / 2, kHeight / 2 + 8}) s.pixels.push_back(at(x, y));
            s.drawn = engine->renderer().stats().drawn;
            shots.push_back(s);
        };
        shoot();
        GameObject& lamp = engine->world().createObject("Lamp");
        lamp.transform().setPosition({2.2f, 0, -1.2f});
        auto* light = lamp.addComponent<Light>();
        light->type = LightType::Point;
        light->range = 2;
        light->intensity = 2;
        light->color = {0, 1, 0, 1};
        shoot();
        auto* middle = engine->world().find("Middle")->getComponent<MeshRenderer>();
        auto highlight = std::make_shared<Material>();
        highlight->shader = "Highlight";
        highlight->color = {1, 0.9f, 0.6f, 0.35f};
        middle->materials.push_back(highlight);
        shoot();
        engine->world().destroy(*engine->world().find("Left"));
        engine->runFrames(1);
        shoot();
        middle->materials.pop_back();
        shoot();
        return shots;
    };
    const std::vector<Shot> alone = play(false);
    engine.reset();  // one window at a time
    start(1);
    if (!engine) return;
    const std::vector<Shot> batched = play(true);
    ASSERT_EQ(alone.size(), batched.size());
    EXPECT_EQ(alone[0].drawn, 3);
    EXPECT_EQ(batched[0].drawn, 1) << "the three crates are one item";
    EXPECT_EQ(batched[2].drawn, 3) << "the highlighted crate is drawn on its own, with its highlight";
    EXPECT_EQ(batched[3].drawn, 3) << "the left crate is gone";
    EXPECT_EQ(batched[4].drawn, 1) << "the middle crate rejoins the batch";
    for (std::size_t step = 0; step < alone.size(); ++step)
        for (std::size_t i = 0; i < alone[step].pixels.size(); ++i) {
            const Pixel a = alone[step].pixels[i], b = batched[step].pixels[i];
            EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 6)
                << "step " << step << ", sample " << i << ": alone " << a << ", batched " << b;
        }
    // The steps differ where they should: the light, the highlight, the hole.
    EXPECT_GT(alone[1].pixels[16].g, alone[0].pixels[16].g + 20) << "the point light reaches the right crate";
    EXPECT_EQ(alone[1].pixels[1].g, alone[0].pixels[1].g) << "and not the left one";
    EXPECT_NE(alone[2].pixels[7].sum(), alone[1].pixels[7].sum()) << "the highlight shows";
    EXPECT_EQ(alone[3].pixels[1].b, 255) << "the left crate is gone: the clear colour";
}

TEST_P(RenderTest, ASoftwareRasterisersThreadsAreBoundOneToAProcessorEach) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one processor: nothing to spread";
    std::set<int> used;
    int workers = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(entry.path() / "comm"), name);
        if (name.rfind("llvmpipe-", 0) != 0) continue;
        ++workers;
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(std::stoi(entry.path().filename().string()), sizeof set, &set), 0);
        ASSERT_EQ(CPU_COUNT(&set), 1) << name;
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) used.insert(c);
    }
    if (workers == 0) GTEST_SKIP() << "not drawn by Mesa's llvmpipe";
    EXPECT_EQ(int(used.size()), std::min(workers, CPU_COUNT(&allowed))) << "workers share a processor";
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderTest, ::testing::ValuesIn(kContexts), contextName);

}  // namespace
}  // namespace hb::test
