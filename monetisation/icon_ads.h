// Icon-ad display: TSIconAds shows one cross-promotion entry in an icon slot,
// IconAdSceneHandling switches a holder of slots with the scene, ScaleIcons sizes and
// places a holder against the main camera.
//
// A slot stays hidden and unclickable (its Image and Button disabled) until the entry
// whose id is indexOfAd is fetched, active and ready; it looks 0.5 s after it is enabled
// and then once a second (game time), and once showing it stays so.
#pragma once

#include <cstddef>

#include "gameplay/enums.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class TSIconAds : public Component {
public:
    int indexOfAd = 0;
    bool showingAd = false;

    void onEnable() override;
    Routine CheckForIconAd();
    Routine WaitForAdsToBeFetched();
    void ShowAdIcon();
    void onclick();

    static void reflect(TypeBuilder<TSIconAds>& t);

private:
    std::size_t tempIndex = 0;
    RoutineId polling_;
    bool listening_ = false;
};

class IconAdSceneHandling : public Component {
public:
    Scenes scene = Scenes::MainMenu;

    void awake() override;
    void start() override;
    void ButtonStatus(bool IsActive);

    static void reflect(TypeBuilder<IconAdSceneHandling>& t);

private:
    void mainMenuRule(const std::string& sceneName);
};

class ScaleIcons : public Component {
public:
    void onEnable() override;
    static void reflect(TypeBuilder<ScaleIcons>&) {}
};

}  // namespace hb
