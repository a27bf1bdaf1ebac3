// The ad mediator on the scripted ad SDK: initialisation with consent and its offline
// retry, the banner, the interstitial rotation and the rewarded video's callbacks.
#include "monetisation/mob_ads_network.h"

#include <gtest/gtest.h>

#include "gameplay/gameplay_types.h"
#include "gameplay/saved_keys.h"
#include "monetisation/monetisation_types.h"
#include "platform/ads/scripted_ad_sdk.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Drives the ad mediator over a scripted SDK in which an initialisation, load or show ends when
// the test says so, which lets the state between a request and its callback be checked. The
// fixture builds a scene with one mediator, runs a frame, then reaches the mediator through its
// static instance and the SDK through the engine. A typical test calls initialise(), ends a load
// with finishLoad, shows the ad and finishes it with closeShowing, earnReward or failShowing.
// Results are read from the SDK's request list, the log and two callback counters. The consent and
// content tests build engines of their own instead.
const char* kMediator = R"({"objects": [
  {"name": "Ads", "components": [{"type": "MobAdsNetwork", "fields": {
     "PackageName": "com.hushabye.game", "InterstitialIds": ["int-a", "int-b", "int-c"]}}]},
  {"id": "check", "name": "CheckInternet", "active": false},
  {"id": "permission", "name": "PermissionForAd", "active": false}
]})";

// The reachability goes in with the options, before the engine exists, so a mediator built offline
// finds no network from its first frame on.
EngineOptions scriptedOptions(Reachability r) {
    EngineOptions o = quietOptions();
    o.ads = EngineOptions::Ads::Scripted;
    o.reachability = r;
    return o;
}

class MediatorTest : public ::testing::Test {
protected:
    // The base constructor creates the engine in its initialiser list, so a derived fixture has to
    // pass its reachability here; by the time its own body ran, the scene would be built. Both
    // type registrations come before buildScene because the JSON names its components by string.
    explicit MediatorTest(Reachability r = Reachability::ReachableViaLocalAreaNetwork) : engine(scriptedOptions(r)) {
        registerGameplayTypes();
        registerMonetisationTypes();
        buildScene(engine, kMediator);
        engine.runFrames(1);
    }
    // Reads the static instance afresh on each call and dereferences it, so a mediator must have
    // been built before.
    MobAdsNetwork& ads() { return *MobAdsNetwork::instance; }
    // The unchecked cast holds because scriptedOptions() selects Ads::Scripted for the engine.
    ScriptedAdSdk& sdk() { return static_cast<ScriptedAdSdk&>(engine.ads()); }
    // Dereferences the lookup's result, so the name must exist in the scene. Inactive objects are
    // found as well: both popups start inactive and are read through here.
    GameObject& object(const char* name) { return *engine.world().findByPath(name); }
    // Returns void because the ASSERT macros can only be used in a function that returns nothing.
    // Afterwards the three first loads have been requested but are still pending; a test ends
    // those it needs.
    void initialise() {
        ads().InitializeAds();
        ASSERT_TRUE(sdk().completeInitialization());
        ASSERT_TRUE(ads().initialized);
    }
    // Gives the unit ids in request order with repeats kept, whether or not the load ever
    // finished, so its size counts the loads asked for so far.
    std::vector<std::string> units(AdKind kind) {
        std::vector<std::string> out;
        for (const auto& r : sdk().requests())
            if (r.kind == kind) out.push_back(r.unitId);
        return out;
    }
    // The first object is the popup opened when no video can be offered, the second the one opened
    // when a video is ready. The video itself does not start here; that takes a later
    // ShowRewardedVideo().
    void askForReward() {
        ads().ShowRewardedAd([this] { ++successes; }, [this] { ++failures; }, &object("CheckInternet"),
                             &object("PermissionForAd"));
    }
    Engine engine;
    int successes = 0, failures = 0;
};

class OfflineMediatorTest : public MediatorTest {
protected:
    OfflineMediatorTest() : MediatorTest(Reachability::NotReachable) {}
};

TEST_F(MediatorTest, RegistersItselfAsTheGamesMediatorAndASecondCopyGoes) {
    EXPECT_EQ(AdMediator::current(), static_cast<AdMediator*>(&ads()));
    // The second copy has an InterstitialIds entry, without which a mediator does not load, so its
    // disappearance is due to the first one still being alive.
    buildScene(engine, R"({"objects": [{"name": "Ads2", "components": [{"type": "MobAdsNetwork", "fields": {
        "InterstitialIds": ["x"]}}]}]})");
    EXPECT_EQ(engine.world().find("Ads2"), nullptr);
    EXPECT_EQ(MobAdsNetwork::instance->gameObject().name(), "Ads");
    EXPECT_TRUE(engine.log().contains("Package Name IS :com.hushabye.game"));
}

