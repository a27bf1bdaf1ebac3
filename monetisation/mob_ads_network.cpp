/*
 * Creates the banner, interstitial and rewarded ads through AdSdk and keeps them supplied from the
 * SDK's own events. awake settles which instance lives, InitializeAds starts the SDK, and
 * HandleInitializationComplete sets initialized and starts the first loads; the show calls then
 * use what has loaded. Each load keeps one order: create the ad, attach its handlers, then call
 * LoadAd, so that no event can arrive before there is a handler for it. The event handlers log,
 * replace used ads or run the stored reward callbacks. The test panel reaches the mediator through
 * the static instance.
 */
#include "monetisation/mob_ads_network.h"

#include "gameplay/saved_keys.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"
#include "platform/ui/text.h"

namespace hb {

// Empty until the first awake claims it. As a handle it reads as null once the component is gone,
// so users test get() before each use.
Handle<MobAdsNetwork> MobAdsNetwork::instance;
std::string MobAdsNetwork::OutputMessage;

namespace {
// Ad handlers hold a handle, so an event after the mediator is gone does nothing.
template <class Fn>
auto guarded(MobAdsNetwork& m, Fn fn) {
    // The argument pack lets one wrapper serve handlers with no argument and those that take a
    // message.
    return [self = Handle<MobAdsNetwork>(&m), fn](auto&&... args) {
        if (MobAdsNetwork* s = self.get()) (s->*fn)(args...);
    };
}
}  // namespace

void MobAdsNetwork::awake() {
    // Any live mediator is the first one, whichever class it is: a copy placed in a later
    // scene never takes the ads over from it.
    AdMediator* live = AdMediator::current();
    if (MobAdsNetwork* first = instance.get(); (first && first != this) || (live && live != this)) {
        world().destroyNow(gameObject());
        return;
    }
    // Reached only by the instance that stays. A rejected copy has returned above, so it neither
    // outlives its scene nor replaces the registered mediator.
    world().keepAcrossLoads(gameObject());
    instance = this;
    registerLiveMediator(*this);
}

// Only reports the package name and leaves the SDK alone; ads begin with a call to InitializeAds.
// The name matters to RateUs, which builds the store link from it.
void MobAdsNetwork::start() {
    if (MobAdsNetwork* first = instance.get(); first && first->initialized) return;
    if (PackageName.empty())
        world().log().error("Enter a valid package name in inspector view!");
    else
        world().log().info("Package Name IS :" + PackageName);
}

// Only the two reachable states count as online; any other value is treated as offline.
bool MobAdsNetwork::online() const {
    const Reachability r = world().service<Device>()->reachability();
    return r == Reachability::ReachableViaCarrierDataNetwork || r == Reachability::ReachableViaLocalAreaNetwork;
}

// Returns before the SDK is ready: initialized turns true only in HandleInitializationComplete.
// Offline, the call hands over to the delayed retry, which comes back here.
void MobAdsNetwork::InitializeAds() {
    if (initialized) return;
    if (!online()) {
        startRoutine(InitializeWithTimeDelay());
        return;
    }
    Preferences& prefs = *world().service<Preferences>();
    AdSdk& sdk = *world().service<AdSdk>();
    // Consent is passed on before Initialize, and only if a choice is stored; without the key the
    // SDK is told nothing here.
    if (prefs.hasKey(keys::ConsentSet)) sdk.setMediationConsent(prefs.getInt(keys::ConsentSet) == 1);
    sdk.Initialize(guarded(*this, &MobAdsNetwork::HandleInitializationComplete));
    sdk.SetiOSAppPauseOnBackground(true);
}

// initializedCalled marks a pending retry. Several offline calls to InitializeAds each start this
// routine, but only the first waits and retries; the others take the else branch and end.
Routine MobAdsNetwork::InitializeWithTimeDelay() {
    if (!initializedCalled) {
        initializedCalled = true;
        co_await realSeconds(5);
        // Must be cleared before InitializeAds. If the device is still offline, that call starts
        // this routine again, and with the flag still set the new one would end at once and the
        // retries would stop.
        initializedCalled = false;
        InitializeAds();
    } else {
        co_await seconds(0);
    }
}

// initialized is set first because showBanner and HideBanner act on the banner only when it is
// true, and a load event may lead to either.
void MobAdsNetwork::HandleInitializationComplete() {
    initialized = true;
    // Loads unit 0 by index, which leaves the counter alone; setting the counter to 0 below makes
    // it agree, so the next rotation step goes to unit 1.
    if (intersitialUsed) LoadInterstitial(0);
    if (bannerUsed) loadBanner();
    if (rewardedAdUsed) CreateAndLoadRewardedAd();
    interstitialCounter = 0;
}

// Used for all three ad kinds. The stored consent is read anew for each request, so a changed
// choice takes effect from the next load, not for ads already requested.
AdRequest MobAdsNetwork::CreateAdRequest() const {
    AdRequest r;
    r.keywords.push_back("game");
    if (world().service<Preferences>()->getInt(keys::ConsentSet) != 1) r.extras["npa"] = "1";
    return r;
}

// Banner

void MobAdsNetwork::loadBanner() {
    // The old banner is destroyed before its replacement is created, so two are not held at once.
    if (bannerView) bannerView->Destroy();
    bannerView = world().service<AdSdk>()->createBanner(BannerID, AdSize::SmartBanner, AdPosition::Top);
    AdHandlers& h = bannerView->handlers;
    h.loaded = guarded(*this, &MobAdsNetwork::HandleAdLoaded);
    h.failedToLoad = guarded(*this, &MobAdsNetwork::HandleAdFailedToLoad);
    h.opening = guarded(*this, &MobAdsNetwork::HandleAdOpened);
    h.closed = guarded(*this, &MobAdsNetwork::HandleAdClosed);
    h.leavingApplication = guarded(*this, &MobAdsNetwork::HandleAdLeftApplication);
    bannerView->LoadAd(CreateAdRequest());
}

// Records the wish first, then acts on it if it can. With no banner yet it starts a load, and
// HandleAdLoaded reads statusOfBanner and comes back here to show it.
void MobAdsNetwork::showBanner() {
    statusOfBanner = BannerStatus::Show;
    if (!bannerView)
        loadBanner();
    else if (initialized)
        bannerView->Show();
}

void MobAdsNetwork::HideBanner() {
    // Recorded even when there is nothing to hide, so a banner still loading stays hidden when
    // HandleAdLoaded runs.
    statusOfBanner = BannerStatus::Hide;
    if (initialized && bannerView) bannerView->Hide();
}

void MobAdsNetwork::HandleAdLoaded() {
    world().log().info("HandleAdLoaded event received");
    // The banner loaded at initialisation shows by itself; with "DisableAds" set it must
    // not (no caller will ask for it, and none would hide it).
    if (statusOfBanner == BannerStatus::Hide || world().service<Preferences>()->getInt(keys::DisableAds) == 1)
        HideBanner();
    else
        showBanner();
}
void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
    world().log().info("HandleFailedToReceiveAd event received with message: " + message);
}
void MobAdsNetwork::HandleAdOpened() { world().log().info("HandleAdOpened event received"); }
void MobAdsNetwork::HandleAdClosed() { world().log().info("HandleAdClosed event received"); }
void MobAdsNetwork::HandleAdLeftApplication() { world().log().info("HandleAdLeftApplication event received"); }

