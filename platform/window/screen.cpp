/*
 * Keeps the screen at least one pixel in each direction and the safe area inside it. setSize()
 * resets the safe area to the whole screen, so setSafeArea() has to follow it.
 */
#include "platform/window/screen.h"

#include <algorithm>

namespace hb {

void Screen::setSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    safeArea_ = {0, 0, float(width_), float(height_)};
}

void Screen::setSafeArea(const Rect& area) {
    const float x0 = std::clamp(area.x, 0.0f, float(width_));
    const float y0 = std::clamp(area.y, 0.0f, float(height_));
    // Using x0 as the lower bound keeps the width from going negative: on a screen 100 wide, x 120
    // and width 30 give x0 = x1 = 100, an empty area.
    const float x1 = std::clamp(area.x + std::max(area.width, 0.0f), x0, float(width_));
    const float y1 = std::clamp(area.y + std::max(area.height, 0.0f), y0, float(height_));
    safeArea_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace hb
