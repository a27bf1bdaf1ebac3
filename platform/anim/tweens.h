// Tweens — values of transforms animated over time by easing curves.
//
// A tween starts when it is made and runs on game time (or real time with
// setUpdate(true)), advanced once per frame after the frame updates; a tween made
// during a frame first advances at the next frame, so it reaches its end `duration`
// seconds (plus its delay) after the frame it was made in. Its start value is read when
// it first advances. Loops: 1 by default, −1 without end; Restart plays each loop from
// the start, Yoyo alternates forward and back, Incremental carries on from where the
// last loop ended. A tween that completes its last loop takes its end value exactly,
// then its completion callback runs (once). Pausing keeps a tween where it is; kill
// removes it without completing it (or completes it first when asked). A tween whose
// object is destroyed, or whose linked component is gone, stops quietly: no callback.
// Callbacks may start and kill tweens; an exception thrown by one is logged. A tween
// made without a positive duration logs one warning and, at its first advance, takes
// its end value (a punch: its starting scale) and completes, loops or not.
//
// Kinds:
//   localRotate — the local rotation to Euler angles (degrees). RotateMode::Fast turns
//     each axis the short way (never more than 180°), FastBeyond360 goes by the angles as
//     given, LocalAxisAdd / WorldAxisAdd turn by the angles about the object's own / its
//     parent's axes.
//   punchScale — the local scale punched by `punch` and back: `vibrato` × duration
//     swings (at least 2) of shrinking size, each swing back reaching `elasticity` (0..1)
//     of the one before; it ends on the starting scale.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "platform/anim/ease.h"
#include "platform/core/handle.h"

namespace hb {

class Component;
class GameObject;
class Transform;
class World;
class Tweens;

enum class RotateMode { Fast = 0, FastBeyond360 = 1, WorldAxisAdd = 2, LocalAxisAdd = 3 };
enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

// A handle to one tween; every call on a tween that has ended does nothing.
class Tween {
public:
    Tween() = default;

    Tween& setEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0);
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& setDelay(float seconds);
    Tween& setUpdate(bool ignoreTimeScale);
    // The tween ends quietly once `owner` is destroyed (for callbacks that use it).
    Tween& setLink(const Component& owner);
    Tween& onComplete(std::function<void()> callback);

    void pause();
    void play();
    void kill(bool complete = false);
    bool isActive() const;   // not ended
    bool isPlaying() const;  // active and not paused
    float elapsed() const;   // seconds into the current loop
    int completedLoops() const;

private:
    friend class Tweens;
    Tween(Tweens* owner, std::uint64_t id);
    Handle<Tweens> owner_;
    std::uint64_t id_ = 0;
};

class Tweens : public Object {
public:
    explicit Tweens(World& world);
    ~Tweens() override;

    Tween localRotate(Transform& target, const glm::vec3& eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween punchScale(Transform& target, const glm::vec3& punch, float duration, int vibrato = 10, float elasticity = 1);

    // Every tween of `target`: how many were affected.
    int pause(const Transform& target);
    int play(const Transform& target);
    int kill(const Transform& target, bool complete = false);
    int count(const Transform& target) const;  // active ones
    void killAll();
    int activeCount() const;

    // Advances every tween (called once per frame by the world).
    void tick();

private:
    friend class Tween;
    enum class Kind { LocalRotate, PunchScale };
    struct State {
        std::uint64_t id = 0;
        Kind kind = Kind::LocalRotate;
        Handle<GameObject> target;
        Handle<Component> link;
        bool linked = false;
        std::uint64_t madeInFrame = 0;
        float duration = 0;
        float delay = 0;
        float delayLeft = 0;
        float elapsed = 0;
        Ease ease = Ease::OutQuad;
        float overshoot = kDefaultOvershoot;
        float period = 0;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        int completedLoops = 0;
        bool started = false;
        bool paused = false;
        bool dead = false;
        bool ignoreTimeScale = false;
        std::function<void()> onComplete;
        // localRotate
        RotateMode mode = RotateMode::Fast;
        glm::vec3 endEuler{0}, startEuler{0}, change{0};
        glm::quat startRotation{1, 0, 0, 0};
        // punchScale
        glm::vec3 punch{0}, startScale{1};
        int vibrato = 10;
        float elasticity = 1;
        std::vector<glm::vec3> points;   // offsets from the start scale, one per swing
        std::vector<float> segmentEnds;  // the time each swing ends
    };
    State* find(std::uint64_t id) const;
    std::unique_ptr<State> fresh();
    Tween add(std::unique_ptr<State> state, Transform& target);
    void begin(State& s, Transform& t);
    void apply(State& s, Transform& t, float loopTime, bool backwards);
    void advance(State& s, float dt);
    void finish(State& s, bool runCallback);
    World& world_;
    std::vector<std::unique_ptr<State>> tweens_;
    std::vector<std::unique_ptr<State>> spare_;  // ended tweens' states, reused: a new tween allocates nothing
    std::uint64_t nextId_ = 1;
};

}  // namespace hb
