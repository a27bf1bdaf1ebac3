#include "interaction/interaction_manager.h"

#include <algorithm>

#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/sounds_manager.h"
#include "interaction/journal.h"
#include "interaction/put_back.h"
#include "interaction/ragdoll_control.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"

namespace hb {

Handle<RagdollControl> RagdollControl::registered;

namespace {

using Kind = VeskInteractableBaseScript::eInteractionType;
using Rotation = VeskInteractablePickupScript::eRotationType;
using Item = VeskInventoryManagerScript::eInventoryItems;

constexpr int kInteractKey = 101;  // E
constexpr int kExamineKey = 304;   // left shift
// How far a carried object keeps from a wall in front of it, metres.
constexpr float kWallMargin = 0.2f;

const std::string kEmpty;

SoundsManager* soundManager() { return SoundsManager::instance.get(); }

GameLogic* logic() { return GameLogic::Instance.get(); }

void setHeldPhysics(GameObject& o, bool held) {
    if (auto* c = o.getComponent<Collider>()) c->setIsTrigger(held);
    if (auto* body = o.getComponent<Rigidbody>()) body->setIsKinematic(held);
}

}  // namespace

void VeskInteractionManagerScript::awake() {
    InventoryIntractionManager = gameObject().getComponent<VeskInventoryManagerScript>();
}

void VeskInteractionManagerScript::start() {
    engine().render().settings().fogEndDistance = 15;
    findHud();
    World& w = world();
    interactionObjectPickupLocation = w.find("ObjectPickupLocation");
    interactionObjectExamineLocation = w.find("ObjectExamineLocation");
    interactionObjectTossLocation = w.find("ObjectTossLocation");
    interactionBabyPickupLocation = w.find("BabyPickUpLocation");
    FrokPickUpLocation = w.find("FrokPickUpLocation");
    thePlayer = w.findWithTag("Player");
    audioDiaryPlayer = w.find("VeskAudioDiaryPlayer");
    journalSFXPlayer = w.find("VeskJournalSFX");
    for (const Handle<GameObject>* anchor :
         {&interactionObjectPickupLocation, &interactionObjectExamineLocation, &interactionObjectTossLocation,
          &interactionBabyPickupLocation, &FrokPickUpLocation})
        if (GameObject* a = anchor->get())
            if (auto* marker = a->getComponentInChildren<MeshRenderer>()) marker->setEnabled(false);
    if (!thePlayer || !interactionObjectPickupLocation || !interactionObjectExamineLocation ||
        !interactionObjectTossLocation)
        engine().log().error(
            "VeskInteractionManagerScript:: Player or its components are missing. Was the player template changed, or "
            "is the player not tagged 'Player'?");
    if (!audioDiaryPlayer || !journalSFXPlayer)
        engine().log().error(
            "VeskInteractionManagerScript:: VeskAudioDiaryPlayer and/or VeskJournalSFX are missing from Player "
            "Controller. Was the player template broken, or were these two objects not added to it?");
    pickupLayer_ = interactionLayer(w, "VeskPickupObjects");
    examineLayer_ = interactionLayer(w, "VeskObjectExamination");
    const int putBackLayer = interactionLayer(w, "VeskPutBackObjects");
    obstacleMask_ = ~(layers::IgnoreRaycast | (1 << pickupLayer_) | (1 << examineLayer_) | (1 << putBackLayer));
    if (thePlayer) obstacleMask_ &= ~(1 << thePlayer->layer());
    withinReach_.setMasks(interactionLayerMask, obstacleMask_);
    initialiseHud();
}

void VeskInteractionManagerScript::update() {
    Camera* camera = Camera::main(world());
    lookStep(camera);
    if (currentHeldObject) heldStep(camera);
    interactPress(camera);
    examinePressRelease(camera);
    viewStep(camera);
    if (GameObject* player = thePlayer.get(); player && camera) {
        if (auto* walker = player->getComponent<CharacterController>())
            for (const ControllerColliderHit& hit : walker->hits())
                if (Collider* floor = hit.collider.get(); floor && hit.normal.y > 0.7f) withinReach_.stoodOn(*floor);
        const glm::vec3 feet = player->transform().position();
        const WithinReach::Player where{feet, camera->transform().forward(), camera->transform().position().y - feet.y};
        if (GameObject* back = withinReach_.step(engine().physics(), where, world().time().deltaTime()))
            engine().log().info("VeskInteractionManagerScript: '" + back->name() +
                                "' came to rest out of the player's reach and is put down within it");
    }
}

// ---------------------------------------------------------------- look

void VeskInteractionManagerScript::removeTargetHighlight() {
    if (GameObject* c = currentInteractableObject.get())
        if (auto* base = c->getComponent<VeskInteractableBaseScript>()) base->removeHighlightMaterial();
    currentInteractableObject = nullptr;
}

void VeskInteractionManagerScript::releaseTail() {
    deactivateReticle();
    if (showMouseControlHints) setMouseHints(kEmpty, currentJournal ? kEmpty : mouseHintZoomText);
    if (!cameraZoomedIn) restorePreviousMouseSensitivity(true);
}

void VeskInteractionManagerScript::lookStep(Camera* camera) {
    RaycastHit hit;
    bool any = false;
    if (camera) {
        const Ray ray = camera->viewportPointToRay({0.5f, 0.5f, 0});
        any = engine().physics().raycast(ray.origin, ray.direction, hit, interactionRange, interactionLayerMask);
    }
    if (!any) {
        removeTargetHighlight();
        currentPutbackObject = nullptr;
        releaseTail();
        return;
    }
    GameObject& h = *hit.gameObject;
    auto* base = h.getComponent<VeskInteractableBaseScript>();
    if (!base || !(hit.distance < base->interactionDistance) || !base->enabled()) {
        removeTargetHighlight();
        releaseTail();
        return;
    }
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
        default:
            setMouseHints(kEmpty, mouseHintZoomText);
            break;
    }
}

