// Registers every component type of the game for scene data.
#pragma once

namespace hb::app {
void registerGameTypes();
}
