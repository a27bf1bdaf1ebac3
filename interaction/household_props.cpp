/*
 * Runs a set of household props: two radios, a toilet, a push switch, a sliding door with its card
 * scanner, a trapped idol, a box alarm and a quit key. Where a prop needs other objects, it finds
 * them by name, path or tag when it is created or started, and later steps test the handles again.
 * A press changes state, sound and label at once; update() then carries countdowns and movement on
 * from frame to frame. Some props work through another's state: the toilet parts ask the script on
 * the toilet root, and the scanner clears the lock of the sliding door on its parent.
 */
#include "interaction/household_props.h"

#include "interaction/inventory.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/physics/collider.h"
#include "platform/render/renderers.h"
#include "platform/services/device.h"

namespace hb {
namespace {

// A missing source is logged at each call and returned as null, so callers must test the result;
// the rest of their action can still go on.
AudioSource* ownSource(Component& c, const char* who) {
    auto* s = c.gameObject().getComponent<AudioSource>();
    if (!s) c.world().log().error(std::string(who) + ":: '" + c.gameObject().path() + "' has no AudioSource");
    return s;
}

void playClip(Component& c, const char* who, const std::shared_ptr<AudioClip>& clip) {
    if (AudioSource* s = ownSource(c, who)) {
        s->clip = clip;
        s->play();
    }
}

// A missing object or renderer is passed over without a message, so callers may hand in handles
// that found nothing.
void setMaterial(GameObject* o, const std::shared_ptr<Material>& m) {
    if (!o) return;
    if (auto* r = o->getComponent<Renderer>()) r->setSharedMaterial(m);
}

}  // namespace

// Searches depth first and never tests the root itself. If the first child holds a grandchild
// named X and the second child is itself named X, the grandchild is returned, because a whole
// branch is searched before the next sibling.
GameObject* findDescendant(GameObject& root, std::string_view name) {
    for (Transform* child : root.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
        if (GameObject* g = findDescendant(child->gameObject(), name)) return g;
    }
    return nullptr;
}

void DemoRadioSimpleScript::activate() {
    // The state flips before the source is looked up, so a radio without one still changes its
    // label.
    radioOn = !radioOn;
    AudioSource* s = ownSource(*this, "DemoRadioSimpleScript");
    if (radioOn) {
        interactionString = "Turn off simple radio";
        if (s) s->play();
    } else {
        interactionString = "Turn on simple radio";
        if (s) s->stop();
    }
}

void DemoRadioComplexScript::awake() {
    VeskInteractableActivateScript::awake();
    // Starts from an empty list so that a repeated awake() would not enter the same lights twice.
    radioLights.clear();
    for (Light* l : gameObject().getComponentsInChildren<Light>(true)) radioLights.push_back(l);
    powerKnob = findDescendant(gameObject(), "RightKnob");
    switchSound = findDescendant(gameObject(), "SwitchClick");
    if (GameObject* knob = powerKnob.get()) {
        powerOffKnobRotation = knob->transform().rotation();
        // The pose found in the scene counts as off. Multiplying on the right turns the knob 50
        // degrees about its own x axis, whichever way the radio stands.
        powerOnKnobRotation = powerOffKnobRotation * glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
    } else {
        world().log().error("DemoRadioComplexScript:: '" + gameObject().path() +
                            "' has no descendant named \"RightKnob\"");
    }
}

void DemoRadioComplexScript::setRadioMaterial(const std::shared_ptr<Material>& m) {
    // Changes just the meshes on objects named "Radio"; the knob and other parts keep their
    // materials.
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true))
        if (r->gameObject().name() == "Radio") r->setSharedMaterial(m);
}

void DemoRadioComplexScript::activate() {
    radioOn = !radioOn;
    for (const auto& l : radioLights)
        if (Light* light = l.get()) light->setEnabled(radioOn);
    // The click has a source of its own, so giving it a clip does not disturb what the radio's
    // source is playing.
    AudioSource* click = switchSound ? switchSound->getComponent<AudioSource>() : nullptr;
    AudioSource* own = ownSource(*this, "DemoRadioComplexScript");
    if (radioOn) {
        interactionString = "Turn off complex radio";
        // Makes the flicker wait a full interval after switching on, whatever was left from last
        // time.
        lightFlickerCounter = lightFlickerInterval;
        if (click) {
            click->clip = switchOn;
            click->play();
        }
        if (own) own->play();
        setRadioMaterial(radioIlluminated);
    } else {
        interactionString = "Turn on complex radio";
        if (click) {
            click->clip = switchOff;
            click->play();
        }
        if (own) own->stop();
        setRadioMaterial(radioRegular);
    }
}

