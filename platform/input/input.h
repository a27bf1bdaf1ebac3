// Input — keys, mouse buttons, named buttons and axes, touches and the cursor.
//
// Every control is read as pressed this frame (…Down), held, or released this frame
// (…Up). The states are computed once, at the start of each frame, from what the
// sources reported since the last frame: a press is "down" for exactly one frame, also
// when it was pressed and released between two frames (then it is down and up in the
// same frame and never held). Sources: the window backend (set later), the scripted
// source that every engine has (tests, automation), and on-screen touch controls that
// feed named buttons and axes. Positions are screen pixels, origin at the bottom left.
//
// Names: the named buttons and axes are a fixed set (see Input()) plus those defined at
// run time; reading a name that does not exist returns not pressed / 0 and logs one
// warning per name. "Mouse X" / "Mouse Y" are the pointer's movement this frame in
// pixels times pointerAxisScale() (0.1); "Horizontal" / "Vertical" take the A/D, W/S
// and arrow keys, the levels held by sources and touch joysticks, clamped to -1..1.
// While touches simulate the mouse (the default), the first finger down also drives
// mouse button 0, the mouse position and "Mouse X" / "Mouse Y".
//
// What lies on the UI stays there: a pointer catcher (the UI service installs one) is
// asked at every press whether the point lands on a UI element. A mouse press that does
// is withheld from game code until the buttons are up again (no down, held or up edge,
// and its movement meanwhile turns nothing); a finger that does never stands in for the
// mouse, so on a touch screen the controls and the look area are separate regions.
// While the cursor is locked (mouse look), the mouse points at nothing: it reaches no
// UI and the catcher is not asked for it.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/key_codes.h"
#include "platform/input/scripted_input.h"

namespace hb {

class Log;
class World;

struct ButtonState {
    bool held = false;
    bool down = false;  // pressed this frame
    bool up = false;    // released this frame
};

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};
    bool began = false;  // this frame
    bool ended = false;  // this frame; the touch is gone next frame
};

// Something that can press UI: the mouse (id -1, button 0) or one finger (its id).
struct Pointer {
    int id = -1;
    glm::vec2 position{0};
    glm::vec2 delta{0};
    bool down = false;
    bool held = false;
    bool up = false;
};

// How a named axis is made. Keys count -1 / +1 while held.
struct AxisDefinition {
    std::string name;
    std::vector<int> negativeKeys;
    std::vector<int> positiveKeys;
    int pointer = -1;   // 0: pointer x movement, 1: pointer y movement, 2: scroll y; -1: none
    bool clamp = true;  // to -1..1 (pointer axes are not clamped)
};

class Input {
public:
    static constexpr int kMousePointer = -1;

    explicit Input(World& world);
    Input(Log& log);  // without a world: call beginFrame() yourself
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Keys by code (key_codes.h).
    bool getKey(int code) const { return keyState(code).held; }
    bool getKeyDown(int code) const { return keyState(code).down; }
    bool getKeyUp(int code) const { return keyState(code).up; }
    bool anyKey() const { return anyKey_; }
    bool anyKeyDown() const { return anyKeyDown_; }
    // A named button went down in the frame its states are from.
    bool anyButtonDown() const { return anyButtonDown_; }

    // Mouse buttons 0 (primary), 1 (secondary), 2 (middle).
    bool getMouseButton(int button) const { return mouseState(button).held; }
    bool getMouseButtonDown(int button) const { return mouseState(button).down; }
    bool getMouseButtonUp(int button) const { return mouseState(button).up; }
    // The mouse alone, without a finger standing in for it (still withheld while its
    // press is on the UI): a touch screen's look area looks and does not click.
    bool getPhysicalMouseButtonDown(int button) const;
    glm::vec2 mousePosition() const { return mousePosition_; }
    glm::vec2 mouseDelta() const { return mouseDelta_; }
    glm::vec2 scrollDelta() const { return scrollDelta_; }

    // Named buttons and axes.
    bool getButton(std::string_view name) const { return buttonState(name).held; }
    bool getButtonDown(std::string_view name) const { return buttonState(name).down; }
    bool getButtonUp(std::string_view name) const { return buttonState(name).up; }
    float getAxis(std::string_view name) const;
    void defineButton(std::string_view name);
    void defineAxis(AxisDefinition definition);  // replaces one of the same name
    bool hasButton(std::string_view name) const { return buttons_.count(name) != 0; }
    bool hasAxis(std::string_view name) const { return axes_.count(name) != 0; }
    float pointerAxisScale() const { return pointerAxisScale_; }
    void setPointerAxisScale(float scale) { pointerAxisScale_ = scale; }