// Interstitials

void MobAdsNetwork::ShowInterstitial() {
    if (interstitial && interstitial->IsLoaded())
        interstitial->Show();
    else if (online() && initialized)
        LoadInterstitial();
}

void MobAdsNetwork::LoadInterstitial(int id) {
    // With no unit there is nothing to rotate over (advancing would never end).
    if (InterstitialIds.empty()) {
        world().log().warning("MobAdsNetwork: InterstitialIds is empty; no interstitial is loaded");
        return;
    }
    // An index out of range means "take the next in rotation". The other overload wraps its
    // counter into range before calling back, so the two call each other only once.
    if (id < 0 || std::size_t(id) >= InterstitialIds.size()) {
        LoadInterstitial();
        return;
    }
    // The previous ad is released before the member is overwritten, since this is the last place
    // that still refers to it here.
    if (interstitial) interstitial->Destroy();
    interstitial = world().service<AdSdk>()->createInterstitial(InterstitialIds[std::size_t(id)]);
    subscribeInterstitial();
    interstitial->LoadAd(CreateAdRequest());
}

// Advances the rotation and wraps at the end. With three units and the counter at 1, it becomes 2
// and loads unit 2; the next call makes it 3, which is not below 3, so it returns to 0.
void MobAdsNetwork::LoadInterstitial() {
    if (InterstitialIds.empty()) {
        // Passes the empty list on so that the warning is issued in one place.
        LoadInterstitial(0);
        return;
    }
    ++interstitialCounter;
    if (interstitialCounter < 0 || std::size_t(interstitialCounter) >= InterstitialIds.size()) interstitialCounter = 0;
    LoadInterstitial(interstitialCounter);
}

