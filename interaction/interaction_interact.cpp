// The interact press of the interaction manager: pick up, use, activate, collect or open
// the target; put back, use on the target or throw the held object. The tags of the two
// objects report finished tasks to the level task logic and switch the baby's ragdoll.
#include "gameplay/game_logic.h"
#include "gameplay/sounds_manager.h"
#include "gameplay/task_table.h"
#include "interaction/interaction_manager.h"
#include "interaction/journal.h"
#include "interaction/put_back.h"
#include "interaction/ragdoll_control.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace hb {

namespace {

using Kind = VeskInteractableBaseScript::eInteractionType;

SoundsManager* soundManager() { return SoundsManager::instance.get(); }

// Can be null, so callers test it before reporting a task.
GameLogic* logic() { return GameLogic::Instance.get(); }

// The task the action finishes, reported when the level awaits it (the task table).
void report(TaskAction action, const GameObject* held, const GameObject& target) {
    // Empty hands are looked up as an empty tag. Nothing is reported when the table has no row for
    // the action and the two tags, or when there is no level logic.
    GameLogic* l = logic();
    if (const TaskRow* row = findTaskRow(action, held ? held->tag() : std::string_view(), target.tag()); row && l)
        l->reportTask(*row);
}

// While held, the object is a kinematic trigger: it does not push things aside, and the physics
// does not fight the position heldStep gives it. Putting back and throwing both pass false to undo
// this.
void setHeldPhysics(GameObject& o, bool held) {
    if (auto* c = o.getComponent<Collider>()) c->setIsTrigger(held);
    if (auto* body = o.getComponent<Rigidbody>()) body->setIsKinematic(held);
}

}  // namespace

// Empty hands act on the target according to its kind. Full hands try three things in order: the
// put-back spot, a target that accepts use while holding, and last a throw.
void VeskInteractionManagerScript::interactPress(Camera* camera) {
    Input& in = *world().service<Input>();
    // The mouse alone: on a touch screen a finger in the look area looks, GRAB interacts.
    const bool pressed =
        in.getKeyDown(key::E) || in.getPhysicalMouseButtonDown(0) || in.getButtonDown("Gamepad Interact");
    if (!pressed || examiningObject) return;
    GameObject* held = currentHeldObject.get();
    if (!held) {
        GameObject* c = currentInteractableObject.get();
        if (!c) return;
        auto* base = c->getComponent<VeskInteractableBaseScript>();
        if (!base) return;
        // Forgets how the previous object was turned, so a newly picked one settles to the
        // anchor's own rotation in heldStep.
        lastObjectHeldRotation = glm::quat(1, 0, 0, 0);
        switch (base->interactionType) {
            case Kind::PICKUP:
                pickUp(*c, *base);
                break;
            case Kind::STATIC:
                base->interact();
                report(TaskAction::Use, nullptr, *c);
                break;
            case Kind::JOURNAL:
                if (auto* journal = dynamic_cast<VeskInteractableJournalScript*>(base)) journal->activateJournal();
                cameraZoomedIn = false;
                // Has to be set before openJournal, which takes its pages from this handle.
                currentJournal = c;
                // With a journal open, viewStep ignores the release of the zoom button, so the
                // normal sensitivity must be restored here.
                restorePreviousMouseSensitivity(false);
                openJournal();
                break;
            case Kind::ACTIVATE:
                if (auto* activatable = dynamic_cast<VeskInteractableActivateScript*>(base)) activatable->activate();
                break;
            case Kind::INVENTORY:
                collect(*base);
                report(TaskAction::Collect, nullptr, *c);
                break;
            default:
                world().log().warning("VeskInteractionManagerScript:: Unhandled eInteractionType '" +
                                      enumName(base->interactionType) + "'. No case exists to manage this.");
                break;
        }
        return;
    }
    // Set by heldStep when the view rests on the spot that belongs to this object; it takes
    // precedence over any interactable.
    if (GameObject* q = currentPutbackObject.get()) {
        putBack(*held, *q);
        return;
    }
    if (GameObject* c = currentInteractableObject.get()) {
        auto* base = c->getComponent<VeskInteractableBaseScript>();
        // A target that does not allow this is passed over, and the press ends in a throw.
        if (base && base->canInteractWithWhileHoldingObject) {
            useOn(*held, *c, *base);
            return;
        }
    }
    toss(*held, camera);
}

void VeskInteractionManagerScript::pickUp(GameObject& c, VeskInteractableBaseScript& base) {
    if (c.compareTag("baby"))
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOn();
    // Picking a task object up again (after a throw) reports nothing: its task is done.
    report(TaskAction::PickUp, nullptr, c);
    base.markHandled();
    withinReach_.forget(c);
    // Recorded before the object moves to the anchor below; toss hands this position to
    // withinReach_.
    pickedUpFrom_ = c.transform().position();
    if (auto* pickup = dynamic_cast<VeskInteractablePickupScript*>(&base)) pickup->doPickupPutdown(false);
    base.removeHighlightMaterial();
    setHeldPhysics(c, true);
    // The general anchor serves for this first placement, even for the baby; heldStep then moves
    // the object to the anchor for its tag.
    if (GameObject* anchor = interactionObjectPickupLocation.get())
        c.transform().setPosition(anchor->transform().position());
    currentHeldObject = &c;
    currentHeldObjectForCheck = &c;
    // The object in the hands must not remain the target as well, or the next press could try to
    // use it on itself.
    currentInteractableObject = nullptr;
    if (RectTransform* label = interactionLabel.get()) label->transform().setLocalScale(interactionLabelSmallestScale);
    // Children change layer too. Both ways of letting go, putBack and toss, set the pickup layer
    // again.
    setLayerRecursively(c, examineLayer_);
    // From here on viewStep ignores the zoom button because something is held, so the zoom and its
    // sensitivity are ended now.
    cameraZoomedIn = false;
    restorePreviousMouseSensitivity(false);
}

