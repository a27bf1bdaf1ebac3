// RagdollControl — how the interaction manager switches the baby between animation and
// ragdoll without knowing the staging room that builds the baby.
//
// The baby's ragdoll switch derives from it and registers itself as `registered` when it
// starts (the last one started wins). The interaction manager calls ragDollModeOn when
// the baby is picked up and ragDollModeOff when it is put down or thrown.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace hb {

class RagdollControl : public Component {
public:
    virtual void ragDollModeOn() = 0;
    virtual void ragDollModeOff() = 0;
    static Handle<RagdollControl> registered;
};

}  // namespace hb
