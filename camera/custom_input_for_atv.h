// CustomInputForATV — puts a transform back at the start position on request: its world
// position becomes that of `StartPosition`, its rotation stays. Without a start position
// it logs a warning and leaves the transform where it is.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class CustomInputForATV : public Component {
public:
    Handle<GameObject> StartPosition;

    void OnReposition(Transform& _transform);
    static void reflect(TypeBuilder<CustomInputForATV>& t);
};

}  // namespace hb
