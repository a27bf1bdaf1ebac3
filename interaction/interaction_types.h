// The component types of the interaction room, for scene data.
#pragma once

namespace hb {

void registerInteractionTypes();

}  // namespace hb