// The knob moves before the test for radioOn because it must also turn back after switching off.
// It covers half of the remaining angle each frame: of 50 degrees, 25 are left after one frame,
// then 12.5, then 6.25.
void DemoRadioComplexScript::update() {
    if (GameObject* knob = powerKnob.get())
        knob->transform().setRotation(
            glm::slerp(knob->transform().rotation(), radioOn ? powerOnKnobRotation : powerOffKnobRotation, 0.5f));
    if (!radioOn) return;
    // The counter counts frames, not seconds. From an interval of 5, five frames bring it to 0 and
    // the sixth draws a new range for each light named "RadioLight2"; the other lights stay
    // steady.
    if (lightFlickerCounter <= 0) {
        std::uniform_real_distribution<float> range(2.2f, 2.65f);
        for (const auto& l : radioLights)
            if (Light* light = l.get(); light && light->gameObject().name() == "RadioLight2")
                light->range = range(random_);
        lightFlickerCounter = lightFlickerInterval;
    } else {
        lightFlickerCounter -= 1;  // per frame
    }
}

void DemoRadioComplexScript::reflect(TypeBuilder<DemoRadioComplexScript>& t) {
    reflectBase(t);
    t.field("switchOn", &DemoRadioComplexScript::switchOn)
        .field("switchOff", &DemoRadioComplexScript::switchOff)
        .field("radioIlluminated", &DemoRadioComplexScript::radioIlluminated)
        .field("radioRegular", &DemoRadioComplexScript::radioRegular);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("switchSound", &DemoRadioComplexScript::switchSound)
        .codeOnly("radioLight", &DemoRadioComplexScript::radioLight)
        .codeOnly("radioOn", &DemoRadioComplexScript::radioOn)
        .codeOnly("radioLights", &DemoRadioComplexScript::radioLights)
        .codeOnly("lightFlickerInterval", &DemoRadioComplexScript::lightFlickerInterval)
        .codeOnly("lightFlickerCounter", &DemoRadioComplexScript::lightFlickerCounter)
        .codeOnly("powerKnob", &DemoRadioComplexScript::powerKnob)
        .codeOnly("powerOffKnobRotation", &DemoRadioComplexScript::powerOffKnobRotation)
        .codeOnly("powerOnKnobRotation", &DemoRadioComplexScript::powerOnKnobRotation);
}

// Returns true only when the flush is accepted, which tells the caller to play its sound. The
// cooldown starts even when there is no animator, so repeated presses are held back either way.
bool DemoToiletScript::flushToilet() {
    if (!canFlush) return false;
    if (auto* a = gameObject().getComponent<Animator>()) a->setTrigger("PressToiletHandle");
    canFlush = false;
    reflushCountdown = flushCooldown;
    return true;
}

// Picks the trigger from seatUp but leaves that flag alone; setSeatState() is what sets it. If the
// cooldown ended before that call, the next press would send the same trigger again.
bool DemoToiletScript::openCloseToiletSeat() {
    if (!canMoveSeat) return false;
    if (auto* a = gameObject().getComponent<Animator>()) a->setTrigger(seatUp ? "PutSeatDown" : "PutSeatUp");
    canMoveSeat = false;
    seatCountdown = seatCooldown;
    return true;
}

// Only 1 means up; 0 or another number counts as down and also clears the animator's
// "MoveSeatDown".
void DemoToiletScript::setSeatState(int state) {
    if (state == 1) {
        seatUp = true;
        return;
    }
    seatUp = false;
    if (auto* a = gameObject().getComponent<Animator>()) a->setBool("MoveSeatDown", false);
}

// The two cooldowns run independently, so the seat can move while a flush is still blocked. With 1
// second left and frames of 0.25 seconds, the fourth frame reaches 0 and frees the action.
void DemoToiletScript::update() {
    const float dt = world().time().deltaTime();
    if (!canFlush) {
        reflushCountdown -= dt;
        if (reflushCountdown <= 0) canFlush = true;
    }
    if (!canMoveSeat) {
        seatCountdown -= dt;
        if (seatCountdown <= 0) canMoveSeat = true;
    }
}

