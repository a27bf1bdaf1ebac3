// Journals and audio diaries: things the player reads or hears.
//
// A journal opens the HUD's page viewer; while open its collider is off so the view
// ray passes, and once read its label may change to `postReadInteractionString`. It
// cannot be used while another object is held. An audio diary plays itself the first
// time it is looked at, through the interaction manager (the object named
// "VeskInteractionManager"), and never again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interaction/interactable.h"
#include "platform/audio/audio_clip.h"
#include "platform/image/sprite.h"

namespace hb {

class VeskInteractableJournalScript : public VeskInteractableBaseScript {
public:
    std::string postReadInteractionString;
    std::vector<std::shared_ptr<Sprite>> journalPages;

    void awake() override;
    void activateJournal();
    void deactivateJournal();
    static void reflect(TypeBuilder<VeskInteractableJournalScript>& t);

protected:
    const char* className() const override { return "VeskInteractableJournalScript"; }
};

class VeskInteractableAudioDiaryScript : public VeskInteractableBaseScript {
public:
    std::string audioDiaryTitle = "DEFAULT DIARY TITLE";
    std::shared_ptr<AudioClip> audioDiaryClip;
    std::string postPlaybackInteractionString;
    bool hasBeenPlayed = false;
    Handle<GameObject> interactionManager;

    void awake() override;
    void start() override;
    void discoverObject() override;
    void stopAudioDiary();
    static void reflect(TypeBuilder<VeskInteractableAudioDiaryScript>& t);

protected:
    const char* className() const override { return "VeskInteractableAudioDiaryScript"; }
};

}  // namespace hb
