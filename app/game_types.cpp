/*
 * Hands type registration to five library functions in a fixed order; main calls it before it
 * builds the Engine and loads content.
 */
#include "app/game_types.h"

#include "camera/camera_types.h"
#include "gameplay/gameplay_types.h"
#include "monetisation/monetisation_types.h"
#include "platform/engine/engine.h"
#include "util/util_types.h"

namespace hb::app {

void registerGameTypes() {
    registerPlatformTypes();
    registerGameplayTypes();
    registerUtilTypes();
    registerMonetisationTypes();
    registerCameraTypes();
}

}  // namespace hb::app