void DemoToiletScript::reflect(TypeBuilder<DemoToiletScript>& t) {
    t.op("setSeatState", &DemoToiletScript::setSeatState);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("seatUp", &DemoToiletScript::seatUp)
        .codeOnly("canMoveSeat", &DemoToiletScript::canMoveSeat)
        .codeOnly("seatCooldown", &DemoToiletScript::seatCooldown)
        .codeOnly("seatCountdown", &DemoToiletScript::seatCountdown)
        .codeOnly("canFlush", &DemoToiletScript::canFlush)
        .codeOnly("flushCooldown", &DemoToiletScript::flushCooldown)
        .codeOnly("reflushCountdown", &DemoToiletScript::reflushCountdown);
}

void DemoToiletPart::awake() {
    VeskInteractableActivateScript::awake();
    toiletRoot = world().find("toiletRoot");
    if (!toiletRoot)
        world().log().error("DemoToiletFlushScript:: Cannot find toilet root object! (needed by '" +
                            gameObject().path() + "')");
}

DemoToiletScript* DemoToiletPart::toilet() const {
    GameObject* root = toiletRoot.get();
    return root ? root->getComponent<DemoToiletScript>() : nullptr;
}

void DemoToiletFlushScript::activate() {
    DemoToiletScript* t = toilet();
    if (t && t->flushToilet())
        if (AudioSource* s = ownSource(*this, "DemoToiletFlushScript")) s->play();
}

void DemoToiletSeatScript::activate() {
    DemoToiletScript* t = toilet();
    if (!t) return;
    // Read before the request so that clip and label match the trigger chosen from the same state.
    // With the seat down, the press sends "PutSeatUp", plays toiletSeatUp and then offers "Put
    // seat down".
    const bool wasUp = t->seatUp;
    // A press refused during the cooldown must change neither sound nor label, or they would no
    // longer match the seat.
    if (!t->openCloseToiletSeat()) return;
    if (!wasUp) {
        playClip(*this, "DemoToiletSeatScript", toiletSeatUp);
        interactionString = "Put seat down";
    } else {
        playClip(*this, "DemoToiletSeatScript", toiletSeatDown);
        interactionString = "Lift seat";
    }
}

void DemoToiletSeatScript::reflect(TypeBuilder<DemoToiletSeatScript>& t) {
    reflectBase(t);
    t.field("toiletSeatUp", &DemoToiletSeatScript::toiletSeatUp)
        .field("toiletSeatDown", &DemoToiletSeatScript::toiletSeatDown);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("toiletRoot", &DemoToiletSeatScript::toiletRoot);
}

// Stops at the first object it cannot find, so the handles after it stay unset and one error is
// logged at a time. The switch is searched below this object, the bulb and the light in the whole
// world.
void DemoSwitchActivationScript::awake() {
    VeskInteractableActivateScript::awake();
    childSwitch = findDescendant(gameObject(), "testSwitch");
    if (!childSwitch) {
        world().log().error("demoSwitchActivationScript:: Cannot find test switch!");
        return;
    }
    demoSwitchLightBulb = world().find("demoSwitchLightBulb");
    if (!demoSwitchLightBulb) {
        world().log().error("demoSwitchActivationScript:: Cannot find demo Switch Light Bulb!");
        return;
    }
    demoSwitchLightSource = world().find("demoSwitchLightSource");
    if (!demoSwitchLightSource)
        world().log().error("demoSwitchActivationScript:: Cannot find demo Switch Light Source!");
}

void DemoSwitchActivationScript::setLight(const std::shared_ptr<Material>& bulb, bool on) {
    setMaterial(demoSwitchLightBulb.get(), bulb);
    if (GameObject* src = demoSwitchLightSource.get())
        if (auto* light = src->getComponent<Light>()) light->setEnabled(on);
}

// The flag is raised first and blocks further presses until update() sees the sound end. That
// sound is played by the parent's source, not by one on this object.
void DemoSwitchActivationScript::activate() {
    if (buttonActionInProgress) return;
    buttonActionInProgress = true;
    if (GameObject* sw = childSwitch.get())
        if (auto* a = sw->getComponent<Animator>()) a->play("SwitchTop|PushButton", 1.5f);
    setLight(lightOnMaterial, true);
    if (Transform* parent = transform().parent())
        if (auto* s = parent->gameObject().getComponent<AudioSource>()) s->play();
}

void DemoSwitchActivationScript::update() {
    if (!buttonActionInProgress) return;
    Transform* parent = transform().parent();
    AudioSource* s = parent ? parent->gameObject().getComponent<AudioSource>() : nullptr;
    // The length of the sound is the time the light stays on. Without a parent or source there is
    // nothing to wait for, and the light goes out at the next update.
    if (s && s->isPlaying()) return;
    buttonActionInProgress = false;
    setLight(lightOffMaterial, false);
    interactionString = "Yay, what a fun switch!";
}

