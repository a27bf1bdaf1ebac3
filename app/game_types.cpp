#include "app/game_types.h"

#include "platform/engine/engine.h"

namespace hb::app {

void registerGameTypes() {
    registerPlatformTypes();
}

}  // namespace hb::app
