// Frames shown on the window from a thread of their own, on both context kinds: the game
// goes on drawing frames that are not kept, kept frames are the scene's own, and the
// engine stops cleanly with frames still handed over.
#include "platform/render/camera_effects.h"
#include "platform/render/renderers.h"
#include "tests/platform/render/render_test_support.h"

namespace hb::test {
namespace {

class PresenterTest : public RenderTest {
protected:
    void SetUp() override { start(0.5f, 1); }
};

TEST_P(PresenterTest, UnkeptFramesGoOnAndAKeptFrameShowsTheSceneAsItIsNow) {
    // A cube whose colour changes every frame, under a full-screen pass (its second target
    // must never be the view waiting to be shown) and a line of UI text.
    build(std::string(R"({"objects": [)") + kStage + R"(,
      {"name": "Box", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 0, 0, 1], "shader": "Unlit"}]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"scaleWithScreenSize": false}}], "children": [
        {"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 30], "pivot": [0.5, 0]}},
          {"type": "Text", "fields": {"text": "HELLO", "fontSize": 24, "color": [1, 1, 1, 1]}}]}]}]})");
    for (const auto& l : engine->log().lines())
        ASSERT_EQ(l.text.find("frames are shown from the game's thread"), std::string::npos) << l.text;
    GameObject* camera = engine->world().find("Camera");
    auto* pass = camera->addComponent<ScreenDistortion>();
    pass->distortion = 0;
    pass->chromaticShift = 0;
    pass->scanlines = 0;
    Material& material = *engine->world().find("Box")->getComponent<MeshRenderer>()->materials[0];
    engine->renderer().keepFrames(false);
    for (int i = 0; i < 12; ++i) {
        material.color = i % 2 ? glm::vec4(0, 1, 0, 1) : glm::vec4(1, 0, 0, 1);
        engine->runFrames(1);
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    EXPECT_FALSE(engine->renderer().readPixels(w, h, rgba)) << "only kept frames are read back";
    // Kept, the frame is this frame's scene, not one drawn before it.
    for (const glm::vec4 colour : {glm::vec4(0, 0, 1, 1), glm::vec4(1, 1, 0, 1)}) {
        material.color = colour;
        frame();
        const Pixel c = centre();
        EXPECT_NEAR(c.r, int(colour.r * 255), 40) << c;
        EXPECT_NEAR(c.g, int(colour.g * 255), 40) << c;
        EXPECT_NEAR(c.b, int(colour.b * 255), 40) << c;
    }
    int lit = 0;
    for (int x = 0; x < kWidth; ++x)
        for (int y = 0; y < 30; ++y) lit += at(x, y).sum() > 600;
    EXPECT_GT(lit, 20) << "the text's glyphs";
    // Unkept again, and stopped with frames still on their way.
    engine->renderer().keepFrames(false);
    engine->runFrames(3);
    engine.reset();
}

INSTANTIATE_TEST_SUITE_P(Contexts, PresenterTest, ::testing::ValuesIn(kContexts), contextName);

}  // namespace
}  // namespace hb::test