// Needs interstitial to be set already; it is called between creation and LoadAd.
void MobAdsNetwork::subscribeInterstitial() {
    AdHandlers& h = interstitial->handlers;
    h.loaded = guarded(*this, &MobAdsNetwork::HandleInterstitialLoaded);
    h.failedToLoad = guarded(*this, &MobAdsNetwork::HandleInterstitialFailedToLoad);
    h.opening = guarded(*this, &MobAdsNetwork::HandleInterstitialOpened);
    h.closed = guarded(*this, &MobAdsNetwork::HandleInterstitialClosed);
    h.leavingApplication = guarded(*this, &MobAdsNetwork::HandleInterstitialLeftApplication);
}

void MobAdsNetwork::HandleInterstitialLoaded() { world().log().info("HandleInterstitialLoaded event received"); }
// Detaches the failed ad and requests nothing. A later ShowInterstitial that finds no loaded ad
// starts the next unit.
void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
    if (interstitial) interstitial->clearHandlers();
    world().log().info("HandleInterstitialFailedToLoad event received with message: " + message);
}
void MobAdsNetwork::HandleInterstitialOpened() { world().log().info("HandleInterstitialOpened event received"); }
void MobAdsNetwork::HandleInterstitialClosed() {
    world().log().info("HandleInterstitialClosed event received");
    // The closed ad is detached before LoadInterstitial replaces it, so it can send no further
    // events here.
    if (interstitial) interstitial->clearHandlers();
    LoadInterstitial();
}
void MobAdsNetwork::HandleInterstitialLeftApplication() {
    world().log().info("HandleInterstitialLeftApplication event received");
}

