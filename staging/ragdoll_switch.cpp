/*
 * Moves a character between an animated pose and a limp ragdoll by switching its bone bodies,
 * capsule, own body and animator together. start() has to come first, since it gathers the bone
 * list that both modes walk through setBones(). Going limp finishes later, in a routine that stops
 * the animator and gives the grab buttons back. Parts are reached through handles tested at each
 * use, so one that is not set is passed over.
 */
#include "staging/ragdoll_switch.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

Handle<ragdollSwitch> ragdollSwitch::Instance;

void ragdollSwitch::start() {
    Instance = this;
    RagdollControl::registered = this;
    // Before ragDollModeOff(), which would otherwise find an empty list and leave the bones as the
    // scene had them.
    getRagDollBits();
    ragDollModeOff();
}

void ragdollSwitch::getRagDollBits() {
    // Emptied first, so that a second call does not list bodies twice. The order of the list
    // matters: setBones() treats index 1 apart.
    ragDollRigidBodies.clear();
    if (GameObject* rig = thisGuyRig.get())
        for (Rigidbody* body : rig->getComponentsInChildren<Rigidbody>(true)) ragDollRigidBodies.emplace_back(body);
    if (CapsuleCollider* capsule = mainCollider.get()) {
        height = capsule->height();
        radius = capsule->radius();
    }
}

void ragdollSwitch::setBones(bool limp) {
    for (std::size_t i = 0; i < ragDollRigidBodies.size(); ++i) {
        Rigidbody* body = ragDollRigidBodies[i].get();
        // A destroyed body is skipped but keeps its slot, so index 1 still means the same bone.
        if (!body) continue;
        // Animated, `!limp` makes all bones kinematic; limp, only index 1 stays so and the others
        // fall under physics.
        body->setIsKinematic(!limp || i == 1);
        for (Collider* c : body->gameObject().getComponents<Collider>()) c->setIsTrigger(!limp);
    }
}

void ragdollSwitch::ragDollModeOff() {
    setBones(false);
    if (Animator* animator = thisGuyAnimator.get()) {
        animator->setEnabled(true);
        animator->setTrigger("Lying");
    }
    if (CapsuleCollider* capsule = mainCollider.get()) {
        capsule->setEnabled(true);
        capsule->setDirection(2);
    }
    if (auto* own = gameObject().getComponent<Rigidbody>()) own->setIsKinematic(false);
}

void ragdollSwitch::ragDollModeOn() {
    // The buttons stay off until animatorOffAfter() ends, so they cannot be used halfway through
    // the change.
    if (TouchButton* b = grab1.get()) b->setEnabled(false);
    if (TouchButton* b = grab2.get()) b->setEnabled(false);
    if (Animator* animator = thisGuyAnimator.get()) animator->setTrigger("Idle");
    if (CapsuleCollider* capsule = mainCollider.get()) capsule->setDirection(1);
    setBones(true);
    if (CapsuleCollider* capsule = mainCollider.get()) capsule->setEnabled(false);
    if (auto* own = gameObject().getComponent<Rigidbody>()) own->setIsKinematic(true);
    offAnimator();
}

// The delay gives the "Idle" trigger set just before it time to act on the pose.
void ragdollSwitch::offAnimator() { startRoutine(animatorOffAfter(0.3f)); }

Routine ragdollSwitch::animatorOffAfter(float s) {
    co_await seconds(s);
    // The handles are read after the wait, as their objects may have gone meanwhile.
    if (Animator* animator = thisGuyAnimator.get()) animator->setEnabled(false);
    if (TouchButton* b = grab1.get()) b->setEnabled(true);
    if (TouchButton* b = grab2.get()) b->setEnabled(true);
}

void ragdollSwitch::reflect(TypeBuilder<ragdollSwitch>& t) {
    t.field("mainCollider", &ragdollSwitch::mainCollider)
        .field("thisGuyRig", &ragdollSwitch::thisGuyRig)
        .field("thisGuyAnimator", &ragdollSwitch::thisGuyAnimator)
        .field("grab1", &ragdollSwitch::grab1)
        .field("grab2", &ragdollSwitch::grab2)
        .op("ragDollModeOn", &ragdollSwitch::ragDollModeOn)
        .op("ragDollModeOff", &ragdollSwitch::ragDollModeOff);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("height", &ragdollSwitch::height)
        .codeOnly("radius", &ragdollSwitch::radius)
        .codeOnly("ragDollRigidBodies", &ragdollSwitch::ragDollRigidBodies);
}

}  // namespace hb
