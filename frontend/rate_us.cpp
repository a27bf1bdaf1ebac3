/*
 * Shows and hides a popup that leads to the store page: a saved flag silences it for good, and a
 * static counter, shared by all instances, holds it back early in a run.
 */
#include "frontend/rate_us.h"

#include "frontend/front_end.h"
#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"

namespace hb {

int RateUs::RateUsCount = 0;
Handle<RateUs> RateUs::instance;

void RateUs::CheckForRateUs() {
    // Set before the early return, so the handle is current even when the saved flag keeps the
    // popup away.
    instance = this;
    if (world().service<Preferences>()->getInt(keys::RateUsDone) != 0) return;
    ++RateUsCount;
    if (RateUsCount > 2) frontend::setActive(RateUsPopup, true);
}

void RateUs::GoToStoreLink() {
    world().service<Device>()->openUrl(frontend::storeDetailsUrl(world()));
    world().service<Preferences>()->setInt(keys::RateUsDone, 1);
    frontend::setActive(RateUsPopup, false);
}

void RateUs::NotNow() { frontend::setActive(RateUsPopup, false); }

void RateUs::reflect(TypeBuilder<RateUs>& t) {
    t.field("RateUsPopup", &RateUs::RateUsPopup)
        .op("CheckForRateUs", &RateUs::CheckForRateUs)
        .op("GoToStoreLink", &RateUs::GoToStoreLink)
        .op("NotNow", &RateUs::NotNow);
}

}  // namespace hb
