/*
 * Runs a scene change as a coroutine behind a panel and lets a bar follow it. LoadingScreen starts
 * the routine, which notes its start time and total length; progress() derives a fraction from
 * these two, and LoadingProgress polls it at each update through the static instance.
 */
#include "gameplay/loading.h"

#include <algorithm>

#include "gameplay/ad_mediator.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {

Handle<Loading> Loading::instance;

void Loading::start() { instance = this; }

void Loading::LoadingScreen(int SceneNum, float TimeToLoad) { startRoutine(LoadingWait(SceneNum, TimeToLoad)); }

// A negative startedAt_ means that no load has begun. With TimeToLoad 3 the total is 5 s, so 2.5 s
// after the call gives 0.5; the clamp holds the result at 1 if the scene change comes late.
float Loading::progress() const {
    if (startedAt_ < 0 || total_ <= 0) return 0;
    return float(std::clamp((world().time().time() - startedAt_) / double(total_), 0.0, 1.0));
}

Routine Loading::LoadingWait(int SceneNum, float TimeToLoad) {
    startedAt_ = world().time().time();
    // A negative TimeToLoad counts as 0, so the total never falls below the fixed 2 s wait.
    total_ = 2 + std::max(0.0f, TimeToLoad);
    if (GameObject* panel = LoadingObj.get()) panel->setActive(true);
    SetLoadingText();
    co_await seconds(2);
    // An absent DisableAds key reads as 0, so ads are on until it is set.
    if (AdMediator::current() && world().service<Preferences>()->getInt(keys::DisableAds) == 0)
        AdMediator::current()->ShowInterstitial();
    co_await seconds(TimeToLoad);
    world().scenes().loadScene(SceneNum);
}

void Loading::SetLoadingText() {
    const Reachability r = world().service<Device>()->reachability();
    if (r != Reachability::ReachableViaCarrierDataNetwork && r != Reachability::ReachableViaLocalAreaNetwork) return;
    Image* title = LoadingTitile.get();
    // Without an ad picture the designed title is the better thing to show.
    if (!title || !LoadingAd) return;
    title->sprite = LoadingAd;
    // The ad picture need not have the designed title's size, so the image takes the new sprite's
    // own.
    title->SetNativeSize();
}

void Loading::reflect(TypeBuilder<Loading>& t) {
    t.field("LoadingObj", &Loading::LoadingObj)
        .field("LoadingTitile", &Loading::LoadingTitile)
        .field("LoadingAd", &Loading::LoadingAd);
}

void LoadingProgress::update() {
    Image* bar = gameObject().getComponent<Image>();
    if (!bar) return;
    const Loading* loading = Loading::instance.get();
    bar->fillAmount = loading ? loading->progress() : 0;
}

void LoadingProgress::reflect(TypeBuilder<LoadingProgress>&) {}

}  // namespace hb
