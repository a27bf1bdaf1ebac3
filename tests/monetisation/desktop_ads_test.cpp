// The ad mediator on the desktop ad SDK, as a player sees it: load latency and fill
// from the settings, the banner strip, an interstitial whose close button comes late,
// and a rewarded video that rewards only when watched to the end.
#include <gtest/gtest.h>

#include "gameplay/gameplay_types.h"
#include "monetisation/mob_ads_network.h"
#include "monetisation/monetisation_types.h"
#include "platform/ads/desktop_ad_sdk.h"
#include "platform/data/settings.h"
#include "platform/ui/elements.h"
#include "platform/window/screen.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Builds a scene holding one MobAdsNetwork and drives it by simulated time, checking the result
// through the AdOverlay objects, the log and callback counters. A test calls start() with its own
// ads.* settings, which must be in place before initialisation, then advances the engine past the
// latencies it chose. The mediator is reached through its static instance, so nothing may call
// ads() before start() has built the scene. Overlay clicks go through the engine's UI, so a
// refused click is visible as a result.
class DesktopAdsTest : public ::testing::Test {
protected:
    DesktopAdsTest() {
        registerGameplayTypes();
        registerMonetisationTypes();
        EngineOptions o = quietOptions();
        // Loading needs a connection: the last test drops it and gets "Network error". The other
        // loads here would fail the same way without this.
        o.reachability = Reachability::ReachableViaLocalAreaNetwork;
        engine = std::make_unique<Engine>(o);
    }
    void start(std::initializer_list<std::pair<const char*, nlohmann::json>> settings = {}) {
        for (const auto& [k, v] : settings) engine->settings().set(k, v);
        buildScene(*engine, R"({"objects": [{"name": "Ads", "components": [{"type": "MobAdsNetwork", "fields": {
            "PackageName": "com.hushabye.game", "InterstitialIds": ["int-a", "int-b"]}}]}]})");
        // The component gets one frame in the scene before it is told to initialise; the latencies
        // that tests measure count from the call below.
        engine->runFrames(1);
        MobAdsNetwork::instance->InitializeAds();
    }
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    GameObject* at(const char* path) { return engine->world().findByPath(path); }
    // A missing object counts as inactive, so a false result doesn't prove that the overlay part
    // was ever created.
    bool active(const char* path) {
        GameObject* o = at(path);
        return o && o->activeInHierarchy();
    }
    std::unique_ptr<Engine> engine;
};

TEST_F(DesktopAdsTest, AdsLoadAfterTheLatencyAndTheBannerIsAStripAtTheTop) {
    start({{"ads.initLatency", 0.5}, {"ads.loadLatency", 1.0}});
    engine->runSeconds(0.4);
    EXPECT_FALSE(ads().initialized);
    engine->runSeconds(0.2);
    ASSERT_TRUE(ads().initialized);
    // Initialisation ends at about 0.5 s and a load takes 1 s more, so ads are due near 1.5 s.
    // This check falls at 1.3 s and the next at 1.7 s.
    engine->runSeconds(0.7);
    EXPECT_FALSE(ads().interstitial->IsLoaded());
    engine->runSeconds(0.4);
    EXPECT_TRUE(ads().interstitial->IsLoaded());
    EXPECT_TRUE(ads().rewardedAd->IsLoaded());
    EXPECT_TRUE(active("AdOverlay/Banner"));
    auto rect = at("AdOverlay/Banner")->getComponent<RectTransform>()->worldRect();
    ASSERT_TRUE(rect.has_value());
    // Screen coordinates grow upwards, so the strip's upper edge equals the screen height.
    EXPECT_FLOAT_EQ(rect->max().y, float(engine->screen().height())) << "the strip sits at the top";
    ads().HideBanner();
    EXPECT_FALSE(active("AdOverlay/Banner"));
}

