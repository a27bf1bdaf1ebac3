// SmoothLookAt — turns its object towards a target, a share of frame time × 10 of the
// remaining turn each frame (world up). Without a target it logs one warning and does
// nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class SmoothLookAt : public Component {
public:
    Handle<GameObject> target;

    void update() override;
    static void reflect(TypeBuilder<SmoothLookAt>& t);

private:
    bool warned_ = false;
};

}  // namespace hb
