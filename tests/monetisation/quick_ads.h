// The shipped ad services in a test of the gameplay scene, quick: the device on a
// network, the SDK ready at once, ads loaded in 0.1 s, a rewarded video 1 s long.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "monetisation/mob_ads_network.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/services/device.h"

namespace hb::test {

inline void startQuickAds(Engine& engine) {
    engine.device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    for (const auto& [k, v] : {std::pair<const char*, double>{"ads.initLatency", 0},
                               {"ads.loadLatency", 0.1},
                               {"ads.interstitialCloseDelay", 0},
                               {"ads.rewardedDuration", 1}})
        engine.settings().set(k, v);
    EXPECT_NE(engine.instantiate("AdServices"), nullptr);
    MobAdsNetwork::instance->InitializeAds();
    engine.runSeconds(0.5);
}

}  // namespace hb::test
