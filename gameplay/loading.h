// Loading — the loading screen through which scenes change behind a panel.
//
// LoadingScreen(scene, seconds) shows the panel, swaps in the ad title picture when
// the device has a network, waits 2 s, asks the ad mediator for an interstitial (when
// it exists and ads are not disabled), waits `seconds` more and loads the scene by
// build index. All waits are game time; once started the load always happens, 2 +
// `seconds` after the call. `instance` is the Loading of the current scene (set at
// start, never cleared). progress() is the share of that time gone (0 before a load).
// LoadingProgress fills its object's image (fillAmount) with the progress of the
// scene's loading screen, so the screen shows that something is on its way.
#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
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
    float progress() const;

    static void reflect(TypeBuilder<Loading>& t);

private:
    Routine LoadingWait(int SceneNum, float TimeToLoad);
    void SetLoadingText();
    double startedAt_ = -1;  // game time of the call
    float total_ = 0;        // seconds from the call to the load
};

class LoadingProgress : public Component {
public:
    void update() override;
    static void reflect(TypeBuilder<LoadingProgress>& t);
};

}  // namespace hb