void DemoSwitchActivationScript::reflect(TypeBuilder<DemoSwitchActivationScript>& t) {
    reflectBase(t);
    t.field("lightOnMaterial", &DemoSwitchActivationScript::lightOnMaterial)
        .field("lightOffMaterial", &DemoSwitchActivationScript::lightOffMaterial);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("childSwitch", &DemoSwitchActivationScript::childSwitch)
        .codeOnly("buttonActionInProgress", &DemoSwitchActivationScript::buttonActionInProgress)
        .codeOnly("demoSwitchLightBulb", &DemoSwitchActivationScript::demoSwitchLightBulb)
        .codeOnly("demoSwitchLightSource", &DemoSwitchActivationScript::demoSwitchLightSource);
}

void DemoSlidingDoorScript::awake() {
    thePlayer = world().findWithTag("Player");
    Transform* a = transform().find("doubleSlidingDoor/DoorA");
    Transform* b = transform().find("doubleSlidingDoor/DoorB");
    doorA = a ? &a->gameObject() : nullptr;
    doorB = b ? &b->gameObject() : nullptr;
    walkBlocker = findDescendant(gameObject(), "WalkBlocker");
    if (!doorA || !doorB)
        world().log().error("DemoSlidingDoorScript:: '" + gameObject().path() +
                            "' has no doubleSlidingDoor/DoorA and DoorB");
    if (a) {
        // The scene must show the doors shut, since their pose here becomes the closed one. The
        // leaves part along z by 1.2 each: A at z = 4 opens to 2.8 and B at z = 5 opens to 6.2.
        doorAClosedPosition = a->position();
        doorAOpenPosition = doorAClosedPosition - glm::vec3(0, 0, 1.2f);
    }
    if (b) {
        doorBClosedPosition = b->position();
        doorBOpenPosition = doorBClosedPosition + glm::vec3(0, 0, 1.2f);
    }
}

void DemoSlidingDoorScript::blockWalk(bool blocked) {
    if (GameObject* w = walkBlocker.get())
        if (auto* box = w->getComponent<BoxCollider>()) box->setEnabled(blocked);
}

void DemoSlidingDoorScript::playOwnSound() {
    if (auto* s = gameObject().getComponent<AudioSource>()) s->play();
}

// The player's distance is judged first and can start an opening; the switch then moves the doors
// in that same frame. The lock holds back an opening only, not a closing already under way.
void DemoSlidingDoorScript::update() {
    GameObject* a = doorA.get();
    GameObject* b = doorB.get();
    if (!a || !b) return;
    const float dt = world().time().deltaTime();
    const GameObject* player = thePlayer.get();
    // With no player the distance is infinite, so the door behaves as if nobody were near and an
    // open one will close.
    const float d = player ? glm::distance(transform().position(), player->transform().position()) : INFINITY;
    if (d >= doorAutoCloseZoneRadius) {
        doAutoOpenClose = true;
    } else {
        doAutoOpenClose = false;
        // A closing door turns round at once when the player comes back. OPENING and OPEN are left
        // out, or the sound would restart on each frame the player stands near.
        if ((currentDoorState == eDoorState::CLOSED || currentDoorState == eDoorState::CLOSING) && !doorLocked) {
            playOwnSound();
            currentDoorState = eDoorState::OPENING;
        }
    }
    // The share of the remaining way covered this frame. The clamp keeps a long frame from
    // overshooting: a speed of 3 with a frame of 0.5 seconds gives 1.5, cut to 1, which lands
    // exactly on the target.
    const float f = std::clamp(doorMovementSpeed * dt, 0.0f, 1.0f);
    switch (currentDoorState) {
        case eDoorState::OPENING:
            a->transform().setPosition(glm::mix(a->transform().position(), doorAOpenPosition, f));
            b->transform().setPosition(glm::mix(b->transform().position(), doorBOpenPosition, f));
            // The blocker is lifted before the doors arrive. Over the full 1.2 with f = 0.5, the
            // distance left goes 0.6, 0.3, 0.15: the way is free after the first step and the
            // doors snap open on the third.
            if (glm::distance(a->transform().position(), doorAOpenPosition) < 0.65f) blockWalk(false);
            // Door A is measured for both, as B travels the same length by the same share. The
            // snap is needed because a step that covers part of the remaining way only creeps
            // closer to the target.
            if (glm::distance(a->transform().position(), doorAOpenPosition) < 0.2f) {
                a->transform().setPosition(doorAOpenPosition);
                b->transform().setPosition(doorBOpenPosition);
                currentDoorState = eDoorState::OPEN;
                doorAutoCloseCountdown = doorAutoCloseTime;
            }
            break;
        case eDoorState::OPEN:
            if (doAutoOpenClose) {
                // Counts only while the player is away and is not refilled on return. With 3
                // seconds to wait, an absence of 2 leaves 1 for the next one.
                doorAutoCloseCountdown -= dt;
                if (doorAutoCloseCountdown <= 0) {
                    currentDoorState = eDoorState::CLOSING;
                    // The way is blocked as closing begins, not when it ends, so the player cannot
                    // walk in between the moving leaves.
                    blockWalk(true);
                    playOwnSound();
                }
            }
            break;
        case eDoorState::CLOSING:
            a->transform().setPosition(glm::mix(a->transform().position(), doorAClosedPosition, f));
            b->transform().setPosition(glm::mix(b->transform().position(), doorBClosedPosition, f));
            if (glm::distance(a->transform().position(), doorAClosedPosition) < 0.2f) {
                a->transform().setPosition(doorAClosedPosition);
                b->transform().setPosition(doorBClosedPosition);
                currentDoorState = eDoorState::CLOSED;
            }
            break;
        case eDoorState::CLOSED:
            break;
    }
}