    // Touches of this frame (ended ones for one frame), and every pointer that can press UI.
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    const std::vector<Pointer>& pointers() const { return pointers_; }
    bool touchesSimulateMouse() const { return simulateMouse_; }
    void setTouchesSimulateMouse(bool on) { simulateMouse_ = on; }
    // The device has a touch screen (its backend says so, or a touch has been seen).
    bool touchScreen() const { return touchScreen_ || raw_.touchScreen; }

    // Asked at each new press (mouse button, finger) whether the point lands on the UI.
    void setPointerCatcher(std::function<bool(glm::vec2)> catcher) { catcher_ = std::move(catcher); }
    // The mouse's current press went to the UI (withheld from game code).
    bool mouseOnUi() const { return mouseClaimed_; }

    // The cursor: shown or hidden, locked to the window centre or free.
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool visible);
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked);

    // On-screen controls feed named buttons (a press and its release, counted like a
    // source holding it) and add to axes for the current frame only. Called from a
    // frame listener they count in the same frame, otherwise at the next frame.
    void feedButtonDown(std::string_view name);
    void feedButtonUp(std::string_view name);
    void feedAxis(std::string_view name, float value);

    // The scripted source (always there) and the window backend (optional).
    ScriptedInput& scripted() { return scripted_; }
    void setBackend(std::unique_ptr<InputBackend> backend);
    InputBackend* backend() const { return backend_.get(); }
    // Takes the backend out (to put it under a script player or a recorder).
    std::unique_ptr<InputBackend> releaseBackend() { return std::move(backend_); }

    // Runs inside beginFrame once keys, mouse and pointers are known and before named
    // buttons and axes are computed (the UI's pointer handling, touch controls).
    void addFrameListener(std::function<void()> listener);

    // Takes what the sources reported and computes this frame's states (frame start).
    void beginFrame();

private:
    struct NamedAxis {
        AxisDefinition definition;
        float value = 0;
        float fed = 0;
        const float* level = nullptr;  // the level sources hold, in raw_.axes
    };
    struct NamedButton {
        ButtonState state;
        ButtonSample* sample = nullptr;  // what sources report, in raw_.buttons
    };
    void updateKey(int code);
    const ButtonState& keyState(int code) const;
    const ButtonState& mouseState(int button) const;
    const ButtonState& buttonState(std::string_view name) const;
    static ButtonState consume(ButtonSample& s);
    void simulateMouseWithTouches();
    void warnOnce(const std::string& what) const;
    void defineDefaults();

    Log& log_;
    ScriptedInput scripted_;
    std::unique_ptr<InputBackend> backend_;
    InputSample raw_;
    std::array<ButtonState, key::Count> keys_{};
    std::vector<int> liveKeys_, nextLiveKeys_;     // keys held or with an edge last frame
    std::array<unsigned, key::Count> keyFrame_{};  // the frame a key was last computed in
    unsigned frame_ = 0;
    std::array<ButtonState, 3> mouse_{};      // as game code reads it (touch simulation included)
    std::array<ButtonState, 3> realMouse_{};  // the mouse alone (the UI's mouse pointer)
    ButtonSample simulated_;                  // button 0 held by the first finger
    std::map<std::string, NamedButton, std::less<>> buttons_;
    std::map<std::string, NamedAxis, std::less<>> axes_;
    // The same, in definition order, for the walk of every frame start (map nodes stay put).
    std::vector<NamedButton*> buttonList_;
    std::vector<NamedAxis*> axisList_;
    glm::vec2 mousePosition_{0}, mouseDelta_{0}, scrollDelta_{0};
    glm::vec2 realMouseDelta_{0};
    std::vector<Touch> touches_;
    std::vector<Pointer> pointers_;
    std::vector<std::function<void()>> listeners_;
    std::function<bool(glm::vec2)> catcher_;
    std::vector<int> claimedFingers_;             // fingers that began on the UI
    std::array<ButtonState, 3> physicalMouse_{};  // the mouse alone, as game code may read it
    int simulatedFinger_ = -1;
    float pointerAxisScale_ = 0.1f;
    bool simulateMouse_ = true;
    bool anyKey_ = false, anyKeyDown_ = false, anyButtonDown_ = false;
    bool cursorVisible_ = true, cursorLocked_ = false;
    bool mouseClaimed_ = false;  // the mouse's press landed on the UI; withheld until released
    bool touchScreen_ = false;
    bool inFrameListeners_ = false;
    bool fed_ = false;           // an axis was fed since the last frame start
    bool namedSettled_ = false;  // the named states last computed stay so while nothing moves them
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace hb
