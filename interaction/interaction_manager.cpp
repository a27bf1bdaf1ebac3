// The interaction manager's life: start-up, the order of the per-frame steps (each in a
// file of its own: interaction_look, _carry, _interact, _examine and the HUD's view step),
// the baby's crying routine and the fields scene data may set.
#include "interaction/interaction_manager.h"

#include "gameplay/sounds_manager.h"
#include "interaction/ragdoll_control.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/render/renderers.h"
#include "platform/ui/elements.h"

namespace hb {

Handle<RagdollControl> RagdollControl::registered;

void VeskInteractionManagerScript::awake() {
    // The inventory has to sit on the same object as this component. Otherwise the handle stays
    // empty, which lookStep treats as holding no keycard.
    InventoryIntractionManager = gameObject().getComponent<VeskInventoryManagerScript>();
}

// Resolves the scene objects the steps work on, then builds the layer masks, then sets up the HUD.
// The order matters in two places: the HUD elements are looked up before initialiseHud, and the
// player is found before its layer is taken out of obstacleMask_. An object that is not found
// leaves an empty handle and start-up carries on.
void VeskInteractionManagerScript::start() {
    world().service<Render>()->settings().fogEndDistance = 15;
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
    // Each anchor's marker mesh is hidden by switching off its renderer, not the object, so the
    // anchor's transform can still place things. One MeshRenderer per anchor is touched, and
    // missing anchors are skipped.
    for (const Handle<GameObject>* anchor :
         {&interactionObjectPickupLocation, &interactionObjectExamineLocation, &interactionObjectTossLocation,
          &interactionBabyPickupLocation, &FrokPickUpLocation})
        if (GameObject* a = anchor->get())
            if (auto* marker = a->getComponentInChildren<MeshRenderer>()) marker->setEnabled(false);
    if (!thePlayer || !interactionObjectPickupLocation || !interactionObjectExamineLocation ||
        !interactionObjectTossLocation)
        world().log().error(
            "VeskInteractionManagerScript:: Player or its components are missing. Was the player template changed, or "
            "is the player not tagged 'Player'?");
    if (!audioDiaryPlayer || !journalSFXPlayer)
        world().log().error(
            "VeskInteractionManagerScript:: VeskAudioDiaryPlayer and/or VeskJournalSFX are missing from Player "
            "Controller. Was the player template broken, or were these two objects not added to it?");
    pickupLayer_ = interactionLayer(w, "VeskPickupObjects");
    examineLayer_ = interactionLayer(w, "VeskObjectExamination");
    const int putBackLayer = interactionLayer(w, "VeskPutBackObjects");
    // Everything counts as an obstacle except the layers listed. If the three layers had the
    // numbers 8, 9 and 10, the shifts would give 256, 512 and 1024, and the complement would clear
    // just those bits and the IgnoreRaycast ones. IgnoreRaycast goes in unshifted because it is
    // used as a mask already.
    obstacleMask_ = ~(layers::IgnoreRaycast | (1 << pickupLayer_) | (1 << examineLayer_) | (1 << putBackLayer));
    // Without this the player's own body would count as something solid in the way. With no player
    // the mask stays as built above.
    if (thePlayer) obstacleMask_ &= ~(1 << thePlayer->layer());
    // obstacleMask_ must have its final value by here, with the player's layer already cleared.
    withinReach_.setMasks(interactionLayerMask, obstacleMask_);
    initialiseHud();
}

// lookStep comes first because the later steps work with the target it stores, so a press applies
// to what this frame's view offers. The held object is tested before interactPress runs, so one
// picked up in this frame gets its first heldStep from here in the next. The reach check comes
// last and so follows any throw made in the same frame.
void VeskInteractionManagerScript::update() {
    Camera* camera = Camera::main(world());
    lookStep(camera);
    if (currentHeldObject) heldStep(camera);
    interactPress(camera);
    examinePressRelease(camera);
    viewStep(camera);
    if (GameObject* player = thePlayer.get(); player && camera) {
        // Tells withinReach_ which colliders the player is standing on. For a unit normal, y is
        // the cosine of the slope: level ground gives 1, a 30 degree slope about 0.87, a 60 degree
        // slope 0.5 and a wall 0, so the 0.7 limit accepts ground up to roughly 45 degrees. A
        // collider that no longer exists is passed over.
        if (auto* walker = player->getComponent<CharacterController>())
            for (const ControllerColliderHit& hit : walker->hits())
                if (Collider* floor = hit.collider.get(); floor && hit.normal.y > 0.7f) withinReach_.stoodOn(*floor);
        const glm::vec3 feet = player->transform().position();
        // The last value is the height of the camera above the player's origin: a camera at 2.6
        // over feet at 1.0 gives 1.6. It is worked out each frame, so it follows a camera that
        // moves up or down against the body.
        const WithinReach::Player where{feet, camera->transform().forward(), camera->transform().position().y - feet.y};
        // A null result means there is nothing to report in this frame; otherwise the result is
        // the object just brought back, used here only for the log.
        if (GameObject* back = withinReach_.step(*world().service<Physics>(), where, world().time().deltaTime()))
            world().log().info("VeskInteractionManagerScript: '" + back->name() +
                               "' came to rest out of the player's reach and is put down within it");
    }
}

// Returns without waiting out the delay, which passes in the routine. Each call starts a wait of
// its own, so two calls lead to two requests for the sound.
void VeskInteractionManagerScript::playbabyCryingSound(float time) { startRoutine(cryAfter(time)); }

Routine VeskInteractionManagerScript::cryAfter(float time) {
    co_await seconds(time);
    // The manager is fetched after the wait, since one fetched before it could be gone by now. If
    // there is none, the cry is dropped.
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(SoundsLocation::BabyCryingSound);
}

// The strings are the names by which members are reached from outside and are separate from the
// C++ names: renaming a member leaves its entry as it was, while changing a string cuts off data
// that uses it. The private members ending in an underscore are not listed.
void VeskInteractionManagerScript::reflect(TypeBuilder<VeskInteractionManagerScript>& t) {
    using S = VeskInteractionManagerScript;
    // Both layer masks start at 0 in the class, which selects no layer, so the rays need values
    // from the scene to hit anything.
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