TEST_F(OfflineMediatorTest, OfflineInitialisationIsRetriedEvery5RealSecondsWithOneRetryPending) {
    engine.time().setTimeScale(0);  // the retry waits on real time
    ads().InitializeAds();
    // The three calls fall at 0, 1 and 2 s, yet the pending retry belongs to the first, so it is
    // due at 5 s and not at 7.
    engine.runSeconds(1);
    ads().InitializeAds();
    engine.runSeconds(1);
    ads().InitializeAds();
    // The flag is true while a retry is waiting and false again once the SDK has been asked, as
    // the check after the network's return shows.
    EXPECT_TRUE(ads().initializedCalled);
    engine.runFrames(1);  // the extra calls' routines end at once
    EXPECT_EQ(engine.world().routineCount(), 1u) << "one retry pending";
    // About 5.5 s have now passed, so the 5 s retry has run, found no network and queued another
    // for 10 s.
    engine.runSeconds(3.5);
    EXPECT_EQ(sdk().initializeCalls(), 0) << "still offline: the retry schedules the next one";
    EXPECT_TRUE(ads().initializedCalled);

    engine.device().forceReachability(Reachability::ReachableViaCarrierDataNetwork);
    // This reaches about 9.9 s, just short of the retry at 10 s: the network's return does not by
    // itself start an initialisation. The 0.7 s after it crosses that point.
    engine.runSeconds(4.4);
    EXPECT_EQ(sdk().initializeCalls(), 0);
    engine.runSeconds(0.7);
    EXPECT_EQ(sdk().initializeCalls(), 1) << "the next retry, 5 s after the last one";
    EXPECT_FALSE(ads().initializedCalled);
    ASSERT_TRUE(sdk().completeInitialization());
    EXPECT_TRUE(ads().initialized);
    // Completing the initialisation is what starts the loads, one of each kind. The first
    // interstitial unit is requested and the rotation's counter stays at 0.
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"int-a"}));
    EXPECT_EQ(units(AdKind::Banner).size(), 1u);
    EXPECT_EQ(units(AdKind::Rewarded).size(), 1u);
    EXPECT_EQ(ads().interstitialCounter, 0);
    ads().InitializeAds();
    EXPECT_EQ(sdk().initializeCalls(), 1) << "nothing once initialised";
}

TEST_F(OfflineMediatorTest, OfflineRewardedRequestOpensTheCheckPopupAndFailsAtOnce) {
    askForReward();
    // No frame is run after the request, so both the popup and the failure callback must come from
    // within the call.
    EXPECT_TRUE(object("CheckInternet").activeSelf());
    EXPECT_FALSE(object("PermissionForAd").activeSelf());
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(sdk().requests().empty()) << "no load offline";
    // That message belongs to the online case where the video has not loaded yet, so its absence
    // shows that being offline is handled separately.
    EXPECT_FALSE(engine.log().contains("Rewarded ad is not ready yet"));
}

TEST(MediatorConsent, AdsAreNonPersonalisedUnlessConsentSetIs1) {
    registerGameplayTypes();
    registerMonetisationTypes();
    struct Case {
        const char* what;
        std::optional<int> consent;
        bool personalised;
        // An empty optional means that nothing was passed to the mediation, which differs from
        // passing false: a player who was never asked gets non-personalised requests, but no
        // refusal is handed on in their name.
        std::optional<bool> handedOver;
    };
    const Case cases[] = {
        {"never asked", std::nullopt, false, std::nullopt},
        {"accepted", 1, true, true},
        {"declined", 0, false, false},
    };
    for (const Case& c : cases) {
        // Each case has its own engine, destroyed at the end of the loop body, so its SDK starts
        // with an empty request list and the count of 3 below can be exact.
        Engine e(scriptedOptions(Reachability::ReachableViaLocalAreaNetwork));
        // In the never asked case the key is left out, not set to 0, so the default of the missing
        // key is what gets tested.
        if (c.consent) e.prefs().setInt(keys::ConsentSet, *c.consent);
        buildScene(e, kMediator);
        MobAdsNetwork::instance->InitializeAds();
        auto& s = static_cast<ScriptedAdSdk&>(e.ads());
        ASSERT_TRUE(s.completeInitialization()) << c.what;
        ASSERT_EQ(s.requests().size(), 3u) << c.what;
        for (const auto& r : s.requests()) {
            EXPECT_EQ(r.personalised, c.personalised) << c.what << " " << adKindName(r.kind);
            // count() is checked first because at() throws for a missing key.
            EXPECT_EQ(r.extras.count("npa") ? r.extras.at("npa") : "", c.personalised ? "" : "1") << c.what;
        }
        EXPECT_EQ(s.mediationConsent(), c.handedOver) << c.what;
        EXPECT_TRUE(s.iosAppPauseOnBackground());
        EXPECT_TRUE(e.log().contains(std::string("ads: interstitial request for int-a (") +
                                     (c.personalised ? "personalised)" : "non-personalised)")))
            << c.what;
    }
}

