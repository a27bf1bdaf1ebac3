// The small components that bring the baby and other rigs to life.
//
// IKControl      during its animator's inverse-kinematics pass, pins the hands to the
//                targets of the current pose set (`IKPoints[ClassNum]`: 0 walking, 1
//                aiming) with full weight, and carries a gun's local pose from that set.
// AILook         each physics step, turns towards its target (picked once, nearest of
//                the last listed tag that has any object) at 3 × the step per second.
// AILookUpdated  each frame, looks for a target of its tags nearer than `Distance` until
//                it has one, then turns towards it at 20 × the frame per second.
// stateMachine / stateMachineBehavior   animator state hooks that pick one of four idle
//                animations at random ("idle" 0 to 3, "State" 0).
// StateSound     an animator state hook that plays an audio source when its state is
//                entered (the baby giggles as it is laid down) and, with `onExit`, when
//                it is left: the source on the child `voice` of the animator's object
//                (its own object when empty). Its own source, so that no other user of
//                a source on the object swaps the clip. No source there: nothing plays.
// Neither look component drops a target once found; a destroyed target counts as none.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/state_behaviour.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class IKControl : public Component, public AnimatorIKReceiver {
public:
    enum class PlayerState : int { Locomotion = 0, Aiming = 1 };
    struct IKPointsClass {
        Handle<GameObject> rightHand;
        Handle<GameObject> leftHand;
        Handle<GameObject> GunTransform;
        static void reflect(TypeBuilder<IKPointsClass>& t);
    };

    PlayerState playerState = PlayerState::Locomotion;
    Handle<Animator> animator;
    Handle<GameObject> Gun;
    bool ikActive = false;
    float RestTime = 5;
    int ClassNum = 0;
    std::vector<IKPointsClass> IKPoints;
    Handle<GameObject> player;

    void awake() override;
    void fixedUpdate() override;
    void onAnimatorIK(int layerIndex) override;
    static void reflect(TypeBuilder<IKControl>& t);
};

class AILook : public Component {
public:
    std::vector<std::string> TargetTag{"Face"};
    Handle<GameObject> target;
    float timeAIattack = 0;

    void fixedUpdate() override;
    static void reflect(TypeBuilder<AILook>& t);
};

class AILookUpdated : public Component {
public:
    std::vector<std::string> TargetTag{"Face"};
    float Distance = 1000;
    Handle<GameObject> target;

    void update() override;
    static void reflect(TypeBuilder<AILookUpdated>& t);
};

class stateMachine : public StateMachineBehaviour {
public:
    void onStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
    void onStateExit(Animator& animator, const AnimatorStateInfo&, int) override;

private:
    std::minstd_rand random_{11};
};

class stateMachineBehavior : public StateMachineBehaviour {
public:
    void onStateMachineEnter(Animator& animator, const std::string& machine) override;

private:
    std::minstd_rand random_{13};
};

class StateSound : public StateMachineBehaviour {
public:
    std::string voice;
    bool onExit = false;

    void onStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
    void onStateExit(Animator& animator, const AnimatorStateInfo&, int) override;
    static void reflect(TypeBuilder<StateSound>& t);
};

// The rotation a turner at `from` takes to face `to`, and the step towards it.
glm::quat lookRotation(const glm::vec3& from, const glm::vec3& to, const glm::quat& keep);
glm::quat rotationLerp(const glm::quat& a, const glm::quat& b, float t);

}  // namespace hb
