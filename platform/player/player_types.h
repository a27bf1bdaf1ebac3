// The player's types for scene data: the first-person walker and its mouse look.
#pragma once

#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

void registerPlayerTypes(Registry& registry);

}  // namespace hb
