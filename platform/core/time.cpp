/*
 * Turns real frame lengths into real time, scaled game time and a count of fixed physics steps;
 * setTimeScale sets the factor that the next advance multiplies by.
 */
#include "platform/core/time.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"

namespace hb {

void Time::setTimeScale(float scale) {
    if (scale >= 0 && scale <= kMaxTimeScale) {
        timeScale_ = scale;
        return;
    }
    const float was = timeScale_;
    // Not-a-number fails both range tests above and keeps the old scale; -1 becomes 0 and 250
    // becomes 100.
    if (!std::isnan(scale)) timeScale_ = scale < 0 ? 0 : kMaxTimeScale;
    if (log_) {
        char text[160];
        std::snprintf(text, sizeof text, "time: time scale %g is outside 0 to %g; using %g", double(scale),
                      double(kMaxTimeScale), double(std::isnan(scale) ? was : timeScale_));
        log_->warning(text);
    }
}

Time::Advance Time::advance(float realDelta) {
    if (!std::isfinite(realDelta) || realDelta < 0) realDelta = 0;
    ++frame_;
    realDelta_ = realDelta;
    realTime_ += realDelta;
    gameDelta_ = realDelta * timeScale_;
    gameTime_ += gameDelta_;

    Advance result;
    result.gameDelta = gameDelta_;
    if (gameDelta_ <= 0) return result;
    accumulator_ += gameDelta_;
    // A tiny epsilon so that 50 frames of 0.02 s make exactly 50 steps.
    const double eps = 1e-7;
    // With a 0.02 s step, 0.05 s of game time gives 2 steps and leaves 0.01 s for the next frame.
    // A 1 s hitch capped at 8 steps uses 0.16 s and loses 0.84 s, though gameTime_ still gains the
    // full second.
    while (accumulator_ + eps >= fixedDeltaTime_ && result.physicsSteps < maxCatchUpSteps_) {
        accumulator_ -= fixedDeltaTime_;
        ++result.physicsSteps;
    }
    if (accumulator_ + eps >= fixedDeltaTime_) accumulator_ = 0;  // bounded catch-up: drop the rest
    if (accumulator_ < 0) accumulator_ = 0;
    return result;
}

}  // namespace hb