// Rewarded video

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                   Handle<GameObject> CheckInternet, Handle<GameObject> permissionPopup) {
    // Stored before the loaded check because the outcome comes later, through OnSuccess or the
    // failure handlers. A new call replaces both callbacks of the one before.
    successAction = std::move(Success);
    failAction = std::move(Fail);
    if (rewardedAd && rewardedAd->IsLoaded()) {
        // A loaded ad is not played yet: only the popup opens, and the video starts with a
        // separate call to ShowRewardedVideo.
        setActive(permissionPopup, true);
        return;
    }
    // Taken before the reload, which replaces rewardedAd and would make the answer true after a
    // first load as well.
    const bool existedUnloaded = rewardedAd != nullptr;
    if (online() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
    setActive(CheckInternet, true);
    // Runs a copy, so a callback that calls ShowRewardedAd again can replace failAction without
    // destroying the function being run. OnSuccess and HandleRewardedAdFailedToShow do the same.
    if (auto fail = failAction) fail();
    if (existedUnloaded) world().log().info("Rewarded ad is not ready yet");
}

void MobAdsNetwork::ShowRewardedVideo() {
    if (rewardedAd && rewardedAd->IsLoaded()) rewardedAd->Show();
}

void MobAdsNetwork::ShowRewardedVideoSelection() { ShowRewardedVideo(); }

void MobAdsNetwork::CreateAndLoadRewardedAd() {
    rewardedAd = world().service<AdSdk>()->createRewarded(RewardedVideoId);
    AdHandlers& h = rewardedAd->handlers;
    h.loaded = guarded(*this, &MobAdsNetwork::HandleRewardedAdLoaded);
    h.failedToLoad = guarded(*this, &MobAdsNetwork::HandleRewardedAdFailedToLoad);
    h.opening = guarded(*this, &MobAdsNetwork::HandleRewardedAdOpening);
    h.failedToShow = guarded(*this, &MobAdsNetwork::HandleRewardedAdFailedToShow);
    // Written out instead of using guarded, which would pass the reward on to OnSuccess, and that
    // takes no argument.
    h.earnedReward = [self = Handle<MobAdsNetwork>(this)](const AdReward&) {
        if (MobAdsNetwork* s = self.get()) s->OnSuccess();
    };
    h.closed = guarded(*this, &MobAdsNetwork::HandleRewardedAdClosed);
    rewardedAd->LoadAd(CreateAdRequest());
}

// Called before a used or failed ad is replaced, so late events of the old ad cannot run the
// callbacks or start another load.
void MobAdsNetwork::RemoveRewardedEvents() {
    if (rewardedAd) rewardedAd->clearHandlers();
}

void MobAdsNetwork::HandleRewardedAdLoaded() { world().log().info("RewardedAdLoaded event received"); }
void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    world().log().info("RewardedAdFailedToLoad event received with message: " + message);
}
void MobAdsNetwork::HandleRewardedAdOpening() { world().log().info("RewardedAdOpening event received"); }
void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
    RemoveRewardedEvents();
    // The caller hears of the failure before the replacement is requested; the callbacks stay
    // stored until the next ShowRewardedAd.
    if (auto fail = failAction) fail();
    CreateAndLoadRewardedAd();
    world().log().info("RewardedAdFailedToShow event received with message: " + message);
}
void MobAdsNetwork::OnSuccess() {
    if (auto success = successAction) success();
}
// Closing alone calls neither callback; the reward is reported by earnedReward.
void MobAdsNetwork::HandleRewardedAdClosed() {
    RemoveRewardedEvents();
    CreateAndLoadRewardedAd();
    world().log().info("RewardedAdClosed event received");
}

void MobAdsNetwork::RateUs() { world().service<Device>()->openUrl("market://details?id=" + PackageName); }

// Fields come from scene data, ops can be bound by name, and codeOnly members are declared without
// being loadable settings. The cast on LoadInterstitial picks the overload without an argument.
void MobAdsNetwork::reflect(TypeBuilder<MobAdsNetwork>& t) {
    t.field("statusOfBanner", &MobAdsNetwork::statusOfBanner)
        .field("BannerID", &MobAdsNetwork::BannerID)
        .field("RewardedVideoId", &MobAdsNetwork::RewardedVideoId)
        .field("PackageName", &MobAdsNetwork::PackageName)
        .field("InterstitialIds", &MobAdsNetwork::InterstitialIds)
        .field("bannerUsed", &MobAdsNetwork::bannerUsed)
        .field("intersitialUsed", &MobAdsNetwork::intersitialUsed)
        .field("rewardedAdUsed", &MobAdsNetwork::rewardedAdUsed)
        .check([](const MobAdsNetwork& m, LoadContext& ctx) {
            // Reports an empty list while the scene data is loaded, ahead of the warning
            // LoadInterstitial gives at run time.
            if (m.InterstitialIds.empty()) {
                ctx.setField("InterstitialIds");
                ctx.error("needs at least one interstitial ad unit identifier");
            }
        })
        .op("InitializeAds", &MobAdsNetwork::InitializeAds)
        .op("showBanner", &MobAdsNetwork::showBanner)
        .op("HideBanner", &MobAdsNetwork::HideBanner)
        .op("ShowInterstitial", &MobAdsNetwork::ShowInterstitial)
        .op("LoadInterstitial", static_cast<void (MobAdsNetwork::*)()>(&MobAdsNetwork::LoadInterstitial))
        .op("ShowRewardedVideo", &MobAdsNetwork::ShowRewardedVideo)
        .op("ShowRewardedVideoSelection", &MobAdsNetwork::ShowRewardedVideoSelection)
        .op("RateUs", &MobAdsNetwork::RateUs);
    // Run-time state, set by code.
    t.codeOnly("interstitialCounter", &MobAdsNetwork::interstitialCounter)
        .codeOnly("bannerView", &MobAdsNetwork::bannerView)
        .codeOnly("interstitial", &MobAdsNetwork::interstitial)
        .codeOnly("rewardedAd", &MobAdsNetwork::rewardedAd)
        .codeOnly("initialized", &MobAdsNetwork::initialized)
        .codeOnly("initializedCalled", &MobAdsNetwork::initializedCalled)
        .codeOnly("successAction", &MobAdsNetwork::successAction)
        .codeOnly("failAction", &MobAdsNetwork::failAction);
}