TEST_F(MediatorTest, TwoInitialisationsBeforeCompletionLoadTwice) {
    // A call is ignored once the mediator is initialised, but not while an initialisation is still
    // running, so both of these reach the SDK. Each completion then starts its own loads, and
    // neither moves the interstitial rotation on.
    ads().InitializeAds();
    ads().InitializeAds();
    EXPECT_EQ(sdk().pendingInitializations(), 2);
    sdk().completeInitialization();
    sdk().completeInitialization();
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"int-a", "int-a"}));
    EXPECT_EQ(sdk().pendingLoads(AdKind::Banner).size(), 1u) << "the later banner replaced the first";
}

TEST_F(MediatorTest, InterstitialsRotateOverTheirUnits) {
    initialise();
    ASSERT_TRUE(sdk().finishLoad(AdKind::Interstitial, true));
    std::vector<std::string> shown;
    // Each pass shows the ad that is ready and closes it, which makes the mediator request the
    // next unit; that load must be finished before the next pass has anything to show.
    for (int i = 0; i < 3; ++i) {
        ads().ShowInterstitial();
        ASSERT_NE(sdk().showing(), nullptr);
        shown.push_back(sdk().showing()->unitId());
        ASSERT_TRUE(sdk().closeShowing());
        ASSERT_TRUE(sdk().finishLoad(AdKind::Interstitial, true));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"int-a", "int-b", "int-c"}));
    // Three shows make four requests: int-a from the initialisation and one after each close, the
    // last wrapping round to int-a again.
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"int-a", "int-b", "int-c", "int-a"}));
    EXPECT_EQ(engine.log().count("HandleInterstitialClosed event received"), 3);
}

TEST_F(MediatorTest, AnInterstitialAskedForBeforeItLoadedStartsTheNextUnit) {
    initialise();
    // The load of int-a is still pending. Asking now shows nothing but still moves the rotation on
    // and requests int-b.
    ads().ShowInterstitial();
    EXPECT_EQ(sdk().showing(), nullptr) << "nothing shows now";
    EXPECT_EQ(units(AdKind::Interstitial), (std::vector<std::string>{"int-a", "int-b"}));
    ASSERT_TRUE(sdk().finishLoad(AdKind::Interstitial, false, "No fill"));
    EXPECT_TRUE(engine.log().contains("HandleInterstitialFailedToLoad event received with message: No fill"));
    EXPECT_EQ(units(AdKind::Interstitial).size(), 2u) << "a failed interstitial is not reloaded";
}

TEST_F(MediatorTest, ABannerHiddenBeforeItLoadedStaysHidden) {
    initialise();
    // The banner's load is still pending, so the mediator has to remember the hide and apply it
    // when the load completes.
    ads().HideBanner();
    ASSERT_TRUE(sdk().finishLoad(AdKind::Banner, true));
    EXPECT_FALSE(ads().bannerView->visible());
    EXPECT_TRUE(engine.log().contains("HandleAdLoaded event received"));
    ads().showBanner();
    EXPECT_TRUE(ads().bannerView->visible());
    EXPECT_EQ(ads().statusOfBanner, BannerStatus::Show);
}

TEST_F(MediatorTest, RewardEarnedThenClosedRunsSuccessOnceAndReloads) {
    initialise();
    ASSERT_TRUE(sdk().finishLoad(AdKind::Rewarded, true));
    askForReward();
    EXPECT_TRUE(object("PermissionForAd").activeSelf());
    EXPECT_FALSE(object("CheckInternet").activeSelf());
    // Stands for the player's consent in the popup; up to here the request has only opened it.
    ads().ShowRewardedVideo();
    ASSERT_NE(sdk().showing(), nullptr);
    // The reward and the close arrive as two events, and together they must run the success
    // callback once.
    ASSERT_TRUE(sdk().earnReward());
    ASSERT_TRUE(sdk().closeShowing());
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(units(AdKind::Rewarded).size(), 2u) << "a fresh rewarded ad loads";
    // The second request was made by the close. Nothing finishes it, so it is still pending.
    EXPECT_EQ(sdk().pendingLoads(AdKind::Rewarded).size(), 1u);
    EXPECT_TRUE(engine.log().contains("RewardedAdClosed event received"));
}

