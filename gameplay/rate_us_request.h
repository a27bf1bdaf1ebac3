// RateUsRequest — how a completed level asks for the rate-us offer, which belongs to
// the front end (a later room than the mission manager).
//
// The front end installs `hook` when it registers its types; the hook asks the
// recorded rate-us popup, if one is alive. Unset, a request does nothing.
#pragma once

#include <functional>

namespace hb {

struct RateUsRequest {
    static inline std::function<void()> hook;
    static void ask() {
        if (hook) hook();
    }
};

}  // namespace hb
