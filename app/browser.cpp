#include "app/browser.h"

#include "app/frame_loop.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hb::app::browser {

#ifdef __EMSCRIPTEN__

// The browser test's question (window.hushabye.elementRect in the page): where a tap
// would reach the control at `path` (Ui::reach, what clickPath clicks): x, y, width,
// height in screen pixels (origin bottom left), or null when no tap would.
extern "C" EMSCRIPTEN_KEEPALIVE const float* hushabye_element_rect(const char* path) {
    static float rect[4];
    Engine* engine = Engine::currentOrNull();
    if (!engine || !path) return nullptr;
    const UiReach r = engine->ui().reach(path);
    if (!r.control) return nullptr;
    rect[0] = r.visible.x;
    rect[1] = r.visible.y;
    rect[2] = r.visible.width;
    rect[3] = r.visible.height;
    return rect;
}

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
