/*
 * A press runs from an opener's activate() to the door component on its cabinet object, then on to
 * the animator and back to the opener's label. The label and the clip follow the request at once,
 * while cabinetOpen waits for setCabinetOpen() or setCabinetClosed(). A press before that call
 * therefore repeats the request already made. The reflect functions bind the scene fields and
 * publish the door methods by name.
 */
#include "interaction/doors.h"

#include "gameplay/sounds_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

// The label changes before the trigger is fired, so a door without an animator takes the new label
// while cabinetOpen stays as it was.
void DoorBase::openCabinet() {
    setOpenerText(openText());
    fire(openTrigger());
}

void DoorBase::closeCabinet() {
    setOpenerText(closedText());
    fire(closeTrigger());
}

void DoorBase::setCabinetOpen() {
    cabinetOpen = true;
    setOpenerText(openText());
}

void DoorBase::setCabinetClosed() {
    cabinetOpen = false;
    setOpenerText(closedText());
}

void DoorBase::fire(const char* trigger) {
    // A request replaces any left pending by presses during the swing: a stale one would
    // swing the door again later, against what its label offers.
    if (Animator* animator = gameObject().getComponent<Animator>()) {
        animator->resetTrigger(openTrigger());
        animator->resetTrigger(closeTrigger());
        animator->setTrigger(trigger);
    } else
        world().log().error(std::string(kind().name) + ":: '" + gameObject().name() +
                            "' has no Animator to swing the door");
}

// An opener that is unset or carries no interactable is passed over, so a cabinet may have just
// one of its two openers.
void DoorBase::setText(const Handle<GameObject>& opener, const char* text) {
    if (GameObject* o = opener.get())
        if (auto* i = o->getComponent<VeskInteractableBaseScript>()) i->interactionString = text;
}

void DoorScript::reflect(TypeBuilder<DoorScript>& t) {
    t.field("doorOpener", &DoorScript::doorOpener);
    // The animation events reach setCabinetOpen and setCabinetClosed by these published names;
    // without them the flag would stay as it is and each press would ask for the same swing.
    reflectOps(t);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("cabinetOpen", &DoorScript::cabinetOpen);
}

void LockedDoor::reflect(TypeBuilder<LockedDoor>& t) {
    t.field("doorOpener", &LockedDoor::doorOpener);
    reflectOps(t);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("cabinetOpen", &LockedDoor::cabinetOpen);
}

void DemoCabinetScript::reflect(TypeBuilder<DemoCabinetScript>& t) {
    t.field("doorOpenerLeft", &DemoCabinetScript::doorOpenerLeft)
        .field("doorOpenerRight", &DemoCabinetScript::doorOpenerRight);
    reflectOps(t);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("cabinetOpen", &DemoCabinetScript::cabinetOpen);
}

void DoorOpenerBase::awake() {
    // The base runs first, so the two values set after it stand whatever it assigns.
    VeskInteractableActivateScript::awake();
    interactionType = eInteractionType::ACTIVATE;
    canInteractWithWhileHoldingObject = true;
    if (!cabinet)
        world().log().error("DemoCabinetInteractionScript:: Cannot find cabinet object! ('" + gameObject().name() +
                            "', " + className() + ".cabinet is not set)");
}

void DoorOpenerBase::playClip(const std::shared_ptr<AudioClip>& clip) {
    auto* source = gameObject().getComponent<AudioSource>();
    if (!source) {
        world().log().error(std::string(className()) + ":: '" + gameObject().name() +
                            "' has no AudioSource for its door sounds");
        return;
    }
    // One source serves both clips, so the clip must be set before play().
    source->clip = clip;
    source->play();
}

void DoorOpenerBase::reportMissingDoor(const GameObject& door, const std::string& kindName) {
    world().log().error(std::string(className()) + ":: '" + gameObject().path() + "': the object '" + door.name() +
                        "' in 'cabinet' has no " + kindName);
}

// Closing is tried first and asks for no card. A closed door opens with a count of one or more;
// with no inventory the error is logged and the press goes on to the locked sound, as with a count
// of 0.
void IntractionLockedDoor::activate() {
    LockedDoor* door = doorOf<LockedDoor>();
    if (!door) return;
    if (door->cabinetOpen) {
        door->closeCabinet();
        playClip(cabinetClose);
        return;
    }
    VeskInventoryManagerScript* inventory = IntractionManager.get();
    if (!inventory)
        world().log().error("IntractionLockedDoor:: '" + gameObject().name() +
                            "': IntractionManager is not set; the door stays locked");
    if (inventory && inventory->hasInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD) >= 1) {
        door->openCabinet();
        playClip(cabinetOpen);
    } else if (SoundsManager* sounds = SoundsManager::instance.get()) {
        // Paused and played again from the start: the rattle restarts on every try.
        sounds->PauseSound(SoundsLocation::LockedDoor);
        if (AudioSource* locked = sounds->LockedDoor.get()) locked->stop();
        sounds->Play_Sound(SoundsLocation::LockedDoor);
    }
}

void DoorIntractionScript::reflect(TypeBuilder<DoorIntractionScript>& t) {
    reflectOpener(t);
    t.field("CallOneTime", &DoorIntractionScript::CallOneTime);
}

void IntractionLockedDoor::reflect(TypeBuilder<IntractionLockedDoor>& t) {
    reflectOpener(t);
    t.field("IntractionManager", &IntractionLockedDoor::IntractionManager)
        .check([](const IntractionLockedDoor& c, LoadContext& ctx) {
            // Names the field the error belongs to, so it must come before error().
            ctx.setField("IntractionManager");
            if (c.IntractionManager.isNull()) ctx.error("the inventory is not set: the door could never be unlocked");
        });
}

void DemoCabinetInteractionScript::reflect(TypeBuilder<DemoCabinetInteractionScript>& t) { reflectOpener(t); }

}  // namespace hb
