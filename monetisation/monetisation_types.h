// Registers the monetisation components, records and enumerations for scene data.
#pragma once

namespace hb {

// Safe to call more than once.
void registerMonetisationTypes();

}  // namespace hb
