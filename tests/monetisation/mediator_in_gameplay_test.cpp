// The shipped gameplay scene with the real ad mediator on the desktop ad SDK: the
// banner at start, the interstitial and its report on pause, the rewarded video of the
// revive offer.
#include "monetisation/mob_ads_network.h"
#include "platform/services/analytics.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/monetisation/quick_ads.h"

namespace hb::test {
namespace {

class MediatorInGameplayTest : public GameplayFixture {
protected:
    MediatorInGameplayTest() { startQuickAds(engine); }
    int interstitialEvents(const std::string& value) {
        int n = 0;
        for (const auto& e : engine.analytics().events()) {
            auto it = e.parameters.find("Interstitial");
            n += it != e.parameters.end() && it->second == value;
        }
        return n;
    }
    bool overlay(const char* part) {
        GameObject* o = engine.world().findByPath(std::string("AdOverlay/") + part);
        return o && o->activeInHierarchy();
    }
};

TEST_F(MediatorInGameplayTest, BannerOnStartInterstitialOnPauseAndTheBannerHiddenOnResume) {
    ASSERT_TRUE(MobAdsNetwork::instance->initialized);
    playToTasks(2);
    EXPECT_TRUE(overlay("Banner"));
    mgr().Pause();
    engine.runSeconds(1.1);
    EXPECT_TRUE(overlay("FullScreen")) << "the interstitial one second after the pause";
    EXPECT_EQ(interstitialEvents("Pause"), 1);
    engine.runFrames(1);
    ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    mgr().Resume();
    EXPECT_FALSE(overlay("Banner"));
    EXPECT_EQ(MobAdsNetwork::instance->interstitial->unitId(), "ca-app-pub-3940256099942544/1033173712");
}

TEST_F(MediatorInGameplayTest, TheReviveVideoRewardsThePlayerWhenWatched) {
    playToTasks(2);
    engine.runSeconds(0.5);
    ASSERT_TRUE(MobAdsNetwork::instance->rewardedAd->IsLoaded());
    mgr().WatchVideo();
    EXPECT_TRUE(mgr().PermissionForAd->activeSelf());
    mgr().WatchVideo_yes();
    engine.runSeconds(1.2);  // real time runs while the game is frozen
    EXPECT_FALSE(mgr().PermissionForAd->activeSelf());
    EXPECT_EQ(engine.time().timeScale(), 1) << "RewardSuccessfull ran";
    ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
}

}  // namespace
}  // namespace hb::test
