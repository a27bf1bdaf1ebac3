/*
 * Plays one controller state or one lone clip at a time and writes its tracks to transforms,
 * colours and active flags. Parameter setters and play only store values and requests; evaluate
 * acts on them: it enters or advances the state, fires events and hooks, samples the pose, takes
 * at most one transition and then runs inverse kinematics. State, machine and parameter indices
 * refer to bound_, and bind starts afresh when controller differs from it. Callbacks may destroy,
 * disable or rebind the animator, so the code tests a handle and bound_ before going on.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <sstream>

#include "platform/anim/animation_system.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/renderers.h"

namespace hb {

namespace {

// Stream formatting drops trailing zeros: 0.5 reads as 0.5, where std::to_string would give
// 0.500000.
std::string seconds(float t) {
    std::ostringstream s;
    s << t;
    return s.str();
}

const char* typeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "Float";
        case AnimatorParameterType::Int:
            return "Int";
        case AnimatorParameterType::Bool:
            return "Bool";
        case AnimatorParameterType::Trigger:
            return "Trigger";
    }
    return "?";
}

// The shortest rotation that turns direction `from` onto `to`.
glm::quat fromTo(glm::vec3 from, glm::vec3 to) {
    const float lf = glm::length(from), lt = glm::length(to);
    // A vector this short has no usable direction, and dividing by its length would blow up, so no
    // rotation is made.
    if (lf < 1e-7f || lt < 1e-7f) return glm::quat(1, 0, 0, 0);
    from /= lf;
    to /= lt;
    const float d = glm::dot(from, to);
    if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
    // For opposite directions both 1 + d and the cross product below go to zero, so a half turn
    // about a perpendicular axis is used instead. The axis is built from x, or from y when the
    // direction itself runs along x.
    if (d < -0.999999f) {
        glm::vec3 axis = glm::cross(glm::vec3(1, 0, 0), from);
        if (glm::length(axis) < 1e-4f) axis = glm::cross(glm::vec3(0, 1, 0), from);
        return glm::angleAxis(3.14159265f, glm::normalize(axis));
    }
    const glm::vec3 c = glm::cross(from, to);
    // Normalizing (1 + cosine, cross product) yields the half-angle form of a quaternion without
    // trigonometry. For a right angle d is 0 and the cross product has length 1, so w becomes
    // 0.707, the cosine of 45 degrees, which is a turn of 90.
    return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

// Runs game code; an exception it throws is logged, never let out of the frame.
template <class Fn>
void guarded(World& world, std::string_view what, std::string_view detail, Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        world.log().error(std::string(what) + std::string(detail) + " failed: " + e.what());
    } catch (...) {
        world.log().error(std::string(what) + std::string(detail) + " failed");
    }
}

}  // namespace

void AnimatorIKChain::reflect(TypeBuilder<AnimatorIKChain>& t) {
    t.field("goal", &AnimatorIKChain::goal)
        .field("upper", &AnimatorIKChain::upper)
        .field("middle", &AnimatorIKChain::middle)
        .field("end", &AnimatorIKChain::end);
}

// Static and given a handle, because the callback that just ran may have destroyed the animator;
// the handle then yields null and no member is touched.
bool Animator::running(const Handle<Animator>& self) {
    const Animator* a = self.get();
    return a && a->isActiveAndEnabled();
}

// ------------------------------------------------------------------ binding and parameters

void Animator::bind() {
    // Rebuilds all that depends on the controller: behaviours, parameter values and playback
    // position. Nothing carries over from the old controller, and no exit hooks run.
    bound_ = controller;
    // A behaviour may be running (it swapped the controller): keep the old ones alive
    // until the next update starts.
    for (auto& list : stateBehaviours_) retired_.push_back(std::move(list));
    for (auto& list : machineBehaviours_) retired_.push_back(std::move(list));
    stateBehaviours_.clear();
    machineBehaviours_.clear();
    if (bound_) {
        // Cloning the prototypes gives this animator its own behaviour objects, so their fields
        // are not shared with other animators on the same controller. The outer index is the
        // state's index, so a state without behaviours keeps an empty list.
        stateBehaviours_.resize(bound_->states.size());
        for (std::size_t s = 0; s < bound_->states.size(); ++s)
            for (const auto& entry : bound_->states[s].behaviours)
                stateBehaviours_[s].push_back(entry.type->clone(*entry.prototype));
        machineBehaviours_.resize(bound_->machines.size());
        for (std::size_t m = 0; m < bound_->machines.size(); ++m)
            for (const auto& entry : bound_->machines[m].behaviours)
                machineBehaviours_[m].push_back(entry.type->clone(*entry.prototype));
    }
    resetParameters();
    // -1 stands for no state and no machine, and with entered_ false the next update enters the
    // default state. A waiting play request is dropped as well, because its state index belongs to
    // the old controller.
    state_ = -1;
    machine_ = -1;
    loneClip_.reset();
    entered_ = false;
    pending_ = {};
}

// Keeps values_ parallel to the bound controller's parameters, so one index serves both. Without a
// controller it is empty.
void Animator::resetParameters() {
    values_.assign(bound_ ? bound_->parameters.size() : 0, Value{});
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const AnimatorParameter& p = bound_->parameters[i];
        values_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
}

// Shared lookup of the getters and setters. It searches bound_, not controller, because the index
// is then used on values_. An unknown name or a wrong type is logged with the name of the calling
// method and gives -1.
int Animator::parameterIndex(std::string_view name, AnimatorParameterType type, const char* call) const {
    const int i = bound_ ? bound_->findParameter(name) : -1;
    if (i < 0) {
        world().log().warning("Animator \"" + gameObject().path() + "\": " + call + ": parameter \"" +
                              std::string(name) + "\" does not exist");
        return -1;
    }
    const AnimatorParameterType actual = bound_->parameters[std::size_t(i)].type;
    if (actual != type) {
        world().log().warning("Animator \"" + gameObject().path() + "\": " + call + ": parameter \"" +
                              std::string(name) + "\" is a " + typeName(actual) + ", not a " + typeName(type));
        return -1;
    }
    return i;
}

// Asks controller rather than bound_, so the answer is right straight after a swap, and logs
// nothing.
bool Animator::hasParameter(std::string_view name) const { return controller && controller->findParameter(name) >= 0; }

// A swapped controller is bound before the write; otherwise the value would land in the old
// parameters and be lost at the next bind. The other setters follow the same rule.
void Animator::setBool(std::string_view name, bool value) {
    if (controller != bound_) bind();
    if (int i = parameterIndex(name, AnimatorParameterType::Bool, "setBool"); i >= 0) values_[std::size_t(i)].b = value;
}

// The getters are const and cannot bind: after a swap they answer from the old controller until
// something binds the new one. A failed lookup reads as false, or as zero in the numeric getters.
bool Animator::getBool(std::string_view name) const {
    const int i = parameterIndex(name, AnimatorParameterType::Bool, "getBool");
    return i >= 0 && values_[std::size_t(i)].b;
}

void Animator::setInteger(std::string_view name, int value) {
    if (controller != bound_) bind();
    if (int i = parameterIndex(name, AnimatorParameterType::Int, "setInteger"); i >= 0)
        values_[std::size_t(i)].i = value;
}

int Animator::getInteger(std::string_view name) const {
    const int i = parameterIndex(name, AnimatorParameterType::Int, "getInteger");
    return i >= 0 ? values_[std::size_t(i)].i : 0;
}

void Animator::setFloat(std::string_view name, float value) {
    if (controller != bound_) bind();
    if (int i = parameterIndex(name, AnimatorParameterType::Float, "setFloat"); i >= 0)
        values_[std::size_t(i)].f = value;
}

float Animator::getFloat(std::string_view name) const {
    const int i = parameterIndex(name, AnimatorParameterType::Float, "getFloat");
    return i >= 0 ? values_[std::size_t(i)].f : 0.0f;
}

// A trigger lives in the bool slot and stays set across updates until a transition that tests it
// is taken, resetTrigger clears it or the parameters are reset.
void Animator::setTrigger(std::string_view name) {
    if (controller != bound_) bind();
    if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "setTrigger"); i >= 0)
        values_[std::size_t(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    if (controller != bound_) bind();
    if (int i = parameterIndex(name, AnimatorParameterType::Trigger, "resetTrigger"); i >= 0)
        values_[std::size_t(i)].b = false;
}

// ------------------------------------------------------------------ states

const AnimationClip* Animator::currentClip() const {
    // loneClip_ counts only while state_ is -1. The result is null for a state without a clip and
    // before anything was entered.
    if (state_ >= 0 && bound_) return bound_->states[std::size_t(state_)].clip.get();
    return loneClip_.get();
}

float Animator::effectiveLength() const {
    const AnimationClip* clip = currentClip();
    if (!clip) return 1;  // a state without a clip counts as one second long
    // Callers divide by this, so a zero length becomes a tiny positive one.
    return clip->length > 0 ? clip->length : 1e-6f;
}

// Records a request that the next update carries out, so a later call in the same frame replaces
// an earlier one. State names are tried first, then the clips of the states, then the animator's
// own clips.
bool Animator::play(std::string_view name, float playSpeed) {
    // Must come first: bind clears pending_ and would discard the request made below.
    if (controller != bound_) bind();
    if (bound_)
        if (int s = bound_->findState(name); s >= 0) {
            pending_ = {true, s, nullptr, playSpeed};
            return true;
        }
    std::shared_ptr<AnimationClip> found;
    if (bound_)
        for (const auto& s : bound_->states)
            if (s.clip && s.clip->name == name) found = s.clip;
    for (const auto& c : clips)
        if (!found && c && c->name == name) found = c;
    if (!found) {
        world().log().warning("Animator \"" + gameObject().path() + "\": play: no state or clip named \"" +
                              std::string(name) + "\"");
        return false;
    }
    // State -1 plays the clip outside the controller's states. Of the transitions, only the
    // any-state ones can then leave it.
    pending_ = {true, -1, found, playSpeed};
    return true;
}

AnimatorStateInfo Animator::currentStateInfo() const {
    AnimatorStateInfo info;
    // After a bind or a reset there is no current state until the next enter, so the defaults are
    // returned.
    if (!entered_) return info;
    const AnimationClip* clip = currentClip();
    float stateSpeed = 1;
    if (state_ >= 0 && bound_) {
        const AnimatorState& s = bound_->states[std::size_t(state_)];
        info.name = s.name;
        stateSpeed = s.speed;
        if (s.machine >= 0) info.machine = bound_->machines[std::size_t(s.machine)].name;
    } else if (clip) {
        info.name = clip->name;
    }
    // A state without a clip reports length 0, although its normalized time counts it as one
    // second.
    info.length = clip ? clip->length : 0;
    info.loop = clip && clip->loop;
    // Not wrapped: 5 s into a looping clip of 2 s gives 2.5, two full rounds and a half.
    info.normalizedTime = float(time_ / double(effectiveLength()));
    info.speed = speed * stateSpeed * playSpeed_;
    return info;
}

bool Animator::isInState(std::string_view name) const { return entered_ && currentStateInfo().name == name; }

// Calls one hook on the state's own behaviours first and then on those of its machine. A lone clip
// has no hooks.
void Animator::stateHooks(Hook hook) {
    if (state_ < 0 || !bound_) return;
    const int machine = bound_->states[std::size_t(state_)].machine;
    const Behaviours& own = stateBehaviours_[std::size_t(state_)];
    if (own.empty() && (machine < 0 || machineBehaviours_[std::size_t(machine)].empty())) return;
    Handle<Animator> self(this);
    // Taken once before the calls, so the behaviours of one round all get the same values even if
    // one of them changes the animator.
    const AnimatorStateInfo info = currentStateInfo();
    // A copy of the list (kept between frames): a callback may rebind the animator.
    // Hooks never nest: transitions run only from evaluate().
    std::vector<StateMachineBehaviour*>& list = hookList_;
    list.clear();
    for (auto& b : own) list.push_back(b.get());
    if (machine >= 0)
        for (auto& b : machineBehaviours_[std::size_t(machine)]) list.push_back(b.get());
    // Holding the old controller also keeps its address from being reused, so comparing bound_
    // with it reliably shows a rebind.
    const auto keep = bound_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        StateMachineBehaviour* b = list[i];
        guarded(world(), "state behaviour", "", [&] {
            switch (hook) {
                case Hook::Enter:
                    b->onStateEnter(*this, info, 0);
                    break;
                case Hook::Update:
                    b->onStateUpdate(*this, info, 0);
                    break;
                case Hook::Exit:
                    b->onStateExit(*this, info, 0);
                    break;
            }
        });
        // The handle is tested first, as bound_ must not be read on a destroyed animator. After a
        // rebind the rest of the list belongs to the old controller and is skipped. Being disabled
        // does not stop the round.
        if (!self.alive() || bound_ != keep) return;
    }
}

// Starts a state, or a lone clip when state is -1, from time zero. The fields are set before the
// callbacks, so a behaviour that asks for the current state gets the new one.
void Animator::enter(int state, const std::shared_ptr<AnimationClip>& clip, float playSpeed) {
    Handle<Animator> self(this);
    state_ = state;
    loneClip_ = state >= 0 ? nullptr : clip;
    time_ = 0;
    playSpeed_ = playSpeed;
    entered_ = true;
    bindTracks();
    const int machine = state >= 0 && bound_ ? bound_->states[std::size_t(state)].machine : -1;
    // exitCurrent leaves machine_ in place when the next state is in the same machine, so moving
    // within a machine does not enter it again.
    if (machine >= 0 && machine != machine_) {
        machine_ = machine;
        const std::string name = bound_->machines[std::size_t(machine)].name;
        std::vector<StateMachineBehaviour*> list;
        for (auto& b : machineBehaviours_[std::size_t(machine)]) list.push_back(b.get());
        const auto keep = bound_;
        for (StateMachineBehaviour* b : list) {
            guarded(world(), "state behaviour", "", [&] { b->onStateMachineEnter(*this, name); });
            // Unlike leaving a state, entering one also stops when a behaviour disables the
            // animator.
            if (!running(self) || bound_ != keep) return;
        }
    }
    // Also stores -1 for a lone clip or a state outside any machine.
    machine_ = machine;
    stateHooks(Hook::Enter);
    if (!running(self)) return;
    // An empty range that includes its start fires just the events at time 0. The next update
    // excludes its start, so they are not repeated.
    fireEvents(0, 0, true);
}

// nextState only tells whether the machine is left too. If a behaviour destroys or rebinds the
// animator this returns early, and the caller must check for that before it enters nextState, an
// index into the old controller.
void Animator::exitCurrent(int nextState) {
    if (!entered_) return;
    Handle<Animator> self(this);
    const auto keep = bound_;
    stateHooks(Hook::Exit);
    if (!self.alive() || bound_ != keep) return;
    const int next = nextState >= 0 && bound_ ? bound_->states[std::size_t(nextState)].machine : -1;
    // The machine is left after the state, and only when the next state lies outside it. A lone
    // clip gives next as -1, so it leaves the machine too.
    if (machine_ >= 0 && machine_ != next && bound_) {
        const std::string name = bound_->machines[std::size_t(machine_)].name;
        std::vector<StateMachineBehaviour*> list;
        for (auto& b : machineBehaviours_[std::size_t(machine_)]) list.push_back(b.get());
        for (StateMachineBehaviour* b : list) {
            guarded(world(), "state behaviour", "", [&] { b->onStateMachineExit(*this, name); });
            if (!self.alive() || bound_ != keep) return;
        }
        machine_ = -1;
    }
    entered_ = false;
}

// All conditions must hold. A transition without conditions waits for its exit time alone, or is
// ready at once if it has none.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const Value& v = values_[std::size_t(c.parameter)];
        const AnimatorParameterType type = bound_->parameters[std::size_t(c.parameter)].type;
        const float number = type == AnimatorParameterType::Float ? v.f : float(v.i);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                ok = number > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = number < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                // Equality works on integers: the threshold is rounded first, so 2.6 compares as
                // 3.
                ok = v.i == int(std::lround(c.threshold));
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != int(std::lround(c.threshold));
                break;
        }
        if (!ok) return false;
    }
    // The exit time is a share of the length: 0.75 of a 2 s clip is reached at 1.5 s. Time is not
    // wrapped, so in a looping clip it stays reached afterwards. The small tolerance absorbs
    // rounding.
    if (t.hasExitTime && time_ / double(effectiveLength()) < double(t.exitTime) - 1e-6) return false;
    return true;
}

// Clears just the triggers tested by the transition taken; others stay set for later.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions)
        if (bound_->parameters[std::size_t(c.parameter)].type == AnimatorParameterType::Trigger)
            values_[std::size_t(c.parameter)].b = false;
}

// The first match in list order wins, any-state transitions before the state's own. Once one is
// chosen the result is true even if a callback cuts the change short, so the caller knows that the
// state may have changed.
bool Animator::takeTransition() {
    if (!bound_) return false;
    const AnimatorTransition* chosen = nullptr;
    // Without canTransitionToSelf, the target state is not restarted in each update while the
    // conditions stay true.
    for (const auto& t : bound_->anyState)
        if ((t.to != state_ || t.canTransitionToSelf) && conditionsHold(t)) {
            chosen = &t;
            break;
        }
    if (!chosen && state_ >= 0)
        for (const auto& t : bound_->states[std::size_t(state_)].transitions)
            if (conditionsHold(t)) {
                chosen = &t;
                break;
            }
    if (!chosen) return false;
    const auto keep = bound_;  // keeps `chosen` alive through the callbacks
    const int to = chosen->to;
    // Done before the exit hooks, so a trigger that a hook sets again is kept for a later
    // transition.
    consumeTriggers(*chosen);
    Handle<Animator> self(this);
    exitCurrent(to);
    if (!running(self) || bound_ != keep) return true;
    // The new state starts at play speed 1, whatever speed an earlier play call gave.
    enter(to, nullptr, 1);
    return true;
}

// ------------------------------------------------------------------ events and tracks

void Animator::callEvent(const AnimationEvent& e, const AnimationClip& clip) {
    // Every component that has the operation gets the call, not just the first.
    Handle<Animator> self(this);
    GameObject& object = gameObject();
    bool received = false;
    // The size is read again in each round because an operation may add or remove components.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        const Operation* op = c->kind().findOperation(e.operation);
        if (!op) continue;
        // Set before the call: an operation that throws was still found, so its failure is logged
        // without the warning below.
        received = true;
        guarded(world(), "animation event ", e.operation, [&] { op->call(*c, e.arg); });
        if (!self.alive()) return;
    }
    if (!received)
        world().log().warning("Animator \"" + object.path() + "\": clip \"" + clip.name +
                              "\": no component has the operation \"" + e.operation + "\" of the event at " +
                              seconds(e.time) + " s");
}

// Takes two playback times counted from the start of the state, not wrapped to the clip. The start
// is normally excluded, because the previous update already fired it. When time runs backwards
// nothing fires.
void Animator::fireEvents(double from, double to, bool includeFrom) {
    const AnimationClip* raw = currentClip();
    if (!raw || raw->events.empty() || to < from) return;
    // Hold the clip: an event may change the state or the controller.
    std::shared_ptr<AnimationClip> clip = state_ >= 0 && bound_ ? bound_->states[std::size_t(state_)].clip : loneClip_;
    Handle<Animator> self(this);
    const double length = clip->length;
    auto inRange = [&](double t) { return (includeFrom ? t >= from : t > from) && t <= to; };
    // Time runs on past the end of a clip that does not loop, so its events are passed once and do
    // not return. The tolerance admits an event placed exactly at the end despite rounding.
    if (!clip->loop || length <= 0) {
        for (const AnimationEvent& e : clip->events)
            if (inRange(e.time) && e.time <= length + 1e-9) {
                callEvent(e, *clip);
                if (!running(self)) return;
            }
        return;
    }
    // Round k shifts the events by k lengths. With length 2 and a step from 3.5 to 4.5 the rounds
    // are 1 and 2: an event at 0.25 falls on 2.25, which is out of range, and on 4.25, which
    // fires.
    long long first = (long long)std::floor(from / length), last = (long long)std::floor(to / length);
    first = std::max(first, last - 64);  // a huge step does not replay hundreds of loops
    for (long long k = first; k <= last; ++k)
        for (const AnimationEvent& e : clip->events)
            if (inRange(double(k) * length + e.time)) {
                callEvent(e, *clip);
                // An event that disables or destroys the animator ends the pass. One that calls
                // play does not, as that request waits for the next update.
                if (!running(self)) return;
            }
}

// Resolves the track paths once per entered state, so sampling needs no search. An empty path
// means the animator's own object. A path that is not found leaves an empty handle, and objects
// added later are picked up at the next enter.
void Animator::bindTracks() {
    const AnimationClip* clip = currentClip();
    bindings_.assign(clip ? clip->tracks.size() : 0, Handle<GameObject>());
    if (!clip) return;
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
        const std::string& path = clip->tracks[i].path;
        if (path.empty())
            bindings_[i] = &gameObject();
        else if (Transform* t = transform().find(path))
            bindings_[i] = &t->gameObject();
    }
}

void Animator::sample() {
    const AnimationClip* clip = currentClip();
    if (!clip || clip->tracks.empty()) return;
    Handle<Animator> self(this);
    const double length = clip->length;
    float t;
    // A looping clip wraps, so 5 s in a clip of 2 s is read at 1 s. Any other clip holds its last
    // pose past the end.
    if (clip->loop && length > 0)
        t = float(std::fmod(time_, length));
    else
        t = float(std::clamp(time_, 0.0, length));
    for (std::size_t i = 0; i < clip->tracks.size() && i < bindings_.size(); ++i) {
        GameObject* o = bindings_[i].get();
        // The path was not found or the object has died since; the other tracks still play.
        if (!o) continue;
        const AnimationTrack& track = clip->tracks[i];
        const glm::vec4 v = track.sample(t);
        switch (track.property) {
            case TrackProperty::LocalPosition:
                o->transform().setLocalPosition(glm::vec3(v));
                break;
            case TrackProperty::LocalScale:
                o->transform().setLocalScale(glm::vec3(v));
                break;
            case TrackProperty::LocalRotation:
                // glm::quat takes w first, while the track keeps it last.
                o->transform().setLocalRotation(glm::quat(v.w, v.x, v.y, v.z));
                break;
            case TrackProperty::Active: {
                // Tracks hold numbers, so a value above 0.5 counts as on. setActive is called on a
                // change only, and it may switch off the object this animator sits on, hence the
                // check after it.
                const bool on = v.x > 0.5f;
                if (o->activeSelf() != on) {
                    o->setActive(on);
                    if (!running(self)) return;
                }
                break;
            }
            case TrackProperty::MaterialColor:
                if (Renderer* r = o->getComponent<Renderer>())
                    if (auto m = r->materialAt(std::size_t(track.material))) m->setColor(track.colorProperty, v);
                break;
        }
    }
}

// ------------------------------------------------------------------ inverse kinematics

void Animator::setIKPosition(AvatarIKGoal g, const glm::vec3& p) { goals_[std::size_t(g)].position = p; }
// solveChain interpolates towards this rotation with slerp, which needs a unit quaternion.
void Animator::setIKRotation(AvatarIKGoal g, const glm::quat& q) {
    goals_[std::size_t(g)].rotation = glm::normalize(q);
}
// Clamping keeps the blend in solveChain from overshooting the goal.
void Animator::setIKPositionWeight(AvatarIKGoal g, float w) {
    goals_[std::size_t(g)].positionWeight = std::clamp(w, 0.0f, 1.0f);
}
void Animator::setIKRotationWeight(AvatarIKGoal g, float w) {
    goals_[std::size_t(g)].rotationWeight = std::clamp(w, 0.0f, 1.0f);
}
glm::vec3 Animator::getIKPosition(AvatarIKGoal g) const { return goals_[std::size_t(g)].position; }
glm::quat Animator::getIKRotation(AvatarIKGoal g) const { return goals_[std::size_t(g)].rotation; }
float Animator::getIKPositionWeight(AvatarIKGoal g) const { return goals_[std::size_t(g)].positionWeight; }
float Animator::getIKRotationWeight(AvatarIKGoal g) const { return goals_[std::size_t(g)].rotationWeight; }

// Solves a chain of two bones: the upper joint a stays in place, and a and the middle joint b are
// turned so that the end c reaches the target with both bone lengths kept. A chain that lacks one
// of its objects is skipped.
void Animator::solveChain(const AnimatorIKChain& chain, const Goal& goal) {
    GameObject* upperObject = chain.upper.get();
    GameObject* middleObject = chain.middle.get();
    GameObject* endObject = chain.end.get();
    if (!upperObject || !middleObject || !endObject) return;
    Transform& upper = upperObject->transform();
    Transform& middle = middleObject->transform();
    Transform& end = endObject->transform();
    if (goal.positionWeight > 0) {
        const glm::vec3 a = upper.position(), b = middle.position(), c = end.position();
        const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
        // The weight moves the target: at 0.5 the end aims halfway between its animated place and
        // the goal.
        const glm::vec3 target = glm::mix(c, goal.position, goal.positionWeight);
        const glm::vec3 toTarget = target - a;
        const float distance = glm::length(toTarget);
        // The lengths are divisors below, so a collapsed bone or a target on the upper joint
        // leaves the animated position alone.
        if (upperLength > 1e-6f && lowerLength > 1e-6f && distance > 1e-6f) {
            const glm::vec3 dir = toTarget / distance;
            // Keeps the triangle solvable: bones of 3 and 4 allow 1.0001 to 6.9999, so a target
            // farther off leaves the limb nearly straight and pointing at it.
            const float reach =
                std::clamp(distance, std::abs(upperLength - lowerLength) + 1e-4f, upperLength + lowerLength - 1e-4f);
            // The elbow or knee stays on the side it bends to now.
            glm::vec3 bend = (b - a) - dir * glm::dot(b - a, dir);
            // An upper bone that lies along dir shows no side to bend to. The lower bone is tried
            // next, then a direction square to dir, built from y or, when dir runs along y, from
            // x.
            if (glm::length(bend) < 1e-5f) bend = (c - b) - dir * glm::dot(c - b, dir);
            if (glm::length(bend) < 1e-5f) {
                bend = glm::cross(dir, glm::vec3(0, 1, 0));
                if (glm::length(bend) < 1e-5f) bend = glm::cross(dir, glm::vec3(1, 0, 0));
            }
            bend = glm::normalize(bend);
            // The law of cosines gives the angle at a. Bones of 3 and 4 with a reach of 5 give (9
            // + 25 - 16) / 30 = 0.6 and a sine of 0.8, so b goes 1.8 along dir and 2.4 to the bend
            // side, which is exactly 4 from the end point.
            const float cosA = std::clamp(
                (upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2 * upperLength * reach),
                -1.0f, 1.0f);
            const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
            const glm::vec3 newB = a + dir * (upperLength * cosA) + bend * (upperLength * sinA);
            // The correction is a turn in world space, so it is multiplied from the left.
            upper.setRotation(fromTo(b - a, newB - a) * upper.rotation());
            // Read again, because turning the upper joint carries the joints below it along.
            const glm::vec3 b2 = middle.position(), c2 = end.position();
            middle.setRotation(fromTo(c2 - b2, a + dir * reach - b2) * middle.rotation());
        }
    }
    // Comes last, since turning the joints above turns the end as well.
    if (goal.rotationWeight > 0) end.setRotation(glm::slerp(end.rotation(), goal.rotation, goal.rotationWeight));
}

void Animator::ikPass() {
    // Goals last for one pass: whatever was set earlier is discarded, so receivers set goals and
    // weights anew in every onAnimatorIK call.
    for (Goal& g : goals_) g = Goal{};
    for (const AnimatorIKChain& chain : ikChains)
        if (GameObject* e = chain.end.get()) {
            // Seeded from the sampled pose, so a receiver that reads a goal first gets the place
            // where the limb is now.
            Goal& g = goals_[std::size_t(chain.goal)];
            g.position = e->transform().position();
            g.rotation = e->transform().rotation();
        }
    Handle<Animator> self(this);
    GameObject& object = gameObject();
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        auto* receiver = dynamic_cast<AnimatorIKReceiver*>(c);
        if (!receiver || !c->isActiveAndEnabled()) continue;
        guarded(world(), "onAnimatorIK", "", [&] { receiver->onAnimatorIK(0); });
        if (!running(self)) return;
    }
    // Runs after all receivers, so when two set the same goal the later component wins.
    for (const AnimatorIKChain& chain : ikChains) solveChain(chain, goals_[std::size_t(chain.goal)]);
}

// ------------------------------------------------------------------ the update

void Animator::evaluate(float dt) {
    Handle<Animator> self(this);
    retired_.clear();
    // Catches a controller that was assigned with no setter or play call since.
    if (controller != bound_) bind();
    if (pending_.set) {
        // Taken out before the hooks run, so a play call made inside one is kept as a new request
        // for the next update.
        Pending p = std::move(pending_);
        pending_ = {};
        const auto keep = bound_;
        exitCurrent(p.state);
        if (!running(self) || bound_ != keep) return;
        enter(p.state, p.clip, p.speed);
        if (!running(self)) return;
    } else if (!entered_) {
        // The first update after a bind or reset: the default state starts at time 0 and is not
        // advanced by dt in this frame. A controller without states stays unentered.
        if (bound_ && !bound_->states.empty()) {
            enter(bound_->defaultState, nullptr, 1);
            if (!running(self)) return;
        }
    } else {
        const float stateSpeed = state_ >= 0 && bound_ ? bound_->states[std::size_t(state_)].speed : 1.0f;
        const double from = time_;
        // The speeds multiply: a step of 0.02 s with speeds 2, 1.5 and 1 advances 0.06 s. The sum
        // is kept in double so that small steps still count after a long run.
        time_ += double(dt) * double(speed) * double(stateSpeed) * double(playSpeed_);
        // Events and then the update hook run before the new pose is written.
        fireEvents(from, time_, false);
        if (!running(self)) return;
        stateHooks(Hook::Update);
        if (!running(self)) return;
    }
    // The state's pose at its time first: a state left at its exit time ends on its last
    // pose, which a state without a clip then holds.
    sample();
    if (!running(self)) return;
    // Conditions are tested after the hooks, so a parameter set there counts in the same frame.
    // The new state's first pose then replaces the old one, and its own transitions wait for the
    // next update.
    if (entered_ && takeTransition()) {
        if (!running(self)) return;
        if (controller != bound_) return;  // a callback swapped the controller: start over next frame
        sample();
        if (!running(self)) return;
    }
    // Works on the final pose of the frame, which it corrects.
    ikPass();
}

void Animator::awake() {
    // Without the service the animator still binds and takes parameters, but it is not listed for
    // updates.
    if (AnimationSystem* s = world().service<AnimationSystem>()) s->add(*this);
    bind();
}

void Animator::onEnable() {
    // The first enable resets nothing, so parameters and a play request set before it survive.
    // Later ones start over without exit hooks, and the behaviour objects keep their fields unless
    // the controller was swapped.
    if (everEnabled_ && !keepAnimatorStateOnDisable) {
        if (controller != bound_) bind();
        resetParameters();
        state_ = -1;
        machine_ = -1;
        loneClip_.reset();
        entered_ = false;
        pending_ = {};
    }
    everEnabled_ = true;
}

// The reset waits for the next enable, so the last state can still be queried while the animator
// is disabled.
void Animator::onDisable() {}

void Animator::reflect(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller)
        .field("clips", &Animator::clips)
        .field("speed", &Animator::speed)
        .field("updateMode", &Animator::updateMode)
        .field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
        .field("ikChains", &Animator::ikChains)
        .op("play", &Animator::playOp)
        .op("setTrigger", &Animator::setTriggerOp)
        .op("resetTrigger", &Animator::resetTriggerOp)
        .check([](const Animator& a, LoadContext& ctx) {
            // A load error is raised for events whose operation no component here has, which
            // callEvent could only warn about during play.
            std::vector<const AnimationClip*> seen;
            auto checkClip = [&](const AnimationClip* clip) {
                // A clip shared by several states is checked and reported once.
                if (!clip || std::find(seen.begin(), seen.end(), clip) != seen.end()) return;
                seen.push_back(clip);
                for (const AnimationEvent& e : clip->events) {
                    bool found = false;
                    for (const auto& c : a.gameObject().components())
                        found = found || c->kind().findOperation(e.operation);
                    if (!found)
                        ctx.error("clip \"" + clip->name + "\": the event at " + seconds(e.time) + " s calls \"" +
                                  e.operation + "\", which no component of this object has");
                }
            };
            if (a.controller)
                for (const auto& s : a.controller->states) checkClip(s.clip.get());
            for (const auto& c : a.clips) checkClip(c.get());
        });
}

}  // namespace hb
