// WallClock — seconds of the world outside the game, whatever the frame pacing.
//
// Game time and the frame clock's real time both advance by the frames' steps, and a
// headless run steps its frames as fast as it can. This clock follows the system's
// monotonic clock instead: waits that protect a server (the retries of web requests,
// the analytics back-off) run on it, so that a headless run never asks a server more
// often than a windowed one. A held clock (tests) stands still and moves only by
// advance(), which keeps those waits deterministic.
#pragma once

#include <chrono>

#include "platform/core/routine.h"

namespace hb {

class WallClock {
public:
    explicit WallClock(bool held = false) : held_(held), start_(std::chrono::steady_clock::now()) {}

    // Seconds since the clock was made (never less than an earlier reading).
    double now() const {
        if (held_) return heldNow_;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool held() const { return held_; }
    // Moves a held clock on; a clock that follows the system ignores it.
    void advance(double seconds) {
        if (held_ && seconds > 0) heldNow_ += seconds;
    }

private:
    bool held_;
    std::chrono::steady_clock::time_point start_;
    double heldNow_ = 0;
};

// Waits `s` seconds of `clock`, asked once per frame from the next frame on.
inline detail::WaitAwaiter wallSeconds(const WallClock& clock, double s) {
    const double until = clock.now() + s;
    return waitUntil([&clock, until] { return clock.now() >= until; });
}

}  // namespace hb
