// Household props — radios, the toilet, the push switch, the sliding double door with
// its card scanner, the trapped artefact, the special box's trigger and the quit key.
//
// The activatable props are interactables of kind ACTIVATE that override activate(); the
// artefact is a pick-up. Their labels become the interaction label. Counters run on game
// time (frames where said), so a time scale of 0 holds them. The parts a prop finds by
// name at creation ("toiletRoot", "testSwitch", "TrapBars", …) are logged when missing,
// and the prop then leaves that part alone rather than touching a missing object.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <vector>

#include "interaction/interactable.h"
#include "interaction/pickup.h"
#include "platform/audio/audio_clip.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace hb {

class DemoRadioSimpleScript : public VeskInteractableActivateScript {
public:
    bool radioOn = false;
    void activate() override;
    static void reflect(TypeBuilder<DemoRadioSimpleScript>& t) {
        reflectBase(t);
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("radioOn", &DemoRadioSimpleScript::radioOn);
    }

protected:
    const char* className() const override { return "DemoRadioSimpleScript"; }
};

class DemoRadioComplexScript : public VeskInteractableActivateScript {
public:
    std::shared_ptr<AudioClip> switchOn;
    std::shared_ptr<AudioClip> switchOff;
    std::shared_ptr<Material> radioIlluminated;
    std::shared_ptr<Material> radioRegular;
    Handle<GameObject> switchSound;
    Handle<Light> radioLight;
    bool radioOn = false;
    std::vector<Handle<Light>> radioLights;
    float lightFlickerInterval = 1;
    float lightFlickerCounter = 0;
    Handle<GameObject> powerKnob;
    glm::quat powerOffKnobRotation{1, 0, 0, 0};
    glm::quat powerOnKnobRotation{1, 0, 0, 0};

    void awake() override;
    void update() override;
    void activate() override;
    static void reflect(TypeBuilder<DemoRadioComplexScript>& t);

protected:
    const char* className() const override { return "DemoRadioComplexScript"; }

private:
    void setRadioMaterial(const std::shared_ptr<Material>& m);
    std::minstd_rand random_{11};
};

class DemoToiletScript : public Component {
public:
    bool seatUp = false;
    bool canMoveSeat = true;
    float seatCooldown = 0.5f;
    float seatCountdown = 0;
    bool canFlush = true;
    float flushCooldown = 1.5f;
    float reflushCountdown = 0;

    bool flushToilet();
    bool openCloseToiletSeat();
    void setSeatState(int state);
    bool isSeatUp() const { return seatUp; }
    void update() override;
    static void reflect(TypeBuilder<DemoToiletScript>& t);
};

// What the flush handle and the seat share: the toilet found by name at creation.
class DemoToiletPart : public VeskInteractableActivateScript {
public:
    Handle<GameObject> toiletRoot;
    void awake() override;

protected:
    DemoToiletScript* toilet() const;
};

class DemoToiletFlushScript : public DemoToiletPart {
public:
    void activate() override;
    static void reflect(TypeBuilder<DemoToiletFlushScript>& t) {
        reflectBase(t);
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("toiletRoot", &DemoToiletFlushScript::toiletRoot);
    }

protected:
    const char* className() const override { return "DemoToiletFlushScript"; }
};

class DemoToiletSeatScript : public DemoToiletPart {
public:
    std::shared_ptr<AudioClip> toiletSeatUp;
    std::shared_ptr<AudioClip> toiletSeatDown;
    void activate() override;
    static void reflect(TypeBuilder<DemoToiletSeatScript>& t);

protected:
    const char* className() const override { return "DemoToiletSeatScript"; }
};

class DemoSwitchActivationScript : public VeskInteractableActivateScript {
public:
    std::shared_ptr<Material> lightOnMaterial;
    std::shared_ptr<Material> lightOffMaterial;
    Handle<GameObject> childSwitch;
    bool buttonActionInProgress = false;
    Handle<GameObject> demoSwitchLightBulb;
    Handle<GameObject> demoSwitchLightSource;

    void awake() override;
    void update() override;
    void activate() override;
    static void reflect(TypeBuilder<DemoSwitchActivationScript>& t);

protected:
    const char* className() const override { return "DemoSwitchActivationScript"; }

private:
    void setLight(const std::shared_ptr<Material>& bulb, bool on);
};

