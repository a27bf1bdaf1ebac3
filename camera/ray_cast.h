// RayCast — colours the crosshair by what lies straight ahead within `Range`.
//
// Every physics step it casts a ray from its object along its forward (default
// raycast layers). Nothing hit: the colour stays. An object on layer 13 or tagged
// "Drone": red; anything else hit: white. Without a crosshair it logs one warning.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Image;

class RayCast : public Component {
public:
    float Range = 2;
    Handle<Image> CrossHair;

    static constexpr int kTargetLayer = 13;

    void fixedUpdate() override;
    static void reflect(TypeBuilder<RayCast>& t);

private:
    bool warned_ = false;
};

}  // namespace hb
