// The digest of a run: one number for where every body ended, the saved keys and the
// analytics events, so that two runs of one script on one build can be compared at a
// glance (--digest). Equal runs give equal digests; any body a bit elsewhere, any saved
// value or event different, gives another.
#pragma once

#include <string>

namespace hb {
class Engine;
}

namespace hb::app {

// "digest <16 hex digits> (<n> bodies, <k> bytes of saved keys, <m> events)"
std::string runDigest(Engine& engine);

}  // namespace hb::app
