// WindowOptions — what a run asks of its window, before there is one.
//
// Apart from window.h so that the engine's options name it without the window's interface.
#pragma once

#include <string>

namespace hb {

struct WindowOptions {
    std::string title = "Hushabye";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool gles = false;  // an OpenGL ES 3.0 context instead of OpenGL 3.3 core
    bool vsync = true;
    bool hidden = false;  // render tests and benchmarks: draw without showing the window
};

}  // namespace hb
