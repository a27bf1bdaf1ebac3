// "DisableAds" in the shipped gameplay scene with the real ad mediator on the desktop ad
// SDK: set to 1 it keeps the banner, the pause interstitial (and its event) and the
// loading screen's interstitial away; at 0 each of them comes. Rewarded videos stay.
#include "gameplay/loading.h"
#include "monetisation/mob_ads_network.h"
#include "platform/services/analytics.h"
#include "tests/gameplay/gameplay_fixture.h"
#include "tests/monetisation/quick_ads.h"

namespace hb::test {
namespace {

class DisableAdsTest : public GameplayFixture, public ::testing::WithParamInterface<int> {
protected:
    DisableAdsTest() {
        engine.prefs().setInt(keys::DisableAds, GetParam());
        startQuickAds(engine);  // the banner of the initialisation loads meanwhile
    }
    bool overlay(const char* part) {
        GameObject* o = engine.world().findByPath(std::string("AdOverlay/") + part);
        return o && o->activeInHierarchy();
    }
    int interstitialEvents() {
        int n = 0;
        for (const auto& e : engine.analytics().events()) n += e.parameters.count("Interstitial");
        return n;
    }
    bool adsOn() const { return GetParam() == 0; }
};

TEST_P(DisableAdsTest, TheBannerAtTheStartOfPlay) {
    playToTasks(2);
    engine.runSeconds(0.5);
    EXPECT_EQ(overlay("Banner"), adsOn());
    ASSERT_NE(MobAdsNetwork::instance->bannerView, nullptr) << "loaded at initialisation";
    EXPECT_EQ(MobAdsNetwork::instance->bannerView->visible(), adsOn());
}

TEST_P(DisableAdsTest, TheInterstitialAndItsEventOnPause) {
    playToTasks(2);
    engine.runSeconds(0.5);
    ASSERT_TRUE(MobAdsNetwork::instance->interstitial && MobAdsNetwork::instance->interstitial->IsLoaded());
    ASSERT_TRUE(press("HUD/SafeArea/PauseButton"));
    engine.runSeconds(1.1);
    EXPECT_EQ(mgr().gameStatus, GameStatus::Pause);
    EXPECT_EQ(overlay("FullScreen"), adsOn());
    EXPECT_EQ(interstitialEvents(), adsOn() ? 1 : 0);
}

TEST_P(DisableAdsTest, TheInterstitialBehindTheLoadingScreenWhichLoadsEitherWay) {
    playToTasks(2);
    engine.runSeconds(0.5);
    ASSERT_TRUE(MobAdsNetwork::instance->interstitial && MobAdsNetwork::instance->interstitial->IsLoaded());
    ASSERT_TRUE(press("HUD/SafeArea/PauseButton"));
    if (adsOn()) {  // the pause's own interstitial, closed
        engine.runSeconds(1.1);
        ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
        engine.runSeconds(0.3);  // the next one loads
    }
    ASSERT_TRUE(press("Dialogs/PausePanel/MenuButton"));
    engine.runSeconds(1.9);
    EXPECT_FALSE(overlay("FullScreen")) << "not before two seconds";
    engine.runSeconds(0.2);
    EXPECT_EQ(overlay("FullScreen"), adsOn());
    engine.runSeconds(3);
    EXPECT_EQ(engine.scenes().activeSceneName(), "02_MainMenu") << "2 + 3 s after the click, ad or not";
}

TEST_P(DisableAdsTest, TheReviveVideoIsNoInterstitial) {
    playToTasks(2);
    engine.runSeconds(0.5);
    mgr().WatchVideo();
    EXPECT_TRUE(mgr().PermissionForAd->activeSelf()) << "a video is ready whatever DisableAds says";
}

INSTANTIATE_TEST_SUITE_P(DisableAds, DisableAdsTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param ? "Set" : "Unset"; });

}  // namespace
}  // namespace hb::test
