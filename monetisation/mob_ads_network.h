// MobAdsNetwork — the ad mediator: the banner, the interstitials in rotation and the
// rewarded video, on the engine's ad SDK.
//
// One instance survives scene loads (a later copy destroys its object at creation) and
// registers itself as the game's AdMediator. The SDK is initialised once, with the
// player's consent ("ConsentSet": 1 personalised, anything else non-personalised, "npa");
// while offline the initialisation is retried every 5 s of real time with one retry
// pending. After initialisation one banner, one interstitial and one rewarded ad are kept
// loaded or loading; a used interstitial is followed by the next unit of
// InterstitialIds, a used or failed rewarded ad by a fresh one. The rewarded video's
// outcome goes to the two callbacks of the last ShowRewardedAd.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/ad_mediator.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AMPosition { Top = 0, Bottom = 1 };

class MobAdsNetwork : public Component, public AdMediator {
public:
    BannerStatus statusOfBanner = BannerStatus::Show;
    std::string BannerID = "ca-app-pub-3940256099942544/6300978111";
    std::string RewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
    std::string PackageName;
    std::vector<std::string> InterstitialIds;
    int interstitialCounter = -1;
    // The SDK's ads of this run; held by the one surviving instance, so they end with it.
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    bool initialized = false;
    bool initializedCalled = false;
    bool bannerUsed = true;
    bool intersitialUsed = true;  // spelled so
    bool rewardedAdUsed = true;
    static Handle<MobAdsNetwork> instance;
    std::function<void()> successAction;
    std::function<void()> failAction;
    // Written, never read.
    static std::string OutputMessage;

    void awake() override;
    void start() override;

    bool initializedState() const override { return initialized; }
    void InitializeAds() override;
    void showBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void LoadInterstitial(int id);
    void LoadInterstitial();
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, Handle<GameObject> CheckInternet,
                        Handle<GameObject> permissionPopup) override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideoSelection();
    void RateUs();

    AdRequest CreateAdRequest() const;
    void loadBanner();
    void CreateAndLoadRewardedAd();
    void RemoveRewardedEvents();

    // SDK events.
    void HandleInitializationComplete();
    void HandleAdLoaded();
    void HandleAdFailedToLoad(const std::string& message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleInterstitialOpened();
    void HandleInterstitialClosed();
    void HandleInterstitialLeftApplication();
    void HandleRewardedAdLoaded();
    void HandleRewardedAdFailedToLoad(const std::string& message);
    void HandleRewardedAdOpening();
    void HandleRewardedAdFailedToShow(const std::string& message);
    void OnSuccess();
    void HandleRewardedAdClosed();

    static void reflect(TypeBuilder<MobAdsNetwork>& t);

private:
    Routine InitializeWithTimeDelay();
    bool online() const;
    void subscribeInterstitial();
};

// AdsCallingScript — a test panel that drives the mediator from buttons and counts the
// rewarded outcomes.
class Text;
class AdsCallingScript : public Component {
public:
    int success = 0;
    int fails = 0;
    Handle<Text> successCount;
    Handle<Text> failCOunt;  // spelled so

    void InitializeAds();
    void ShowIntersitial();  // spelled so
    void ShowBanner();
    void HideBanner();
    void ShowRewardedAd();
    void RewardSuccessfull();  // spelled so
    void RewardFailed();
    static void reflect(TypeBuilder<AdsCallingScript>& t);
};

// AdMediation — a placeholder with no fields and no behaviour.
class AdMediation : public Component {
public:
    static void reflect(TypeBuilder<AdMediation>&) {}
};

void registerMobAdsNetwork(Registry& registry);

}  // namespace hb
