// Window — where the game is shown and where the player's input comes from.
//
// A window reports its drawable size and safe area to the Screen, turns its input
// events into an input backend (makeInputBackend), says when the player asked to close
// it and when it lost the focus (a phone leaving the app: the engine then holds game
// time and sound), and shows each drawn frame (present). Two kinds:
//   NullWindow  tests and headless runs: a fixed size, no events; focus and close can be
//               set by hand, so the engine's reactions are testable without a display.
//   SdlWindow   the desktop and the phone (platform/window/sdl/): SDL2 with an OpenGL
//               3.3 core or OpenGL ES 3.0 context.
// The engine picks one (openWindow): headless runs get the null window; a window or GL
// context that cannot be made falls back to it with one error line saying why.
#pragma once

#include <memory>
#include <string>

#include "platform/input/input_backend.h"
#include "platform/window/screen.h"
#include "platform/window/window_options.h"

namespace hb {

class Log;

class Window {
public:
    virtual ~Window() = default;
    virtual const char* name() const = 0;
    // True when the window has a current graphics context a renderer can draw with.
    virtual bool hasGraphics() const = 0;
    virtual bool gles() const { return false; }
    // Handles what happened since the last call: size and safe area go to `screen`,
    // input events to the backend made by makeInputBackend().
    virtual void pumpEvents(Screen& screen) = 0;
    virtual bool closeRequested() const = 0;
    virtual bool focused() const = 0;
    virtual bool fullscreen() const = 0;
    virtual void setFullscreen(bool on) = 0;
    // Shows the frame drawn since the last call.
    virtual void present() = 0;
    // Showing frames from a thread of its own (a software rasteriser then draws the next
    // frame while the last one is shown). openPresenting() makes a second context sharing
    // the first one's textures and moves the caller's context to a hidden drawable: from
    // then on the caller draws into textures only and present() does nothing. The
    // presenting thread binds the second context to the window (bindPresenting(true)),
    // draws the frame into the window's framebuffer, shows it with presentFromThread()
    // and lets the context go (bindPresenting(false)) before it ends. False, with
    // `error`, and nothing changed when the window cannot.
    virtual bool openPresenting(std::string& error) {
        error = "this window has no graphics";
        return false;
    }
    virtual void bindPresenting(bool bind) { (void)bind; }
    virtual void presentFromThread() {}
    // The input of this window's events, for the input service (nullptr: none).
    virtual std::unique_ptr<InputBackend> makeInputBackend() = 0;
};

class NullWindow final : public Window {
public:
    explicit NullWindow(int width = 1280, int height = 720) : width_(width), height_(height) {}
    const char* name() const override { return "null"; }
    bool hasGraphics() const override { return false; }
    void pumpEvents(Screen& screen) override;
    bool closeRequested() const override { return closeRequested_; }
    bool focused() const override { return focused_; }
    bool fullscreen() const override { return fullscreen_; }
    void setFullscreen(bool on) override { fullscreen_ = on; }
    void present() override { ++presented_; }
    std::unique_ptr<InputBackend> makeInputBackend() override { return nullptr; }

    // As a player would: resize, close, switch away and back.
    void resize(int width, int height);
    void requestClose() { closeRequested_ = true; }
    void setFocused(bool focused) { focused_ = focused; }
    long presented() const { return presented_; }

private:
    int width_, height_;
    bool sizeChanged_ = true;  // the first pump tells the screen
    bool closeRequested_ = false;
    bool focused_ = true;
    bool fullscreen_ = false;
    long presented_ = 0;
};

// The window of a run: the null window when headless; otherwise a desktop window,
// falling back to the null window with one error line when none can be made.
std::unique_ptr<Window> openWindow(bool headless, const WindowOptions& options, Log& log);

}  // namespace hb