void DemoSlidingDoorScript::reflect(TypeBuilder<DemoSlidingDoorScript>& t) {
    t.op("unlockTheDoor", &DemoSlidingDoorScript::unlockTheDoor);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("thePlayer", &DemoSlidingDoorScript::thePlayer)
        .codeOnly("doorA", &DemoSlidingDoorScript::doorA)
        .codeOnly("doorB", &DemoSlidingDoorScript::doorB)
        .codeOnly("walkBlocker", &DemoSlidingDoorScript::walkBlocker)
        .codeOnly("doorAOpenPosition", &DemoSlidingDoorScript::doorAOpenPosition)
        .codeOnly("doorAClosedPosition", &DemoSlidingDoorScript::doorAClosedPosition)
        .codeOnly("doorBOpenPosition", &DemoSlidingDoorScript::doorBOpenPosition)
        .codeOnly("doorBClosedPosition", &DemoSlidingDoorScript::doorBClosedPosition)
        .codeOnly("doorMovementSpeed", &DemoSlidingDoorScript::doorMovementSpeed)
        .codeOnly("doorAutoCloseTime", &DemoSlidingDoorScript::doorAutoCloseTime)
        .codeOnly("doorAutoCloseCountdown", &DemoSlidingDoorScript::doorAutoCloseCountdown)
        .codeOnly("doorAutoCloseZoneRadius", &DemoSlidingDoorScript::doorAutoCloseZoneRadius)
        .codeOnly("doAutoOpenClose", &DemoSlidingDoorScript::doAutoOpenClose)
        .codeOnly("doorLocked", &DemoSlidingDoorScript::doorLocked)
        .codeOnly("currentDoorState", &DemoSlidingDoorScript::currentDoorState);
}

void DemoDoorCardScannerScript::awake() {
    VeskInteractableActivateScript::awake();
    Transform* parent = transform().parent();
    Transform* status = parent ? parent->find("doubleSlidingDoor/StatusLight") : nullptr;
    statusLight = status ? &status->gameObject() : nullptr;
    GameObject* src = findDescendant(gameObject(), "StatusLightSource");
    lightSource = src ? src->getComponent<Light>() : nullptr;
    if (!statusLight || !lightSource)
        world().log().error(
            "DemoDoorCardScannerScript:: '" + gameObject().path() +
            "' cannot find doubleSlidingDoor/StatusLight beside it or the light StatusLightSource below it");
}

// Waits for start() because awake() must have found the status light first. The display begins as
// locked, without asking the door.
void DemoDoorCardScannerScript::start() { show(lockedMaterial, true, {1, 0, 0, 1}); }

void DemoDoorCardScannerScript::show(const std::shared_ptr<Material>& m, bool lightOn, const glm::vec4& colour) {
    setMaterial(statusLight.get(), m);
    if (Light* l = lightSource.get()) {
        l->setEnabled(lightOn);
        l->color = colour;
    }
}

