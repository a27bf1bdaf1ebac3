// ScriptedInput — the input source of tests and automation.
//
// Calls are queued and take effect together at the next frame start, in call order, so
// a script sees exactly what a player's hands would produce: press(E) before a frame
// makes E pressed that frame and held from then on; release(E) makes it released at the
// next frame. tap() holds a control for exactly one frame, hold(c, n) for n frames.
// A press of a control the script already holds, or a release of one it does not hold,
// does nothing. Pointer movement adds up until the next frame start.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_backend.h"

namespace hb {

// A key (by code), a mouse button (0..2) or a named button.
struct Control {
    enum class Kind { Key, Mouse, Button };
    Kind kind = Kind::Key;
    int code = 0;
    std::string name;

    static Control key(int code) { return {Kind::Key, code, {}}; }
    static Control mouse(int button) { return {Kind::Mouse, button, {}}; }
    static Control button(std::string_view name) { return {Kind::Button, 0, std::string(name)}; }
    bool operator==(const Control&) const = default;
};

class ScriptedInput : public InputBackend {
public:
    void press(const Control& c);
    void release(const Control& c);
    // Held for `frames` frames (at least one), then released.
    void hold(const Control& c, int frames);
    void tap(const Control& c) { hold(c, 1); }

    // Shorthands for keys and named buttons.
    void press(int keyCode) { press(Control::key(keyCode)); }
    void release(int keyCode) { release(Control::key(keyCode)); }
    void hold(int keyCode, int frames) { hold(Control::key(keyCode), frames); }
    void tap(int keyCode) { tap(Control::key(keyCode)); }
    void press(std::string_view button) { press(Control::button(button)); }
    void release(std::string_view button) { release(Control::button(button)); }
    void hold(std::string_view button, int frames) { hold(Control::button(button), frames); }
    void tap(std::string_view button) { tap(Control::button(button)); }

    // The pointer (mouse): moved by an amount, or put at a screen point (pixels).
    void movePointer(glm::vec2 delta);
    void setPointer(glm::vec2 position);
    void scroll(glm::vec2 delta);
    // An analogue axis held at a level until set again (0 lets go).
    void setAxis(std::string_view name, float value);

    // Fingers: screen pixels, origin at the bottom left.
    void touchBegin(int fingerId, glm::vec2 position);
    void touchMove(int fingerId, glm::vec2 position);
    void touchEnd(int fingerId);

    void pump(InputSample& sample) override;
    bool idle() const { return ops_.empty() && timed_.empty(); }

private:
    struct Op {
        enum class Kind { Press, Release, Move, SetPointer, Scroll, Axis, TouchBegin, TouchMove, TouchEnd };
        Kind kind;
        Control control;
        glm::vec2 v{0};
        float value = 0;
        int frames = 0;  // Press: release after this many frames (0: stays held)
    };
    struct Timed {
        Control control;
        int framesLeft;
    };
    void apply(const Op& op, InputSample& sample);
    void setHeld(const Control& c, bool held, InputSample& sample);
    bool isHeld(const Control& c) const;

    std::vector<Op> ops_;
    std::vector<Timed> timed_;
    std::vector<Control> held_;
};

}  // namespace hb
