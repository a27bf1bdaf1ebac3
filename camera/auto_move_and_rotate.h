// AutoMoveAndRotate — the idle motion of a displayed object: it moves by
// `moveUnitsPerSecond` and turns by `rotateDegreesPerSecond` (both along and about its
// own axes) every second while enabled, on game time, or on real time with
// `ignoreTimescale`. Other components switch it off while they move the object by hand.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class AutoMoveAndRotate : public Component {
public:
    glm::vec3 moveUnitsPerSecond{0, 0, 0};
    glm::vec3 rotateDegreesPerSecond{0, 0, 0};
    bool ignoreTimescale = false;

    void update() override;
    static void reflect(TypeBuilder<AutoMoveAndRotate>& t);
};

}  // namespace hb
