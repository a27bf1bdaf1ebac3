/*
 * Gathers the platform's registration call and those of the seven game libraries into one,
 * platform first; main makes it before it builds the engine and loads the content.
 */
#include "app/game_types.h"

#include "camera/camera_types.h"
#include "frontend/frontend_types.h"
#include "gameplay/gameplay_types.h"
#include "interaction/interaction_types.h"
#include "monetisation/monetisation_types.h"
#include "platform/engine/engine.h"
#include "staging/staging_types.h"
#include "util/util_types.h"

namespace hb::app {

void registerGameTypes() {
    registerPlatformTypes();
    registerGameplayTypes();
    registerInteractionTypes();
    registerStagingTypes();
    registerUtilTypes();
    registerMonetisationTypes();
    registerFrontendTypes();
    registerCameraTypes();
}

}  // namespace hb::app