TEST_F(MediatorTest, AVideoClosedEarlyRunsNeitherCallback) {
    initialise();
    ASSERT_TRUE(sdk().finishLoad(AdKind::Rewarded, true));
    askForReward();
    ads().ShowRewardedVideo();
    // Closing without a reward is not reported as a failure either: the caller hears nothing,
    // while a new video is still loaded.
    ASSERT_TRUE(sdk().closeShowing());
    EXPECT_EQ(successes + failures, 0);
    EXPECT_EQ(units(AdKind::Rewarded).size(), 2u);
}

TEST_F(MediatorTest, AFailedShowRunsFailureAndReloads) {
    initialise();
    ASSERT_TRUE(sdk().finishLoad(AdKind::Rewarded, true));
    askForReward();
    ads().ShowRewardedVideo();
    ASSERT_TRUE(sdk().failShowing("Internal error"));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(units(AdKind::Rewarded).size(), 2u);
    EXPECT_TRUE(engine.log().contains("RewardedAdFailedToShow event received with message: Internal error"));
}

TEST_F(MediatorTest, ARewardedAdNotReadyFailsAndAFailedLoadReloadsAtOnce) {
    initialise();
    // initialise() leaves the rewarded load pending, so there is no video to offer and the failure
    // callback runs.
    askForReward();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(object("CheckInternet").activeSelf());
    EXPECT_TRUE(engine.log().contains("Rewarded ad is not ready yet"));
    EXPECT_EQ(units(AdKind::Rewarded).size(), 2u) << "online and initialised: a new load starts";
    // A failed rewarded load is requested again from within the failure callback, so the third
    // request is there without running a frame. Interstitials differ: their failure starts no new
    // load.
    ASSERT_TRUE(sdk().finishLoad(AdKind::Rewarded, false, "No fill"));
    EXPECT_EQ(units(AdKind::Rewarded).size(), 3u);
    EXPECT_TRUE(engine.log().contains("RewardedAdFailedToLoad event received with message: No fill"));
}

TEST_F(MediatorTest, TheTestPanelDrivesTheMediatorAndCountsOutcomes) {
    buildScene(engine, R"({"objects": [{"name": "Panel", "components": [{"type": "AdsCallingScript", "fields": {
        "successCount": "@ok", "failCOunt": "@ko"}}], "children": [
        {"id": "ok", "name": "Ok", "components": [{"type": "Text", "fields": {"text": "-"}}]},
        {"id": "ko", "name": "Ko", "components": [{"type": "Text", "fields": {"text": "-"}}]}]}]})");
    auto* panel = engine.world().find("Panel")->getComponent<AdsCallingScript>();
    // The callbacks are called directly, with no ad involved, so this part covers just the
    // counting and the two texts.
    panel->RewardSuccessfull();
    panel->RewardSuccessfull();
    panel->RewardFailed();
    EXPECT_EQ(engine.world().find("Panel/Ok")->getComponent<Text>()->text, "2");
    EXPECT_EQ(engine.world().find("Panel/Ko")->getComponent<Text>()->text, "1");
    panel->InitializeAds();
    EXPECT_EQ(sdk().initializeCalls(), 1);
    EXPECT_EQ(engine.world().find("Panel/Ok")->getComponent<Text>()->text, "0");
    EXPECT_EQ(panel->success, 2) << "the counters keep their values";
}

TEST_F(MediatorTest, RateUsOpensTheStorePageOfThePackage) {
    ads().RateUs();
    ASSERT_EQ(engine.device().openedUrls().size(), 1u);
    EXPECT_EQ(engine.device().openedUrls()[0], "market://details?id=com.hushabye.game");
}

TEST(MediatorContent, NeedsAnInterstitialUnit) {
    Engine engine(scriptedOptions(Reachability::NotReachable));
    registerMonetisationTypes();
    // Goes to the scene loader directly because the test needs the error list of a build that
    // fails.
    BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [{"name": "Ads", "components": [
        {"type": "MobAdsNetwork"}]}]})",
                                                   "ads.json");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("InterstitialIds"), std::string::npos) << r.errors[0];
}

}  // namespace
}  // namespace hb::test