void VeskInteractionManagerScript::putBack(GameObject& o, GameObject& q) {
    // The baby laid down at a task's spot (the bed, the washroom) lies still there.
    if (const TaskRow* row = findTaskRow(TaskAction::PutBack, o.tag(), q.tag())) {
        // Happens only where the table pairs the held object's tag with the spot's; at an ordinary
        // spot neither the ragdoll nor the task is touched.
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOff();
        if (VeskPutBackScript* first = VeskPutBackScript::Instance.get()) first->isBabyPutBackOnLocation = true;
        if (GameLogic* l = logic()) l->reportTask(*row);
    }
    if (auto* pickup = o.getComponent<VeskInteractablePickupScript>()) pickup->doPickupPutdown(true);
    o.transform().setPosition(q.transform().position());
    o.transform().setRotation(q.transform().rotation());
    o.transform().setParent(nullptr);
    // Physics takes over again at the spot, and the velocities are then zeroed so that the object
    // does not drift off with motion left from before.
    setHeldPhysics(o, false);
    if (auto* body = o.getComponent<Rigidbody>()) {
        body->setVelocity(glm::vec3(0));
        body->setAngularVelocity(glm::vec3(0));
    }
    setLayerRecursively(o, pickupLayer_);
    currentHeldObject = nullptr;
    if (RectTransform* label = interactionLabel.get()) label->transform().setLocalScale(interactionLabelSmallestScale);
}

void VeskInteractionManagerScript::collect(VeskInteractableBaseScript& base) {
    // Anything that is not an inventory item is left alone, neither given nor consumed.
    auto* item = dynamic_cast<VeskInteractableInventoryItemScript*>(&base);
    if (!item) return;
    if (VeskInventoryManagerScript* inventory = gameObject().getComponent<VeskInventoryManagerScript>())
        inventory->giveInventoryItem(item->inventoryItemType, item->inventoryQuantity);
    item->consumeInventoryItem();
}

// The held object stays in the hands in every case but a successful give, which is the PICKUP case
// with a matching table row.
void VeskInteractionManagerScript::useOn(GameObject& o, GameObject& c, VeskInteractableBaseScript& base) {
    switch (base.interactionType) {
        case Kind::STATIC:
            base.interact();
            break;
        case Kind::ACTIVATE:
            if (auto* activatable = dynamic_cast<VeskInteractableActivateScript*>(&base)) activatable->activate();
            break;
        case Kind::PICKUP: {
            const TaskRow* row = findTaskRow(TaskAction::Give, o.tag(), c.tag());
            if (!row) break;
            // The frock and the hammer are given only for the task that awaits them: used
            // up otherwise, a later task would lack them.
            GameLogic* l = logic();
            // A row without a task is given freely. One with a task needs the level logic to
            // accept the report; if it refuses, the held object stays in the hands.
            if (row->task && !(l && l->reportTask(*row))) break;
            // The given object is deactivated, not put down, so the handle is cleared here without
            // the physics and layer changes of putBack.
            o.setActive(false);
            currentHeldObject = nullptr;
            break;
        }
        case Kind::AUDIODIARY:
        case Kind::JOURNAL:
            break;
        case Kind::INVENTORY:
            // Taken with something in the hands, the key card still finishes its task (else
            // it would be used up and the task never done).
            collect(base);
            report(TaskAction::Collect, &o, c);
            break;
        default:
            world().log().warning(
                "VeskInteractionManagerScript:: Unhandled eInteractionType '" + enumName(base.interactionType) +
                "' for object that allows interaction when object being held. No case exists to manage "
                "this.");
            break;
    }
}

// The object is freed from the hands first, then placed, then pushed. Without a pickup script the
// offsets are 0.1 and the strength is 1.
void VeskInteractionManagerScript::toss(GameObject& o, Camera* camera) {
    auto* pickup = o.getComponent<VeskInteractablePickupScript>();
    if (pickup) pickup->doPickupPutdown(false);
    o.transform().setParent(nullptr);
    setHeldPhysics(o, false);
    const glm::vec3 forward = camera ? camera->transform().forward() : o.transform().forward();
    if (GameObject* anchor = interactionObjectTossLocation.get()) {
        const float up = pickup ? pickup->tossOffsetUp : 0.1f, ahead = pickup ? pickup->tossOffsetForward : 0.1f;
        // The release point lies ahead of the toss anchor, so it is pulled back from walls;
        // otherwise an object thrown close to one could start on its far side.
        o.transform().setPosition(
            clearOfWalls(anchor->transform().position() + glm::vec3(0, 1, 0) * up + forward * ahead, camera));
    }
    // Has to follow setHeldPhysics, since a kinematic body does not respond to impulses. A factor
    // of 5 and a strength of 2 give an impulse of 10 along the view.
    if (auto* body = o.getComponent<Rigidbody>())
        body->addImpulse(forward * tossImpulseFactor * (pickup ? pickup->tossStrength : 1));
    setLayerRecursively(o, pickupLayer_);
    if (o.compareTag("baby")) {
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOff();
        playbabyCryingSound(0.3f);
    }
    if (SoundsManager* s = soundManager()) s->Play_Sound(SoundsLocation::anyThingThroughSound);
    currentHeldObject = nullptr;
    // Counterpart of the forget call in pickUp: the thrown object is handed over with the place it
    // was taken from.
    withinReach_.watch(o, pickedUpFrom_);
}

}  // namespace hb
