/*
 * Rebuilds the camera's pose each frame from the target's position and two eased values, yaw and
 * height. Both start from the camera's own transform, so no motion state is kept between frames.
 */
#include "camera/smooth_follow_camera.h"

#include "camera/rig_math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void SmoothFollowCamera::update() {
    GameObject* t = target.get();
    if (!t) {
        if (!warned_) {
            warned_ = true;
            world().log().warning("SmoothFollowCamera on " + gameObject().path() + ": no target to follow");
        }
        return;
    }
    const float dt = world().time().deltaTime();
    const glm::vec3 at = t->transform().position();
    const float wantedYaw = t->transform().eulerAngles().y;
    const float wantedHeight = at.y + height;
    // The short way matters at the wrap: from 350 to 10 degrees is a turn of 20, not 340. With
    // damping 3 and a frame of 0.02 s, the share is 0.06, or 1.2 degrees.
    const float yaw = rig::lerpAngle(transform().eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float y = rig::lerp(transform().position().y, wantedHeight, heightDamping * dt);
    glm::vec3 p = at - (quatFromEuler({0, yaw, 0}) * glm::vec3(0, 0, 1)) * distance;
    // The offset is horizontal, so p.y still holds the target's own height until this replaces it.
    p.y = y;
    transform().setPosition(p);
    transform().lookAt(at);
}

void SmoothFollowCamera::reflect(TypeBuilder<SmoothFollowCamera>& t) {
    t.field("target", &SmoothFollowCamera::target)
        .field("distance", &SmoothFollowCamera::distance)
        .field("height", &SmoothFollowCamera::height)
        .field("heightDamping", &SmoothFollowCamera::heightDamping)
        .field("rotationDamping", &SmoothFollowCamera::rotationDamping);
}

}  // namespace hb
