#include "monetisation/monetisation_types.h"

#include "monetisation/mob_ads_network.h"
#include "platform/data/registry.h"

namespace hb {

void registerMonetisationTypes() {
    Registry& r = Registry::global();
    r.component<MobAdsNetwork>("MobAdsNetwork");
}

}  // namespace hb
