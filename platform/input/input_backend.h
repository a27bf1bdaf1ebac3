// InputBackend — where raw input comes from (the window's events, a script).
//
// Once per frame the input service hands every backend the one InputSample it keeps
// and the backend applies what happened since its last turn: presses and releases,
// pointer movement, touches, the levels of analogue axes. Backends report changes only;
// the service turns them into this frame's pressed / held / released states. Several
// sources may hold one control at once (a key held in the window and by a script): a
// control is held while any source holds it.
#pragma once

#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assert.h"
#include "platform/input/key_codes.h"

namespace hb {

// One pressable control as the sources left it since the last frame.
struct ButtonSample {
    int holders = 0;   // sources holding it now
    int presses = 0;   // times it went from free to held since the last frame
    int releases = 0;  // times it went from held to free since the last frame
    void press() {
        if (holders++ == 0) ++presses;
    }
    void release() {
        if (holders > 0 && --holders == 0) ++releases;
    }
};

// One finger on the screen. Screen pixels, origin at the bottom left.
struct TouchSample {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};  // movement since the last frame
    bool began = false;  // touched down since the last frame
    bool ended = false;  // lifted since the last frame
};

// Keys are written through key(code), which lists the key as changed, so that the
// service's frame start visits only the keys a source touched (and those still held).
class InputSample {
public:
    // The key of that code, listed as changed; code must be in [0, key::Count).
    ButtonSample& key(int code) {
        HB_ASSERT(code >= 0 && code < key::Count, "a key code must be in [0, key::Count)");
        const auto k = std::size_t(code);
        if (!listed_[k]) {
            listed_[k] = true;
            changed_.push_back(code);
        }
        return keys_[k];
    }
    const ButtonSample& keyAt(int code) const { return keys_[std::size_t(code)]; }

    std::array<ButtonSample, 3> mouseButtons{};
    glm::vec2 mousePosition{0};  // screen pixels, origin at the bottom left
    glm::vec2 mouseDelta{0};     // movement since the last frame
    glm::vec2 scrollDelta{0};
    std::vector<TouchSample> touches;
    bool touchScreen = false;  // the device has a touch screen (backends that can tell)

    // Named buttons (gamepad, touch controls) and the analogue levels sources hold for
    // named axes, written through button(name) and axis(name). Each write is noted: a
    // frame start that finds none (and nothing else that moves them) keeps last frame's
    // named states without visiting them.
    ButtonSample& button(std::string_view name) {
        namedWritten_ = true;
        auto it = buttons_.find(name);
        if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonSample{}).first;
        return it->second;
    }
    float& axis(std::string_view name) {
        namedWritten_ = true;
        auto it = axes_.find(name);
        if (it == axes_.end()) it = axes_.emplace(std::string(name), 0.0f).first;
        return it->second;
    }
    const std::map<std::string, ButtonSample, std::less<>>& buttons() const { return buttons_; }
    const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
    // The live touch of that finger, or nullptr.
    TouchSample* touch(int fingerId) {
        for (auto& t : touches)
            if (t.fingerId == fingerId && !t.ended) return &t;
        return nullptr;
    }

private:
    friend class Input;
    std::array<ButtonSample, key::Count> keys_{};
    std::array<bool, key::Count> listed_{};
    std::vector<int> changed_;  // keys written since the last frame, each once
    std::map<std::string, ButtonSample, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axes_;
    bool namedWritten_ = false;  // a named button or axis level written since the last frame start
};

// How a gamepad's buttons and sticks map onto named buttons and axes (content data:
// settings.json "gamepad"). Controls use SDL's game-controller names ("a", "start",
// "leftx", "righttrigger"); an axis name starting with '-' is read inverted (SDL's
// sticks count down as positive). Levels inside the dead zone read 0.
struct GamepadMapping {
    std::vector<std::pair<std::string, std::string>> buttons;  // control, named button
    std::vector<std::pair<std::string, std::string>> axes;     // control, named axis
    float deadZone = 0.15f;
};

class InputBackend {
public:
    virtual void setGamepadMapping(const GamepadMapping& mapping) { (void)mapping; }
    virtual ~InputBackend() = default;
    // Applies to `sample` everything that happened since the last call.
    virtual void pump(InputSample& sample) = 0;
    // The cursor as game code wants it now.
    virtual void setCursor(bool visible, bool locked) {
        (void)visible;
        (void)locked;
    }
};

}  // namespace hb