// ---------------------------------------------------------------- held

GameObject* VeskInteractionManagerScript::anchorFor(const GameObject& held) const {
    if (held.compareTag("baby")) return interactionBabyPickupLocation.get();
    if (held.compareTag("nappy")) return FrokPickUpLocation.get();
    return interactionObjectPickupLocation.get();
}

glm::vec3 VeskInteractionManagerScript::clearOfWalls(const glm::vec3& target, Camera* camera) const {
    if (!camera) return target;
    const glm::vec3 from = camera->transform().position();
    const glm::vec3 along = target - from;
    const float length = glm::length(along);
    if (length < 1e-4f) return target;
    const glm::vec3 dir = along / length;
    RaycastHit hit;
    if (!engine().physics().raycast(from, dir, hit, length + kWallMargin, obstacleMask_)) return target;
    return from + dir * std::max(0.0f, std::min(length, hit.distance - kWallMargin));
}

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
            t.setPosition(examinedAt(o, a) + glm::vec3(0, 1, 0) * up + a.forward() * forward);
            Input& in = engine().input();
            float x = in.getAxis("Mouse X");
            if (x == 0) x = in.getAxis("Gamepad Look X");
            float y = in.getAxis("Mouse Y");
            if (y == 0) y = -in.getAxis("Gamepad Look Y");
            const float yaw = std::abs(x) > examinationDeadzone ? -x * examineRotationSpeed : 0;
            const float pitch = std::abs(y) > examinationDeadzone ? y * examineRotationSpeed : 0;
            const Rotation lock = pickup ? pickup->rotationLockType : Rotation::NONE;
            glm::quat q = t.rotation();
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
        if (o.compareTag("baby") || o.compareTag("nappy")) t.setRotation(a.rotation());
        t.setPosition(clearOfWalls(a.position(), camera));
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
        any = engine().physics().raycast(ray.origin, ray.direction, hit, interactionRange, putbackLayerMask);
    }
    if (!any) {
        currentPutbackObject = nullptr;
        if (!currentInteractableObject) {
            deactivateReticle();
            if (showMouseControlHints) setMouseHints(mouseHintDropText, mouseHintExamineText);
        }
        if (!cameraZoomedIn) restorePreviousMouseSensitivity(true);
        return;
    }
    GameObject& p = *hit.gameObject;
    auto* spot = p.getComponent<VeskPutBackScript>();
    if (o.compareTag("baby") && spot && !spot->indicationShowed && spot->indication) {
        spot->indicationShowed = true;
        spot->indication->setActive(false);
    }
    if (!spot || spot->pickupObjectID != instanceID(o) || !(hit.distance < float(spot->IntractionDistance))) {
        currentPutbackObject = nullptr;
        deactivateReticle();
        if (showMouseControlHints) setMouseHints(mouseHintDropText, mouseHintExamineText);
        return;
    }
    currentPutbackObject = spot->SetPutBackLocation && spot->putBackLocation ? spot->putBackLocation.get() : &p;
    activateReticle(pickup ? pickup->putBackString : kEmpty);
    if (showMouseControlHints) setMouseHints(mouseHintPutBackText, mouseHintExamineText);
}

