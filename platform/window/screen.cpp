/*
 * Keeps the screen's pixel size and the safe area within it. Each setSize() rebuilds that area
 * from the simulated notch, so an area given to setSafeArea() lasts only until the next call and
 * has to be set after it.
 */
#include "platform/window/screen.h"

#include <algorithm>

namespace hb {

void Screen::setSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    const float w = float(width_), h = float(height_);
    // At 2000 by 1000 a share of 0.05 cuts 100 pixels from the left; in portrait the cut is at the
    // top.
    const float depth = notch_ * std::max(w, h);
    if (depth <= 0)
        safeArea_ = {0, 0, w, h};
    else if (width_ >= height_)
        safeArea_ = {depth, 0, w - depth, h};
    else
        safeArea_ = {0, 0, w, h - depth};
}

void Screen::setSimulatedNotch(float share) {
    notch_ = share > 0 ? std::min(share, 0.25f) : 0.0f;
    setSize(width_, height_);
}

void Screen::setSafeArea(const Rect& area) {
    const float x0 = std::clamp(area.x, 0.0f, float(width_));
    const float y0 = std::clamp(area.y, 0.0f, float(height_));
    // The lower bound x0 keeps the width from going negative.
    const float x1 = std::clamp(area.x + std::max(area.width, 0.0f), x0, float(width_));
    const float y1 = std::clamp(area.y + std::max(area.height, 0.0f), y0, float(height_));
    safeArea_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace hb