// The test panel

namespace {
// Returns null after logging which operation was asked for, so each panel method can skip its call
// with a plain test.
MobAdsNetwork* mediator(Component& caller, const char* op) {
    MobAdsNetwork* m = MobAdsNetwork::instance.get();
    if (!m) caller.world().log().error(std::string("AdsCallingScript.") + op + ": there is no ad mediator");
    return m;
}
}  // namespace

void AdsCallingScript::InitializeAds() {
    if (MobAdsNetwork* m = mediator(*this, "InitializeAds")) m->InitializeAds();
    if (Text* t = successCount.get()) t->text = "0";
    if (Text* t = failCOunt.get()) t->text = "0";
}
void AdsCallingScript::ShowIntersitial() {
    if (MobAdsNetwork* m = mediator(*this, "ShowIntersitial")) m->ShowInterstitial();
}
void AdsCallingScript::ShowBanner() {
    if (MobAdsNetwork* m = mediator(*this, "ShowBanner")) m->showBanner();
}
void AdsCallingScript::HideBanner() {
    if (MobAdsNetwork* m = mediator(*this, "HideBanner")) m->HideBanner();
}
void AdsCallingScript::ShowRewardedAd() {}
// Counts even when no label is attached; with success at 4 it becomes 5 and the label, if present,
// reads "5".
void AdsCallingScript::RewardSuccessfull() {
    ++success;
    if (Text* t = successCount.get()) t->text = std::to_string(success);
}
void AdsCallingScript::RewardFailed() {
    ++fails;
    if (Text* t = failCOunt.get()) t->text = std::to_string(fails);
}

void AdsCallingScript::reflect(TypeBuilder<AdsCallingScript>& t) {
    t.field("success", &AdsCallingScript::success, Range{0, 1000000})
        .field("fails", &AdsCallingScript::fails, Range{0, 1000000})
        .field("successCount", &AdsCallingScript::successCount)
        .field("failCOunt", &AdsCallingScript::failCOunt)
        .op("InitializeAds", &AdsCallingScript::InitializeAds)
        .op("ShowIntersitial", &AdsCallingScript::ShowIntersitial)
        .op("ShowBanner", &AdsCallingScript::ShowBanner)
        .op("HideBanner", &AdsCallingScript::HideBanner)
        .op("ShowRewardedAd", &AdsCallingScript::ShowRewardedAd)
        .op("RewardSuccessfull", &AdsCallingScript::RewardSuccessfull)
        .op("RewardFailed", &AdsCallingScript::RewardFailed);
}

void registerMobAdsNetwork(Registry& r) {
    // The names and numbers must match the enum declarations, since scene data is read through
    // this table.
    r.enumeration<BannerStatus>("BannerStatus", {{"Show", 0}, {"Hide", 1}});
    r.enumeration<AMPosition>("AMPosition", {{"Top", 0}, {"Bottom", 1}});
    r.component<MobAdsNetwork>("MobAdsNetwork");
    r.component<AdsCallingScript>("AdsCallingScript");
    r.component<AdMediation>("AdMediation");
}

}  // namespace hb
