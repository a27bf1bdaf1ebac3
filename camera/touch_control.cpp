/*
 * Turns pointer input into a spin that outlasts the drag. update first lets pointerEvents settle
 * whether a press belongs to this object, then samples or decays theSpeed, and finally applies it
 * as a yaw. pressedOnObject_ follows the press and isDragging the drag.
 */
#include "camera/touch_control.h"

#include "camera/auto_move_and_rotate.h"
#include "camera/rig_math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace hb {

// Does nothing on an object that has no AutoMoveAndRotate.
void TouchControl::setIdleMotion(bool on) {
    if (auto* idle = gameObject().getComponent<AutoMoveAndRotate>()) idle->setEnabled(on);
}

void TouchControl::EnableScript() { setIdleMotion(true); }

// What the engine's pointer callbacks on a collider would report: press on the object,
// drag while held, release of a press that began on it.
void TouchControl::pointerEvents() {
    Input& input = *world().service<Input>();
    if (input.getMouseButtonDown(0)) {
        Camera* cam = Camera::main(world());
        RaycastHit hit;
        if (cam) {
            const Ray ray = cam->screenPointToRay(glm::vec3(input.mousePosition(), 0));
            // A hit on a child counts as well, so the colliders may sit on parts of the object.
            if (world().service<Physics>()->raycast(ray.origin, ray.direction, hit, cam->farClipPlane) &&
                hit.gameObject &&
                (hit.gameObject == &gameObject() || hit.gameObject->transform().isChildOf(transform()))) {
                pressedOnObject_ = true;
                setIdleMotion(false);
                // Without this, a press within 4 s of the last release would have the idle motion
                // restart in mid-drag.
                cancelInvoke();
            }
        }
    }
    // Held after a press on the object is a drag, moving or not: holding still grabs it.
    if (pressedOnObject_ && input.getMouseButton(0)) isDragging = true;
    // isDragging stays set here because update still needs it on the release frame to carry the
    // averaged speed over.
    if (pressedOnObject_ && input.getMouseButtonUp(0)) {
        pressedOnObject_ = false;
        invoke("EnableScript", 4);
    }
}

void TouchControl::update() {
    pointerEvents();
    Input& input = *world().service<Input>();
    const float dt = world().time().deltaTime();
    const bool held = input.getMouseButton(0);
    if (held && isDragging) {
        theSpeed = {-input.getAxis("Mouse X"), input.getAxis("Mouse Y"), 1};
        // From a frame time of 0.005 s the share reaches 1 and the average equals the current
        // sample; only shorter frames blend.
        avgSpeed = rig::lerp(avgSpeed, theSpeed, dt * 200);
    } else {
        // Runs once per drag, so the spin decays from the average and not from the last sample
        // alone. A press elsewhere skips it and just lets the spin decay.
        if (!held && isDragging) {
            isDragging = false;
            theSpeed = avgSpeed;
        }
        theSpeed = rig::lerp(theSpeed, glm::vec3(0), dt * lerpSpeed);
    }
    const Camera* cam = Camera::main(world());
    const float upY = cam ? cam->transform().up().y : 1.0f;
    const float degrees = upY * theSpeed.x * rotationSpeed;
    // The yaw is multiplied on the left, so it turns about the world's vertical axis however the
    // object is tilted.
    if (degrees != 0) transform().setRotation(quatFromEuler({0, degrees, 0}) * transform().rotation());
}

void TouchControl::reflect(TypeBuilder<TouchControl>& t) { t.op("EnableScript", &TouchControl::EnableScript); }

}  // namespace hb
