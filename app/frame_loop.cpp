#include "app/frame_loop.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <thread>

#include "app/run_digest.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/window/window.h"

namespace hb::app {

// Headless runs, runs with a length and scripted runs step the fixed frame delta, so
// that the same options give the same frames (and the same screenshot); an
// open-ended windowed run steps real time until the window is closed. A script
// without --frames or --seconds plays out, then one more second.
// The bot's run, windowed too, steps the fixed delta and has no length of its own.
FrameLoop::FrameLoop(Engine& engine, const Options& opt, std::unique_ptr<Autoplay> bot, long scriptEnd, bool paced)
    : engine_(engine), opt_(opt), bot_(std::move(bot)), paced_(paced) {
    timed_ = engine.headless() || opt.frames || opt.seconds || scriptEnd || bot_;
    const double seconds = opt.seconds.value_or(opt.frames || scriptEnd ? 0.0 : 5.0);
    frames_ = opt.frames ? *opt.frames : long(seconds / engine.frameDelta() + 0.5);
    if (!opt.frames && !opt.seconds && scriptEnd) frames_ = scriptEnd + long(1 / engine.frameDelta() + 0.5);
    if (!opt.frames && !opt.seconds && bot_) frames_ = std::numeric_limits<long>::max();
    cap_ = std::max(0, int(engine.settings().getNumber("frameRateCap", 0)));
    last_ = Clock::now();
    markFd_ = std::getenv("HB_FIRST_FRAME_FD");
}

bool FrameLoop::frame() {
    if (over_ || !open_ || (timed_ && ran_ >= frames_) || engine_.device().quitRequested()) return false;
    const auto now = Clock::now();
    const float real = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    const long presented = ran_;
    open_ = engine_.runFrame(timed_ ? engine_.frameDelta() : std::min(real, 0.25f));
    if (!engine_.window().focused()) {
        // Away: nothing runs; wake now and then for the window's events. The bot's
        // stall limit counts these real seconds: a bot left unfocused gives up.
        if (!paced_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        last_ = Clock::now();
        if (bot_ && bot_->away(std::chrono::duration<double>(last_ - now).count()) != Autoplay::State::Running)
            over_ = true;
        return !over_;
    }
    ran_ = presented + 1;
    if (markFd_ && ran_ == 1) {
        const char byte = 1;
        if (write(std::atoi(markFd_), &byte, 1) != 1) engine_.log().warning("HB_FIRST_FRAME_FD: cannot be written");
        markFd_ = nullptr;
    }
    if (bot_ && bot_->step() != Autoplay::State::Running) {
        over_ = true;
        return false;
    }
    const int fps = engine_.time().targetFrameRate() > 0 ? engine_.time().targetFrameRate() : cap_;
    if (!paced_ && !engine_.headless() && fps > 0)
        std::this_thread::sleep_until(now + std::chrono::microseconds(1000000 / fps));
    return true;
}

int FrameLoop::finish() {
    if (!open_) engine_.log().info("window: closed by the player");
    // The last frame is written however the run ends (an autoplay cut short by --frames too).
    bool shot = true;
    std::string error;
    if (!opt_.screenshot.empty()) {
        shot = engine_.screenshot(opt_.screenshot, error);
        if (!shot)
            std::fprintf(stderr, "hushabye: --screenshot: %s\n", error.c_str());
        else
            engine_.log().info("screenshot: " + opt_.screenshot);
    }
    if (bot_ && bot_->state() != Autoplay::State::Finished) {
        const std::string why = bot_->state() == Autoplay::State::Failed
                                    ? bot_->error()
                                    : "the run ended before the last level was complete";
        std::fprintf(stderr, "hushabye: autoplay: %s\n", why.c_str());
        engine_.analytics().flush();
        return 1;
    }
    if (!shot) {
        engine_.analytics().flush();
        return 1;
    }
    // Preferences are written as they change; the analytics queue goes out now.
    engine_.analytics().flush();
    std::printf("hushabye: ran %ld frame(s), %.2f s of game time, scene \"%s\"\n", ran_, engine_.time().time(),
                engine_.scenes().activeSceneName().c_str());
    if (opt_.digest) std::printf("%s\n", runDigest(engine_).c_str());
    return 0;
}

}  // namespace hb::app
