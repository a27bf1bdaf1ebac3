// The revive offer of the shipped gameplay scene: the rotten floorboards open the revive
// panel instead of failing, a rewarded video watched to the end (the desktop ad SDK)
// revives the player for real, and nothing fails the level after a reward.
#include "staging/revive_danger.h"

#include <gtest/gtest.h>

#include "interaction/interaction_manager.h"
#include "monetisation/mob_ads_network.h"
#include "platform/player/first_person_controller.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/monetisation/quick_ads.h"

namespace hb::test {
namespace {

class ReviveDangerTest : public GameplayFixture {
protected:
    ReviveDangerTest() { startQuickAds(engine); }

    FirstPersonController& controls() { return *object("Player").getComponent<FirstPersonController>(); }
    Component& interaction() { return *object("Player").getComponentInChildren<VeskInteractionManagerScript>(true); }
    glm::vec3 danger() { return object("RottenFloorboards").transform().position(); }

    // The player steps onto the boards; the revive panel shows a second later.
    void stepOnTheBoards() {
        object("Player").transform().setPosition(danger() + glm::vec3(0, 0.1f, 0));
        engine.runFrames(2);
        EXPECT_FALSE(controls().movementEnabled) << "the fall takes the controls";
        EXPECT_FALSE(controls().mouseLookEnabled);
        EXPECT_FALSE(interaction().enabled()) << "the interact key and clicks on the panel reach nothing in the room";
        EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying) << "an offer, not a fail";
        engine.runSeconds(1.1);
        ASSERT_TRUE(active("Dialogs/RevivePanel"));
        EXPECT_FALSE(active("HUD"));
    }
    // Watch video: the permission pop-up asks; the game stands still meanwhile.
    void askForTheVideo() {
        ASSERT_TRUE(MobAdsNetwork::instance->rewardedAd->IsLoaded());
        ASSERT_TRUE(press("Dialogs/RevivePanel/WatchVideoButton"));
        ASSERT_TRUE(active("PermissionForAd"));
        EXPECT_EQ(engine.time().timeScale(), 0);
    }
    // ... and yes: the desktop SDK shows the rewarded ad.
    void startTheVideo() {
        askForTheVideo();
        ASSERT_TRUE(press("PermissionForAd/Dialog/Box/Yes"));
        EXPECT_TRUE(adShowing());
    }
    bool adShowing() {
        GameObject* o = engine.world().findByPath("AdOverlay/FullScreen");
        return o && o->activeInHierarchy();
    }
};

TEST_F(ReviveDangerTest, AVideoWatchedToTheEndRevivesThePlayerAndTheLevelGoesOn) {
    playToTasks(2);
    engine.runSeconds(0.5);
    stepOnTheBoards();
    engine.runSeconds(5);  // the count is at about 5
    startTheVideo();
    engine.runSeconds(1.2);  // the video plays to its end on real time; the reward comes

    EXPECT_TRUE(mgr().Revived) << "the countdown stands still";
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
    EXPECT_TRUE(active("YouAreRewarded"));
    EXPECT_FALSE(active("PermissionForAd"));
    EXPECT_TRUE(active("HUD"));
    EXPECT_TRUE(controls().movementEnabled);
    EXPECT_TRUE(controls().mouseLookEnabled);
    EXPECT_TRUE(interaction().enabled());
    EXPECT_EQ(engine.time().timeScale(), 1);
    const glm::vec3 safe = object("RottenFloorboardsSafePoint").transform().position();
    const glm::vec3 at = object("Player").transform().position();
    EXPECT_NEAR(at.x, safe.x, 0.05f);
    EXPECT_NEAR(at.z, safe.z, 0.05f);

    // Long after the countdown would have run out, the level still plays.
    ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    ASSERT_TRUE(press("YouAreRewarded/Dialog/Box/Ok"));
    EXPECT_FALSE(active("YouAreRewarded"));
    engine.runSeconds(15);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    EXPECT_FALSE(active("Dialogs/LevelFailedPanel"));

    // The offer of the scene is spent: the boards fail the level the next time.
    object("Player").transform().setPosition(danger() + glm::vec3(0, 0.1f, 0));
    engine.runFrames(2);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GameOver);
    engine.runSeconds(1.1);
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
}

// Declined, or the video closed before its end: no reward, and the countdown fails the
// level when it runs out.
enum class NoReward { Declined, ClosedEarly };

class ReviveWithoutRewardTest : public ReviveDangerTest, public ::testing::WithParamInterface<NoReward> {};

TEST_P(ReviveWithoutRewardTest, TheCountdownFailsTheLevel) {
    playToTasks(2);
    engine.runSeconds(0.5);
    stepOnTheBoards();
    if (GetParam() == NoReward::Declined) {
        askForTheVideo();
    } else {
        startTheVideo();
        engine.runSeconds(0.4);
        ASSERT_TRUE(adShowing());
        ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
        engine.runSeconds(1.2);
        EXPECT_FALSE(active("YouAreRewarded")) << "closed early earns nothing";
    }
    ASSERT_TRUE(press("PermissionForAd/Dialog/Box/No"));
    EXPECT_EQ(engine.time().timeScale(), 1);
    EXPECT_FALSE(mgr().Revived);
    engine.runSeconds(9);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying) << "the count is still running";
    engine.runSeconds(1.5);
    EXPECT_EQ(mgr().gameStatus, GameStatus::GameOver);
    EXPECT_FALSE(active("Dialogs/RevivePanel"));
    EXPECT_TRUE(active("Dialogs/LevelFailedPanel"));
    EXPECT_FALSE(controls().movementEnabled) << "a failed player stays down";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReviveWithoutRewardTest, ::testing::Values(NoReward::Declined, NoReward::ClosedEarly),
                         [](const auto& info) {
                             return info.param == NoReward::Declined ? "Declined" : "ClosedEarly";
                         });

TEST(ReviveDangerData, TheSafePointMustBeSet) {
    registerGameplayTypes();
    registerInteractionTypes();
    registerStagingTypes();
    Engine engine{quietOptions()};
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [{"name": "Boards",
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}, {"type": "ReviveDanger"}]}]})",
                                                         "boards.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("boards.json"), std::string::npos);
    EXPECT_NE(r.errors[0].find("Boards"), std::string::npos);
    EXPECT_NE(r.errors[0].find("SafePoint"), std::string::npos);
}

}  // namespace
}  // namespace hb::test
