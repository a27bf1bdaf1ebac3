// Animator — plays an animator controller's states on its object.
//
// Each frame, after the frame updates, an enabled animator on an active object:
//   1. applies a pending play(); on its first update (and after being re-enabled) it
//      enters the controller's default state;
//   2. advances the state's time by the frame's game time × speed × the state's speed
//      (real time with updateMode UnscaledTime; AnimatePhysics also steps once a frame,
//      on game time) and fires the clip's events passed on
//      the way (events at 0 fire when the state is entered), then onStateUpdate;
//   3. writes the clip's tracks at the state's time (clamped, or wrapped when it loops);
//   4. takes at most one transition whose conditions hold (any-state transitions first),
//      and writes the new state's tracks at its start (a state without a clip holds the
//      pose it was left in);
//   5. runs the inverse-kinematics pass: every goal's weights drop to 0, each enabled
//      component of the object that implements AnimatorIKReceiver gets onAnimatorIK, and
//      each goal with a weight moves its bone chain (`ikChains`) with a two-bone solver.
// Parameters are the controller's; setting one it lacks, or with another type, logs a
// warning and changes nothing. A trigger stays set until a transition consumes it.
// play(name, speed) jumps to the state of that name, or plays a clip of that name (a
// state's clip or one of `clips`) on its own, at the next update. Disabling the animator
// holds everything; enabling it again starts over from the default state with default
// parameters, unless keepAnimatorStateOnDisable.
// Load check: every event of every clip the animator can play must name an operation
// of a component on the animator's object; otherwise the scene does not load, and the
// fault names the clip.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/clip.h"
#include "platform/anim/controller.h"
#include "platform/anim/state_behaviour.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// The bones one goal moves: upper (shoulder, hip), middle (elbow, knee), end (hand, foot).
struct AnimatorIKChain {
    AvatarIKGoal goal = AvatarIKGoal::LeftHand;
    Handle<GameObject> upper;
    Handle<GameObject> middle;
    Handle<GameObject> end;
    static void reflect(TypeBuilder<AnimatorIKChain>& t);
};

// Implemented by components that set IK goals; called during the animator's IK pass.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void onAnimatorIK(int layerIndex) = 0;
};

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    std::vector<std::shared_ptr<AnimationClip>> clips;
    float speed = 1;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;
    std::vector<AnimatorIKChain> ikChains;

    // Parameters
    bool hasParameter(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // Playback. False (with a warning) when there is no state or clip of that name.
    bool play(std::string_view stateOrClip, float speed = 1);
    AnimatorStateInfo currentStateInfo() const;
    bool isInState(std::string_view name) const;

    // Inverse kinematics (meaningful inside onAnimatorIK).
    void setIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void setIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    void setIKRotationWeight(AvatarIKGoal goal, float weight);
    glm::vec3 getIKPosition(AvatarIKGoal goal) const;
    glm::quat getIKRotation(AvatarIKGoal goal) const;
    float getIKPositionWeight(AvatarIKGoal goal) const;
    float getIKRotationWeight(AvatarIKGoal goal) const;

    // One animation update of `dt` seconds (called by the animation service each frame).
    void evaluate(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Animator>& t);

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Goal {
        glm::vec3 position{0};
        glm::quat rotation{1, 0, 0, 0};
        float positionWeight = 0;
        float rotationWeight = 0;
    };
    struct Pending {
        bool set = false;
        int state = -1;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
    };
    using Behaviours = std::vector<std::unique_ptr<StateMachineBehaviour>>;

    void bind();
    void resetParameters();
    int parameterIndex(std::string_view name, AnimatorParameterType type, const char* call) const;
    const AnimationClip* currentClip() const;
    void enter(int state, const std::shared_ptr<AnimationClip>& clip, float playSpeed);
    void exitCurrent(int nextState);
    enum class Hook { Enter, Update, Exit };
    void stateHooks(Hook hook);
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    bool takeTransition();
    void fireEvents(double from, double to, bool includeFrom);
    void callEvent(const AnimationEvent& e, const AnimationClip& clip);
    void bindTracks();
    void sample();
    void ikPass();
    float effectiveLength() const;
    static bool running(const Handle<Animator>& self);
    static void solveChain(const AnimatorIKChain& chain, const Goal& goal);

    // Operations for data (button handlers, animation events).
    void playOp(const std::string& name) { play(name); }
    void setTriggerOp(const std::string& name) { setTrigger(name); }
    void resetTriggerOp(const std::string& name) { resetTrigger(name); }

    std::shared_ptr<AnimatorController> bound_;  // the controller values_ and the behaviours belong to
    std::vector<Value> values_;
    std::vector<Behaviours> stateBehaviours_;
    std::vector<Behaviours> machineBehaviours_;
    int state_ = -1;                              // -1: none, or a lone clip
    std::shared_ptr<AnimationClip> loneClip_;     // play() of a clip that is no state
    std::shared_ptr<AnimationClip> trackedClip_;  // the clip bindings_ were made for
    std::vector<Handle<GameObject>> bindings_;    // per track of the current clip
    double time_ = 0;                             // seconds into the state, unwrapped
    float playSpeed_ = 1;
    int machine_ = -1;  // the state machine of the last state entered
    bool entered_ = false;
    bool everEnabled_ = false;
    Pending pending_;
    std::array<Goal, 4> goals_{};
    std::vector<StateMachineBehaviour*> hookList_;
    std::vector<Behaviours> retired_;
};

}  // namespace hb
