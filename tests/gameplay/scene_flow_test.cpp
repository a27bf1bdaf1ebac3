// The shipped scenes together: the sound manager of the main menu carries its music and
// settings into the gameplay scene.
#include <gtest/gtest.h>

#include "gameplay/sounds_manager.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class SceneFlowTest : public GameplayFixture {
protected:
    AudioSource& music(const char* id) {
        return *object(std::string("SoundsManager/") + id).getComponent<AudioSource>();
    }
};

TEST_F(SceneFlowTest, MusicAndSettingsFollowThePlayerFromTheMenuIntoALevel) {
    // FirstTime and Music stay unset here, so the values of 1 checked below come from the
    // manager's start, not from the test.
    engine.prefs().setInt(keys::FirstPlay, 1);
    engine.prefs().setInt(keys::Level_Number, 2);
    engine.prefs().setInt(keys::Level_Completed, 3);
    ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::MainMenu));
    engine.runFrames(2);
    ASSERT_TRUE(SoundsManager::instance);
    EXPECT_EQ(key(keys::FirstTime), 1);  // the fresh-install defaults
    EXPECT_EQ(key(keys::Music), 1);
    EXPECT_TRUE(music("menuMusic").isPlaying());

    engine.scenes().loadScene(sceneBuild::Gameplay);
    engine.runFrames(2);
    ASSERT_EQ(engine.scenes().activeSceneName(), "Gameplay");
    EXPECT_FALSE(music("menuMusic").isPlaying());
    EXPECT_TRUE(music("gameMusic").isPlaying());

    engine.runSeconds(3.2);
    mgr().Setting();
    EXPECT_TRUE(active("SoundsManager/Settings"));
    object("SoundsManager/Settings/musicToggle").getComponent<Toggle>()->setIsOn(false);
    EXPECT_EQ(key(keys::Music), 0);
    EXPECT_FALSE(music("gameMusic").isPlaying());
    // The slider's value reaches the mixer parameter unscaled: -20 goes in and -20 is read back.
    object("SoundsManager/Settings/soundsSlider").getComponent<Slider>()->setValue(-20);
    float db = 0;
    ASSERT_TRUE(SoundsManager::instance->Audio_Mixer->getFloat("BG_Sound", db));
    EXPECT_FLOAT_EQ(db, -20);
}

}  // namespace
}  // namespace hb::test
