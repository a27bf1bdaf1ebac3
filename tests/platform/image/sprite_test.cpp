// Sprites from content/sprites/<name>.png: decoded once with their size, and every
// way a picture can fail to load is an error at load that names the asset.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <fstream>

#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Builds scenes against a temporary content folder. A test writes its picture files first and then
// calls buildWithSprite, which loads a scene whose Image names one of them.
class UiSpriteTest : public ::testing::Test {
protected:
    // The folder must be in the options before the engine is constructed from them, which is why
    // the engine is a pointer filled here and not a plain member.
    void SetUp() override {
        std::filesystem::create_directories(content.path() / "sprites" / "icons");
        options.contentDir = content.path();
        engine = std::make_unique<Engine>(options);
    }
    // Writes four bytes a pixel, all zero but for one opaque red pixel; 3 by 2 gives 24 bytes.
    // Both sizes must be at least 1, since bytes 0 and 3 are set unconditionally, and a subfolder
    // in the name must already exist.
    void writePng(const std::string& name, int w, int h) {
        std::vector<unsigned char> rgba(std::size_t(w * h * 4), 0);
        rgba[0] = 255;  // the top-left pixel is red
        rgba[3] = 255;
        const auto file = content.path() / "sprites" / (name + ".png");
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(stbi_write_png(file.c_str(), w, h, 4, rgba.data(), w * 4));
    }
    void writeBytes(const std::string& name, const std::string& bytes) {
        // Binary mode keeps line-ending bytes as given, and the temporary stream closes at the end
        // of the statement, so the file is complete before a build reads it.
        std::ofstream(content.path() / "sprites" / (name + ".png"), std::ios::binary) << bytes;
    }
    // The sprite name is pasted into the JSON unescaped, so it must not contain quotes or
    // backslashes.
    BuildResult buildWithSprite(const std::string& sprite) {
        return engine->sceneLoader().buildText(engine->world(),
                                               R"({"objects": [{"name": "Canvas",
            "components": [{"type": "Canvas"}], "children": [{"name": "Logo", "components": [
              {"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": ")" +
                                                   sprite + R"("}}]}]}]})",
                                               "sprites.json");
    }

    // Declared before the engine and so destroyed after it: the folder outlives whatever the
    // engine still has open.
    test::TempDir content;
    EngineOptions options = test::quietOptions();
    std::unique_ptr<Engine> engine;
};

TEST_F(UiSpriteTest, ASceneNamesASpriteAndGetsItDecodedWithItsSize) {
    writePng("icons/logo", 3, 2);
    const BuildResult r = buildWithSprite("icons/logo");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    Image* image = engine->world().findByPath("Canvas/Logo")->getComponent<Image>();
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->name, "icons/logo");
    EXPECT_EQ(image->sprite->width, 3);
    EXPECT_EQ(image->sprite->height, 2);
    // Width times height times four channels, 24 bytes; checked before the first byte is read.
    ASSERT_EQ(image->sprite->pixels.size(), 3u * 2u * 4u);
    EXPECT_EQ(image->sprite->pixels[0], 255);
    image->SetNativeSize();
    EXPECT_EQ(image->gameObject().getComponent<RectTransform>()->sizeDelta, glm::vec2(3, 2));
    EXPECT_EQ(engine->assets().get<Sprite>("icons/logo"), image->sprite) << "loaded once, shared";
}

TEST_F(UiSpriteTest, APictureThatCannotBeHadIsALoadErrorNamingTheAsset) {
    // The PNG signature followed by plain text, so the file starts like a picture but cannot be
    // decoded as one.
    writeBytes("broken", "\x89PNG\r\n\x1a\n this is not the rest of a picture");
    writeBytes("empty", "");
    struct Case {
        const char* sprite;
        const char* fault;
    };
    const Case cases[] = {
        {"broken", "sprite \"broken\": a broken PNG"},
        {"empty", "sprite \"empty\": no image data"},
        {"missing", "sprite \"missing\": no file"},
        {"../settings", "sprite \"../settings\": not a name inside the sprites folder"},
    };
    // The cases share one engine. The last check of each round, that no Canvas remains, also means
    // the next round starts without leftovers.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        const BuildResult r = buildWithSprite(c.sprite);
        EXPECT_FALSE(r.ok);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_NE(r.errors[0].find(c.fault), std::string::npos) << r.errors[0];
        EXPECT_NE(r.errors[0].find("Canvas/Logo"), std::string::npos) << r.errors[0];
        EXPECT_EQ(engine->world().findByPath("Canvas"), nullptr) << "a faulty build leaves nothing behind";
    }
}

TEST_F(UiSpriteTest, PicturesArrivingAtRunTimeDecodeFromMemory) {
    std::vector<unsigned char> rgba(5 * 4 * 4, 200);
    std::string png;
    // The writer takes a plain function pointer, so the lambda captures nothing and gets the
    // string through the context argument. It appends, so the result is right however many pieces
    // the data comes in.
    ASSERT_TRUE(stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<char*>(data), std::size_t(size));
        },
        &png, 5, 4, 4, rgba.data(), 5 * 4));
    std::string error;
    auto s = decodeSprite("ad-icon", png.data(), png.size(), error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->height, 4);
    EXPECT_FALSE(decodeSprite("junk", "abc", 3, error));
    EXPECT_NE(error.find("sprite \"junk\""), std::string::npos);
}

}  // namespace
}  // namespace hb
