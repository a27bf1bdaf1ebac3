/*
 * Turns the raw reports of input sources into states that stay fixed for a frame. At each frame
 * start the sources write into one shared sample; keys are computed from it first, then the mouse,
 * with presses on the UI withheld and a finger possibly standing in, then the pointer list. Frame
 * listeners run next, so what they feed still counts when named buttons and axes are computed
 * last. Reading a sample uses up its press and release counts, so each must be read once a frame.
 * Queries between frames only look up the stored results.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace hb {

namespace {
// Lookups return references, so an unknown code or name needs an object that outlives the call.
const ButtonState kReleased{};
}

Input::Input(Log& log) : log_(log) {
    // A key is listed at most once a frame, so room for key::Count entries means these lists need
    // not grow while the game runs.
    liveKeys_.reserve(key::Count);
    nextLiveKeys_.reserve(key::Count);
    raw_.changed_.reserve(key::Count);
    defineDefaults();
}

Input::Input(World& world) : Input(world.log()) {
    // The hook holds a bare `this`, so this object must still be alive whenever the world runs
    // FrameStart.
    world.addHook(FramePhase::FrameStart, [this] { beginFrame(); });
}

Input::~Input() = default;

void Input::defineDefaults() {
    for (const char* name : {"Gamepad Interact", "Gamepad Examine", "Gamepad Close", "Fire1", "Fire2", "Fire3", "Jump",
                             "Submit", "Cancel"})
        defineButton(name);
    // The fields are name, negative keys, positive keys, pointer source and clamp. Axes without
    // keys or pointer, such as the gamepad look, get their value from source levels and feeds.
    defineAxis({"Horizontal", {key::A, key::LeftArrow}, {key::D, key::RightArrow}, -1, true});
    defineAxis({"Vertical", {key::S, key::DownArrow}, {key::W, key::UpArrow}, -1, true});
    defineAxis({"Mouse X", {}, {}, 0, false});
    defineAxis({"Mouse Y", {}, {}, 1, false});
    defineAxis({"Mouse ScrollWheel", {}, {}, 2, false});
    defineAxis({"Gamepad Look X", {}, {}, -1, true});
    defineAxis({"Gamepad Look Y", {}, {}, -1, true});
}

void Input::defineButton(std::string_view name) {
    // Defining a name again changes nothing, which keeps each button in buttonList_ once; a second
    // entry would consume the same sample twice and lose its edges.
    if (buttons_.find(name) != buttons_.end()) return;
    const auto it = buttons_.emplace(std::string(name), NamedButton{{}, &raw_.button(name)}).first;
    buttonList_.push_back(&it->second);
}

void Input::defineAxis(AxisDefinition definition) {
    // Copied first because `definition` is moved from below.
    std::string name = definition.name;
    raw_.namedWritten_ = true;  // computed at the next frame start
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        const float* level = &raw_.axis(name);
        const auto added = axes_.emplace(std::move(name), NamedAxis{std::move(definition), 0, 0, level}).first;
        axisList_.push_back(&added->second);
    } else {
        // Only the definition is replaced; the level pointer, any pending feed and the place in
        // axisList_ stay.
        it->second.definition = std::move(definition);
    }
}

void Input::warnOnce(const std::string& what) const {
    if (warned_.insert(what).second) log_.warning("Input: " + what);
}

const ButtonState& Input::keyState(int code) const {
    // Mouse codes read the same states as the mouse button queries, so UI withholding and the
    // simulating finger apply to them too.
    if (code >= key::Mouse0 && code <= key::Mouse2) return mouse_[std::size_t(code - key::Mouse0)];
    if (code < 0 || code >= key::Count) {
        warnOnce("unknown key code " + std::to_string(code));
        return kReleased;
    }
    return keys_[std::size_t(code)];
}

const ButtonState& Input::mouseState(int button) const {
    if (button < 0 || button >= int(mouse_.size())) {
        warnOnce("unknown mouse button " + std::to_string(button) + " (there are 0, 1 and 2)");
        return kReleased;
    }
    return mouse_[std::size_t(button)];
}

const ButtonState& Input::buttonState(std::string_view name) const {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        warnOnce("unknown button \"" + std::string(name) + "\"");
        return kReleased;
    }
    return it->second.state;
}

float Input::getAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("unknown axis \"" + std::string(name) + "\"");
        return 0;
    }
    return it->second.value;
}

bool Input::getPhysicalMouseButtonDown(int button) const {
    // Out of range goes through mouseState for its warning and reads as not down.
    if (button < 0 || button >= int(physicalMouse_.size())) return mouseState(button).down;
    return physicalMouse_[std::size_t(button)].down;
}

void Input::setCursorVisible(bool visible) {
    cursorVisible_ = visible;
    if (backend_) backend_->setCursor(cursorVisible_, cursorLocked_);
}

void Input::setCursorLocked(bool locked) {
    // An unchanged lock is not sent to the backend again, while setCursorVisible forwards every
    // call.
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    if (backend_) backend_->setCursor(cursorVisible_, cursorLocked_);
}

void Input::feedButtonDown(std::string_view name) {
    defineButton(name);
    raw_.button(name).press();
}

void Input::feedButtonUp(std::string_view name) { raw_.button(name).release(); }

void Input::feedAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        warnOnce("unknown axis \"" + std::string(name) + "\" fed by a touch control");
        return;
    }
    // Feeds add up until the next computation: 0.6 and 0.7 give 1.3, which a clamped axis reports
    // as 1.
    it->second.fed += value;
    fed_ = true;
}

void Input::setBackend(std::unique_ptr<InputBackend> backend) {
    backend_ = std::move(backend);
    // The cursor flags may have been set while there was no backend, so a new one is told at once.
    if (backend_) backend_->setCursor(cursorVisible_, cursorLocked_);
}

void Input::addFrameListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }

void Input::updateKey(int code) {
    const auto k = std::size_t(code);
    // A key can be in both liveKeys_ and the changed list. A second pass would find its counts
    // already zeroed and erase this frame's down or up.
    if (keyFrame_[k] == frame_) return;
    keyFrame_[k] = frame_;
    ButtonState& state = keys_[k];
    state = consume(raw_.keys_[k]);
    // A released key without an edge has just been stored as released, so it drops off the list
    // and is not visited until a source touches it.
    if (!(state.held || state.down || state.up)) return;
    nextLiveKeys_.push_back(code);
    anyKey_ = anyKey_ || state.held;
    anyKeyDown_ = anyKeyDown_ || state.down;
}

ButtonState Input::consume(ButtonSample& s) {
    // A press and release between two frames leave no holder but one count of each, giving down
    // and up without held. The next call then reads all three as false.
    ButtonState out{s.holders > 0, s.presses > 0, s.releases > 0};
    s.presses = 0;
    s.releases = 0;
    return out;
}

void Input::simulateMouseWithTouches() {
    for (const TouchSample& t : raw_.touches) {
        touchScreen_ = true;
        const auto claimed = std::find(claimedFingers_.begin(), claimedFingers_.end(), t.fingerId);
        if (claimed != claimedFingers_.end()) {
            // The claim ends with the touch, so a later touch with the same id is judged afresh.
            if (t.ended) claimedFingers_.erase(claimed);
            continue;
        }
        if (t.began && catcher_ && catcher_(t.position)) {
            // A tap that began and ended within one frame is not recorded, as no later sample
            // would come to remove it.
            if (!t.ended) claimedFingers_.push_back(t.fingerId);
            continue;
        }
        if (simulatedFinger_ < 0 && t.began && simulateMouse_) {
            simulatedFinger_ = t.fingerId;
            simulated_.press();
            mousePosition_ = t.position;
        } else if (t.fingerId == simulatedFinger_) {
            mousePosition_ = t.position;
            mouseDelta_ += t.delta;
        } else {
            continue;
        }
        if (t.ended) {
            simulated_.release();
            simulatedFinger_ = -1;
        }
    }
}

void Input::beginFrame() {
    // Both sources write into the same sample, so scripted and real input combine.
    scripted_.pump(raw_);
    if (backend_) backend_->pump(raw_);

    // Only keys that a source touched, or that were held or changed last frame, can
    // differ from released; every other key already reads released.
    const bool keysReleased = liveKeys_.empty() && raw_.changed_.empty();
    anyKey_ = anyKeyDown_ = false;
    // Advanced before any updateKey call; keyFrame_ starts at 0, so the first frame must already
    // be 1.
    ++frame_;
    nextLiveKeys_.clear();
    for (int k : liveKeys_) updateKey(k);
    for (int k : raw_.changed_) {
        raw_.listed_[std::size_t(k)] = false;
        updateKey(k);
    }
    raw_.changed_.clear();
    liveKeys_.swap(nextLiveKeys_);

    // The mouse alone, then as game code sees it with the first finger standing in.
    const bool wasHeld0 = mouse_[0].held;
    bool wasHeld = false, down = false, held = false;
    for (std::size_t i = 0; i < realMouse_.size(); ++i) {
        // Takes the old state before it is overwritten. A second button pressed during a drag is
        // therefore no new press for the catcher.
        wasHeld = wasHeld || realMouse_[i].held;
        realMouse_[i] = consume(raw_.mouseButtons[i]);
        down = down || realMouse_[i].down;
        held = held || realMouse_[i].held;
    }
    mousePosition_ = raw_.mousePosition;
    realMouseDelta_ = raw_.mouseDelta;
    // A press on the UI is the UI's until every button is up again.
    if (down && !wasHeld && !mouseClaimed_ && !cursorLocked_ && catcher_ && catcher_(mousePosition_))
        mouseClaimed_ = true;
    if (mouseClaimed_) {
        // realMouse_ keeps the true states, so the UI's mouse pointer still sees the press that
        // game code does not.
        mouse_ = {};
        mouseDelta_ = {0, 0};
        if (!held) mouseClaimed_ = false;  // after the frame of the release
    } else {
        mouse_ = realMouse_;
        mouseDelta_ = realMouseDelta_;
    }
    // Copied before the touches are applied, which is what keeps fingers out of
    // getPhysicalMouseButtonDown.
    physicalMouse_ = mouse_;
    simulateMouseWithTouches();
    const ButtonState sim = consume(simulated_);
    const ButtonState real = mouse_[0];  // the mouse as game code may see it
    mouse_[0].held = real.held || sim.held;
    // Mouse and finger act as one button: a finger landing while the mouse holds it gives no
    // second down, and lifting one while the other holds gives no up.
    mouse_[0].down = (real.down || sim.down) && !wasHeld0;
    mouse_[0].up = (real.up || sim.up) && !mouse_[0].held;
    for (const ButtonState& b : mouse_) {
        anyKey_ = anyKey_ || b.held;
        anyKeyDown_ = anyKeyDown_ || b.down;
    }
    scrollDelta_ = raw_.scrollDelta;
    // Movement has been taken for this frame; left in place it would be counted again in the next.
    raw_.mouseDelta = {0, 0};
    raw_.scrollDelta = {0, 0};

    touches_.clear();
    pointers_.clear();
    // A locked cursor points at nothing on the screen.
    if (!cursorLocked_)
        pointers_.push_back({kMousePointer, raw_.mousePosition, realMouseDelta_, realMouse_[0].down, realMouse_[0].held,
                             realMouse_[0].up});
    for (TouchSample& t : raw_.touches) {
        touches_.push_back({t.fingerId, t.position, t.delta, t.began, t.ended});
        pointers_.push_back({t.fingerId, t.position, t.delta, t.began, !t.ended, t.ended});
        // A touch that stays down remains in the sample, so its one-frame parts are reset here;
        // ended ones have been reported once and are removed below.
        t.began = false;
        t.delta = {0, 0};
    }
    std::erase_if(raw_.touches, [](const TouchSample& t) { return t.ended; });

    // If a listener calls beginFrame itself, the inner call skips the listeners instead of
    // recursing.
    if (!inFrameListeners_) {
        inFrameListeners_ = true;
        for (auto& l : listeners_) l();
        inFrameListeners_ = false;
    }

    // Named buttons and axes read as last frame when that frame left them settled (no
    // edge, nothing fed, no key held, no pointer movement) and nothing moved them since
    // (no source wrote a named button or level): the usual idle frame.
    const bool quiet = !fed_ && keysReleased && mouseDelta_ == glm::vec2(0) && scrollDelta_ == glm::vec2(0);
    const bool still = namedSettled_ && quiet && !raw_.namedWritten_;
    raw_.namedWritten_ = false;
    fed_ = false;
    // The stored values stand. anyButtonDown_ is already false, since a frame with an edge does
    // not count as settled.
    if (still) return;

    anyButtonDown_ = false;
    bool edges = false;
    for (NamedButton* button : buttonList_) {
        button->state = consume(*button->sample);
        anyButtonDown_ = anyButtonDown_ || button->state.down;
        edges = edges || button->state.down || button->state.up;
    }
    // A source may hold a name nobody defined yet; its edges must not pile up. (When every
    // name a source holds is defined, the loop above has already taken their edges.)
    if (raw_.buttons_.size() != buttonList_.size())
        for (auto& [name, sample] : raw_.buttons_) {
            sample.presses = 0;
            sample.releases = 0;
        }

    for (NamedAxis* named : axisList_) {
        NamedAxis& axis = *named;
        const AxisDefinition& d = axis.definition;
        // A feed lasts one frame and is cleared, while the level is read anew each time and
        // persists as long as a source holds it.
        float v = axis.fed;
        axis.fed = 0;
        v += *axis.level;
        // Keys add whole steps: A with LeftArrow gives -2, clamped to -1, and A with D cancels to
        // 0. Codes out of range are skipped without a warning.
        for (int k : d.negativeKeys)
            if (k >= 0 && k < key::Count && keys_[std::size_t(k)].held) v -= 1;
        for (int k : d.positiveKeys)
            if (k >= 0 && k < key::Count && keys_[std::size_t(k)].held) v += 1;
        if (d.pointer == 0)
            v += mouseDelta_.x * pointerAxisScale_;
        else if (d.pointer == 1)
            v += mouseDelta_.y * pointerAxisScale_;
        else if (d.pointer == 2)
            v += scrollDelta_.y;
        if (d.clamp) v = std::clamp(v, -1.0f, 1.0f);
        // NaN passes through std::clamp, and unclamped axes can reach infinity; both read as 0.
        axis.value = std::isfinite(v) ? v : 0;
    }
    // A press on frame 10 has an edge, so frame 11 is computed again to clear its down. If that
    // frame is quiet, frame 12 can be skipped even with the button still held.
    namedSettled_ = quiet && !edges;
}

}  // namespace hb
