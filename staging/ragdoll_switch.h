// ragdollSwitch — the baby between animation and ragdoll.
//
// Animated (at start, and when the baby is put down or thrown): the animator poses the
// bone objects under `thisGuyRig`, whose bodies are kinematic, the character's own
// capsule is on and lies along Z, and its own body falls and collides. Ragdoll (when
// picked up): the bones' bodies go limp, except the second one listed, which stays
// kinematic and pins the skeleton to the carried baby; the capsule is off and the own
// body kinematic; the animator runs 0.3 s of game time more, then stops and the grab
// buttons come back. While animated the bones' colliders are triggers, so the posed
// skeleton never pushes the character's own body. The last switch started registers as
// `Instance` (and as the interaction manager's ragdoll control).
#pragma once

#include <vector>

#include "interaction/ragdoll_control.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/touch_button.h"

namespace hb {

class ragdollSwitch : public RagdollControl {
public:
    Handle<CapsuleCollider> mainCollider;
    Handle<GameObject> thisGuyRig;
    Handle<Animator> thisGuyAnimator;
    static Handle<ragdollSwitch> Instance;
    float height = 0;
    float radius = 0;
    Handle<TouchButton> grab1;
    Handle<TouchButton> grab2;
    std::vector<Handle<Rigidbody>> ragDollRigidBodies;

    void start() override;
    void ragDollModeOn() override;
    void ragDollModeOff() override;
    void getRagDollBits();
    void offAnimator();

    static void reflect(TypeBuilder<ragdollSwitch>& t);

private:
    Routine animatorOffAfter(float seconds);
    void setBones(bool limp);
};

}  // namespace hb
