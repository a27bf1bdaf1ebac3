// Screen — the size of the display and its safe area, in pixels.
//
// The safe area is the part of the display that notches and rounded corners leave
// free; it defaults to the whole screen. A new size resets the safe area to the whole
// screen (a window resize or a rotation is followed by the new safe area, if any).
// Headless runs and tests set both by hand; the window backend sets them from the
// display. Sizes are at least 1 pixel.
//
// A simulated notch (desktop testing of phone layouts; the setting screen.simulatedNotch)
// takes a strip as deep as that share of the longer side off the safe area of every new
// size: off the left edge in landscape, off the top edge in portrait.
#pragma once

#include "platform/ui/rect.h"

namespace hb {

class Screen {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    glm::vec2 size() const { return {float(width_), float(height_)}; }
    const Rect& safeArea() const { return safeArea_; }

    void setSize(int width, int height);
    // Clipped to the screen.
    void setSafeArea(const Rect& area);
    // 0 (the default) is no notch; the share is clamped to 0..0.25. Applies at once.
    void setSimulatedNotch(float share);
    float simulatedNotch() const { return notch_; }

private:
    int width_ = 1280;
    int height_ = 720;
    Rect safeArea_{0, 0, 1280, 720};
    float notch_ = 0;
};

}  // namespace hb
