#include "platform/window/sdl_window.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/log.h"
#include "platform/window/sdl_library.h"

namespace hb {

namespace {
int g_sdlUsers = 0;  // SDL is initialised while a window lives
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& o, std::string& error) {
    // Touches reach the game as touches; the input service simulates the mouse itself.
    if (!bindSdl(error)) return nullptr;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (g_sdlUsers == 0 && SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL cannot start: ") + SDL_GetError();
        return nullptr;
    }
    ++g_sdlUsers;
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->gles_ = o.gles;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, o.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, o.gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws the 3D view into targets of its own and only copies the finished
    // view and the UI here, so the window needs no depth buffer (and a software
    // rasteriser copies into a window without one much faster).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->fullscreen_ = o.fullscreen;
    w->window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!w->window_) {
        error = std::string("no window: ") + SDL_GetError();
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("no OpenGL ") + (o.gles ? "ES 3.0" : "3.3 core") + " context: " + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    // Adaptive vsync first (a late frame tears instead of waiting a whole refresh).
    w->swapInterval_ = 0;
    if (o.vsync) w->swapInterval_ = SDL_GL_SetSwapInterval(-1) == 0 ? -1 : 1;
    SDL_GL_SetSwapInterval(w->swapInterval_);
    return w;
}

SdlWindow::~SdlWindow() {
    if (presentContext_) SDL_GL_DeleteContext(presentContext_);
    if (hidden_) SDL_DestroyWindow(hidden_);
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (--g_sdlUsers == 0) SDL_Quit();
}

void SdlWindow::updateSize(Screen& screen) {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (sizeKnown_ && w == drawableW_ && h == drawableH_) return;
    sizeKnown_ = true;
    drawableW_ = w;
    drawableH_ = h;
    scaleX_ = ww > 0 ? float(w) / float(ww) : 1.0f;
    scaleY_ = wh > 0 ? float(h) / float(wh) : 1.0f;
    screen.setSize(w, h);  // the safe area is the whole drawable on a desktop
#ifdef __EMSCRIPTEN__
    // A phone's browser says its notch and rounded corners in CSS pixels: the page's
    // #safe element is padded by env(safe-area-inset-*) (app/web/shell.html).
    auto inset = [](const char* side) {
        return float(EM_ASM_DOUBLE(
            {
                var e = document.getElementById("safe");
                return e ? parseFloat(getComputedStyle(e)[UTF8ToString($0)]) || 0 : 0;
            },
            side));
    };
    const float top = inset("paddingTop"), right = inset("paddingRight");
    const float bottom = inset("paddingBottom"), left = inset("paddingLeft");
    if (top > 0 || right > 0 || bottom > 0 || left > 0)
        screen.setSafeArea({left * scaleX_, bottom * scaleY_, float(w) - (left + right) * scaleX_,
                            float(h) - (top + bottom) * scaleY_});
#endif
}

void SdlWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void SdlWindow::pumpEvents(Screen& screen) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                closeRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        closeRequested_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        focused_ = false;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        focused_ = true;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        break;
#ifdef __EMSCRIPTEN__
                    // A hidden browser tab is a phone's app left: held like a minimised window.
                    case SDL_WINDOWEVENT_HIDDEN:
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                        minimised_ = false;
                        break;
#endif
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                      (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                    setFullscreen(!fullscreen_);
                pendingInput_.push_back(e);
                break;
            case SDL_KEYUP:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
            case SDL_CONTROLLERAXISMOTION:
                pendingInput_.push_back(e);
                break;
            default:
                break;
        }
    }
    // A backend that never reads (none attached) must not let events pile up.
    if (pendingInput_.size() > 4096) pendingInput_.clear();
    updateSize(screen);
}

void SdlWindow::present() {
    if (!presentContext_) SDL_GL_SwapWindow(window_);
}

bool SdlWindow::openPresenting(std::string& error) {
    if (presentContext_) return true;
    // The presenting context is made for the window itself (it shows frames there); the
    // first context meanwhile draws with a hidden window of the same kind, since a
    // window's surface may be current on one thread only.
    hidden_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    void* shown = hidden_ ? SDL_GL_CreateContext(window_) : nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (!shown || SDL_GL_MakeCurrent(hidden_, context_) != 0) {
        error = std::string("no second context: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window_, context_);
        if (shown) SDL_GL_DeleteContext(shown);
        if (hidden_) SDL_DestroyWindow(hidden_);
        hidden_ = nullptr;
        return false;
    }
    presentContext_ = shown;
    return true;
}

void SdlWindow::bindPresenting(bool bind) {
    if (!presentContext_) return;
    if (!bind) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        return;
    }
    SDL_GL_MakeCurrent(window_, presentContext_);
    SDL_GL_SetSwapInterval(swapInterval_);
}

void SdlWindow::presentFromThread() { SDL_GL_SwapWindow(window_); }

std::unique_ptr<InputBackend> SdlWindow::makeInputBackend() { return makeSdlInput(*this); }

std::unique_ptr<Window> openWindow(bool headless, const WindowOptions& options, Log& log) {
    if (!headless) {
        std::string error;
        if (auto w = SdlWindow::open(options, error)) return w;
        log.error("window: " + error + "; running headless");
    }
    return std::make_unique<NullWindow>(options.width, options.height);
}

}  // namespace hb
