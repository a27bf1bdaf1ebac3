// Designed UI pictures: a sliced (nine-slice) image keeps its sprite's frame at its size
// and stretches only the middle, a part-filled bar keeps its frame around the filled
// share; a control's sprite state gives the picture of each look; fonts named by texts
// load from content/fonts and every way one cannot be had is a load error naming it.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/engine.h"
#include "platform/image/sprite.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Only the size is filled in, with no pixels, because cutting an image into quads depends on the
// sprite's width and height alone.
std::shared_ptr<Sprite> spriteOf(const char* name, int w, int h) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->width = w;
    s->height = h;
    return s;
}

TEST(SlicedImage, KeepsItsFrameAtItsSizeAndStretchesTheMiddle) {
    // A 40 x 20 sprite with a frame of 10 px left and right, 5 px bottom and top.
    const auto frame = spriteOf("frame", 40, 20);
    // `middle` is compared only in the cases that expect nine quads; the others leave it empty.
    struct Case {
        const char* what;
        Rect rect;
        float scale, borderScale, fill;
        int quads;
        // the middle piece's rectangle (the fifth of nine), or of the only one
        Rect middle;
    };
    // A side of the frame is drawn border x scale x borderScale pixels thick. At scale 2 the 10 px
    // side becomes 20, leaving 200 - 2 x 20 = 160 for the middle; a borderScale of 0.5 brings it
    // back to 10 and the middle to 180. A quarter of a 200 px bar is 50 px wide, and 50 - 2 x 10 =
    // 30 is left between the sides.
    const Case cases[] = {
        {"wide: the frame at its size, the middle stretched", {100, 50, 200, 60}, 1, 1, 1, 9, {110, 55, 180, 50}},
        {"drawn at two pixels a unit: the frame twice as wide", {100, 50, 200, 60}, 2, 1, 1, 9, {120, 60, 160, 40}},
        {"a sprite drawn at twice the size: borderScale halves it",
         {100, 50, 200, 60},
         2,
         0.5f,
         1,
         9,
         {110, 55, 180, 50}},
        {"narrower than its frame: the two sides share the width", {0, 0, 10, 60}, 1, 1, 1, 6, {}},
        {"a bar filled to a quarter: the frame around the quarter", {0, 0, 200, 60}, 1, 1, 0.25f, 9, {10, 5, 30, 50}},
        {"nothing filled: nothing drawn", {0, 0, 200, 60}, 1, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image image;
        image.type = ImageType::Sliced;
        image.border = {10, 5, 10, 5};
        image.borderScale = c.borderScale;
        image.fillAmount = c.fill;
        std::array<ImageQuad, 9> q;
        const int n = image.quads(c.rect, c.scale, frame.get(), q);
        // The checks below index `q` by this count, so a wrong count ends the test here. Only the
        // first n entries belong to this image.
        ASSERT_EQ(n, c.quads);
        if (n == 9) {
            // Pieces run left to right, row by row from the bottom, which puts the centre at index
            // 4.
            EXPECT_EQ(q[4].rect, c.middle);
            // the middle shows the sprite's middle: u 10/40 .. 30/40, v 5/20 .. 15/20
            EXPECT_FLOAT_EQ(q[4].uv0.x, 0.25f);
            EXPECT_FLOAT_EQ(q[4].uv1.x, 0.75f);
            EXPECT_FLOAT_EQ(q[4].uv0.y, 0.25f);
            EXPECT_FLOAT_EQ(q[4].uv1.y, 0.75f);
            // the bottom-left corner shows the sprite's bottom-left corner (v runs from the top)
            EXPECT_FLOAT_EQ(q[0].uv0.x, 0);
            EXPECT_FLOAT_EQ(q[0].uv1.y, 1);
            EXPECT_FLOAT_EQ(q[0].uv0.y, 0.75f);
        }
        // The two 10 px sides need 20 px but have 10, so each is halved to 5. The middle column
        // then has no width and is left out, giving two columns by three rows.
        if (n == 6) {
            // no middle column: two sides of 5 px, the frame's rows kept
            EXPECT_FLOAT_EQ(q[0].rect.width, 5);
            EXPECT_FLOAT_EQ(q[1].rect.x, 5);
            EXPECT_FLOAT_EQ(q[0].rect.height, 5);
        }
        // A gap would make the sum too small and an overlap too large. For the quarter-filled bar
        // it must be 200 x 0.25 x 60 = 3000.
        float area = 0;
        for (int i = 0; i < n; ++i) area += q[std::size_t(i)].rect.width * q[std::size_t(i)].rect.height;
        EXPECT_FLOAT_EQ(area, c.rect.width * c.fill * c.rect.height) << "the pieces cover the drawn share, once";
    }
}

TEST(SlicedImage, ASimpleOneOrOneWithoutASpriteIsOnePiece) {
    Image image;
    std::array<ImageQuad, 9> q;
    image.fillAmount = 0.5f;
    ASSERT_EQ(image.quads({0, 0, 100, 10}, 1, nullptr, q), 1);
    EXPECT_EQ(q[0].rect, (Rect{0, 0, 50, 10}));
    // A simple image is cropped at the filled share, whereas the sliced bar above fits its whole
    // frame around that share and its middle keeps u from 0.25 to 0.75.
    EXPECT_FLOAT_EQ(q[0].uv1.x, 0.5f) << "a simple bar shows the filled share of its picture";
    image.type = ImageType::Sliced;
    image.border = {400, 400, 400, 400};  // more than the sprite holds: clamped to it
    const auto small = spriteOf("small", 8, 8);
    image.fillAmount = 1;
    // The number of pieces is left open, since it depends on how the clamped border divides 8 px.
    // What must hold is that something is drawn and that it covers 100 x 10 = 1000.
    const int n = image.quads({0, 0, 100, 10}, 1, small.get(), q);
    ASSERT_GT(n, 0);
    float area = 0;
    for (int i = 0; i < n; ++i) area += q[std::size_t(i)].rect.width * q[std::size_t(i)].rect.height;
    EXPECT_FLOAT_EQ(area, 1000);
    EXPECT_EQ(image.quads({0, 0, 100, 10}, 1, nullptr, q), 1) << "sliced without a picture: one plain piece";
}

// A null result means that the look has no picture and the control keeps its tint. The fallback of
// Focused to the highlighted picture is checked before selectedSprite is set, as afterwards its
// own picture wins; Disabled has no such fallback.
TEST(SpriteState, EachLookShowsItsPictureAndALookWithoutOneKeepsTheTint) {
    Button button;
    button.spriteState.highlightedSprite = spriteOf("hover", 1, 1);
    button.spriteState.pressedSprite = spriteOf("pressed", 1, 1);
    EXPECT_EQ(lookSprite(button, ControlLook::Normal), nullptr);
    EXPECT_EQ(lookSprite(button, ControlLook::Highlighted)->name, "hover");
    EXPECT_EQ(lookSprite(button, ControlLook::Pressed)->name, "pressed");
    EXPECT_EQ(lookSprite(button, ControlLook::Focused)->name, "hover") << "focused without its own: hovered";
    EXPECT_EQ(lookSprite(button, ControlLook::Disabled), nullptr) << "tinted";
    button.spriteState.selectedSprite = spriteOf("selected", 1, 1);
    button.spriteState.disabledSprite = spriteOf("off", 1, 1);
    EXPECT_EQ(lookSprite(button, ControlLook::Focused)->name, "selected");
    EXPECT_EQ(lookSprite(button, ControlLook::Disabled)->name, "off");
}

// Gives the engine a content folder of its own, holding one real font and two entries that only
// look like fonts by their extension. The folder is filled before the engine is built on it.
class UiFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(content.path() / "fonts");
        // Needs DejaVu Sans installed at this path; copy_file throws if it is absent, which fails
        // the test. The new file name shows that a font is known by its file's name without the
        // extension, not by the name stored inside it.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   content.path() / "fonts" / "serif.ttf");
        std::ofstream(content.path() / "fonts" / "notes.otf") << "these are the babysitter's notes, not a font";
        std::filesystem::create_directories(content.path() / "fonts" / "folder.ttf");
        options.contentDir = content.path();
        engine = std::make_unique<Engine>(options);
    }
    // The name is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
    // The result is returned with its errors, unlike test::buildScene, which would fail the test
    // on the faults expected here.
    BuildResult buildWithFont(const std::string& font) {
        return engine->sceneLoader().buildText(engine->world(),
                                               R"({"objects": [{"name": "Canvas",
            "components": [{"type": "Canvas"}], "children": [{"name": "Caption", "components": [
              {"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Hush", "font": ")" +
                                                   font + R"("}}]}]}]})",
                                               "fonts.json");
    }
    // Declared before the engine so that it is destroyed after it: the folder outlives the engine
    // using it.
    test::TempDir content;
    EngineOptions options = test::quietOptions();
    std::unique_ptr<Engine> engine;
};

