// MobAdsNetwork — the ad mediator (outline).
//
// Declares the operations that the mission manager and the loading screen call, with
// no behaviour yet: the mediator itself comes with the ad layer. Nothing registers an
// instance, so every "does the mediator exist" test (a live `instance`) reads absent
// until then, and callers skip their banner and interstitial requests.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class MobAdsNetwork : public Component {
public:
    static Handle<MobAdsNetwork> instance;

    // Virtual so that tests can stand in a mediator that records what it is asked.
    virtual void InitializeAds();
    virtual void showBanner();
    virtual void HideBanner();
    virtual void ShowInterstitial();
    // Success and Fail take no arguments; the two pop-ups belong to the caller.
    virtual void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                Handle<GameObject> CheckInternet, Handle<GameObject> permissionPopup);
    virtual void ShowRewardedVideo();

    static void reflect(TypeBuilder<MobAdsNetwork>& t);
};

}  // namespace hb
