// Time — the frame clock of one world.
//
// Game time is scaled by the time scale (1 by default, 0 freezes it); real time is
// not. Physics runs on a fixed step of 0.02 s of game time, driven by an accumulator:
// no step while the time scale is 0, and at most maxCatchUpSteps() steps in one frame
// (what is left over is dropped, so a long hitch does not snowball).
// The time scale stays within 0..kMaxTimeScale: a value outside is clamped (a value
// that is not a number is refused) with a warning, since a huge scale would push game
// time so far in one frame that timers could never catch up with it.
// advance() is a pure step of the clock: the world calls it once per frame.
#pragma once

#include <cstdint>

namespace hb {

class Log;

class Time {
public:
    struct Advance {
        int physicsSteps = 0;
        float gameDelta = 0;
    };

    // Moves the clock by one frame of `realDelta` seconds of real time.
    Advance advance(float realDelta);

    static constexpr float kMaxTimeScale = 100;
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale);
    // Where the warnings of setTimeScale go (the world's log); none when unset.
    void setLog(Log* log) { log_ = log; }

    // Game seconds of this frame (the fixed step while a physics step runs).
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : gameDelta_; }
    float unscaledDeltaTime() const { return realDelta_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds > 0 ? seconds : 0.02f; }
    // Game seconds since start (the fixed-step clock while a physics step runs).
    double time() const { return inFixedStep_ ? fixedTime_ : gameTime_; }
    double realtimeSinceStartup() const { return realTime_; }
    std::uint64_t frameCount() const { return frame_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int maxCatchUpSteps() const { return maxCatchUpSteps_; }
    void setMaxCatchUpSteps(int steps) { maxCatchUpSteps_ = steps < 1 ? 1 : steps; }

    // Set by the world around each physics step.
    void beginFixedStep() {
        inFixedStep_ = true;
        fixedTime_ += fixedDeltaTime_;
    }
    void endFixedStep() { inFixedStep_ = false; }

private:
    Log* log_ = nullptr;
    float timeScale_ = 1;
    float gameDelta_ = 0;
    float realDelta_ = 0;
    float fixedDeltaTime_ = 0.02f;
    double accumulator_ = 0;
    double gameTime_ = 0;
    double fixedTime_ = 0;
    double realTime_ = 0;
    std::uint64_t frame_ = 0;
    int targetFrameRate_ = -1;
    int maxCatchUpSteps_ = 8;
    bool inFixedStep_ = false;
};

}  // namespace hb