TEST_F(UiFontTest, ATextNamesAFontAndGetsItReadOnceAndShared) {
    const BuildResult r = buildWithFont("serif");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    Text* text = engine->world().findByPath("Canvas/Caption")->getComponent<Text>();
    ASSERT_TRUE(text->font);
    EXPECT_EQ(text->font->name, "serif");
    // The font keeps the whole file in memory, byte for byte in length.
    EXPECT_EQ(text->font->bytes.size(), std::filesystem::file_size(content.path() / "fonts" / "serif.ttf"));
    // Compares the pointers, not the contents: a second copy of the same font would fail.
    EXPECT_EQ(engine->assets().get<Font>("serif"), text->font) << "read once, shared";
}

TEST_F(UiFontTest, AFontThatCannotBeHadIsALoadErrorNamingItAndTheText) {
    struct Case {
        const char* font;
        const char* fault;
        const char* why;
    };
    // The reason is matched apart from the prefix, so whatever stands between them is free to
    // change. The last name leads back to the real serif.ttf, yet it is refused for leaving the
    // folder by its spelling, not because no file is there.
    const Case cases[] = {
        {"notes", "font \"notes\": ", "is not an OpenType or TrueType font"},
        {"missing", "font \"missing\": ", "No such file"},
        {"folder", "font \"folder\": ", "it is a folder"},
        {"../fonts/serif", "font \"../fonts/serif\": not a name inside the fonts folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        const BuildResult r = buildWithFont(c.font);
        EXPECT_FALSE(r.ok);
        // Exactly one error is expected for each font, and it must also give the path of the
        // text's object so that the scene's author can find it.
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].find(c.fault), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find(c.why), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find("Canvas/Caption"), std::string::npos) << r.errors[0];
    }
}

}  // namespace
}  // namespace hb
