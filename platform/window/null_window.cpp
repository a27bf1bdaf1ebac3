#include "platform/window/window.h"

namespace hb {

void NullWindow::pumpEvents(Screen& screen) {
    // The null window leaves a size set by hand (tests) alone until it is resized.
    if (!sizeChanged_) return;
    sizeChanged_ = false;
    screen.setSize(width_, height_);
}

void NullWindow::resize(int width, int height) {
    width_ = width;
    height_ = height;
    sizeChanged_ = true;
}

}  // namespace hb
