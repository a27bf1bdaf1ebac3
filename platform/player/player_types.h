// The player's types for scene data: the first-person walker and its mouse look.
#pragma once

#include "platform/data/registry.h"

namespace hb {

void registerPlayerTypes(Registry& registry);

}  // namespace hb
