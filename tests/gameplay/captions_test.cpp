// Captions of the story's sounds, through the shipped scenes: off on a fresh install, the
// toggle of the settings panel (the menu's, which the gameplay scene opens too), a line
// per story cue at the bottom of the screen that goes again, and the choice kept.
#include "gameplay/captions.h"

#include <gtest/gtest.h>

#include "gameplay/sounds_manager.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

constexpr const char* kToggle = "SoundsManager/Settings/captionsToggle";
constexpr const char* kBox = "SoundsManager/Captions/CaptionBox";

class CaptionsTest : public GameplayFixture {
protected:
    void loadMenu() {
        ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::MainMenu));
        engine.runFrames(2);
        ASSERT_TRUE(SoundsManager::instance);
        ASSERT_TRUE(Captions::instance);
    }
    Toggle& toggle() { return *object(kToggle).getComponent<Toggle>(); }
    std::string caption() { return active(kBox) ? text(std::string(kBox) + "/CaptionText").text : ""; }
    // Turns captions on as the player does: the settings panel, a click on the toggle.
    void switchOnInSettings() {
        SoundsManager::instance->SettingsPanel();
        engine.runFrames(1);
        ASSERT_TRUE(engine.ui().clickPath(kToggle).clicked);
        SoundsManager::instance->SettingsPanelOk();
    }
};

TEST_F(CaptionsTest, OffOnAFreshInstall_ACueShowsNothing) {
    loadMenu();
    EXPECT_FALSE(toggle().isOn);
    EXPECT_FALSE(engine.prefs().hasKey(keys::Captions));
    SoundsManager::instance->Play_Sound(SoundsLocation::DoorKnocking);
    engine.runFrames(1);
    EXPECT_FALSE(active(kBox));
    EXPECT_EQ(caption(), "");
}

struct CueCase {
    SoundsLocation cue;
    const char* line;
};

TEST_F(CaptionsTest, SwitchedOnEveryStoryCueShowsItsLineAtTheBottomUntilItGoes) {
    loadMenu();
    switchOnInSettings();
    EXPECT_EQ(key(keys::Captions), 1);
    const CueCase cases[] = {
        {SoundsLocation::findCryingBaby, "[A baby is crying somewhere in the house]"},
        // the baby in the player's arms cries there, not somewhere in the house
        {SoundsLocation::BabyCryingSound, "[The baby cries in your arms]"},
        {SoundsLocation::DoorKnocking, "[Someone knocks on a door]"},
        {SoundsLocation::ShookingSound, "[A shrill sting]"},
        {SoundsLocation::LockedDoor, "[The handle rattles. Locked.]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SoundsManager::instance->Play_Sound(c.cue);
        EXPECT_EQ(caption(), c.line);
    }
    // the strip sits at the bottom of the screen
    const std::optional<Rect> r = object(kBox).getComponent<RectTransform>()->worldRect();
    ASSERT_TRUE(r);
    EXPECT_LT(r->y + r->height, engine.ui().screen().height() * 0.35f);

    // a cue without a line leaves the last line up; it goes after its seconds, on real
    // time (slow motion does not stretch it)
    SoundsManager::instance->Play_Sound(SoundsLocation::ButtonSound);
    EXPECT_EQ(caption(), "[The handle rattles. Locked.]");
    engine.time().setTimeScale(0.25f);
    engine.runSeconds(3.0);
    EXPECT_NE(caption(), "");
    engine.runSeconds(0.6);
    EXPECT_EQ(caption(), "");

    // switched off, a caption showing goes at once and no new one comes
    SoundsManager::instance->Play_Sound(SoundsLocation::DoorKnocking);
    EXPECT_NE(caption(), "");
    toggle().setIsOn(false);
    EXPECT_EQ(key(keys::Captions), 0);
    EXPECT_EQ(caption(), "");
    SoundsManager::instance->Play_Sound(SoundsLocation::DoorKnocking);
    EXPECT_EQ(caption(), "");
}

TEST_F(CaptionsTest, TheGameplaySettingsReachTheSameToggleAndCaptionsShowInALevel) {
    engine.prefs().setInt(keys::FirstPlay, 1);
    loadMenu();
    engine.scenes().loadScene(sceneBuild::Gameplay);
    engine.runFrames(2);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Gameplay");
    engine.runSeconds(8);  // the opening of level 0 and its story
    runUntilPlaying();
    mgr().Setting();
    engine.runFrames(1);
    ASSERT_TRUE(engine.ui().clickPath(kToggle).clicked);
    EXPECT_EQ(key(keys::Captions), 1);
    SoundsManager::instance->SettingsPanelOk();
    SoundsManager::instance->Play_Sound(SoundsLocation::ShookingSound);
    EXPECT_EQ(caption(), "[A shrill sting]");

    // Back in the menu, whose own sound manager and captions go at once: the first ones
    // carry on, still switched on.
    Captions* first = Captions::instance.get();
    engine.scenes().loadScene(sceneBuild::MainMenu);
    engine.runSeconds(4);
    ASSERT_EQ(engine.scenes().activeSceneName(), "02_MainMenu");
    EXPECT_EQ(Captions::instance.get(), first);
    EXPECT_EQ(engine.world().findObjectsOfType<Captions>(true).size(), 1u);
    EXPECT_TRUE(toggle().isOn);
    SoundsManager::instance->Play_Sound(SoundsLocation::DoorKnocking);
    EXPECT_EQ(caption(), "[Someone knocks on a door]");
}

TEST(CaptionsSaved, TheChoiceIsRestoredAtTheNextStart) {
    TempDir data;
    test::registerShippedContentTypes();
    for (bool on : {true, false}) {
        {
            Engine first{quietOptions(data.path())};
            ASSERT_TRUE(first.loadContent().empty());
            ASSERT_TRUE(first.scenes().loadFirst(sceneBuild::MainMenu));
            first.runFrames(2);
            first.world().findByPath(kToggle)->getComponent<Toggle>()->setIsOn(on);
        }
        Engine next{quietOptions(data.path())};
        ASSERT_TRUE(next.loadContent().empty());
        EXPECT_EQ(next.prefs().getInt(keys::Captions), on ? 1 : 0);
        ASSERT_TRUE(next.scenes().loadFirst(sceneBuild::MainMenu));
        next.runFrames(2);
        EXPECT_EQ(next.world().findByPath(kToggle)->getComponent<Toggle>()->isOn, on)
            << "the toggle shows the saved choice";
    }
}

}  // namespace
}  // namespace hb::test
