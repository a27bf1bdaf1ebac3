// Doors and cabinets — an opener the player uses and a door component on the animated leaf.
//
// The opener (an activatable interactable on the handle or leaf) asks its door whether it
// is open, tells it to open or close and plays its own open or close clip on its audio
// source. The door fires its animator trigger and changes the opener's label; whether it
// counts as open is set only by its animations, through the events setCabinetOpen and
// setCabinetClosed, so a door whose clips carry no events is never "open". The locked
// door opens only while the inventory holds a key card (the card is not used up) and
// otherwise restarts the sound manager's locked-door sound. An opener without its door
// object logs an error naming itself and the field, and then does nothing when used.
#pragma once

#include <memory>

#include "interaction/interactable.h"
#include "interaction/inventory.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/game_object.h"

namespace hb {

// What the three door components share: the open flag and the animator triggers.
class DoorBase : public Component {
public:
    bool cabinetOpen = false;

    void openCabinet();
    void closeCabinet();
    // Set by the door's own animations when a swing ends; the label then offers what a
    // press would do from there (a request the animator dropped leaves no false label).
    void setCabinetOpen();
    void setCabinetClosed();
    bool isCabinetOpen() const { return cabinetOpen; }

protected:
    virtual const char* openTrigger() const { return "Open"; }
    virtual const char* closeTrigger() const { return "Close"; }
    virtual const char* openText() const { return "Close Door"; }
    virtual const char* closedText() const { return "Open Door"; }
    // Sets the label of every opener of this door.
    virtual void setOpenerText(const char* text) = 0;
    void fire(const char* trigger);
    static void setText(const Handle<GameObject>& opener, const char* text);

    template <class C>
    static void reflectOps(TypeBuilder<C>& t) {
        t.op("openCabinet", static_cast<void (C::*)()>(&DoorBase::openCabinet))
            .op("closeCabinet", static_cast<void (C::*)()>(&DoorBase::closeCabinet))
            .op("setCabinetOpen", static_cast<void (C::*)()>(&DoorBase::setCabinetOpen))
            .op("setCabinetClosed", static_cast<void (C::*)()>(&DoorBase::setCabinetClosed));
    }
};

class DoorScript : public DoorBase {
public:
    Handle<GameObject> doorOpener;
    static void reflect(TypeBuilder<DoorScript>& t);

protected:
    void setOpenerText(const char* text) override { setText(doorOpener, text); }
};

class LockedDoor : public DoorBase {
public:
    Handle<GameObject> doorOpener;
    static void reflect(TypeBuilder<LockedDoor>& t);

protected:
    void setOpenerText(const char* text) override { setText(doorOpener, text); }
};

class DemoCabinetScript : public DoorBase {
public:
    Handle<GameObject> doorOpenerLeft;
    Handle<GameObject> doorOpenerRight;
    static void reflect(TypeBuilder<DemoCabinetScript>& t);

protected:
    const char* openTrigger() const override { return "OpenCabinet"; }
    const char* closeTrigger() const override { return "CloseCabinet"; }
    const char* openText() const override { return "Close cabinet"; }
    const char* closedText() const override { return "Open cabinet"; }
    void setOpenerText(const char* text) override {
        setText(doorOpenerLeft, text);
        setText(doorOpenerRight, text);
    }
};

// What the three openers share: the clips, the door object, the creation check.
class DoorOpenerBase : public VeskInteractableActivateScript {
public:
    std::shared_ptr<AudioClip> cabinetOpen;
    std::shared_ptr<AudioClip> cabinetClose;
    Handle<GameObject> cabinet;

    void awake() override;

protected:
    void playClip(const std::shared_ptr<AudioClip>& clip);
    void reportMissingDoor(const GameObject& door, const std::string& kindName);
    // Opens a closed door or closes an open one, with its sound.
    template <class Door>
    void toggle() {
        Door* door = doorOf<Door>();
        if (!door) return;
        if (door->cabinetOpen) {
            door->closeCabinet();
            playClip(cabinetClose);
        } else {
            door->openCabinet();
            playClip(cabinetOpen);
        }
    }
    template <class Door>
    Door* doorOf() {
        GameObject* o = cabinet.get();
        if (!o) return nullptr;
        Door* d = o->getComponent<Door>();
        if (!d) reportMissingDoor(*o, kindOf<Door>().name);
        return d;
    }
    template <class C>
    static void reflectOpener(TypeBuilder<C>& t) {
        reflectBase(t);
        t.field("cabinetOpen", static_cast<std::shared_ptr<AudioClip> C::*>(&DoorOpenerBase::cabinetOpen))
            .field("cabinetClose", static_cast<std::shared_ptr<AudioClip> C::*>(&DoorOpenerBase::cabinetClose))
            .field("cabinet", static_cast<Handle<GameObject> C::*>(&DoorOpenerBase::cabinet))
            .check([](const C& c, LoadContext& ctx) {
                ctx.setField("cabinet");
                if (c.cabinet.isNull()) ctx.error("the door object is not set: using this opener would do nothing");
            });
    }
};

class DoorIntractionScript : public DoorOpenerBase {
public:
    bool CallOneTime = false;
    void activate() override { toggle<DoorScript>(); }
    static void reflect(TypeBuilder<DoorIntractionScript>& t);

protected:
    const char* className() const override { return "DoorIntractionScript"; }
};

class IntractionLockedDoor : public DoorOpenerBase {
public:
    Handle<VeskInventoryManagerScript> IntractionManager;
    void activate() override;
    static void reflect(TypeBuilder<IntractionLockedDoor>& t);

protected:
    const char* className() const override { return "IntractionLockedDoor"; }
};

class DemoCabinetInteractionScript : public DoorOpenerBase {
public:
    void activate() override { toggle<DemoCabinetScript>(); }
    static void reflect(TypeBuilder<DemoCabinetInteractionScript>& t);

protected:
    const char* className() const override { return "DemoCabinetInteractionScript"; }
};

}  // namespace hb