// ---------------------------------------------------------------- interact

void VeskInteractionManagerScript::interactPress(Camera* camera) {
    Input& in = engine().input();
    // The mouse alone: on a touch screen a finger in the look area looks, GRAB interacts.
    const bool pressed =
        in.getKeyDown(kInteractKey) || in.getPhysicalMouseButtonDown(0) || in.getButtonDown("Gamepad Interact");
    if (!pressed || examiningObject) return;
    GameObject* held = currentHeldObject.get();
    if (!held) {
        GameObject* c = currentInteractableObject.get();
        if (!c) return;
        auto* base = c->getComponent<VeskInteractableBaseScript>();
        if (!base) return;
        lastObjectHeldRotation = glm::quat(1, 0, 0, 0);
        switch (base->interactionType) {
            case Kind::PICKUP:
                pickUp(*c, *base);
                break;
            case Kind::STATIC:
                base->interact();
                if (c->compareTag("chillBoy"))
                    if (GameLogic* l = logic(); l && l->awaitsReport(levelObjectives::ChillScene))
                        l->doneWithChillScene();
                break;
            case Kind::JOURNAL:
                if (auto* journal = dynamic_cast<VeskInteractableJournalScript*>(base)) journal->activateJournal();
                cameraZoomedIn = false;
                currentJournal = c;
                restorePreviousMouseSensitivity(false);
                openJournal();
                break;
            case Kind::ACTIVATE:
                if (auto* activatable = dynamic_cast<VeskInteractableActivateScript*>(base)) activatable->activate();
                break;
            case Kind::INVENTORY:
                collect(*base);
                if (GameLogic* l = logic(); l && l->awaitsReport(levelObjectives::FindKey)) l->doneWithFindKey();
                break;
            default:
                engine().log().warning("VeskInteractionManagerScript:: Unhandled eInteractionType '" +
                                       enumName(base->interactionType) + "'. No case exists to manage this.");
                break;
        }
        return;
    }
    if (GameObject* q = currentPutbackObject.get()) {
        putBack(*held, *q);
        return;
    }
    if (GameObject* c = currentInteractableObject.get()) {
        auto* base = c->getComponent<VeskInteractableBaseScript>();
        if (base && base->canInteractWithWhileHoldingObject) {
            useOn(*held, *c, *base);
            return;
        }
    }
    toss(*held, camera);
}

void VeskInteractionManagerScript::pickUp(GameObject& c, VeskInteractableBaseScript& base) {
    GameLogic* l = logic();
    // Picking a task object up again (after a throw) reports nothing: its task is done.
    if (c.compareTag("baby")) {
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOn();
        if (l && l->awaitsReport(levelObjectives::HaveDoll)) l->doneWithHoldDoll();
    } else if (c.compareTag("nappy")) {
        if (l && l->awaitsReport(levelObjectives::GetCloth)) l->doneWithGetFrok();
    } else if (c.compareTag("MagicalStick")) {
        if (l && l->awaitsReport(levelObjectives::TakeHammer)) l->doneWithGetHammer();
    }
    base.markHandled();
    withinReach_.forget(c);
    pickedUpFrom_ = c.transform().position();
    if (auto* pickup = dynamic_cast<VeskInteractablePickupScript*>(&base)) pickup->doPickupPutdown(false);
    base.removeHighlightMaterial();
    setHeldPhysics(c, true);
    if (GameObject* anchor = interactionObjectPickupLocation.get())
        c.transform().setPosition(anchor->transform().position());
    currentHeldObject = &c;
    currentHeldObjectForCheck = &c;
    currentInteractableObject = nullptr;
    if (RectTransform* label = interactionLabel.get()) label->transform().setLocalScale(interactionLabelSmallestScale);
    setLayerRecursively(c, examineLayer_);
    cameraZoomedIn = false;
    restorePreviousMouseSensitivity(false);
}

