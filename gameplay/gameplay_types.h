// Registers the gameplay components, records and enumerations for scene data.
#pragma once

namespace hb {

// Safe to call more than once.
void registerGameplayTypes();

}  // namespace hb
