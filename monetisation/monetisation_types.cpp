/*
 * Enters the ad, icon and analytics types in the global registry under the names scene data uses;
 * the mediator's own go through registerMobAdsNetwork, so a type added elsewhere needs a line
 * here.
 */
#include "monetisation/monetisation_types.h"

#include "monetisation/icon_ads.h"
#include "monetisation/mob_ads_network.h"
#include "monetisation/report_events.h"
#include "monetisation/server_icon_ad.h"
#include "platform/data/registry.h"

namespace hb {

void registerMonetisationTypes() {
    Registry& r = Registry::global();
    registerMobAdsNetwork(r);
    r.record<IconAd>("IconAd");
    r.component<ServerIconAD>("ServerIconAD");
    r.component<TSIconAds>("TSIconAds");
    r.component<IconAdSceneHandling>("IconAdSceneHandling");
    r.component<ScaleIcons>("ScaleIcons");
    r.component<ReportEvents>("ReportEvents");
}

}  // namespace hb
