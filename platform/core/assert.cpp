/*
 * Ends the process when an HB_ASSERT condition is false.
 */
#include "platform/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace hb::detail {

void assertionFailed(const char* file, int line, const char* condition, const char* message) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, message);
    // Flushed first because abort need not write out buffered streams.
    std::fflush(stderr);
    std::abort();
}

}  // namespace hb::detail
