// The settings panel's graphics rows, through the shipped scenes and clicks: the quality
// button goes low, medium, high and names the quality, the reduce-flashing toggle, both
// reach the render settings at once and are kept for the next start; until the player
// chooses, content/settings.json's graphics stand.
#include <gtest/gtest.h>

#include "gameplay/graphics_settings.h"
#include "gameplay/sounds_manager.h"
#include "platform/render/render.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

// Drives the settings panel in a running engine and compares, after each click, the live render
// settings, the text on the button and the stored preference. The fixture's test opens the panel
// on the main menu scene first, because both paths here name objects that come with that scene.
// The last test builds two engines one after the other on one data directory, so the second can
// learn the first one's choice only from what was stored there.
constexpr const char* kQuality = "SoundsManager/Settings/qualityButton";
constexpr const char* kFlashing = "SoundsManager/Settings/reduceFlashingToggle";

class GraphicsSettingsPanelTest : public GameplayFixture {
protected:
    // A failed ASSERT ends only this function, not the test that called it.
    void openSettings() {
        ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::MainMenu));
        engine.runFrames(2);
        ASSERT_TRUE(SoundsManager::instance);
        SoundsManager::instance->SettingsPanel();
        engine.runFrames(1);
    }
    std::string qualityLabel() { return text(std::string(kQuality) + "/Label").text; }
};

TEST_F(GraphicsSettingsPanelTest, TheQualityButtonStepsThroughTheQualitiesAndTheToggleReducesFlashing) {
    openSettings();
    // Held by reference, so each later read shows what the latest click did without asking the
    // engine again.
    const RenderSettings& rs = engine.render().settings();
    EXPECT_EQ(rs.quality, GraphicsQuality::High) << "settings.json's";
    EXPECT_EQ(qualityLabel(), "Quality: High");
    EXPECT_FALSE(engine.prefs().hasKey(keys::GraphicsQuality)) << "nothing chosen yet";
    const struct {
        GraphicsQuality quality;
        const char* label;
    } steps[] = {{GraphicsQuality::Low, "Quality: Low"},
                 {GraphicsQuality::Medium, "Quality: Medium"},
                 {GraphicsQuality::High, "Quality: High"}};
    // The start is High, so the first click wraps round to Low and the third comes back to High:
    // every step of the cycle is taken once.
    for (const auto& s : steps) {
        ASSERT_TRUE(engine.ui().clickPath(kQuality).clicked);
        engine.runFrames(1);
        EXPECT_EQ(rs.quality, s.quality) << s.label;
        EXPECT_EQ(qualityLabel(), s.label);
        EXPECT_EQ(key(keys::GraphicsQuality), int(s.quality));
    }
    EXPECT_FALSE(rs.reduceFlashing);
    EXPECT_FALSE(object(kFlashing).getComponent<Toggle>()->isOn);
    ASSERT_TRUE(engine.ui().clickPath(kFlashing).clicked);
    // No frame runs between the click and these checks, so the toggle must apply and store its
    // value within the click itself.
    EXPECT_TRUE(rs.reduceFlashing);
    EXPECT_EQ(key(keys::ReduceFlashing), 1);
    ASSERT_TRUE(engine.ui().clickPath(kFlashing).clicked);
    EXPECT_FALSE(rs.reduceFlashing);
    EXPECT_EQ(key(keys::ReduceFlashing), 0);
}

TEST(GraphicsSettingsSaved, TheChoiceIsRestoredAtTheNextStart) {
    // Declared before both engines, so the directory outlives them.
    TempDir data;
    test::registerShippedContentTypes();
    {
        // The block destroys this engine before the next one is built on the same directory.
        Engine first{quietOptions(data.path())};
        ASSERT_TRUE(first.loadContent().empty());
        ASSERT_TRUE(first.scenes().loadFirst(sceneBuild::MainMenu));
        first.runFrames(2);
        SoundsManager::instance->SettingsPanel();
        first.runFrames(1);
        ASSERT_TRUE(first.world().findByPath(kQuality)->getComponent<Button>()->click());
        first.world().findByPath(kFlashing)->getComponent<Toggle>()->setIsOn(true);
        EXPECT_EQ(first.render().settings().quality, GraphicsQuality::Low);
    }
    Engine next{quietOptions(data.path())};
    ASSERT_TRUE(next.loadContent().empty());
    EXPECT_EQ(next.render().settings().quality, GraphicsQuality::High) << "settings.json's, until the panel wakes";
    ASSERT_TRUE(next.scenes().loadFirst(sceneBuild::MainMenu));
    // Nobody opens the panel in this engine: loading the scene and running two frames must be
    // enough to apply the saved values.
    next.runFrames(2);
    EXPECT_EQ(next.render().settings().quality, GraphicsQuality::Low);
    EXPECT_TRUE(next.render().settings().reduceFlashing);
    EXPECT_TRUE(next.world().findByPath(kFlashing)->getComponent<Toggle>()->isOn)
        << "the toggle shows the saved choice";
    EXPECT_EQ(next.world().findByPath(std::string(kQuality) + "/Label")->getComponent<Text>()->text, "Quality: Low");
}

}  // namespace
}  // namespace hb::test
