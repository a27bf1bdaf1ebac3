/*
 * Records each call as an Op and plays the queue into the InputSample when pump() runs, so the
 * sample changes only there. Presses and releases pass through setHeld(), which compares them with
 * held_ and reports only real changes. Timed presses also leave an entry in timed_, which later
 * pumps count down to a release. The three lists must agree: a control waiting in timed_ is also
 * in held_.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace hb {

void ScriptedInput::press(const Control& c) { ops_.push_back({Op::Kind::Press, c, {}, 0, 0}); }
void ScriptedInput::release(const Control& c) { ops_.push_back({Op::Kind::Release, c, {}, 0, 0}); }
void ScriptedInput::hold(const Control& c, int frames) {
    // Zero frames in an Op means "no timed release", so a count below one is raised to 1 rather
    // than leaving the control down.
    ops_.push_back({Op::Kind::Press, c, {}, 0, frames < 1 ? 1 : frames});
}
void ScriptedInput::movePointer(glm::vec2 delta) { ops_.push_back({Op::Kind::Move, {}, delta, 0, 0}); }
void ScriptedInput::setPointer(glm::vec2 position) { ops_.push_back({Op::Kind::SetPointer, {}, position, 0, 0}); }
void ScriptedInput::scroll(glm::vec2 delta) { ops_.push_back({Op::Kind::Scroll, {}, delta, 0, 0}); }
void ScriptedInput::setAxis(std::string_view name, float value) {
    ops_.push_back({Op::Kind::Axis, Control::button(name), {}, value, 0});
}
void ScriptedInput::touchBegin(int fingerId, glm::vec2 position) {
    // The finger's id travels in the control's code field; no key is involved, and the touch cases
    // of apply() read it back from there.
    ops_.push_back({Op::Kind::TouchBegin, Control::key(fingerId), position, 0, 0});
}
void ScriptedInput::touchMove(int fingerId, glm::vec2 position) {
    ops_.push_back({Op::Kind::TouchMove, Control::key(fingerId), position, 0, 0});
}
void ScriptedInput::touchEnd(int fingerId) { ops_.push_back({Op::Kind::TouchEnd, Control::key(fingerId), {}, 0, 0}); }

bool ScriptedInput::isHeld(const Control& c) const { return std::find(held_.begin(), held_.end(), c) != held_.end(); }

void ScriptedInput::setHeld(const Control& c, bool held, InputSample& sample) {
    ButtonSample* target = nullptr;
    switch (c.kind) {
        case Control::Kind::Key:
            if (c.code >= 0 && c.code < key::Count) target = &sample.key(c.code);
            break;
        case Control::Kind::Mouse:
            if (c.code >= 0 && c.code < int(sample.mouseButtons.size()))
                target = &sample.mouseButtons[std::size_t(c.code)];
            break;
        case Control::Kind::Button:
            target = &sample.button(c.name);
            break;
    }
    // A control that does not exist is ignored here; the service logs it when game code asks.
    if (!target || held == isHeld(c)) return;
    if (held) {
        held_.push_back(c);
        target->press();
    } else {
        // The find cannot miss: the check above returns unless the control is in held_ at this
        // point.
        held_.erase(std::find(held_.begin(), held_.end(), c));
        target->release();
    }
}

void ScriptedInput::apply(const Op& op, InputSample& sample) {
    switch (op.kind) {
        case Op::Kind::Press:
            // A new press replaces an earlier timed release of the same control.
            std::erase_if(timed_, [&](const Timed& t) { return t.control == op.control; });
            setHeld(op.control, true, sample);
            // Also reached when the control was already down, so hold() on a held key still sets
            // its release time, while a plain press() turns a timed hold into an open-ended one.
            if (op.frames > 0) timed_.push_back({op.control, op.frames});
            break;
        case Op::Kind::Release:
            std::erase_if(timed_, [&](const Timed& t) { return t.control == op.control; });
            setHeld(op.control, false, sample);
            break;
        case Op::Kind::Move:
            sample.mousePosition += op.v;
            sample.mouseDelta += op.v;
            break;
        case Op::Kind::SetPointer:
            // The delta must be taken before the position is overwritten. From (10, 10) to (30,
            // 10) it adds (20, 0), on top of movement already made this frame.
            sample.mouseDelta += op.v - sample.mousePosition;
            sample.mousePosition = op.v;
            break;
        case Op::Kind::Scroll:
            sample.scrollDelta += op.v;
            break;
        case Op::Kind::Axis:
            sample.axis(op.control.name) = op.value;
            break;
        case Op::Kind::TouchBegin:
            // A finger that is already in the sample is moved instead of added again, so an id has
            // one entry at most from here.
            if (TouchSample* t = sample.touch(op.control.code)) {
                t->delta += op.v - t->position;
                t->position = op.v;
            } else {
                sample.touches.push_back({op.control.code, op.v, {0, 0}, true, false});
            }
            break;
        case Op::Kind::TouchMove:
            if (TouchSample* t = sample.touch(op.control.code)) {
                t->delta += op.v - t->position;
                t->position = op.v;
            }
            break;
        case Op::Kind::TouchEnd:
            // Only marks the touch; the entry stays in the sample, with its last position, for
            // readers of this frame.
            if (TouchSample* t = sample.touch(op.control.code)) t->ended = true;
            break;
    }
}

// Entries made by this pump are not counted down until the next. hold(c, 1) presses in pump 1 with
// framesLeft 1; pump 2 brings it to 0 and releases, so the control is down for one frame.
void ScriptedInput::pump(InputSample& sample) {
    // Timed releases first: a control held for n frames was pressed n pumps ago.
    for (std::size_t i = 0; i < timed_.size();) {
        if (--timed_[i].framesLeft <= 0) {
            // Copied because the erase below destroys the entry. The index then stays put, as the
            // next entry has moved into its place.
            const Control c = timed_[i].control;
            timed_.erase(timed_.begin() + std::ptrdiff_t(i));
            setHeld(c, false, sample);
        } else {
            ++i;
        }
    }
    // Swap out first: nothing queued while applying can land in this frame twice.
    std::vector<Op> ops;
    ops.swap(ops_);
    for (const Op& op : ops) apply(op, sample);
    ops.clear();
    if (ops_.empty()) ops_.swap(ops);  // keep the capacity
}

}  // namespace hb
