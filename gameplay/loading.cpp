/*
 * Runs the timed change of scene as a routine, so LoadingScreen returns at once and the load
 * follows later.
 */
#include "gameplay/loading.h"

#include "gameplay/ad_mediator.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"

namespace hb {

Handle<Loading> Loading::instance;

void Loading::start() { instance = this; }

// Each call starts its own routine, so callers must prevent repeats, as gameManager does with
// leaving_.
void Loading::LoadingScreen(int SceneNum, float TimeToLoad) { startRoutine(LoadingWait(SceneNum, TimeToLoad)); }

Routine Loading::LoadingWait(int SceneNum, float TimeToLoad) {
    if (GameObject* panel = LoadingObj.get()) panel->setActive(true);
    SetLoadingText();
    co_await seconds(2);
    // Looked up after the wait, so a mediator that appeared or went away meanwhile is handled
    // correctly.
    if (AdMediator::current() && engine().prefs().getInt(keys::DisableAds) == 0)
        AdMediator::current()->ShowInterstitial();
    co_await seconds(TimeToLoad);
    engine().scenes().loadScene(SceneNum);
}

void Loading::SetLoadingText() {
    const Reachability r = engine().device().reachability();
    if (r != Reachability::ReachableViaCarrierDataNetwork && r != Reachability::ReachableViaLocalAreaNetwork) return;
    Image* title = LoadingTitile.get();
    // Without an ad picture the designed title is the better thing to show.
    if (!title || !LoadingAd) return;
    title->sprite = LoadingAd;
    // The new picture may differ in size from the designed title, so the image is resized to fit
    // it.
    title->SetNativeSize();
}

void Loading::reflect(TypeBuilder<Loading>& t) {
    t.field("LoadingObj", &Loading::LoadingObj)
        .field("LoadingTitile", &Loading::LoadingTitile)
        .field("LoadingAd", &Loading::LoadingAd);
}

}  // namespace hb
