// SdlWindow — the desktop (and phone) window: SDL2 with an OpenGL context.
//
// Opens a resizable window with an OpenGL 3.3 core context, or OpenGL ES 3.0 with
// `gles`, vsync on unless asked otherwise. F11 and Alt+Enter toggle fullscreen (the
// desktop's resolution, no mode change). The drawable size in pixels goes to the
// Screen, the safe area is the whole drawable. Losing the focus or being minimised
// counts as being away; the close button asks to close. Input events go to the backend
// made by makeInputBackend (sdl_input.cpp): keys by the game's codes, the mouse (relative
// while the cursor is locked), gamepads through SDL's controller database, fingers.
// Frames may be shown from another thread (openPresenting); events are still handled on
// the thread that opened the window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

union SDL_Event;
struct SDL_Window;

namespace hb {

class SdlWindow final : public Window {
public:
    // nullptr with `error` saying why when the window or its context cannot be made.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow() override;

    const char* name() const override { return "sdl"; }
    bool hasGraphics() const override { return true; }
    bool gles() const override { return gles_; }
    void pumpEvents(Screen& screen) override;
    bool closeRequested() const override { return closeRequested_; }
    bool focused() const override { return focused_ && !minimised_; }
    bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override;
    void present() override;
    bool openPresenting(std::string& error) override;
    void bindPresenting(bool bind) override;
    void presentFromThread() override;
    std::unique_ptr<InputBackend> makeInputBackend() override;

    // Input events since the input backend's last turn (read by it).
    std::vector<SDL_Event>& pendingInput() { return pendingInput_; }
    SDL_Window* handle() const { return window_; }
    // Window points to drawable pixels (high-density displays differ).
    float pixelScaleX() const { return scaleX_; }
    float pixelScaleY() const { return scaleY_; }
    int drawableHeight() const { return drawableH_; }

private:
    SdlWindow() = default;
    void updateSize(Screen& screen);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    // While frames are shown from a thread of their own: that thread's context, and the
    // hidden window the first context draws with meanwhile.
    void* presentContext_ = nullptr;
    SDL_Window* hidden_ = nullptr;
    int swapInterval_ = 0;
    std::vector<SDL_Event> pendingInput_;
    int drawableW_ = 0, drawableH_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    bool gles_ = false;
    bool closeRequested_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool fullscreen_ = false;
    bool sizeKnown_ = false;
};

// The input backend of an SDL window (keeps a reference: the window outlives it).
std::unique_ptr<InputBackend> makeSdlInput(SdlWindow& window);

}  // namespace hb
