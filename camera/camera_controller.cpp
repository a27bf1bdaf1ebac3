/*
 * Keeps a camera near a moving target by working out a follow point and a look point from the
 * target's pose, then easing the position and aiming from where the camera has ended up. start and
 * SetMiningPosition place it in one jump, while fixedUpdate runs the eased step. Each of them gets
 * the target through targetTransform and leaves the pose alone when that returns null.
 */
#include "camera/camera_controller.h"

#include "camera/rig_math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/camera.h"

namespace hb {

// Resolves the handle anew on each call, so no pointer to the target is kept between steps.
// warned_ is not reset, so a target lost a second time is not logged again.
Transform* CameraController::targetTransform() {
    if (GameObject* t = target.get()) return &t->transform();
    if (!warned_) {
        warned_ = true;
        world().log().warning("CameraController on " + gameObject().path() +
                              ": no target to follow; the camera stays put");
    }
    return nullptr;
}

void CameraController::start() {
    Static = Handle<CameraController>(this);
    _camera = Handle<Camera>(gameObject().getComponent<Camera>());
    // The jump uses the target's axes even with useRotation off; later steps then ease from here
    // to the world-axis point.
    if (Transform* t = targetTransform())
        transform().setPosition(rig::pointInAxes(t->position(), t->rotation(), followPosition));
}

void CameraController::fixedUpdate() { FollowCamera(); }

void CameraController::SetMiningPosition() {
    Transform* t = targetTransform();
    if (!t) return;
    transform().setPosition(rig::pointInAxes(t->position(), t->rotation(), followPosition));
    transform().setEulerAngles({0, 0, 0});
}

void CameraController::FollowCamera() {
    Transform* t = targetTransform();
    if (!t) return;
    const glm::vec3 at = t->position();
    if (useRotation) {
        goalPos = rig::pointInAxes(at, t->rotation(), followPosition);
        finalLookPos = rig::pointInAxes(at, t->rotation(), lookAtOffset);
    } else {
        goalPos = at + followPosition;
        finalLookPos = at + lookAtOffset;
    }
    const float step = world().time().deltaTime();
    // The share is clamped to 1, so a long step lands on the goal and doesn't overshoot. With
    // followSpeed 5 and a step of 0.02 it covers 0.1 of the remaining distance.
    transform().setPosition(rig::lerp(transform().position(), goalPos, followSpeed * step));
    if (tiltWithSlopes) {
        // Aims from the position just set, so the move has to come first. Passing the old goalRot
        // as fallback keeps the last usable aim when the direction is degenerate.
        goalRot = rig::lookRotation(finalLookPos - transform().position(), t->up(), goalRot);
        transform().setRotation(rig::nlerp(transform().rotation(), goalRot, followSpeed * 0.05f));
    } else {
        transform().lookAt(finalLookPos);
    }
}

void CameraController::reflect(TypeBuilder<CameraController>& t) {
    t.field("target", &CameraController::target)
        .field("lookAtOffset", &CameraController::lookAtOffset)
        .field("followPosition", &CameraController::followPosition)
        .field("useRotation", &CameraController::useRotation)
        .field("tiltWithSlopes", &CameraController::tiltWithSlopes)
        .field("followSpeed", &CameraController::followSpeed)
        .op("SetMiningPosition", &CameraController::SetMiningPosition)
        .op("FollowCamera", &CameraController::FollowCamera);
}

}  // namespace hb