void VeskInteractionManagerScript::putBack(GameObject& o, GameObject& q) {
    if (o.compareTag("baby") && (q.compareTag("BedPutBack") || q.compareTag("WashroomPutBack"))) {
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOff();
        if (VeskPutBackScript* first = VeskPutBackScript::Instance.get()) first->isBabyPutBackOnLocation = true;
        if (GameLogic* l = logic()) {
            if (q.compareTag("BedPutBack")) {
                if (l->awaitsReport(levelObjectives::DollPlacedOnBed)) l->doneWithdollPlacedOnBed();
            } else if (l->awaitsReport(levelObjectives::DollPlacedInWashroom)) {
                l->doneWithdollPlacedInWashRoom();
            }
        }
    }
    if (auto* pickup = o.getComponent<VeskInteractablePickupScript>()) pickup->doPickupPutdown(true);
    o.transform().setPosition(q.transform().position());
    o.transform().setRotation(q.transform().rotation());
    o.transform().setParent(nullptr);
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
    auto* item = dynamic_cast<VeskInteractableInventoryItemScript*>(&base);
    if (!item) return;
    if (VeskInventoryManagerScript* inventory = gameObject().getComponent<VeskInventoryManagerScript>())
        inventory->giveInventoryItem(item->inventoryItemType, item->inventoryQuantity);
    item->consumeInventoryItem();
}

