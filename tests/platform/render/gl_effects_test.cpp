// What the OpenGL renderer draws beyond plain meshes, read back pixel by pixel on both
// context kinds: cameras drawing into render textures that materials show, the
// screen-distortion glitch, particles, and leaving out what no camera can see.
#include <fstream>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/render/texture.h"
#include "tests/platform/render/render_test_support.h"

namespace hb::test {
namespace {

int countPixels(const std::vector<std::uint8_t>& rgba, bool (*match)(int r, int g, int b)) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) n += match(rgba[i], rgba[i + 1], rgba[i + 2]);
    return n;
}

bool reddish(int r, int g, int b) { return r > 100 && g < 60 && b < 60; }

class RenderEffectsTest : public RenderTest {
protected:
    // An engine reading content from `content` (shaders, render textures).
    void reopen(const std::filesystem::path& content) {
        EngineOptions o = engine->options();
        o.contentDir = content;
        engine.reset();
        engine = std::make_unique<Engine>(o);
        ASSERT_FALSE(engine->headless());
    }
    int count(bool (*match)(int, int, int)) const { return countPixels(pixels_, match); }
};

TEST_P(RenderEffectsTest, ACameraDrawsIntoARenderTextureThatAMaterialShowsUpright) {
    // "Feed" is a render texture asset: the monitor camera draws into it and the screen's
    // quad shows it. The monitor sees only layer 8 (a red cube high in its view on green),
    // the main camera only layer 0 (the quad on blue).
    TempDir content;
    std::filesystem::create_directories(content.path() / "textures");
    std::ofstream(content.path() / "textures" / "Feed.json") << R"({"width": 64, "height": 64})";
    reopen(content.path());
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 1, 1], "cullingMask": 1}}]},
      {"name": "Monitor", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 1, 0, 1], "cullingMask": 256, "targetTexture": "Feed"}}]},
      {"name": "Subject", "layer": 8, "position": [0, 1.2, 0], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit", "color": [1, 0, 0, 1]}]}}]},
      {"name": "Screen", "scale": [3, 3, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit", "mainTexture": "Feed"}]}}]}]})");
    auto* monitor = engine->world().find("Monitor")->getComponent<Camera>();
    auto* quad = engine->world().find("Screen")->getComponent<MeshRenderer>();
    ASSERT_TRUE(monitor->targetTexture);
    EXPECT_EQ(monitor->targetTexture, quad->sharedMaterial()->mainTexture) << "one texture for both";
    EXPECT_FLOAT_EQ(monitor->aspect(), 1.0f) << "the texture's shape, not the screen's";
    frame();
    // The quad covers x 49..111, y 29..91; the cube shows in its upper part (y ≈ 68..78).
    const Pixel top = at(80, 73), bottom = at(80, 45), outside = at(10, 10);
    EXPECT_GT(top.r, 200) << "the cube, upright " << top;
    EXPECT_LT(top.g, 60) << top;
    EXPECT_GT(bottom.g, 200) << "the monitor's background " << bottom;
    EXPECT_LT(bottom.r, 60) << bottom;
    EXPECT_EQ(outside.b, 255) << "the screen is the main camera's " << outside;
    EXPECT_EQ(outside.g, 0) << outside;
    EXPECT_EQ(engine->renderer().stats().cameras, 2);
    // The picture follows what the monitor sees.
    engine->world().find("Subject")->transform().setPosition({0, -1.2f, 0});
    frame();
    EXPECT_GT(at(80, 73).g, 200) << at(80, 73);
    EXPECT_GT(at(80, 47).r, 200) << at(80, 47);
}

TEST_P(RenderEffectsTest, ACameraNeverSamplesTheTextureItDrawsInto) {
    // The monitor looks at the quad that shows its own texture: no feedback loop, the
    // quad draws plain (white) inside the texture and the picture reaches the screen.
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 1, 1]}}]},
      {"name": "Monitor", "position": [0, 0, -4], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 1, 0, 1]}}]},
      {"name": "Screen", "scale": [3, 3, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit"}]}}]}]})");
    auto texture = makeRenderTexture(32, 32, "Loop");
    engine->world().find("Monitor")->getComponent<Camera>()->targetTexture = texture;
    engine->world().find("Screen")->getComponent<MeshRenderer>()->sharedMaterial()->mainTexture = texture;
    frame();
    frame();
    // Inside the texture: the monitor's green edge around the white quad it saw.
    EXPECT_GT(centre().sum(), 700) << centre();
    EXPECT_GT(at(54, 60).g, 200) << at(54, 60);
    EXPECT_LT(at(54, 60).r, 60) << at(54, 60);
}

