// The examine press and release of the interaction manager: the held object shown before
// the eyes at a distance fitted to its size, and put back into the hands.
#include <algorithm>

#include "interaction/interaction_manager.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"

namespace hb {

namespace {

using Rotation = VeskInteractablePickupScript::eRotationType;

}  // namespace

void VeskInteractionManagerScript::examinePressRelease(Camera* camera) {
    GameObject* o = currentHeldObject.get();
    if (!o) return;
    Input& in = *world().service<Input>();
    auto* pickup = o->getComponent<VeskInteractablePickupScript>();
    if (in.getKeyDown(key::LeftShift) || in.getMouseButtonDown(1) || in.getButtonDown("Gamepad Examine")) {
        hideReticleAndInteractionLabel();
        examiningObject = true;
        disableMouseLook();
        disableMovement();
        if (pickup && !pickup->postExaminationInteractionString.empty())
            pickup->interactionString = pickup->postExaminationInteractionString;
        GameObject* anchor = interactionObjectExamineLocation.get();
        fitExamination(*o, anchor, camera);
        if (anchor) o->transform().setPosition(anchor->transform().position());
        const bool free = pickup && pickup->rotationLockType == Rotation::FREE;
        if (free && lastObjectHeldRotation != glm::quat(1, 0, 0, 0))
            o->transform().setRotation(lastObjectHeldRotation);
        else if (camera)
            o->transform().lookAt(camera->transform().position());
        if (anchor) o->transform().setPosition(examinedAt(*o, anchor->transform()));
    }
    if (in.getKeyUp(key::LeftShift) || in.getMouseButtonUp(1) || in.getButtonUp("Gamepad Examine")) {
        lastObjectHeldRotation = o->transform().rotation();
        showReticleAndInteractionLabel();
        examiningObject = false;
        enableMouseLook();
        enableMovement();
    }
}

void VeskInteractionManagerScript::fitExamination(GameObject& o, GameObject* anchor, Camera* camera) {
    examineFarther_ = 0;
    examineCentre_ = glm::vec3(0);
    Bounds all;
    bool any = false;
    for (Renderer* r : o.getComponentsInChildren<Renderer>()) {
        if (!r->enabled()) continue;
        const Bounds b = r->bounds();
        if (!any) all = b;
        all.encapsulate(b.min());
        all.encapsulate(b.max());
        any = true;
    }
    if (!any || !anchor || !camera) return;
    // Far enough for the whole object to fit in the view's height, with a margin.
    const float halfView = glm::radians(std::clamp(camera->fieldOfView, 10.0f, 120.0f) * 0.5f);
    const float fit = glm::length(all.extents) / std::sin(halfView) * 1.15f;
    examineFarther_ =
        std::max(0.0f, fit - glm::distance(anchor->transform().position(), camera->transform().position()));
    examineCentre_ = glm::inverse(o.transform().rotation()) * (all.center - o.transform().position());
}

glm::vec3 VeskInteractionManagerScript::examinedAt(const GameObject& o, const Transform& anchor) const {
    // The middle of what is seen, not the object's own origin, is held before the eyes.
    return anchor.position() + anchor.forward() * examineFarther_ - o.transform().rotation() * examineCentre_;
}

}  // namespace hb
