// The held step of the interaction manager: a held object carried at its anchor (or shown
// at the examine anchor and turned), kept clear of walls, and the put-back spot it aims at.
#include <algorithm>

#include "gameplay/game_manager.h"
#include "gameplay/sounds_manager.h"
#include "interaction/interaction_manager.h"
#include "interaction/put_back.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace hb {

namespace {

using Rotation = VeskInteractablePickupScript::eRotationType;

// How far a carried object keeps from a wall in front of it, metres.
constexpr float kWallMargin = 0.2f;

const std::string kEmpty;

SoundsManager* soundManager() { return SoundsManager::instance.get(); }

}  // namespace

// Chooses the anchor by tag: the baby and the nappy have anchors of their own, and other objects
// share the general one. The result can be null when that handle is empty, so heldStep tests it
// before use.
GameObject* VeskInteractionManagerScript::anchorFor(const GameObject& held) const {
    if (held.compareTag("baby")) return interactionBabyPickupLocation.get();
    if (held.compareTag("nappy")) return FrokPickUpLocation.get();
    return interactionObjectPickupLocation.get();
}

// Casts a ray from the camera towards the target, lengthened by the margin so that a wall just
// behind the target counts too. With the target 1.0 m away, a wall hit at 1.1 gives 0.9 m and one
// at 0.9 gives 0.7 m. A hit closer than 0.2 m gives the camera's own position, not a point behind
// it. With no camera or no hit the target comes back unchanged.
glm::vec3 VeskInteractionManagerScript::clearOfWalls(const glm::vec3& target, Camera* camera) const {
    if (!camera) return target;
    const glm::vec3 from = camera->transform().position();
    const glm::vec3 along = target - from;
    const float length = glm::length(along);
    // A target at the camera itself has no direction; dividing by this length would give an
    // unusable one.
    if (length < 1e-4f) return target;
    const glm::vec3 dir = along / length;
    RaycastHit hit;
    if (!world().service<Physics>()->raycast(from, dir, hit, length + kWallMargin, obstacleMask_)) return target;
    return from + dir * std::max(0.0f, std::min(length, hit.distance - kWallMargin));
}

// Needs a live held object, since the handle is dereferenced without a test. While examining, the
// step ends early, so neither the carry nor the put-back search runs.
void VeskInteractionManagerScript::heldStep(Camera* camera) {
    GameObject& o = *currentHeldObject.get();
    Transform& t = o.transform();
    auto* pickup = o.getComponent<VeskInteractablePickupScript>();
    if (examiningObject) {
        GameObject* anchor = interactionObjectExamineLocation.get();
        if (anchor) {
            const Transform& a = anchor->transform();
            const float up = pickup ? pickup->examinationOffsetUp : 0,
                        forward = pickup ? pickup->examinationOffsetForward : 0;
            // Placed anew each step because examinedAt depends on the object's rotation: as it
            // turns, its fitted centre has to be brought back before the eyes.
            t.setPosition(examinedAt(o, a) + glm::vec3(0, 1, 0) * up + a.forward() * forward);
            Input& in = *world().service<Input>();
            float x = in.getAxis("Mouse X");
            // The gamepad is read for an axis only when the mouse gives exactly zero there, so the
            // two never add up.
            if (x == 0) x = in.getAxis("Gamepad Look X");
            float y = in.getAxis("Mouse Y");
            if (y == 0) y = -in.getAxis("Gamepad Look Y");
            // The angle is in degrees per step, not scaled by elapsed time. With a speed of 4, an
            // x of 0.5 beyond the deadzone turns the object by -2 degrees.
            const float yaw = std::abs(x) > examinationDeadzone ? -x * examineRotationSpeed : 0;
            const float pitch = std::abs(y) > examinationDeadzone ? y * examineRotationSpeed : 0;
            const Rotation lock = pickup ? pickup->rotationLockType : Rotation::NONE;
            glm::quat q = t.rotation();
            // Multiplying on the left turns the object about the anchor's axes, so the turn keeps
            // its direction on screen however the object already lies. An object without a pickup
            // script has lock NONE and does not turn.
            if (lock == Rotation::FREE || lock == Rotation::HORIZONTAL)
                q = glm::angleAxis(glm::radians(yaw), a.up()) * q;
            if (lock == Rotation::FREE || lock == Rotation::VERTICAL)
                q = glm::angleAxis(glm::radians(pitch), a.right()) * q;
            t.setRotation(q);
        }
        if (showMouseControlHints) setMouseHints(kEmpty, kEmpty);
        return;
    }

    GameObject* anchor = anchorFor(o);
    if (anchor) {
        const Transform& a = anchor->transform();
        // These two start from the anchor's rotation at every step, so the slerp below moves them
        // one fifth of the way to the remembered rotation and no further.
        if (o.compareTag("baby") || o.compareTag("nappy")) t.setRotation(a.rotation());
        t.setPosition(clearOfWalls(a.position(), camera));
        // Covers a fifth of the remaining turn per step: 90 degrees off becomes 72, then 57.6. The
        // remembered rotation is applied relative to the anchor, so the object follows the view.
        t.setRotation(glm::slerp(t.rotation(), a.rotation() * lastObjectHeldRotation, 0.2f));
    }
    if (o.compareTag("baby")) {
        gameManager* mgr = gameManager::instance.get();
        if (mgr && mgr->LevelNumber == 1 && soundManager()) {
            soundManager()->PauseSound(SoundsLocation::findCryingBaby);
            mgr->CryingSound = false;
        }
    }

    RaycastHit hit;
    bool any = false;
    if (camera) {
        const Ray ray = camera->viewportPointToRay({0.5f, 0.5f, 0});
        any = world().service<Physics>()->raycast(ray.origin, ray.direction, hit, interactionRange, putbackLayerMask);
    }
    // With nothing under the view centre, the reticle and hints are reset only if no interactable
    // is targeted, since they would otherwise be taken from that target.
    if (!any) {
        currentPutbackObject = nullptr;
        if (!currentInteractableObject) {
            deactivateReticle();
            if (showMouseControlHints) setMouseHints(mouseHintDropText, mouseHintExamineText);
        }
        // While zoomed, the lower layer of this restore is held back so that the zoom's own
        // sensitivity stays in force.
        if (!cameraZoomedIn) restorePreviousMouseSensitivity(true);
        return;
    }
    GameObject& p = *hit.gameObject;
    auto* spot = p.getComponent<VeskPutBackScript>();
    // Runs once per spot, on the first ray hit while the baby is carried, before the object and
    // distance tests below.
    if (o.compareTag("baby") && spot && !spot->indicationShowed && spot->indication) {
        spot->indicationShowed = true;
        spot->indication->setActive(false);
    }
    // The spot must be meant for this very object and be strictly nearer than its distance: with a
    // limit of 2, a hit at 2.0 does not count.
    if (!spot || spot->pickupObjectID != instanceID(o) || !(hit.distance < float(spot->IntractionDistance))) {
        currentPutbackObject = nullptr;
        deactivateReticle();
        if (showMouseControlHints) setMouseHints(mouseHintDropText, mouseHintExamineText);
        return;
    }
    // The object stored here supplies the position and rotation in putBack, and its tag selects
    // the task row, so a separate location needs the right tag itself.
    currentPutbackObject = spot->SetPutBackLocation && spot->putBackLocation ? spot->putBackLocation.get() : &p;
    activateReticle(pickup ? pickup->putBackString : kEmpty);
    if (showMouseControlHints) setMouseHints(mouseHintPutBackText, mouseHintExamineText);
}

}  // namespace hb
