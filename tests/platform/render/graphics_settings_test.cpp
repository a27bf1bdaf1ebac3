// The graphics the game starts with, from settings.json: the quality and reduced
// flashing reach the render settings, and a bad value is an error naming the file and
// the key while the defaults stay. A scare's jolt fades out over its seconds of game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/render/render.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

TEST(GraphicsSettingsTest, TheQualityAndReducedFlashingComeFromTheSettingsAndBadValuesAreNamed) {
    const struct {
        const char* json;
        GraphicsQuality quality;
        bool reduceFlashing;
        const char* error;  // after the file's path
    } cases[] = {
        {R"({"graphics.quality": "Low", "graphics.reduceFlashing": true})", GraphicsQuality::Low, true, nullptr},
        {R"({"graphics.quality": "Medium"})", GraphicsQuality::Medium, false, nullptr},
        {R"({})", GraphicsQuality::High, false, nullptr},
        {R"({"graphics.quality": "Ultra"})", GraphicsQuality::High, false,
         ": graphics.quality: must be \"Low\", \"Medium\" or \"High\""},
        {R"({"graphics.quality": 2})", GraphicsQuality::High, false,
         ": graphics.quality: must be \"Low\", \"Medium\" or \"High\""},
        {R"({"graphics.reduceFlashing": "yes"})", GraphicsQuality::High, false,
         ": graphics.reduceFlashing: must be true or false"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        std::ofstream(dir.path() / "settings.json") << c.json;
        std::ofstream(dir.path() / "build.json") << R"({"scenes": []})";
        EngineOptions o = test::quietOptions();
        o.contentDir = dir.path();
        Engine engine(o);
        const std::vector<std::string> errors = engine.loadContent();
        if (c.error)
            EXPECT_EQ(errors, std::vector<std::string>{(dir.path() / "settings.json").string() + c.error}) << c.json;
        else
            EXPECT_TRUE(errors.empty()) << c.json;
        EXPECT_EQ(engine.render().settings().quality, c.quality) << c.json;
        EXPECT_EQ(engine.render().settings().reduceFlashing, c.reduceFlashing) << c.json;
    }
}

TEST(GraphicsSettingsTest, AJoltFadesOutOverItsGameSeconds) {
    Engine engine(test::quietOptions());
    Render& render = engine.render();
    EXPECT_EQ(render.shockAt(0), 0.0f) << "none asked";
    engine.runFrames(30);
    const double start = engine.world().time().time();
    render.shock(2);
    EXPECT_FLOAT_EQ(render.shockAt(start), 1.0f);
    EXPECT_NEAR(render.shockAt(start + 0.5), 0.75f, 1e-5f);
    EXPECT_EQ(render.shockAt(start + 2), 0.0f) << "over";
    EXPECT_EQ(render.shockAt(start - 1), 0.0f);
}

}  // namespace
}  // namespace hb
