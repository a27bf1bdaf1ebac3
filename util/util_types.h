// Registers the utility behaviours (activation, timing, tweens, screen layout) and their
// enumerations for scene data.
#pragma once

namespace hb {

// Safe to call more than once.
void registerUtilTypes();

}  // namespace hb