// The scanner must be a direct child of the object that carries the sliding door; a door further
// up is not found.
DemoSlidingDoorScript* DemoDoorCardScannerScript::slidingDoor() const {
    Transform* parent = transform().parent();
    return parent ? parent->gameObject().getComponent<DemoSlidingDoorScript>() : nullptr;
}

void DemoDoorCardScannerScript::play(const std::shared_ptr<AudioClip>& clip) {
    playClip(*this, "DemoDoorCardScannerScript", clip);
}

void DemoDoorCardScannerScript::activate() {
    GameObject* holder = world().find("VeskInteractionManager");
    auto* inventory = holder ? holder->getComponent<VeskInventoryManagerScript>() : nullptr;
    if (!inventory) {
        world().log().error(
            "DemoDoorCardScannerScript:: no VeskInventoryManagerScript on an object named \"VeskInteractionManager\"");
        return;
    }
    if (inventory->hasInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD) <= 0) {
        // Starts 3 seconds of blinking, which update() carries out; another failed try sets the
        // time back to 3.
        errorLightTime = 3;
        interactionString = "I need a key card";
        play(doorUnlockFailure);
        return;
    }
    DemoSlidingDoorScript* door = slidingDoor();
    if (door && !door->isDoorLocked()) return;
    // Ends a blink still running from a failed try; otherwise update() would paint the locked
    // colour over the green.
    errorLightTime = 0;
    // The door stays locked for this second, so another press in that time gets past the test
    // above and starts the second afresh.
    doorOpenDelay = 1;
    show(unlockedMaterial, true, {0, 1, 0, 1});
    interactionString = "";
    play(doorUnlockSuccess);
}

void DemoDoorCardScannerScript::update() {
    const float dt = world().time().deltaTime();
    if (errorLightTime > 0) {
        errorLightTime -= dt;
        errorLightBlinkInterval -= dt;
        // Each 0.2 seconds both the material and the lamp change over, about 15 times in the 3
        // seconds of an error.
        if (errorLightBlinkInterval <= 0) {
            errorLightBlinkInterval = 0.2f;
            blinkError_ = !blinkError_;
            const bool lightOn = lightSource ? !lightSource->enabled() : true;
            if (blinkError_)
                show(errorMaterial, lightOn, {1, 235.0f / 255.0f, 4.0f / 255.0f, 1});
            else
                show(lockedMaterial, lightOn, {1, 0, 0, 1});
        }
        // The blink may stop on the error material or with the lamp off, so the steady red display
        // is restored at the end.
        if (errorLightTime <= 0) show(lockedMaterial, true, {1, 0, 0, 1});
    }
    if (doorOpenDelay > 0) {
        doorOpenDelay -= dt;
        // Runs once, as the delay is then no longer above 0. Clearing the lock does not move the
        // door: its own update() opens it when the player is within its radius.
        if (doorOpenDelay <= 0)
            if (DemoSlidingDoorScript* door = slidingDoor()) door->doorLocked = false;
    }
}

void DemoDoorCardScannerScript::reflect(TypeBuilder<DemoDoorCardScannerScript>& t) {
    reflectBase(t);
    t.field("lockedMaterial", &DemoDoorCardScannerScript::lockedMaterial)
        .field("errorMaterial", &DemoDoorCardScannerScript::errorMaterial)
        .field("unlockedMaterial", &DemoDoorCardScannerScript::unlockedMaterial)
        .field("doorUnlockFailure", &DemoDoorCardScannerScript::doorUnlockFailure)
        .field("doorUnlockSuccess", &DemoDoorCardScannerScript::doorUnlockSuccess);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("statusLight", &DemoDoorCardScannerScript::statusLight)
        .codeOnly("lightSource", &DemoDoorCardScannerScript::lightSource)
        .codeOnly("errorLightTime", &DemoDoorCardScannerScript::errorLightTime)
        .codeOnly("errorLightBlinkInterval", &DemoDoorCardScannerScript::errorLightBlinkInterval)
        .codeOnly("doorOpenDelay", &DemoDoorCardScannerScript::doorOpenDelay);
}