TEST(RenderTextureAssetTest, AFaultyRenderTextureFileSaysWhatIsWrong) {
    TempDir content;
    std::filesystem::create_directories(content.path() / "textures");
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"width": 0, "height": 64})", "width: expected a whole number of pixels from 1 to 4096"},
        {R"({"width": 64, "height": 1.5})", "height: expected a whole number of pixels from 1 to 4096"},
        {R"({"width": 64})", "height is missing"},
        {R"({"width": 64, "height": 64, "depth": 24})", "unknown key \"depth\""},
        {R"([64, 64])", "expected a JSON object"},
        {R"({"width": 64,)", "not valid JSON"},
    };
    for (const auto& c : cases) {
        std::ofstream(content.path() / "textures" / "Bad.json", std::ios::trunc) << c.json;
        std::string error;
        EXPECT_FALSE(loadTexture(content.path(), "Bad", error)) << c.json;
        EXPECT_NE(error.find("texture \"Bad\": "), std::string::npos) << error;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
    }
    std::ofstream(content.path() / "textures" / "Good.json", std::ios::trunc) << R"({"height": 48, "width": 96})";
    std::string error;
    auto t = loadTexture(content.path(), "Good", error);
    ASSERT_TRUE(t) << error;
    EXPECT_TRUE(t->renderTarget);
    EXPECT_EQ(t->width, 96);
    EXPECT_EQ(t->height, 48);
}

TEST_P(RenderEffectsTest, TheScreenDistortionPullsColoursApartAndDrawsScanLines) {
    // The right half of the screen white, the left black; the edge at x = 80.
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}},
        {"type": "ScreenDistortion", "fields": {"distortion": 0, "chromaticShift": 0.05, "scanlines": 0}}]},
      {"name": "Half", "position": [2, 0, 0], "scale": [4, 10, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit"}]}}]}]})");
    frame();
    // Red is read 8 pixels to the right, blue 8 to the left: a red fringe left of the
    // edge, a yellow one right of it, white and black beyond.
    const Pixel left = at(76, 60), right = at(84, 60);
    EXPECT_GT(left.r, 200) << left;
    EXPECT_LT(left.g + left.b, 40) << left;
    EXPECT_GT(right.r + right.g, 400) << right;
    EXPECT_LT(right.b, 40) << right;
    EXPECT_EQ(at(120, 60).sum(), 765) << at(120, 60);
    EXPECT_EQ(at(30, 60).sum(), 0) << at(30, 60);
    auto* glitch = engine->world().find("Camera")->getComponent<ScreenDistortion>();
    // Scan lines at full strength: every other row dark.
    glitch->chromaticShift = 0;
    glitch->scanlines = 1;
    frame();
    EXPECT_GT(std::abs(at(120, 60).sum() - at(120, 61).sum()), 600) << at(120, 60) << at(120, 61);
    // Switched off: the picture as the camera drew it.
    glitch->setEnabled(false);
    frame();
    EXPECT_EQ(at(120, 61).sum(), 765);
    EXPECT_EQ(at(120, 60).sum(), 765);
    EXPECT_EQ(at(76, 60).sum(), 0);
}