void VeskInteractionManagerScript::useOn(GameObject& o, GameObject& c, VeskInteractableBaseScript& base) {
    switch (base.interactionType) {
        case Kind::STATIC:
            base.interact();
            break;
        case Kind::ACTIVATE:
            if (auto* activatable = dynamic_cast<VeskInteractableActivateScript*>(&base)) activatable->activate();
            break;
        case Kind::PICKUP: {
            if (!c.compareTag("baby")) break;
            GameLogic* l = logic();
            // The frock and the hammer are given only for the task that awaits them: used
            // up otherwise, a later task would lack them.
            if (o.compareTag("feeder")) {
            } else if (o.compareTag("nappy") && l && l->awaitsReport(levelObjectives::ClothChanged)) {
                l->doneWithClothChanged();
            } else if (o.compareTag("MagicalStick") && l && l->awaitsReport(levelObjectives::HammerGiven)) {
                l->doneWithHamerGivenToBaby();
            } else {
                break;
            }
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
            if (GameLogic* l = logic(); l && l->awaitsReport(levelObjectives::FindKey)) l->doneWithFindKey();
            break;
        default:
            engine().log().warning(
                "VeskInteractionManagerScript:: Unhandled eInteractionType '" + enumName(base.interactionType) +
                "' for object that allows interaction when object being held. No case exists to manage "
                "this.");
            break;
    }
}

void VeskInteractionManagerScript::toss(GameObject& o, Camera* camera) {
    auto* pickup = o.getComponent<VeskInteractablePickupScript>();
    if (pickup) pickup->doPickupPutdown(false);
    o.transform().setParent(nullptr);
    setHeldPhysics(o, false);
    const glm::vec3 forward = camera ? camera->transform().forward() : o.transform().forward();
    if (GameObject* anchor = interactionObjectTossLocation.get()) {
        const float up = pickup ? pickup->tossOffsetUp : 0.1f, ahead = pickup ? pickup->tossOffsetForward : 0.1f;
        o.transform().setPosition(
            clearOfWalls(anchor->transform().position() + glm::vec3(0, 1, 0) * up + forward * ahead, camera));
    }
    if (auto* body = o.getComponent<Rigidbody>())
        body->addImpulse(forward * tossImpulseFactor * (pickup ? pickup->tossStrength : 1));
    setLayerRecursively(o, pickupLayer_);
    if (o.compareTag("baby")) {
        if (RagdollControl* ragdoll = RagdollControl::registered.get()) ragdoll->ragDollModeOff();
        playbabyCryingSound(0.3f);
    }
    if (SoundsManager* s = soundManager()) s->Play_Sound(SoundsLocation::anyThingThroughSound);
    currentHeldObject = nullptr;
    withinReach_.watch(o, pickedUpFrom_);
}

// ---------------------------------------------------------------- examine

void VeskInteractionManagerScript::examinePressRelease(Camera* camera) {
    GameObject* o = currentHeldObject.get();
    if (!o) return;
    Input& in = engine().input();
    auto* pickup = o->getComponent<VeskInteractablePickupScript>();
    if (in.getKeyDown(kExamineKey) || in.getMouseButtonDown(1) || in.getButtonDown("Gamepad Examine")) {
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
    if (in.getKeyUp(kExamineKey) || in.getMouseButtonUp(1) || in.getButtonUp("Gamepad Examine")) {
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

// ---------------------------------------------------------------- crying

void VeskInteractionManagerScript::playbabyCryingSound(float time) { startRoutine(cryAfter(time)); }

Routine VeskInteractionManagerScript::cryAfter(float time) {
    co_await seconds(time);
    if (SoundsManager* s = soundManager()) s->Play_Sound(SoundsLocation::BabyCryingSound);
}

void VeskInteractionManagerScript::reflect(TypeBuilder<VeskInteractionManagerScript>& t) {
    using S = VeskInteractionManagerScript;
    t.field("reticleEnabled", &S::reticleEnabled)
        .field("interactionTextEnabled", &S::interactionTextEnabled)
        .field("inactiveReticle", &S::inactiveReticle)
        .field("activeReticle", &S::activeReticle)
        .field("zoomedFOV", &S::zoomedFOV)
        .field("zoomedMouseSensitivity", &S::zoomedMouseSensitivity)
        .field("slowMouseOnInteractableObjectHighlight", &S::slowMouseOnInteractableObjectHighlight)
        .field("highlightedMouseSensitivity", &S::highlightedMouseSensitivity)
        .field("journalOpen", &S::journalOpen)
        .field("journalClose", &S::journalClose)
        .field("journalPageTurn", &S::journalPageTurn)
        .field("showMouseControlHints", &S::showMouseControlHints)
        .field("mouseHintPickUpText", &S::mouseHintPickUpText)
        .field("mouseHintPutBackText", &S::mouseHintPutBackText)
        .field("mouseHintExamineText", &S::mouseHintExamineText)
        .field("mouseHintDropText", &S::mouseHintDropText)
        .field("mouseHintZoomText", &S::mouseHintZoomText)
        .field("mouseHintActivateText", &S::mouseHintActivateText)
        .field("mouseHintJournalText", &S::mouseHintJournalText)
        .field("fadeAmountPerTenthSecond", &S::fadeAmountPerTenthSecond)
        .field("examinationDeadzone", &S::examinationDeadzone)
        .field("examineRotationSpeed", &S::examineRotationSpeed)
        .field("putbackLayerMask", &S::putbackLayerMask)
        .field("interactionLayerMask", &S::interactionLayerMask)
        .field("onlyOnce", &S::onlyOnce)
        .op("nextJournalPage", &S::nextJournalPage)
        .op("previousJournalPage", &S::previousJournalPage)
        .op("closeJournal", &S::closeJournal);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("interactionLabel", &VeskInteractionManagerScript::interactionLabel)
        .codeOnly("interactionLabelTargetScale", &VeskInteractionManagerScript::interactionLabelTargetScale)
        .codeOnly("interactionLabelLargestScale", &VeskInteractionManagerScript::interactionLabelLargestScale)
        .codeOnly("interactionLabelSmallestScale", &VeskInteractionManagerScript::interactionLabelSmallestScale)
        .codeOnly("reticle", &VeskInteractionManagerScript::reticle)
        .codeOnly("journalCloseButton", &VeskInteractionManagerScript::journalCloseButton)
        .codeOnly("journalPreviousButton", &VeskInteractionManagerScript::journalPreviousButton)
        .codeOnly("journalNextButton", &VeskInteractionManagerScript::journalNextButton)
        .codeOnly("journalBackground", &VeskInteractionManagerScript::journalBackground)
        .codeOnly("journalPage", &VeskInteractionManagerScript::journalPage)
        .codeOnly("currentJournalPages", &VeskInteractionManagerScript::currentJournalPages)
        .codeOnly("currentJournalPageIndex", &VeskInteractionManagerScript::currentJournalPageIndex)
        .codeOnly("audioDiaryLabel", &VeskInteractionManagerScript::audioDiaryLabel)
        .codeOnly("audioDiaryLabelTargetScale", &VeskInteractionManagerScript::audioDiaryLabelTargetScale)
        .codeOnly("audioDiaryLabelLargestScale", &VeskInteractionManagerScript::audioDiaryLabelLargestScale)
        .codeOnly("audioDiaryLabelSmallestScale", &VeskInteractionManagerScript::audioDiaryLabelSmallestScale)
        .codeOnly("playingAudioDiary", &VeskInteractionManagerScript::playingAudioDiary)
        .codeOnly("currentAudioDiary", &VeskInteractionManagerScript::currentAudioDiary)
        .codeOnly("fadingDiaryText", &VeskInteractionManagerScript::fadingDiaryText)
        .codeOnly("defaultDiaryColor", &VeskInteractionManagerScript::defaultDiaryColor)
        .codeOnly("diaryFadeColor", &VeskInteractionManagerScript::diaryFadeColor)
        .codeOnly("audioDiaryPlayer", &VeskInteractionManagerScript::audioDiaryPlayer)
        .codeOnly("journalSFXPlayer", &VeskInteractionManagerScript::journalSFXPlayer)
        .codeOnly("unZoomedFOV", &VeskInteractionManagerScript::unZoomedFOV)
        .codeOnly("cameraZoomedIn", &VeskInteractionManagerScript::cameraZoomedIn)
        .codeOnly("startingMouseSensitivity", &VeskInteractionManagerScript::startingMouseSensitivity)
        .codeOnly("targetMouseSensitivity", &VeskInteractionManagerScript::targetMouseSensitivity)
        .codeOnly("smoothMouseChange", &VeskInteractionManagerScript::smoothMouseChange)
        .codeOnly("thePlayer", &VeskInteractionManagerScript::thePlayer)
        .codeOnly("mouseLookEnabled", &VeskInteractionManagerScript::mouseLookEnabled)
        .codeOnly("currentJournal", &VeskInteractionManagerScript::currentJournal)
        .codeOnly("mouseLMBHelperIcon", &VeskInteractionManagerScript::mouseLMBHelperIcon)
        .codeOnly("mouseLMBHelperText", &VeskInteractionManagerScript::mouseLMBHelperText)
        .codeOnly("mouseRMBHelperIcon", &VeskInteractionManagerScript::mouseRMBHelperIcon)
        .codeOnly("mouseRMBHelperText", &VeskInteractionManagerScript::mouseRMBHelperText)
        .codeOnly("fadingDiaryAudio", &VeskInteractionManagerScript::fadingDiaryAudio)
        .codeOnly("fadeCounter", &VeskInteractionManagerScript::fadeCounter)
        .codeOnly("InventoryIntractionManager", &VeskInteractionManagerScript::InventoryIntractionManager)
        .codeOnly("currentInteractableObject", &VeskInteractionManagerScript::currentInteractableObject)
        .codeOnly("currentHeldObject", &VeskInteractionManagerScript::currentHeldObject)
        .codeOnly("currentHeldObjectForCheck", &VeskInteractionManagerScript::currentHeldObjectForCheck)
        .codeOnly("currentPutbackObject", &VeskInteractionManagerScript::currentPutbackObject)
        .codeOnly("checkTagObject", &VeskInteractionManagerScript::checkTagObject)
        .codeOnly("interactionObjectPickupLocation", &VeskInteractionManagerScript::interactionObjectPickupLocation)
        .codeOnly("interactionBabyPickupLocation", &VeskInteractionManagerScript::interactionBabyPickupLocation)
        .codeOnly("FrokPickUpLocation", &VeskInteractionManagerScript::FrokPickUpLocation)
        .codeOnly("interactionObjectExamineLocation", &VeskInteractionManagerScript::interactionObjectExamineLocation)
        .codeOnly("interactionObjectTossLocation", &VeskInteractionManagerScript::interactionObjectTossLocation)
        .codeOnly("examiningObject", &VeskInteractionManagerScript::examiningObject)
        .codeOnly("lastObjectHeldRotation", &VeskInteractionManagerScript::lastObjectHeldRotation);
}

}  // namespace hb
