// FrameLoop — the game's frames from the first to the last, one frame() at a time, so
// that a desktop loop and the browser's animation frames drive the same run.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "app/options.h"
#include "bot/autoplay.h"
#include "platform/engine/engine.h"

namespace hb::app {

class FrameLoop {
public:
    // `paced`: something outside (the browser) calls frame() at the display's rate, so
    // the loop never sleeps.
    FrameLoop(Engine& engine, const Options& opt, std::unique_ptr<Autoplay> bot, long scriptEnd, bool paced);
    // One frame (or, while the window is away, one wait); false when the run is over.
    bool frame();
    // What the run ends with: the screenshot, the bot's verdict, the analytics queue
    // written out, the summary line; returns the exit code.
    int finish();

private:
    using Clock = std::chrono::steady_clock;
    Engine& engine_;
    const Options& opt_;
    std::unique_ptr<Autoplay> bot_;
    bool paced_;
    bool timed_;
    long frames_;
    int cap_;
    Clock::time_point last_;
    long ran_ = 0;
    bool open_ = true;
    bool over_ = false;
    // The start-up benchmark (bench/startup) learns when the first frame is shown.
    const char* markFd_ = nullptr;
};

}  // namespace hb::app
