// The types the shipped scenes and templates use: every game room's, for tests that load
// the game's own content (a component nobody registered would fail the scene's build).
#pragma once

#include "camera/camera_types.h"
#include "frontend/frontend_types.h"
#include "gameplay/gameplay_types.h"
#include "interaction/interaction_types.h"
#include "monetisation/monetisation_types.h"
#include "staging/staging_types.h"
#include "util/util_types.h"

namespace hb::test {

inline void registerShippedContentTypes() {
    registerGameplayTypes();
    registerInteractionTypes();  // the player, the baby, doors and props
    registerStagingTypes();
    registerUtilTypes();          // the closing cutscenes end in an Enabler
    registerMonetisationTypes();  // the ad services template
    registerFrontendTypes();      // the splash, the main menu and the sound manager
    registerCameraTypes();        // the cutscene rigs, the baby monitor, the toy drone and car
}

}  // namespace hb::test
