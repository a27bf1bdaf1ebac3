// The step shared by the activation components: after their wait, a status read once
// from the component is applied to a target object (0: activate, 1: deactivate; any
// other stored number changes nothing). An absent target is skipped.
#pragma once

#include "platform/core/game_object.h"

namespace hb {

void applyActivation(GameObject* target, int status);

}  // namespace hb
