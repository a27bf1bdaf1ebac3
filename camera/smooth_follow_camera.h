// SmoothFollowCamera — a chase camera that trails `distance` behind its target on the
// ground plane and `height` above it, turning and climbing with damping.
//
// Every frame its yaw moves towards the target's yaw by rotationDamping × frame time
// (the short way round) and its height towards the target's height + `height` by
// heightDamping × frame time; it then stands `distance` back along that yaw and looks at
// the target. Without a target it logs one warning and does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class SmoothFollowCamera : public Component {
public:
    Handle<GameObject> target;
    float distance = 15;
    float height = 5;
    float heightDamping = 3;
    float rotationDamping = 3;

    void update() override;
    static void reflect(TypeBuilder<SmoothFollowCamera>& t);

private:
    bool warned_ = false;
};

}  // namespace hb
