/*
 * Makes the front end's component classes known to the global registry and ties the completion of
 * a level to the rate-us popup. Gameplay types and store records come in first through their own
 * functions, then the components of this layer, and last the hook, which does its lookup at the
 * time of the request and not at registration.
 */
#include "frontend/frontend_types.h"

#include "frontend/attract_mode.h"
#include "frontend/consent.h"
#include "frontend/dont_destroy.h"
#include "frontend/main_menu.h"
#include "frontend/menu_screens.h"
#include "frontend/rate_us.h"
#include "frontend/selection.h"
#include "frontend/shown_item_name.h"
#include "frontend/splash.h"
#include "frontend/store.h"
#include "frontend/tutorials.h"
#include "gameplay/gameplay_types.h"
#include "gameplay/rate_us_request.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"

namespace hb {

void registerFrontendTypes() {
    registerGameplayTypes();
    registerStoreRecords();
    Registry& r = Registry::global();
    // The string is the name scene data uses and is independent of the C++ name: the class can be
    // renamed freely, but scene data written with the old string would no longer match a changed
    // one.
    r.component<Splash>("Splash");
    r.component<TextTyper>("TextTyper");
    r.component<M_Controller>("M_Controller");
    r.component<MainMenuController>("MainMenuController");
    r.component<ConcentAndPolicy>("ConcentAndPolicy");
    r.component<Experience>("Experience");
    r.component<RateUs>("RateUs");
    r.component<DontDestroy>("DontDestroy");
    r.component<ModeSelection>("ModeSelection");
    r.component<levelManager>("levelManager");
    r.component<SelectionController>("SelectionController");
    r.component<VehicleSelection>("VehicleSelection");
    r.component<playerStoreManager>("playerStoreManager");
    r.component<UpgradePlayerStat>("UpgradePlayerStat");
    r.component<Demo>("Demo");
    r.component<DemoController>("DemoController");
    r.component<CarTutorial>("CarTutorial");
    r.component<RobotTutorial>("RobotTutorial");
    r.component<MenuScreens>("MenuScreens");
    r.component<ShownItemName>("ShownItemName");
    r.component<AttractMode>("AttractMode");
    // A completed level asks the rate-us popup recorded by the last request; the first
    // request of a run finds the popup that lives on with the sound manager.
    RateUsRequest::hook = [] {
        // The recorded instance is tried first and the world is searched only when it is empty;
        // with no engine running, or no popup found, the request ends without effect.
        RateUs* popup = RateUs::instance.get();
        if (!popup)
            if (Engine* e = Engine::currentOrNull()) popup = e->world().findObjectOfType<RateUs>();
        if (popup) popup->CheckForRateUs();
    };
}

}  // namespace hb
