/*
 * Casts one ray per physics step and sets the crosshair's colour from the object it hits. The
 * crosshair is resolved first, so without one no ray is cast.
 */
#include "camera/ray_cast.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/elements.h"
#include "platform/ui/image.h"

namespace hb {

void RayCast::fixedUpdate() {
    Image* crossHair = CrossHair.get();
    if (!crossHair) {
        if (!warned_) {
            warned_ = true;
            world().log().warning("RayCast on " + gameObject().path() + ": no crosshair to colour");
        }
        return;
    }
    RaycastHit hit;
    if (!world().service<Physics>()->raycast(transform().position(), transform().forward(), hit, Range,
                                             layers::DefaultRaycast))
        return;
    // Either the layer or the tag is enough. The colour is rewritten on each hit, so red turns
    // back to white once the ray meets something else.
    const bool target = hit.gameObject->layer() == kTargetLayer || hit.gameObject->compareTag("Drone");
    crossHair->color = target ? glm::vec4(1, 0, 0, 1) : glm::vec4(1, 1, 1, 1);
}

void RayCast::reflect(TypeBuilder<RayCast>& t) {
    t.field("Range", &RayCast::Range).field("CrossHair", &RayCast::CrossHair);
}

}  // namespace hb
