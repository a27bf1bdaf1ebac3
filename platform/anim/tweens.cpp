/*
 * Animates a transform's rotation or scale over time, one pass per frame. Each tween is a State on
 * the heap, in a list ordered by id; callers hold a Tween, which looks its State up by id on every
 * call and does nothing when it finds none. The pass counts down the delay, reads the start values
 * once, moves the time on and writes the transform; after the last loop it runs the callback.
 * Ending a tween only marks its State dead, and the next pass takes it out for reuse.
 */
#include "platform/anim/tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

namespace hb {

namespace {
// Brings an angle into -180..180. fmod keeps the sign, so 350 becomes -10 and -270 becomes 90;
// exactly 180 or -180 stays as it is.
float wrap180(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

glm::vec3 clampMagnitude(const glm::vec3& v, float maxLength) {
    const float len = glm::length(v);
    return len > maxLength && len > 0 ? v * (maxLength / len) : v;
}
}  // namespace

// ------------------------------------------------------------------ Tween handle

Tween::Tween(Tweens* owner, std::uint64_t id) : owner_(owner), id_(id) {}

Tween& Tween::setEase(Ease ease, float overshoot, float period) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) {
            s->ease = ease == Ease::Unset ? Ease::OutQuad : ease;
            s->overshoot = overshoot;
            s->period = period;
        }
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) {
            // Any negative count is stored as -1, endless, and 0 becomes 1, so later tests need
            // only ask whether loops is above 0.
            s->loops = loops < 0 ? -1 : std::max(1, loops);
            s->loopType = type;
        }
    return *this;
}

Tween& Tween::setDelay(float seconds) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_))
            if (!s->started) s->delay = s->delayLeft = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::setUpdate(bool ignoreTimeScale) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) s->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::setLink(const Component& owner) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) {
            s->link = Handle<Component>(const_cast<Component*>(&owner));
            // The flag sets apart a tween with no link from one whose component is gone; tick()
            // ends only the second.
            s->linked = true;
        }
    return *this;
}

Tween& Tween::onComplete(std::function<void()> callback) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) s->onComplete = std::move(callback);
    return *this;
}

void Tween::pause() {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) s->paused = true;
}

void Tween::play() {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) s->paused = false;
}

void Tween::kill(bool complete) {
    if (Tweens* o = owner_.get())
        if (auto* s = o->find(id_)) {
            if (complete) {
                if (GameObject* g = s->target.get()) {
                    // A tween killed before its first advance has no start values yet, and apply()
                    // builds on them. An even, finite Yoyo count ends on a backward loop: with 2
                    // loops the time becomes duration - duration = 0, the start value.
                    if (!s->started) o->begin(*s, g->transform());
                    o->apply(*s, g->transform(), s->duration,
                             s->loopType == LoopType::Yoyo && s->loops > 0 && s->loops % 2 == 0);
                    o->finish(*s, true);
                    return;
                }
            }
            o->finish(*s, false);
        }
}

bool Tween::isActive() const {
    const Tweens* o = owner_.get();
    return o && o->find(id_);
}

bool Tween::isPlaying() const {
    const Tweens* o = owner_.get();
    const auto* s = o ? o->find(id_) : nullptr;
    return s && !s->paused;
}

float Tween::elapsed() const {
    const Tweens* o = owner_.get();
    const auto* s = o ? o->find(id_) : nullptr;
    return s ? s->elapsed : 0.0f;
}

int Tween::completedLoops() const {
    const Tweens* o = owner_.get();
    const auto* s = o ? o->find(id_) : nullptr;
    return s ? s->completedLoops : 0;
}

// ------------------------------------------------------------------ service

Tweens::Tweens(World& world) : world_(world) {
    world_.addHook(FramePhase::AfterUpdate, [this] {
        if (!tweens_.empty()) tick();
    });
}

Tweens::~Tweens() = default;

Tweens::State* Tweens::find(std::uint64_t id) const {
    // Ids grow and removal keeps the order: a binary search finds one.
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<State>& s, std::uint64_t v) { return s->id < v; });
    // A dead State stays listed until the next sweep; treating it as not found silences its
    // handles at once.
    if (it == tweens_.end() || (*it)->id != id || (*it)->dead) return nullptr;
    return it->get();
}

// Reuses a spare State if there is one. The two vectors are moved out before the reset, which
// would otherwise drop their storage, and go back empty; every other field returns to its default.
std::unique_ptr<Tweens::State> Tweens::fresh() {
    if (spare_.empty()) return std::make_unique<State>();
    std::unique_ptr<State> s = std::move(spare_.back());
    spare_.pop_back();
    // The swing lists keep their storage.
    std::vector<glm::vec3> points = std::move(s->points);
    std::vector<float> segmentEnds = std::move(s->segmentEnds);
    *s = State{};
    points.clear();
    segmentEnds.clear();
    s->points = std::move(points);
    s->segmentEnds = std::move(segmentEnds);
    return s;
}