TEST_P(RenderEffectsTest, ParticlesRiseFromTheEmitterBehindWhatStandsInFront) {
    // Red particles rising from below the centre.
    build(R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Sparks", "position": [0, -1.5, 0], "components": [{"type": "ParticleSystem", "fields": {
        "startLifetime": 3, "startSpeed": 1, "startSize": 0.4, "startColor": [1, 0, 0, 1], "emissionRate": 30}}]}]})");
    frame();
    const int atStart = count(reddish);
    engine->runFrames(60);
    frame();
    const int risen = count(reddish);
    EXPECT_GT(risen, 200) << "a second of particles";
    EXPECT_GT(risen, atStart * 3);
    // The column above the emitter holds them, the corners do not.
    int column = 0;
    for (int y = 30; y < 60; ++y) column += reddish(at(80, y).r, at(80, y).g, at(80, y).b);
    EXPECT_GT(column, 5);
    EXPECT_EQ(at(5, 115).sum(), 0);
    // An opaque wall nearer the camera, across the whole view, hides them.
    buildScene(*engine, R"({"objects": [{"name": "Wall", "position": [0, 0, -2], "scale": [4, 4, 1], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit"}]}}]}]})");
    frame();
    EXPECT_EQ(count(reddish), 0);
    // Stopped: none left to draw.
    engine->world().find("Wall")->setActive(false);
    engine->world().find("Sparks")->getComponent<ParticleSystem>()->stop();
    frame();
    EXPECT_EQ(count(reddish), 0);
}

TEST_P(RenderEffectsTest, WhatNoCameraCanSeeIsLeftOutAndAWideObjectReachingIntoTheViewIsNot) {
    // 20 cubes in front of the camera, 20 behind it; a long floor whose middle is behind
    // the camera but which reaches far ahead.
    std::string scene = std::string(R"({"objects": [)") + kStage + R"(,
      {"name": "Floor", "position": [0, -1.5, -20], "scale": [4, 0.2, 60], "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"shader": "Unlit", "color": [0, 1, 0, 1]}]}}]})";
    for (int i = 0; i < 40; ++i)
        scene += R"(, {"name": "Box", "position": [)" + std::to_string(i % 5 - 2) + ", 0.5, " +
                 std::to_string(i < 20 ? 5 + i : -10 - i) +
                 R"(], "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                 {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]})";
    build(scene + "]}");
    frame();
    const RenderStats& s = engine->renderer().stats();
    EXPECT_EQ(s.drawn, 21) << "the boxes ahead and the floor";
    EXPECT_EQ(s.culled, 20);
    EXPECT_EQ(s.drawCalls, 2) << "one call for all the boxes, one for the floor";
    EXPECT_GT(at(80, 5).g, 200) << "the floor ahead " << at(80, 5);
    // Turning round swaps them.
    engine->world().find("Camera")->transform().setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    frame();
    EXPECT_EQ(engine->renderer().stats().drawn, 21);
    EXPECT_EQ(engine->renderer().stats().culled, 20);
}

// A white wall 8 m wide facing the camera 5 m ahead, no ambient light.
std::string litWall(const std::string& lights) {
    return R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [
        {"type": "Camera", "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
      {"name": "Wall", "scale": [8, 8, 1], "components": [{"type": "MeshFilter", "fields": {"mesh": "Quad"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 1, 1, 1]}]}}]})" +
           lights + "]}";
}

TEST_P(RenderEffectsTest, TheTorchLightsItsConeOnAWideWallAndNothingBeyond) {
    // The wall has four corners, all outside the cone: the cone must be lit per pixel.
    build(litWall(R"(, {"name": "Torch", "position": [0, 0, -3], "components": [{"type": "Light", "fields": {
        "type": "Spot", "spotAngle": 30, "range": 10, "intensity": 1}}]})"));
    engine->render().settings().ambientLight = {0, 0, 0, 1};
    frame();
    EXPECT_GT(centre().sum(), 400) << "inside the cone " << centre();
    EXPECT_LT(at(121, 60).sum(), 10) << "2 m off the middle, outside the cone " << at(121, 60);
    engine->world().find("Torch")->setActive(false);
    frame();
    EXPECT_LT(centre().sum(), 10) << centre();
}

