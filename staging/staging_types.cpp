#include "staging/staging_types.h"

#include "platform/anim/state_behaviour.h"
#include "staging/baby_behaviours.h"
#include "staging/ragdoll_switch.h"

namespace hb {

void registerStagingTypes() {
    Registry& r = Registry::global();
    r.enumeration<IKControl::PlayerState>("PlayerState", {{"Locomotion", 0}, {"Aiming", 1}});
    r.record<IKControl::IKPointsClass>("IKPointsClass");
    r.component<ragdollSwitch>("ragdollSwitch");
    r.component<IKControl>("IKControl");
    r.component<AILook>("AILook");
    r.component<AILookUpdated>("AILookUpdated");
    StateBehaviours::global().add<stateMachine>("stateMachine");
    StateBehaviours::global().add<stateMachineBehavior>("stateMachineBehavior");
}

}  // namespace hb
