/*
 * Eases an object's rotation towards facing a target, starting each frame from the rotation it has
 * now.
 */
#include "camera/smooth_look_at.h"

#include "camera/rig_math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void SmoothLookAt::update() {
    GameObject* t = target.get();
    if (!t) {
        if (!warned_) {
            warned_ = true;
            world().log().warning("SmoothLookAt on " + gameObject().path() + ": no target to look at");
        }
        return;
    }
    const glm::quat current = transform().rotation();
    // With the current rotation as fallback, a target at the same point or straight above or below
    // causes no turn.
    const glm::quat wanted = rig::lookRotation(t->transform().position() - transform().position(), {0, 1, 0}, current);
    transform().setRotation(rig::nlerp(current, wanted, world().time().deltaTime() * 10));
}

void SmoothLookAt::reflect(TypeBuilder<SmoothLookAt>& t) { t.field("target", &SmoothLookAt::target); }

}  // namespace hb