TEST_P(RenderEffectsTest, EveryLightThatReachesADrawLightsItAndOneOutOfRangeDoesNot) {
    // Red, green and blue point lights around the middle, none reaching the wall's far
    // corners (lit at the corners alone, the wall would stay dark), and a yellow one
    // whose range stops short of the wall.
    build(litWall(R"(,
      {"name": "Red", "position": [-1, 0, -1], "components": [{"type": "Light", "fields": {"color": [1, 0, 0, 1], "range": 5}}]},
      {"name": "Green", "position": [1, 0, -1], "components": [{"type": "Light", "fields": {"color": [0, 1, 0, 1], "range": 5}}]},
      {"name": "Blue", "position": [0, 1, -1], "components": [{"type": "Light", "fields": {"color": [0, 0, 1, 1], "range": 5}}]},
      {"name": "Short", "position": [0, 0, -3], "components": [{"type": "Light", "fields": {"color": [1, 1, 0, 1], "range": 2.5}}]})"));
    engine->render().settings().ambientLight = {0, 0, 0, 1};
    GameObject* coloured[] = {engine->world().find("Red"), engine->world().find("Green"), engine->world().find("Blue")};
    for (GameObject* o : coloured) o->setActive(false);
    frame();
    EXPECT_LT(centre().sum(), 10) << "out of range: nothing " << centre();
    for (GameObject* o : coloured) o->setActive(true);
    frame();
    const Pixel c = centre();
    EXPECT_GT(c.r, 40) << c;
    EXPECT_GT(c.g, 40) << c;
    EXPECT_GT(c.b, 40) << c;
    // Each colour is strongest on its own side.
    EXPECT_GT(at(60, 60).r, at(100, 60).r) << at(60, 60) << at(100, 60);
    EXPECT_GT(at(100, 60).g, at(60, 60).g) << at(60, 60) << at(100, 60);
    EXPECT_GT(at(80, 80).b, at(80, 40).b) << at(80, 80) << at(80, 40);
    // In range, the yellow one adds to the middle.
    engine->world().find("Short")->getComponent<Light>()->range = 4;
    frame();
    EXPECT_GT(centre().r, c.r + 30) << centre() << c;
    EXPECT_GT(centre().g, c.g + 30) << centre() << c;
}

TEST_P(RenderEffectsTest, LightsBeyondThePixelLightCountLightTheVerticesNearestFirstPerPixel) {
    // Red near the wall's middle, green a little farther, neither reaching its corners:
    // a light moved to the vertices leaves the wall dark.
    build(litWall(R"(,
      {"name": "Red", "position": [0, 0, -1], "components": [{"type": "Light", "fields": {"color": [1, 0, 0, 1], "range": 4}}]},
      {"name": "Green", "position": [0, 0, -1.5], "components": [{"type": "Light", "fields": {"color": [0, 1, 0, 1], "range": 4}}]})"));
    engine->render().settings().ambientLight = {0, 0, 0, 1};
    struct Case {
        int count;
        bool red, green;
    };
    for (const Case& c : {Case{2, true, true}, Case{1, true, false}, Case{0, false, false}}) {
        engine->renderer().setPixelLightCount(c.count);
        EXPECT_EQ(engine->renderer().pixelLightCount(), c.count);
        frame();
        const Pixel p = centre();
        EXPECT_EQ(p.r > 40, c.red) << c.count << " pixel lights: " << p;
        EXPECT_EQ(p.g > 40, c.green) << c.count << " pixel lights: " << p;
    }
    engine->renderer().setPixelLightCount(9);
    EXPECT_EQ(engine->renderer().pixelLightCount(), 4);
    engine->renderer().setPixelLightCount(-1);
    const int chosen = engine->renderer().pixelLightCount();
    EXPECT_TRUE(chosen == 2 || chosen == 4) << chosen << ": two on a software renderer, else four";
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderEffectsTest, ::testing::ValuesIn(kContexts), contextName);

}  // namespace
}  // namespace hb::test
