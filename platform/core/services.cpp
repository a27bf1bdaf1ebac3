/*
 * Hands out slot numbers from 0 up, a different one for each call, even across threads.
 */
#include "platform/core/services.h"

#include <atomic>

namespace hb {

std::size_t Services::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

}  // namespace hb
