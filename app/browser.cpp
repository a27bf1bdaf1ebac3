#include "app/browser.h"

#include "app/frame_loop.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hb::app::browser {

#ifdef __EMSCRIPTEN__

namespace {
void oneFrame(void* arg) {
    auto& loop = *static_cast<FrameLoop*>(arg);
    if (loop.frame()) return;
    emscripten_cancel_main_loop();
    const int code = loop.finish();
    // The page's hushabyeExited (index.html) shows the end and tells the browser test.
    EM_ASM(
        {
            if (Module.hushabyeExited) Module.hushabyeExited($0);
        },
        code);
}
}  // namespace

bool paced() { return true; }
void runFrames(FrameLoop& loop) { emscripten_set_main_loop_arg(oneFrame, &loop, 0, 1); }
std::filesystem::path contentDir() { return "/content"; }
std::filesystem::path dataDir() { return "/hushabye"; }

#else

bool paced() { return false; }
void runFrames(FrameLoop&) {}
std::filesystem::path contentDir() { return {}; }
std::filesystem::path dataDir() { return {}; }

#endif

}  // namespace hb::app::browser
