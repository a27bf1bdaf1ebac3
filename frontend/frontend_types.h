// Registers the front end's components, records and enumerations for scene data, and
// installs the rate-us request of a completed level.
#pragma once

namespace hb {

// Safe to call more than once.
void registerFrontendTypes();

}  // namespace hb
