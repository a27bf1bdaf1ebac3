#include "app/game_types.h"

#include "gameplay/gameplay_types.h"
#include "platform/engine/engine.h"

namespace hb::app {

void registerGameTypes() {
    registerPlatformTypes();
    registerGameplayTypes();
}

}  // namespace hb::app