void DemoIdolPickupScript::awake() {
    VeskInteractablePickupScript::awake();
    trapTriggerPlate = world().find("TrapTriggerPlate");
    trapSign = world().find("TrapSign");
    trapLight = world().find("TrapLight");
    trapLightbulb = world().find("TrapLightBulb");
    trapBars = world().find("TrapBars");
    // Without the full set the positions below are not worked out; update() makes the same test
    // and leaves the trap alone, while the idol can still be picked up.
    if (!trapFound()) {
        world().log().error(
            "DemoIdolPickupScript:: trap objects are missing (TrapTriggerPlate, TrapSign, TrapLight, TrapLightBulb, "
            "TrapBars) for '" +
            gameObject().path() + "'");
        return;
    }
    signPosition = trapSign->transform().position() + glm::vec3(0, 0, 0.8f);
    platePosition = trapTriggerPlate->transform().position() - glm::vec3(0, 0.1f, 0);
    // The scene holds the bars in their raised place, which must be stored before they are
    // lowered. Bars placed at y = 2 wait at y = -1 until the trap starts.
    barsLockedPosition = trapBars->transform().position();
    releasedBarsPosition = barsLockedPosition - glm::vec3(0, 3, 0);
    trapBars->transform().setPosition(releasedBarsPosition);
}

void DemoIdolPickupScript::playOnPlate(const std::shared_ptr<AudioClip>& clip) {
    if (GameObject* plate = trapTriggerPlate.get())
        if (auto* s = plate->getComponent<AudioSource>()) {
            // The plate's source serves all three trap sounds, so each new clip takes the place of
            // the one before.
            s->clip = clip;
            s->play();
        }
}

// The base does the pickup first, so isCurrentlyPickedUp() already tells the new state.
// idolRemoved then lets the trap start only once, however often the idol is put back and taken
// again.
void DemoIdolPickupScript::doPickupPutdown(bool putback) {
    VeskInteractablePickupScript::doPickupPutdown(putback);
    if (isCurrentlyPickedUp() && !idolRemoved) {
        idolRemoved = true;
        startTrap = true;
        AudioSource* plate = trapTriggerPlate ? trapTriggerPlate->getComponent<AudioSource>() : nullptr;
        if (plate && !plate->isPlaying()) playOnPlate(stoneScrape);
    }
    if (putback) interactionString = "It's the artifact I returned. Nearly died for this thing.";
}

// Once started, the trap goes through its phases in order: the plate sinks, the sign moves out, a
// countdown runs, the bars go down. Each phase waits for the one before by way of a flag or a
// distance.
void DemoIdolPickupScript::update() {
    VeskInteractablePickupScript::update();
    if (!startTrap || !trapFound()) return;
    Transform& plate = trapTriggerPlate->transform();
    // Covers 1.5 percent of the remaining way each frame, so the drop of 0.1 comes within 0.01 of
    // its end after about 153 frames.
    plate.setPosition(glm::mix(plate.position(), platePosition, 0.015f));
    Transform& bars = trapBars->transform();
    if (releaseBars) {
        bars.setPosition(glm::mix(bars.position(), releasedBarsPosition, 0.25f));
    } else {
        // The bars jump to their raised place on the first frame of the trap, while the plate is
        // still sinking, and are held there until releaseBars is set.
        bars.setPosition(barsLockedPosition);
        if (auto* box = trapBars->getComponent<BoxCollider>()) box->setEnabled(true);
    }
    if (!plateDoneMoving && glm::distance(plate.position(), platePosition) < 0.01f) {
        plateDoneMoving = true;
        if (auto* light = trapLight->getComponent<Light>()) light->color = {1, 0, 0, 1};
        setMaterial(trapLightbulb.get(), lightOff);
    }
    if (!plateDoneMoving) return;
    // The code from here on runs every frame, so the flag keeps the sound from restarting each
    // time.
    if (!trapStartSoundPlayed) {
        trapStartSoundPlayed = true;
        playOnPlate(trapStartSound);
    }
    Transform& sign = trapSign->transform();
    sign.setPosition(glm::mix(sign.position(), signPosition, 0.25f));
    // The countdown waits for the sign, which covers a quarter of the remaining way per frame:
    // from 0.8 it comes within 0.01 after 16 frames.
    if (glm::distance(sign.position(), signPosition) < 0.01f) {
        barsDisableCounter -= world().time().deltaTime();
        if (barsDisableCounter <= 0) {
            // The counter stays at or below 0 afterwards and this branch repeats every frame, so
            // the release sound needs its own flag. The bars were already placed above and begin
            // to sink in the next frame.
            if (!trapReleaseSoundPlayed) {
                trapReleaseSoundPlayed = true;
                playOnPlate(trapReleaseSound);
            }
            releaseBars = true;
            if (auto* light = trapLight->getComponent<Light>()) light->setEnabled(false);
        }
    }
}

