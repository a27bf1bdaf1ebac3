// MobAdsNetwork — the ad mediator (outline).
//
// Declares the operations that the mission manager and the loading screen call, with
// no behaviour yet: the mediator itself comes with the ad layer. Nothing registers an
// instance, so every "does the mediator exist" test (a live `instance`) reads absent
// until then, and callers skip their banner and interstitial requests.
#pragma once

#include <functional>

#include "gameplay/ad_mediator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class MobAdsNetwork : public Component, public AdMediator {
public:
    static Handle<MobAdsNetwork> instance;

    bool initialized = false;
    bool initializedState() const override { return initialized; }
    void InitializeAds() override;
    void showBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail, Handle<GameObject> CheckInternet,
                        Handle<GameObject> permissionPopup) override;
    void ShowRewardedVideo() override;

    static void reflect(TypeBuilder<MobAdsNetwork>& t);
};

}  // namespace hb