class DemoSlidingDoorScript : public Component {
public:
    enum class eDoorState : int { CLOSED = 0, CLOSING = 1, OPENING = 2, OPEN = 3 };
    Handle<GameObject> thePlayer;
    Handle<GameObject> doorA;
    Handle<GameObject> doorB;
    Handle<GameObject> walkBlocker;
    glm::vec3 doorAOpenPosition{0};
    glm::vec3 doorAClosedPosition{0};
    glm::vec3 doorBOpenPosition{0};
    glm::vec3 doorBClosedPosition{0};
    float doorMovementSpeed = 3;
    float doorAutoCloseTime = 3;
    float doorAutoCloseCountdown = 0;
    float doorAutoCloseZoneRadius = 2;
    bool doAutoOpenClose = false;
    bool doorLocked = true;
    eDoorState currentDoorState = eDoorState::CLOSED;

    void awake() override;
    void update() override;
    bool isDoorLocked() const { return doorLocked; }
    void unlockTheDoor() { doorLocked = false; }
    static void reflect(TypeBuilder<DemoSlidingDoorScript>& t);

private:
    void blockWalk(bool blocked);
    void playOwnSound();
};

class DemoDoorCardScannerScript : public VeskInteractableActivateScript {
public:
    std::shared_ptr<Material> lockedMaterial;
    std::shared_ptr<Material> errorMaterial;
    std::shared_ptr<Material> unlockedMaterial;
    std::shared_ptr<AudioClip> doorUnlockFailure;
    std::shared_ptr<AudioClip> doorUnlockSuccess;
    Handle<GameObject> statusLight;
    Handle<Light> lightSource;
    float errorLightTime = 0;
    float errorLightBlinkInterval = 0.2f;
    float doorOpenDelay = 0;

    void awake() override;
    void start() override;
    void update() override;
    void activate() override;
    static void reflect(TypeBuilder<DemoDoorCardScannerScript>& t);

protected:
    const char* className() const override { return "DemoDoorCardScannerScript"; }

private:
    void show(const std::shared_ptr<Material>& m, bool lightOn, const glm::vec4& colour);
    DemoSlidingDoorScript* slidingDoor() const;
    void play(const std::shared_ptr<AudioClip>& clip);
    bool blinkError_ = false;
};

// The artefact on the trap: taking it sinks the plate, drops the bars at once, and some
// seconds after the sign has moved out the bars lift again.
class DemoIdolPickupScript : public VeskInteractablePickupScript {
public:
    std::shared_ptr<Material> lightOn;
    std::shared_ptr<Material> lightOff;
    std::shared_ptr<AudioClip> stoneScrape;
    std::shared_ptr<AudioClip> trapStartSound;
    std::shared_ptr<AudioClip> trapReleaseSound;
    Handle<GameObject> trapTriggerPlate;
    Handle<GameObject> trapSign;
    Handle<GameObject> trapLight;
    Handle<GameObject> trapLightbulb;
    Handle<GameObject> trapBars;
    bool idolRemoved = false;
    bool startTrap = false;
    glm::vec3 signPosition{0};
    glm::vec3 platePosition{0};
    bool plateDoneMoving = false;
    float barsDisableCounter = 2.5f;
    bool trapStartSoundPlayed = false;
    bool trapReleaseSoundPlayed = false;
    bool releaseBars = false;
    glm::vec3 releasedBarsPosition{0};
    glm::vec3 barsLockedPosition{0};

    void awake() override;
    void update() override;
    void doPickupPutdown(bool putback) override;
    static void reflect(TypeBuilder<DemoIdolPickupScript>& t);

protected:
    const char* className() const override { return "DemoIdolPickupScript"; }

private:
    bool trapFound() const { return trapTriggerPlate && trapSign && trapLight && trapLightbulb && trapBars; }
    void playOnPlate(const std::shared_ptr<AudioClip>& clip);
};

class DemoLevelBoxTriggerIndicator : public Component {
public:
    std::shared_ptr<AudioClip> alarmSound;
    glm::vec3 myRotation{0};
    bool destroyMe = false;
    Handle<GameObject> indicatorMesh;

    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    static void reflect(TypeBuilder<DemoLevelBoxTriggerIndicator>& t);
};

class DemoDebugHelperScript : public Component {
public:
    void update() override;
    static void reflect(TypeBuilder<DemoDebugHelperScript>&) {}
};

// The first object named `name` on or below `root` (depth first), or nullptr.
GameObject* findDescendant(GameObject& root, std::string_view name);

}  // namespace hb