Tween Tweens::add(std::unique_ptr<State> state, Transform& target) {
    if (!(state->duration > 0))
        world_.log().warning("tween of " + target.gameObject().path() + " without a duration: it ends at once");
    state->id = nextId_++;
    state->target = Handle<GameObject>(&target.gameObject());
    state->madeInFrame = world_.time().frameCount();
    const std::uint64_t id = state->id;
    // Appending with a growing id keeps the list sorted, which find() depends on.
    tweens_.push_back(std::move(state));
    return Tween(this, id);
}

Tween Tweens::localRotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    auto s = fresh();
    s->kind = Kind::LocalRotate;
    s->duration = duration > 0 ? duration : 0.0f;
    s->endEuler = eulerDegrees;
    s->mode = mode;
    return add(std::move(s), target);
}

Tween Tweens::punchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
    auto s = fresh();
    s->kind = Kind::PunchScale;
    s->duration = duration > 0 ? duration : 0.0f;
    s->punch = punch;
    s->vibrato = vibrato;
    s->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    return add(std::move(s), target);
}

// Records where the tween starts. It runs once, after the delay, so changes made to the transform
// while the tween waited still count.
void Tweens::begin(State& s, Transform& t) {
    s.started = true;
    if (s.kind == Kind::LocalRotate) {
        s.startRotation = t.localRotation();
        s.startEuler = t.localEulerAngles();
        switch (s.mode) {
            case RotateMode::Fast:
                // From 350 to 10 the plain difference is -340, which wraps to 20, so the axis
                // turns 20 degrees forward.
                s.change = {wrap180(s.endEuler.x - s.startEuler.x), wrap180(s.endEuler.y - s.startEuler.y),
                            wrap180(s.endEuler.z - s.startEuler.z)};
                break;
            case RotateMode::FastBeyond360:
                s.change = s.endEuler - s.startEuler;
                break;
            case RotateMode::WorldAxisAdd:
            case RotateMode::LocalAxisAdd:
                s.change = s.endEuler;
                break;
        }
        return;
    }
    s.startScale = t.localScale();
    float strength = glm::length(s.punch);
    // With punch length 1, vibrato 4, duration 1 and elasticity 0.5 there are 4 swings and decay
    // is 0.25. The offsets along the punch are 1, -0.375 (0.75 * 0.5), 0.5 and 0; the swings end
    // at 0.1, 0.3, 0.6 and 1 second.
    const int swings = std::max(2, int(float(s.vibrato) * s.duration));
    const float decay = strength / float(swings);
    s.points.assign(std::size_t(swings), glm::vec3(0));
    s.segmentEnds.assign(std::size_t(swings), 0.0f);
    // Each swing lasts longer than the one before; together they fill the duration.
    float sum = 0;
    for (int i = 0; i < swings; ++i) sum += float(i + 1);
    float end = 0;
    for (int i = 0; i < swings; ++i) {
        end += s.duration * float(i + 1) / sum;
        s.segmentEnds[std::size_t(i)] = end;
        if (i == swings - 1) break;  // the last swing returns to the start
        if (i == 0)
            s.points[0] = s.punch;
        else if (i % 2 != 0)
            s.points[std::size_t(i)] = -clampMagnitude(s.punch, strength * s.elasticity);
        else
            s.points[std::size_t(i)] = clampMagnitude(s.punch, strength);
        strength -= decay;
    }
    s.segmentEnds.back() = s.duration;
}

// Writes the value for a time within one loop. A backward loop mirrors the time, not the eased
// result, so it retraces the forward path: with duration 2, a loopTime of 0.5 is read at 1.5, p =
// 0.75.
void Tweens::apply(State& s, Transform& t, float loopTime, bool backwards) {
    const float time = backwards ? s.duration - loopTime : loopTime;
    if (s.kind == Kind::LocalRotate) {
        const float p = s.duration > 0 ? time / s.duration : 1.0f;
        const float e = evaluate(s.ease, p, s.overshoot, s.period);
        switch (s.mode) {
            case RotateMode::Fast:
            case RotateMode::FastBeyond360:
                t.setLocalRotation(quatFromEuler(s.startEuler + s.change * e));
                break;
            case RotateMode::LocalAxisAdd:
                // Multiplying on the right turns about the object's own axes; the case below
                // multiplies on the left, which turns about the parent's.
                t.setLocalRotation(s.startRotation * quatFromEuler(s.change * e));
                break;
            case RotateMode::WorldAxisAdd:
                t.setLocalRotation(quatFromEuler(s.change * e) * s.startRotation);
                break;
        }
        return;
    }
    if (!(s.duration > 0)) {
        t.setLocalScale(s.startScale);  // a punch without time to swing ends where it began
        return;
    }
    // Finds the swing that holds this time; the curve then runs once per swing, not once per
    // punch. With swing ends 0.1, 0.3, 0.6 and 1, time 0.2 gives i = 1 and local 0.5, between
    // points[0] and points[1].
    std::size_t i = 0;
    while (i + 1 < s.segmentEnds.size() && time > s.segmentEnds[i]) ++i;
    const float from = i == 0 ? 0.0f : s.segmentEnds[i - 1];
    const float span = s.segmentEnds[i] - from;
    const float local = span > 0 ? (time - from) / span : 1.0f;
    const glm::vec3 a = i == 0 ? glm::vec3(0) : s.points[i - 1];
    t.setLocalScale(s.startScale + glm::mix(a, s.points[i], evaluate(s.ease, local, s.overshoot, s.period)));
}

