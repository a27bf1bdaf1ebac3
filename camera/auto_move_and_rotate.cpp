/*
 * Adds a constant drift and spin each frame, scaled by the frame's duration so that the speed
 * doesn't depend on the frame rate.
 */
#include "camera/auto_move_and_rotate.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void AutoMoveAndRotate::update() {
    const Time& time = world().time();
    const float dt = ignoreTimescale ? time.unscaledDeltaTime() : time.deltaTime();
    // The offset is turned by the current rotation, and moving before turning uses the heading the
    // frame began with.
    if (moveUnitsPerSecond != glm::vec3(0)) transform().translate(transform().rotation() * (moveUnitsPerSecond * dt));
    if (rotateDegreesPerSecond != glm::vec3(0)) transform().rotate(rotateDegreesPerSecond * dt);
}

void AutoMoveAndRotate::reflect(TypeBuilder<AutoMoveAndRotate>& t) {
    t.field("moveUnitsPerSecond", &AutoMoveAndRotate::moveUnitsPerSecond)
        .field("rotateDegreesPerSecond", &AutoMoveAndRotate::rotateDegreesPerSecond)
        .field("ignoreTimescale", &AutoMoveAndRotate::ignoreTimescale);
}

}  // namespace hb