void DemoIdolPickupScript::reflect(TypeBuilder<DemoIdolPickupScript>& t) {
    reflectPickup(t);
    t.field("lightOn", &DemoIdolPickupScript::lightOn)
        .field("lightOff", &DemoIdolPickupScript::lightOff)
        .field("stoneScrape", &DemoIdolPickupScript::stoneScrape)
        .field("trapStartSound", &DemoIdolPickupScript::trapStartSound)
        .field("trapReleaseSound", &DemoIdolPickupScript::trapReleaseSound);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("trapTriggerPlate", &DemoIdolPickupScript::trapTriggerPlate)
        .codeOnly("trapSign", &DemoIdolPickupScript::trapSign)
        .codeOnly("trapLight", &DemoIdolPickupScript::trapLight)
        .codeOnly("trapLightbulb", &DemoIdolPickupScript::trapLightbulb)
        .codeOnly("trapBars", &DemoIdolPickupScript::trapBars)
        .codeOnly("idolRemoved", &DemoIdolPickupScript::idolRemoved)
        .codeOnly("startTrap", &DemoIdolPickupScript::startTrap)
        .codeOnly("signPosition", &DemoIdolPickupScript::signPosition)
        .codeOnly("platePosition", &DemoIdolPickupScript::platePosition)
        .codeOnly("plateDoneMoving", &DemoIdolPickupScript::plateDoneMoving)
        .codeOnly("barsDisableCounter", &DemoIdolPickupScript::barsDisableCounter)
        .codeOnly("trapStartSoundPlayed", &DemoIdolPickupScript::trapStartSoundPlayed)
        .codeOnly("trapReleaseSoundPlayed", &DemoIdolPickupScript::trapReleaseSoundPlayed)
        .codeOnly("releaseBars", &DemoIdolPickupScript::releaseBars)
        .codeOnly("releasedBarsPosition", &DemoIdolPickupScript::releasedBarsPosition)
        .codeOnly("barsLockedPosition", &DemoIdolPickupScript::barsLockedPosition)
        .codeOnly("impactSoundCountdown", &DemoIdolPickupScript::impactSoundCountdown)
        .codeOnly("playImpactSounds", &DemoIdolPickupScript::playImpactSounds)
        .codeOnly("beingPutBack", &DemoIdolPickupScript::beingPutBack)
        .codeOnly("pickedUp", &DemoIdolPickupScript::pickedUp);
}

void DemoLevelBoxTriggerIndicator::start() {
    myRotation = {0, 0.8f, 0};
    indicatorMesh = findDescendant(gameObject(), "IndicatorMesh");
    if (!indicatorMesh) world().log().error("DemoLevelBoxTriggerIndicator:: Indicator Mesh is missing.");
}

void DemoLevelBoxTriggerIndicator::update() {
    if (GameObject* mesh = indicatorMesh.get()) mesh->transform().rotate(myRotation);
    if (!destroyMe) return;
    auto* s = gameObject().getComponent<AudioSource>();
    // The alarm plays on this object's own source, so destroying the object at once would cut it
    // off. Without a source it goes at the next update.
    if (!s || !s->isPlaying()) world().destroy(gameObject());
}

// Tests while the box stays inside, not only on entry, so a box carried in and then let go still
// counts. destroyMe keeps the alarm from starting again on later calls.
void DemoLevelBoxTriggerIndicator::onTriggerStay(Collider& other) {
    GameObject& box = other.gameObject();
    if (box.name() != "demoCardboardBoxSpecial" || destroyMe) return;
    auto* pickup = box.getComponent<VeskInteractablePickupScript>();
    // A box without a pickup component cannot be in the player's hands and counts as put down.
    if (pickup && pickup->isCurrentlyPickedUp()) return;
    playClip(*this, "DemoLevelBoxTriggerIndicator", alarmSound);
    destroyMe = true;
}

void DemoLevelBoxTriggerIndicator::reflect(TypeBuilder<DemoLevelBoxTriggerIndicator>& t) {
    t.field("alarmSound", &DemoLevelBoxTriggerIndicator::alarmSound);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("myRotation", &DemoLevelBoxTriggerIndicator::myRotation)
        .codeOnly("destroyMe", &DemoLevelBoxTriggerIndicator::destroyMe)
        .codeOnly("indicatorMesh", &DemoLevelBoxTriggerIndicator::indicatorMesh);
}

// Asks the application to quit when Escape goes down. The world must provide both services, as
// neither is tested for null.
void DemoDebugHelperScript::update() {
    if (world().service<Input>()->getKeyDown(key::Escape)) world().service<Device>()->quit();
}

}  // namespace hb
