/*
 * Sets up pages to read and recordings to hear as things the player can interact with. Both
 * classes run the base awake first and then put their own kind into interactionType. A journal is
 * opened and closed by a pair of calls that switch its collider off and on again. A diary finds
 * the interaction manager once, in start, and on the first look hands its own object to it for
 * playback.
 */
#include "interaction/journal.h"

#include "interaction/interaction_manager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"

namespace hb {

void VeskInteractableJournalScript::awake() {
    VeskInteractableBaseScript::awake();
    // Set after the base awake, so nothing done there can replace these values.
    canInteractWithWhileHoldingObject = false;
    interactionType = eInteractionType::JOURNAL;
}

void VeskInteractableJournalScript::activateJournal() {
    if (auto* c = gameObject().getComponent<Collider>()) c->setEnabled(false);
}

void VeskInteractableJournalScript::deactivateJournal() {
    // An empty string keeps the old label. The collider comes back on in both cases; otherwise the
    // view ray would go on passing through the journal.
    if (!postReadInteractionString.empty()) interactionString = postReadInteractionString;
    if (auto* c = gameObject().getComponent<Collider>()) c->setEnabled(true);
}

void VeskInteractableJournalScript::reflect(TypeBuilder<VeskInteractableJournalScript>& t) {
    reflectBase(t);
    t.field("postReadInteractionString", &VeskInteractableJournalScript::postReadInteractionString)
        .field("journalPages", &VeskInteractableJournalScript::journalPages);
}

void VeskInteractableAudioDiaryScript::awake() {
    VeskInteractableBaseScript::awake();
    interactionType = eInteractionType::AUDIODIARY;
}

void VeskInteractableAudioDiaryScript::start() {
    interactionManager = world().find("VeskInteractionManager");
    if (!interactionManager)
        world().log().error(
            "VeskInteractableAudioDiaryScript:: Cannot find Interaction Manager in Vesk Interaction Manager!");
}

void VeskInteractableAudioDiaryScript::discoverObject() {
    hasBeenDiscovered = true;
    if (hasBeenPlayed) return;
    // Raised before the manager is asked, so the first look uses up the playback and later looks
    // return above.
    hasBeenPlayed = true;
    if (GameObject* m = interactionManager.get())
        if (auto* manager = m->getComponent<VeskInteractionManagerScript>()) manager->playNewAudioDiary(&gameObject());
}

void VeskInteractableAudioDiaryScript::stopAudioDiary() {
    // Changes only the label; no sound is stopped here.
    if (!postPlaybackInteractionString.empty()) interactionString = postPlaybackInteractionString;
}

void VeskInteractableAudioDiaryScript::reflect(TypeBuilder<VeskInteractableAudioDiaryScript>& t) {
    reflectBase(t);
    t.field("audioDiaryTitle", &VeskInteractableAudioDiaryScript::audioDiaryTitle)
        .field("audioDiaryClip", &VeskInteractableAudioDiaryScript::audioDiaryClip)
        .field("postPlaybackInteractionString", &VeskInteractableAudioDiaryScript::postPlaybackInteractionString);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("hasBeenPlayed", &VeskInteractableAudioDiaryScript::hasBeenPlayed)
        .codeOnly("interactionManager", &VeskInteractableAudioDiaryScript::interactionManager);
}

}  // namespace hb
