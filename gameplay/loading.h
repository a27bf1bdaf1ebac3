// Loading — the loading screen through which scenes change behind a panel.
//
// LoadingScreen(scene, seconds) shows the panel, swaps in the ad title picture when
// the device has a network, waits 2 s, asks the ad mediator for an interstitial (when
// it exists and ads are not disabled), waits `seconds` more and loads the scene by
// build index. All waits are game time; once started the load always happens, 2 +
// `seconds` after the call. `instance` is the Loading of the current scene (set at
// start, never cleared).
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/registry.h"
#include "platform/ui/elements.h"

namespace hb {

class Loading : public Component {
public:
    Handle<GameObject> LoadingObj;
    Handle<Image> LoadingTitile;
    std::shared_ptr<Sprite> LoadingAd;
    static Handle<Loading> instance;

    void start() override;
    void LoadingScreen(int SceneNum, float TimeToLoad);

    static void reflect(TypeBuilder<Loading>& t);

private:
    Routine LoadingWait(int SceneNum, float TimeToLoad);
    void SetLoadingText();
};

}  // namespace hb