TEST_F(DesktopAdsTest, AnInterstitialCanBeClosedOnlyAfterItsDelay) {
    start({{"ads.initLatency", 0}, {"ads.loadLatency", 0.1}, {"ads.interstitialCloseDelay", 3}});
    engine->runSeconds(0.5);
    ads().ShowInterstitial();
    engine->runFrames(1);
    EXPECT_TRUE(active("AdOverlay/FullScreen"));
    EXPECT_FALSE(engine->ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    engine->runSeconds(3);
    ASSERT_TRUE(engine->ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    EXPECT_FALSE(active("AdOverlay/FullScreen"));
    EXPECT_TRUE(engine->log().contains("HandleInterstitialClosed event received"));
    // No frame runs between the click and this check: closing int-a has already replaced the
    // interstitial with one for the second id in the list.
    EXPECT_EQ(ads().interstitial->unitId(), "int-b") << "the next unit loads";
}

TEST_F(DesktopAdsTest, ARewardedVideoRewardsOnlyWhenWatchedToTheEnd) {
    start({{"ads.initLatency", 0}, {"ads.loadLatency", 0.1}, {"ads.rewardedDuration", 5}});
    engine->runSeconds(0.5);
    int success = 0, fail = 0;
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; }, nullptr, nullptr);
    ads().ShowRewardedVideo();
    engine->runSeconds(2);
    // Two of the five seconds have been watched, which leaves three.
    EXPECT_EQ(at("AdOverlay/FullScreen/Countdown")->getComponent<Text>()->text, "Reward in 3 s");
    ASSERT_TRUE(engine->ui().clickPath("AdOverlay/FullScreen/Close").clicked) << "closing early is allowed";
    // Neither counter goes below zero, so a zero sum means that neither callback ran: closing
    // early isn't reported as a failure either.
    EXPECT_EQ(success + fail, 0) << "and earns nothing";

    // Leaves time for another video to load, at 0.1 s latency, before the second attempt.
    engine->runSeconds(0.5);
    ads().ShowRewardedAd([&] { ++success; }, [&] { ++fail; }, nullptr, nullptr);
    ads().ShowRewardedVideo();
    engine->runSeconds(5.1);
    // The reward arrives when the duration has run out, while the overlay is still open. The check
    // after the close makes sure that it isn't given twice.
    EXPECT_EQ(success, 1);
    EXPECT_EQ(at("AdOverlay/FullScreen/Countdown")->getComponent<Text>()->text, "Reward earned");
    ASSERT_TRUE(engine->ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(fail, 0);
}

TEST_F(DesktopAdsTest, FillRateAndFailuresComeFromTheSettings) {
    start({{"ads.initLatency", 0}, {"ads.loadLatency", 0.1}, {"ads.fillRate", 0}});
    engine->runSeconds(0.5);
    EXPECT_TRUE(engine->log().contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(engine->log().contains("HandleFailedToReceiveAd event received with message: No fill"));

    // Changed while the engine runs: a later load attempt must pick up the new fill rate, since
    // the ads requested at the start got no fill.
    engine->settings().set("ads.fillRate", 1);
    engine->settings().set("ads.showFailure", "Internal error");
    engine->runSeconds(0.5);
    ASSERT_TRUE(ads().rewardedAd->IsLoaded());
    int fail = 0;
    ads().ShowRewardedAd([] {}, [&] { ++fail; }, nullptr, nullptr);
    ads().ShowRewardedVideo();
    // The connection goes after the show was requested, so the show still fails with the
    // configured "Internal error", while the load that follows it fails with "Network error".
    engine->device().forceReachability(Reachability::NotReachable);
    engine->runFrames(2);
    EXPECT_EQ(fail, 1);
    EXPECT_TRUE(engine->log().contains("RewardedAdFailedToShow event received with message: Internal error"));
    engine->runSeconds(0.5);
    EXPECT_TRUE(engine->log().contains("RewardedAdFailedToLoad event received with message: Network error"));
}

}  // namespace
}  // namespace hb::test
