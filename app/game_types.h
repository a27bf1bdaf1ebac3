// Registers every component type of the game for scene data: the registration function
// of each library, in the order of the rooms.
#pragma once

namespace hb::app {
void registerGameTypes();
}
