// The input backend of an SDL window: SDL events into the input service's sample.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <map>

#include "platform/window/sdl_library.h"
#include "platform/window/sdl_window.h"

namespace hb {

namespace {

// A browser knows a touch screen before its first touch (SDL learns of one at the first).
bool browserTouch() {
#ifdef __EMSCRIPTEN__
    // Static, so the page is asked once and later pumps reuse the answer.
    static const bool touch = EM_ASM_INT({ return navigator.maxTouchPoints > 0 ? 1 : 0; }) != 0;
    return touch;
#else
    return false;
#endif
}

// SDL key codes → the game's key codes (key_codes.h); -1 for keys the game has no code for.
int gameKey(SDL_Keycode k) {
    // SDL names a key by its unshifted character, so A is 97 with or without Shift. Delete is 127,
    // just outside this range, and is handled in the switch.
    if (k >= 32 && k < 127) return int(k);  // printable keys are their lower-case ASCII
    switch (k) {
        case SDLK_BACKSPACE:
            return key::Backspace;
        case SDLK_TAB:
            return key::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return key::Return;
        case SDLK_ESCAPE:
            return key::Escape;
        case SDLK_DELETE:
            return key::Delete;
        case SDLK_UP:
            return key::UpArrow;
        case SDLK_DOWN:
            return key::DownArrow;
        case SDLK_RIGHT:
            return key::RightArrow;
        case SDLK_LEFT:
            return key::LeftArrow;
        case SDLK_RSHIFT:
            return key::RightShift;
        case SDLK_LSHIFT:
            return key::LeftShift;
        case SDLK_RCTRL:
            return key::RightControl;
        case SDLK_LCTRL:
            return key::LeftControl;
        case SDLK_RALT:
            return key::RightAlt;
        case SDLK_LALT:
            return key::LeftAlt;
        default:
            break;
    }
    // Relies on both sets of codes running in sequence: F3 becomes key::F1 + 2.
    if (k >= SDLK_F1 && k <= SDLK_F12) return key::F1 + int(k - SDLK_F1);
    return -1;
}

// Turns the events SdlWindow has queued into presses, positions and axis values of an InputSample.
// Between pumps it remembers the open pads, the fingers on the screen and which mapped buttons are
// held, so that later events can be matched to earlier ones.
class SdlInput final : public InputBackend {
public:
    explicit SdlInput(SdlWindow& window) : window_(window) {}
    // Closes the pads still connected. This needs SDL running, and the last window to close shuts
    // SDL down, so the backend has to go first.
    ~SdlInput() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    }

    // Replaces the whole mapping. Controls whose names SDL does not know are dropped, so pump()
    // never meets an invalid button or axis.
    void setGamepadMapping(const GamepadMapping& m) override {
        buttons_.clear();
        axes_.clear();
        for (const auto& [control, name] : m.buttons) {
            const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(control.c_str());
            if (b != SDL_CONTROLLER_BUTTON_INVALID) buttons_.push_back({b, name});
        }
        for (const auto& [control, name] : m.axes) {
            const bool invert = !control.empty() && control[0] == '-';
            // Steps over the minus sign before asking SDL: "-lefty" looks up "lefty" and is stored
            // as inverted.
            const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(control.c_str() + (invert ? 1 : 0));
            if (a != SDL_CONTROLLER_AXIS_INVALID) axes_.push_back({a, name, invert});
        }
        deadZone_ = m.deadZone;
    }

    void setCursor(bool visible, bool locked) override {
        // Relative mode while playing (mouse look): the pointer never meets the screen's
        // edge, so the view turns without limit; a free, visible cursor in menus.
        relative_ = locked;
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
        // A locked cursor is hidden even when the caller asks for a visible one.
        SDL_ShowCursor(visible && !locked ? SDL_ENABLE : SDL_DISABLE);
    }