void Tweens::finish(State& s, bool runCallback) {
    // Marked before the callback runs, so calls on this tween's handle from inside it find nothing
    // and can't complete it twice.
    s.dead = true;
    if (!runCallback || !s.onComplete) return;
    auto callback = std::move(s.onComplete);
    try {
        callback();
    } catch (const std::exception& e) {
        world_.log().error(std::string("tween completion callback failed: ") + e.what());
    } catch (...) {
        world_.log().error("tween completion callback failed");
    }
}

void Tweens::advance(State& s, float dt) {
    if (s.delayLeft > 0) {
        s.delayLeft -= dt;
        if (s.delayLeft > 0) return;
        // The time left over goes to the tween: with 0.01 of delay left and a step of 0.03, it
        // moves on by 0.02 in the same frame.
        dt = -s.delayLeft;
        s.delayLeft = 0;
    }
    GameObject* o = s.target.get();
    if (!o) {
        s.dead = true;
        return;
    }
    Transform& t = o->transform();
    if (!s.started) begin(s, t);
    if (s.duration <= 0) {
        apply(s, t, 0, false);
        finish(s, true);
        return;
    }
    s.elapsed += dt;
    if (s.elapsed >= s.duration) {
        // One long frame can pass several loops: duration 1 and elapsed 2.5 give passed 2 and
        // leave 0.5 in the new loop.
        const int passed = int(s.elapsed / s.duration);
        if (s.loops > 0 && s.completedLoops + passed >= s.loops) {
            s.completedLoops = s.loops;
            s.elapsed = s.duration;
            apply(s, t, s.duration, s.loopType == LoopType::Yoyo && (s.loops - 1) % 2 == 1);
            finish(s, true);
            return;
        }
        s.completedLoops += passed;
        s.elapsed -= float(passed) * s.duration;
        // With Fast, a start of 0 and a change of 90, one passed loop moves startEuler to 90, so
        // the new loop runs on to 180. A punch is left out because it ends on its starting scale.
        if (s.loopType == LoopType::Incremental && s.kind == Kind::LocalRotate) {
            s.startEuler += s.change * float(passed);
            s.startRotation = s.startRotation * quatFromEuler(s.change * float(passed));
        }
    }
    apply(s, t, s.elapsed, s.loopType == LoopType::Yoyo && s.completedLoops % 2 == 1);
}

void Tweens::tick() {
    const std::uint64_t frame = world_.time().frameCount();
    const float dt = world_.time().deltaTime();
    const float realDt = world_.time().unscaledDeltaTime();
    // Tweens made by callbacks during this pass wait for the next frame (index bound).
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reference is to the State on the heap, so it holds even when a callback adds a tween
        // and the list moves its pointers.
        State& s = *tweens_[i];
        if (s.dead || s.paused || s.madeInFrame == frame) continue;
        if (s.linked && !s.link.alive()) {
            s.dead = true;
            continue;
        }
        advance(s, s.ignoreTimeScale ? realDt : dt);
    }
    // Moves the living down over the dead in one pass. Their order must not change, because find()
    // searches by id; resize() then cuts off the emptied tail.
    std::size_t kept = 0;
    for (auto& s : tweens_) {
        if (s->dead) {
            s->onComplete = nullptr;  // what it holds lives no longer than the tween
            spare_.push_back(std::move(s));
        } else {
            tweens_[kept++] = std::move(s);
        }
    }
    tweens_.resize(kept);
}

int Tweens::pause(const Transform& target) {
    int n = 0;
    for (auto& s : tweens_)
        if (!s->dead && s->target.get() == &target.gameObject()) {
            s->paused = true;
            ++n;
        }
    return n;
}

int Tweens::play(const Transform& target) {
    int n = 0;
    for (auto& s : tweens_)
        if (!s->dead && s->target.get() == &target.gameObject()) {
            s->paused = false;
            ++n;
        }
    return n;
}

int Tweens::kill(const Transform& target, bool complete) {
    // Ids are gathered first, because completion callbacks may add tweens during the loop. A tween
    // already ended by an earlier callback is skipped but still counts in the result.
    std::vector<std::uint64_t> ids;
    for (auto& s : tweens_)
        if (!s->dead && s->target.get() == &target.gameObject()) ids.push_back(s->id);
    for (std::uint64_t id : ids) Tween(this, id).kill(complete);
    return int(ids.size());
}

int Tweens::count(const Transform& target) const {
    int n = 0;
    for (const auto& s : tweens_)
        if (!s->dead && s->target.get() == &target.gameObject()) ++n;
    return n;
}

void Tweens::killAll() {
    // Marking without erasing keeps the indexes of a tick() in progress valid; no completion
    // callback runs.
    for (auto& s : tweens_) s->dead = true;
}

int Tweens::activeCount() const {
    int n = 0;
    for (const auto& s : tweens_)
        if (!s->dead) ++n;
    return n;
}

}  // namespace hb
