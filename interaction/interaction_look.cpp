// The look step of the interaction manager: what the centre of the view offers, with its
// label, highlight and control hints.
#include "interaction/interaction_manager.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace hb {

namespace {

using Kind = VeskInteractableBaseScript::eInteractionType;
using Item = VeskInventoryManagerScript::eInventoryItems;

const std::string kEmpty;

}  // namespace

// The highlight has to come off while the handle still names the object. With no target, or one
// that has been destroyed, only the emptying of the handle takes effect.
void VeskInteractionManagerScript::removeTargetHighlight() {
    if (GameObject* c = currentInteractableObject.get())
        if (auto* base = c->getComponent<VeskInteractableBaseScript>()) base->removeHighlightMaterial();
    currentInteractableObject = nullptr;
}

// Shared by the two exits of lookStep that find no target. The sensitivity is left alone while the
// camera is zoomed, since this runs on every frame without a target and would otherwise keep
// undoing the zoomed setting.
void VeskInteractionManagerScript::releaseTail() {
    deactivateReticle();
    if (showMouseControlHints) setMouseHints(kEmpty, currentJournal ? kEmpty : mouseHintZoomText);
    if (!cameraZoomedIn) restorePreviousMouseSensitivity(true);
}

void VeskInteractionManagerScript::lookStep(Camera* camera) {
    RaycastHit hit;
    bool any = false;
    // Without a camera the step goes on as if the ray had hit nothing. The range of the ray is
    // infinite; reach is decided per object below.
    if (camera) {
        const Ray ray = camera->viewportPointToRay({0.5f, 0.5f, 0});
        any =
            world().service<Physics>()->raycast(ray.origin, ray.direction, hit, interactionRange, interactionLayerMask);
    }
    if (!any) {
        removeTargetHighlight();
        currentPutbackObject = nullptr;
        releaseTail();
        return;
    }
    GameObject& h = *hit.gameObject;
    auto* base = h.getComponent<VeskInteractableBaseScript>();
    // The limit is strict: with an interactionDistance of 2, a hit at 1.9 is offered and one at
    // exactly 2 is refused.
    if (!base || !(hit.distance < base->interactionDistance) || !base->enabled()) {
        removeTargetHighlight();
        releaseTail();
        return;
    }
    // Done even when the target is the same as last frame, because a held object may now rule it
    // out. The return below then leaves it recorded as the target but without a highlight.
    if (currentInteractableObject) removeTargetHighlight();
    currentInteractableObject = &h;
    GameObject* held = currentHeldObject.get();
    if (held && !base->canInteractWithWhileHoldingObject) return;

    const std::string* label = &base->interactionString;
    // The frock's label is spelled right for the player ("Frok" is the game's name for the task).
    static const std::string kFeed = "Feed The Baby", kFrok = "Change the Frock", kHammer = "Give Hammer to Doll",
                             kOpen = "Open Door", kLocked = "Door Locked";
    if (h.compareTag("baby")) {
        if (held && held->compareTag("feeder"))
            label = &kFeed;
        else if (held && held->compareTag("nappy"))
            label = &kFrok;
        else if (held && held->compareTag("MagicalStick"))
            label = &kHammer;
    } else if (h.compareTag("LockedDoor")) {
        VeskInventoryManagerScript* inventory = InventoryIntractionManager.get();
        // A missing inventory reads as no keycard, so the door shows as locked.
        label = inventory && inventory->hasInventoryItem(Item::KEYCARD) > 0 ? &kOpen : &kLocked;
    }
    activateReticle(*label);
    if (!base->hasBeenDiscovered) base->discoverObject();
    base->setHighlightMaterial();
    if (slowMouseOnInteractableObjectHighlight) setMouseSensitivity(highlightedMouseSensitivity);
    if (!showMouseControlHints) return;
    if (held) {
        setMouseHints(mouseHintDropText, mouseHintExamineText);
        return;
    }
    switch (base->interactionType) {
        case Kind::PICKUP:
            setMouseHints(mouseHintPickUpText, mouseHintZoomText);
            break;
        case Kind::JOURNAL:
            setMouseHints(mouseHintJournalText, mouseHintZoomText);
            break;
        case Kind::ACTIVATE:
            setMouseHints(mouseHintActivateText, mouseHintZoomText);
            break;
        // STATIC, AUDIODIARY and INVENTORY targets end up here.
        default:
            setMouseHints(kEmpty, mouseHintZoomText);
            break;
    }
}

}  // namespace hb