    // Events are applied in the order they arrived, and several may fall into one sample:
    // positions keep the latest value, while mouse and scroll movement add up.
    void pump(InputSample& s) override {
        const float sx = window_.pixelScaleX(), sy = window_.pixelScaleY();
        const float h = float(window_.drawableHeight());
        s.touchScreen = SDL_GetNumTouchDevices() > 0 || browserTouch();
        for (const SDL_Event& e : window_.pendingInput()) {
            switch (e.type) {
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    // Auto-repeat sends further key-downs without a key-up, which would unbalance
                    // the presses and releases.
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_AC_BACK) {
                        // A phone's back key is the named button "Cancel" (the menus' back),
                        // not Escape, which pauses a desktop game.
                        if (e.type == SDL_KEYDOWN)
                            s.button("Cancel").press();
                        else
                            s.button("Cancel").release();
                        break;
                    }
                    const int code = gameKey(e.key.keysym.sym);
                    // Drops keys without a game code (-1) and codes beyond the key table.
                    if (code < 0 || code >= key::Count) break;
                    if (e.type == SDL_KEYDOWN)
                        s.key(code).press();
                    else
                        s.key(code).release();
                    break;
                }
                case SDL_MOUSEMOTION: {
                    // SDL counts window points down from the top, the sample counts pixels up from
                    // the bottom. With a drawable 1080 high and a scale of 2, y = 100 becomes 1080
                    // - 200 = 880.
                    s.mousePosition = {float(e.motion.x) * sx, h - float(e.motion.y) * sy};
                    // A free cursor moving to a button is pointing, not looking: its
                    // movement counts only while a button drags it.
                    bool dragging = false;
                    for (const ButtonSample& b : s.mouseButtons) dragging = dragging || b.holders > 0;
                    if (relative_ || dragging)
                        s.mouseDelta += glm::vec2(float(e.motion.xrel) * sx, -float(e.motion.yrel) * sy);
                    break;
                }
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    const int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                                  : e.button.button == SDL_BUTTON_RIGHT  ? 1
                                  : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                         : -1;
                    if (b < 0) break;
                    // A click carries its own position, so the press lands in the right place even
                    // if no motion event came before it.
                    s.mousePosition = {float(e.button.x) * sx, h - float(e.button.y) * sy};
                    if (e.type == SDL_MOUSEBUTTONDOWN)
                        s.mouseButtons[std::size_t(b)].press();
                    else
                        s.mouseButtons[std::size_t(b)].release();
                    break;
                }
                case SDL_MOUSEWHEEL:
                    // The precise values keep the fractions that a touchpad or smooth wheel
                    // reports.
                    s.scrollDelta += glm::vec2(e.wheel.preciseX, e.wheel.preciseY);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP:
                    finger(s, e.tfinger, e.type, h);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    // Here `which` is a device index, but in the removal event it is an instance
                    // id. The map is therefore keyed by the instance id, so removal can find the
                    // pad.
                    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                        // An unplugged pad may send no button-up, so whatever is held is let go
                        // before the pad is closed.
                        releasePad(s);
                        SDL_GameControllerClose(it->second);
                        pads_.erase(it);
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP:
                    // The loop does not stop at a match, so one button can drive several names.
                    for (auto& b : buttons_)
                        if (b.button == e.cbutton.button) {
                            ButtonSample& named = s.button(b.name);
                            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
                            // The held flag pairs presses with releases: a second down adds no
                            // press, and an up without a recorded down releases nothing.
                            if (down && !b.held) named.press();
                            if (!down && b.held) named.release();
                            b.held = down;
                        }
                    break;
                case SDL_CONTROLLERAXISMOTION:
                    for (const auto& a : axes_)
                        if (a.axis == e.caxis.axis) {
                            // SDL's range is -32768 to 32767, so full negative falls just below -1
                            // and the clamp below trims it.
                            float v = float(e.caxis.value) / 32767.0f;
                            if (a.invert) v = -v;
                            // Values inside the dead zone become 0 and the rest pass unscaled:
                            // with 0.15, a raw 3277 (about 0.1) gives 0, while 16384 gives about
                            // 0.5.
                            if (v > -deadZone_ && v < deadZone_) v = 0;
                            s.axis(a.name) = glm::clamp(v, -1.0f, 1.0f);
                        }
                    break;
                default:
                    break;
            }
        }
        // The queue belongs to the window; emptying it here ensures that no event is applied
        // twice.
        window_.pendingInput().clear();
    }

private:
    struct PadButton {
        SDL_GameControllerButton button;
        std::string name;
        bool held = false;
    };
    struct PadAxis {
        SDL_GameControllerAxis axis;
        std::string name;
        bool invert = false;
    };

    // Clearing the held flags along with the releases keeps a late button-up from releasing the
    // same name again.
    void releasePad(InputSample& s) {
        for (auto& b : buttons_)
            if (b.held) {
                s.button(b.name).release();
                b.held = false;
            }
        for (const auto& a : axes_) s.axis(a.name) = 0;
    }

    // Maps SDL's finger ids to small numbers and writes each finger into the touch with that
    // number.
    void finger(InputSample& s, const SDL_TouchFingerEvent& f, Uint32 type, float h) {
        auto it = fingers_.find(f.fingerId);
        if (it == fingers_.end()) {
            // A motion or lift from a finger never seen going down has no number and is ignored.
            if (type != SDL_FINGERDOWN) return;
            int id = 0;
            // With numbers 0 and 2 in use, 0 is found taken and 1 is free; the break leaves the
            // loop before id is raised again.
            for (bool taken = true; taken; ++id) {  // the lowest free finger number, as phones count them
                taken = false;
                for (const auto& [k, v] : fingers_) taken = taken || v == id;
                if (!taken) break;
            }
            it = fingers_.emplace(f.fingerId, id).first;
        }
        int ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_.handle(), &ww, &wh);
        // Finger positions are fractions of the window from the top left, so they are scaled by
        // the drawable size and y is flipped: 0.25 of 1080 gives 810.
        const glm::vec2 p(f.x * float(ww), h - f.y * float(wh));
        TouchSample* t = s.touch(it->second);
        if (!t) {
            s.touches.push_back({it->second, p, glm::vec2(0), true, false});
            t = &s.touches.back();
        } else {
            // The delta needs the old position, so it is added before that is overwritten; several
            // motions in one sample add up.
            t->delta += p - t->position;
            t->position = p;
        }
        if (type == SDL_FINGERUP) {
            t->ended = true;
            // Frees the number for the next finger. It comes last because the code above still
            // reads it through the iterator.
            fingers_.erase(it);
        }
    }

    SdlWindow& window_;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    std::map<SDL_FingerID, int> fingers_;
    std::vector<PadButton> buttons_;
    std::vector<PadAxis> axes_;
    // Applies until setGamepadMapping() supplies its own.
    float deadZone_ = 0.15f;
    // Set by setCursor(); lets pump() count mouse movement without a button held.
    bool relative_ = false;
};

}  // namespace

std::unique_ptr<InputBackend> makeSdlInput(SdlWindow& window) { return std::make_unique<SdlInput>(window); }

}  // namespace hb
