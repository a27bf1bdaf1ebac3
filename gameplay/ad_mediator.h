// AdMediator — the ad operations that the mission manager, the loading screen and the
// main menu ask for, without knowing who serves them.
//
// The ad mediator of the monetisation room implements this and registers its live
// component with setLive(); current() is the "does the mediator exist" test: the
// registered component while it is alive, otherwise nullptr. Tests register a recording
// mediator the same way. Every operation returns at once; outcomes of the rewarded video
// come later through the two callbacks, on the main thread.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace hb {

class AdMediator {
public:
    virtual ~AdMediator() = default;

    // True once the ad SDK reported its initialisation complete; never cleared.
    virtual bool initializedState() const = 0;
    virtual void InitializeAds() = 0;
    virtual void showBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    // Success runs when the reward is earned, Fail when no video can be offered or it
    // fails to show; the two pop-ups belong to the caller.
    virtual void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail,
                                Handle<GameObject> CheckInternet, Handle<GameObject> permissionPopup) = 0;
    virtual void ShowRewardedVideo() = 0;

    // The live mediator, or nullptr when none is registered or its component is gone.
    static AdMediator* current();
    // `component` must be the same object as `mediator` (a component implementing this).
    static void setLive(Component& component, AdMediator& mediator);
    static void clearLive();

private:
    static Handle<Component> live_;
    static AdMediator* mediator_;
};

// A component that implements the mediator registers itself with this.
template <class C>
void registerLiveMediator(C& mediator) {
    AdMediator::setLive(static_cast<Component&>(mediator), static_cast<AdMediator&>(mediator));
}

}  // namespace hb
