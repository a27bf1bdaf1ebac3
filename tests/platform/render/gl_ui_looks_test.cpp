// The OpenGL renderer's designed UI on both context kinds, read back pixel by pixel: a
// sliced picture keeps its frame's width at any size, a disabled button shows its
// designed picture as it is (not tinted), and a text in a font of its own draws in it,
// falling back to the renderer's font (logged) when FreeType cannot read the file.
#include <fstream>

#include "platform/ui/elements.h"
#include "tests/platform/render/render_test_support.h"

// (leak checks are off for this program: see gl_renderer_test.cpp)
namespace hb::test {
namespace {

// A w x h sprite: a frame `b` pixels wide of `edge`, the rest `fill` (RGBA bytes).
std::shared_ptr<Sprite> framedSprite(const char* name, int w, int h, int b, glm::u8vec4 edge, glm::u8vec4 fill) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool onFrame = x < b || y < b || x >= w - b || y >= h - b;
            const glm::u8vec4 c = onFrame ? edge : fill;
            s->pixels.insert(s->pixels.end(), {c.r, c.g, c.b, c.a});
        }
    return s;
}

const char* const kCanvas = R"({"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera",
      "fields": {"backgroundColor": [0, 0, 0, 1]}}]},
     {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas",
      "fields": {"scaleWithScreenSize": false}}], "children": [)";

using UiLooksTest = RenderTest;

TEST_P(UiLooksTest, ASlicedPictureKeepsItsFrameWidthAtAnySize) {
    // A 32 x 32 picture with a red frame 8 px wide round a blue middle, drawn sliced and
    // plain side by side, each 60 x 40 pixels: x 10..70 and 90..150, y 40..80.
    engine->assets().add("frame", framedSprite("frame", 32, 32, 8, {255, 0, 0, 255}, {0, 0, 255, 255}));
    build(std::string(R"({"objects": [)") + kCanvas + R"(
        {"name": "Sliced", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [60, 40],
          "anchoredPosition": [-40, 0]}}, {"type": "Image", "fields": {"sprite": "frame", "type": "Sliced",
          "border": [8, 8, 8, 8]}}]},
        {"name": "Plain", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [60, 40],
          "anchoredPosition": [40, 0]}}, {"type": "Image", "fields": {"sprite": "frame"}}]}]}]})");
    frame();
    auto red = [&](int x, int y) { return at(x, y).r > 200 && at(x, y).b < 60; };
    auto blue = [&](int x, int y) { return at(x, y).b > 200 && at(x, y).r < 60; };
    // sliced: eight pixels of frame on every side, then the middle
    for (const auto& [x, y] : {std::pair{11, 60}, {15, 60}, {64, 60}, {68, 60}, {40, 42}, {40, 78}})
        EXPECT_TRUE(red(x, y)) << x << ", " << y << ": " << at(x, y);
    for (const auto& [x, y] : {std::pair{22, 60}, {40, 60}, {57, 60}, {40, 51}, {40, 69}})
        EXPECT_TRUE(blue(x, y)) << x << ", " << y << ": " << at(x, y);
    // plain: the frame stretched with the picture, 60 / 32 * 8 = 15 px wide, so 12 px in
    // is still frame where the sliced one shows its middle
    EXPECT_TRUE(red(102, 60)) << at(102, 60);
    EXPECT_TRUE(blue(120, 60)) << at(120, 60);
}

TEST_P(UiLooksTest, ADisabledButtonShowsItsDesignedPictureUntinted) {
    engine->assets().add("plain", framedSprite("plain", 4, 4, 0, {0, 0, 0, 255}, {255, 0, 0, 255}));
    engine->assets().add("off", framedSprite("off", 4, 4, 0, {0, 0, 0, 255}, {0, 255, 0, 255}));
    build(std::string(R"({"objects": [)") + kCanvas + R"(
        {"name": "Designed", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [40, 40],
          "anchoredPosition": [-40, 0]}}, {"type": "Image", "fields": {"sprite": "plain"}},
          {"type": "Button", "fields": {"interactable": false, "spriteState": {"disabledSprite": "off"}}}]},
        {"name": "Tinted", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [40, 40],
          "anchoredPosition": [40, 0]}}, {"type": "Image", "fields": {"sprite": "plain"}},
          {"type": "Button", "fields": {"interactable": false}}]}]}]})");
    frame();
    const Pixel designed = at(40, 60), tinted = at(120, 60);
    EXPECT_GT(designed.g, 240) << designed;
    EXPECT_LT(designed.r, 20) << designed;
    EXPECT_GT(tinted.r, 60) << tinted;
    EXPECT_LT(tinted.r, 200) << tinted << ": without a designed picture, its own darkened";
    // enabled again: its own picture, as it is
    engine->world().find("Canvas/Designed")->getComponent<Button>()->interactable = true;
    frame();
    EXPECT_GT(at(40, 60).r, 240) << at(40, 60);
    EXPECT_LT(at(40, 60).g, 20) << at(40, 60);
}

TEST_P(UiLooksTest, ATextDrawsInItsOwnFontOrElseInTheRenderersOwn) {
    std::string mono, junk = "not a font at all, but long enough to pass a glance";
    {
        std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
        mono.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_FALSE(mono.empty());
    engine->assets().add("mono", std::make_shared<Font>(Font{"mono", mono}));
    // (a font the loader took but FreeType does not: one in an odd format, say)
    engine->assets().add("odd", std::make_shared<Font>(Font{"odd", "OTTO" + junk}));
    auto label = [](const char* font) {
        std::string f = font ? std::string(R"(, "font": ")") + font + "\"" : "";
        return std::string(R"({"objects": [)") + kCanvas + R"({"name": "Label", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [150, 40]}}, {"type": "Text", "fields": {
          "text": "iiiiiiii", "fontSize": 20, "color": [1, 1, 1, 1], "alignment": "MiddleCenter")" +
               f + "}}]}]}]}";
    };
    auto litColumns = [&] {
        int n = 0;
        for (int x = 0; x < kWidth; ++x) {
            bool lit = false;
            for (int y = 0; y < kHeight; ++y) lit = lit || at(x, y).sum() > 200;
            n += lit;
        }
        return n;
    };
    std::vector<int> widths;
    for (const char* font : {static_cast<const char*>(nullptr), "mono", "odd"}) {
        SCOPED_TRACE(font ? font : "the renderer's own");
        engine->world().clear();
        build(label(font));
        frame();
        widths.push_back(litColumns());
    }
    // DejaVu Sans draws "i" narrow and close together; the monospaced face spreads them out
    EXPECT_GT(widths[0], 0);
    EXPECT_GT(widths[1], widths[0] + 20) << "the monospaced font's letters are wider apart";
    EXPECT_EQ(widths[2], widths[0]) << "the odd font falls back to the renderer's own";
    bool logged = false;
    for (const auto& l : engine->log().lines()) logged = logged || l.text.find("\"odd\"") != std::string::npos;
    EXPECT_TRUE(logged) << lastLog();
}

INSTANTIATE_TEST_SUITE_P(Contexts, UiLooksTest, ::testing::ValuesIn(kContexts), contextName);

}  // namespace
}  // namespace hb::test
