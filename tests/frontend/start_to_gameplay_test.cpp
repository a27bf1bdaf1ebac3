// End to end, headless, by clicks through the UI's hit testing: a fresh data folder goes
// splash → main menu → accept the policy → answer consent → play → the gameplay scene.
#include <nlohmann/json.hpp>

#include "gameplay/game_manager.h"
#include "platform/services/analytics.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

class StartToGameplayTest : public FrontendFixture {};

TEST_F(StartToGameplayTest, FreshInstallReachesLevelZeroByClicks) {
    startAt(sceneBuild::Splash);
    engine.runSeconds(2.9);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), sceneBuild::Splash);
    engine.runSeconds(0.3);
    ASSERT_EQ(engine.scenes().activeSceneName(), sceneBuild::MainMenuName);
    engine.runFrames(2);

    click(menu::PolicyAccept);
    click(menu::ConsentAccept);
    click(menu::Play);
    EXPECT_TRUE(active("Loading/LoadingPanel"));
    engine.runSeconds(5.9);
    EXPECT_EQ(engine.scenes().activeSceneName(), sceneBuild::MainMenuName);  // 2 + 4 s behind the panel
    engine.runSeconds(0.2);
    ASSERT_EQ(engine.scenes().activeSceneName(), sceneBuild::GameplayName);
    engine.runFrames(2);
    gameManager* mgr = engine.world().findObjectOfType<gameManager>(true);
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->LevelNumber, 0);

    engine.analytics().flush();
    const nlohmann::json saved = nlohmann::json::parse(savedFile());
    const std::map<std::string, int> expected = {
        {keys::FirstTime, 1},  // the settings defaults, written once
        {keys::Music, 1},
        {keys::Sound, 1},
        {keys::Vibration, 1},
        {keys::Privacy, 1},                    // the policy accepted
        {keys::ConsentSet, 1},                 // personalised ads accepted
        {keys::PlayParticleOnlyFirstTime, 1},  // the bats were showing when play was pressed
        {keys::FirstPlay, 1},                  // the first entry into gameplay
        {keys::Level_Number, 0},
        {keys::Level_Completed, 1},
    };
    EXPECT_EQ((saved["ints"].get<std::map<std::string, int>>()), expected);
    EXPECT_TRUE(saved["floats"].empty());

    const auto& events = engine.analytics().events();
    ASSERT_GE(events.size(), 1u);
    EXPECT_EQ(events[0].name, "MainMenu");
    EXPECT_EQ(events[0].parameters, (std::map<std::string, std::string>{{"PlayButtonClicked", "None"}}));
    std::vector<std::string> rest;
    for (std::size_t i = 1; i < events.size(); ++i) {
        ASSERT_EQ(events[i].parameters.size(), 1u);
        rest.push_back(events[i].name + " " + events[i].parameters.begin()->first + "=" +
                       events[i].parameters.begin()->second);
    }
    EXPECT_EQ(rest, (std::vector<std::string>{"GamePlay GamePlayStartWithLevel==0"}));
}

}  // namespace
}  // namespace hb::test
