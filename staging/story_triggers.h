// Story triggers and cutscene hooks — the scares and beats of the gameplay scene.
//
// Trigger components act when another collider enters their volume and test its tag
// ("Player", "baby", "LevelComplete", "LevelFail"); cutscene hooks act when their object
// is enabled, which a cutscene's clip does on its last key. They reach the mission
// manager, the task logic and the sound manager through their instances and skip a
// missing one with an error (the sound manager quietly: it is optional). A designer-set
// reference left unset logs an error naming the object and the field when it would be
// used, and is a load fault where the scene data can show it.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/registry.h"

namespace hb {

// The end of the opening cutscene of levels 0 and 1: the level's story starts.
class CutSceneEnabler : public Component {
public:
    void onEnable() override;
    static void reflect(TypeBuilder<CutSceneEnabler>&) {}
};

// The player walks in: the mid-level cutscene starts and the trigger goes.
class thirdlevelCutScene : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<thirdlevelCutScene>&) {}
};

// The end of the mid-level cutscene: controls back, the baby moved on.
class offThirdLevelCutScene : public Component {
public:
    void onEnable() override;
    static void reflect(TypeBuilder<offThirdLevelCutScene>&) {}
};

// Once per scene: moves an object (a scare), plays the shock sting, then knocking.
class ChangingPlaceTrigger : public Component {
public:
    Handle<GameObject> ObjectRefrence;  // its transform is moved
    Handle<GameObject> objectPlace;
    bool isDone = false;

    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<ChangingPlaceTrigger>& t);

private:
    Routine playKnockSound(float time);
};

// A voice line when the player walks in; the trigger goes 3 s later.
class canYouseeMeSound : public Component {
public:
    Handle<AudioSource> canYouSeeMe;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<canYouseeMeSound>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("canYouSeeMe", &canYouseeMeSound::canYouSeeMe);
    }

private:
    Routine removeLater();
};

// Slams an open door or cabinet shut behind the player, with a screen glitch of 0.4 s.
class AutoCloseTrigger : public Component {
public:
    Handle<GameObject> cabinet;
    std::shared_ptr<AudioClip> cabinetClose;
    Handle<GameObject> PlayerCamera;

    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<AutoCloseTrigger>& t);

private:
    Routine glitch();
};

// The baby walks in: it can no longer be picked up.
class DisableBaby : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<DisableBaby>&) {}
};

// On the player: entering a goal volume completes the level, a death volume fails it.
class CheckTriggers : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    static void reflect(TypeBuilder<CheckTriggers>&) {}
};

class HorrorbabyFire : public Component {
public:
    Handle<GameObject> fireparticles;
    void turnOnFireParticles();
    static void reflect(TypeBuilder<HorrorbabyFire>& t);
};

// At start: the demonstration or the actual game, by the saved key "Demo".
class StartOfTheGame : public Component {
public:
    Handle<GameObject> ActualGame;
    Handle<GameObject> DemoGame;
    void start() override;
    static void reflect(TypeBuilder<StartOfTheGame>& t);
};

class VeskInteractionManagerScript;

// Kept for the scene data; entering its volume has no effect.
class upStairsTrigger : public Component {
public:
    Handle<VeskInteractionManagerScript> IntractionManager;
    static void reflect(TypeBuilder<upStairsTrigger>& t);
};

}  // namespace hb
