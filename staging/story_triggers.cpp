/*
 * Runs the scripted moments of the story: trigger volumes and objects being enabled end cutscenes,
 * move props, play cues, slam doors and report a level's outcome. The components act through the
 * mission manager, the task logic and the sounds manager, global instances that may be absent, so
 * each use tests for null. Effects that take time run as routines, which wait and then change
 * state again. Several scene references are checked twice: at load through requireSet(), and at
 * the moment of use through unsetField().
 */
#include "staging/story_triggers.h"

#include "gameplay/captions.h"
#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "interaction/doors.h"
#include "interaction/interactable.h"
#include "interaction/interaction_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera_effects.h"
#include "platform/render/render.h"

namespace hb {
namespace {

// The scare that moves an object jolts the picture (colour split, flicker) this long.
constexpr float kScareJoltSeconds = 0.8f;

// An error naming the component's object and the designer-set field left unset.
void unsetField(Component& c, const char* type, const char* field) {
    c.world().log().error(std::string(type) + ":: '" + c.gameObject().path() + "': " + field + " is not set");
}

// Adds a load-time check that reports an empty object reference under its field name. The pointer
// to member lets one template serve different components. The lambda keeps the `name` pointer, not
// a copy of the text, so callers must pass a string that lives on, such as a literal.
template <class C>
void requireSet(TypeBuilder<C>& t, const char* name, Handle<GameObject> C::*member) {
    t.check([name, member](const C& c, LoadContext& ctx) {
        ctx.setField(name);
        if ((c.*member).isNull()) ctx.error("the reference is not set");
    });
}

// Returns null after logging, with `who` naming the component that asked, so a caller only has to
// test the result and step aside.
gameManager* mission(Component& c, const char* who) {
    gameManager* m = gameManager::instance.get();
    if (!m) c.world().log().error(std::string(who) + ": no mission manager");
    return m;
}

GameLogic* taskLogic(Component& c, const char* who) {
    GameLogic* l = GameLogic::Instance.get();
    if (!l) c.world().log().error(std::string(who) + ": no task logic");
    return l;
}

}  // namespace

void CutSceneEnabler::onEnable() {
    if (GameLogic* logic = taskLogic(*this, "CutSceneEnabler")) {
        // levelNumber counts from zero, so 1 closes SecondLevelCutScene. At other levels no
        // cutscene is closed here, and the steps below still run.
        if (logic->levelNumber == 0)
            setActive(logic->StartCutScene, false);
        else if (logic->levelNumber == 1)
            setActive(logic->SecondLevelCutScene, false);
    }
    gameManager* manager = mission(*this, "CutSceneEnabler");
    // Missing task logic only skips the cutscene above, but without the manager the game cannot be
    // started, so the method ends here.
    if (!manager) return;
    setActive(manager->CSCamera, false);
    manager->GameStartAfter_SCS();
}

void thirdlevelCutScene::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (GameLogic* logic = taskLogic(*this, "thirdlevelCutScene")) logic->onThirdLevelCutScene();
    // Switched off even when the task logic is missing, so walking through again does not start
    // the cutscene a second time.
    gameObject().setActive(false);
}

void offThirdLevelCutScene::onEnable() {
    GameLogic* logic = taskLogic(*this, "offThirdLevelCutScene");
    if (!logic) return;
    logic->onControllers();
    if (gameManager* manager = mission(*this, "offThirdLevelCutScene")) setActive(manager->CSCamera, false);
    GameObject* baby = logic->Baby.get();
    GameObject* place = logic->BabyNewPosForLevel4.get();
    // The baby is moved only when both it and the place exist. Otherwise one error is logged and
    // the cutscene still closes below.
    if (baby && place)
        baby->transform().setPosition(place->transform().position());
    else
        world().log().error("offThirdLevelCutScene: GameLogic.Baby or GameLogic.BabyNewPosForLevel4 is not set");
    setActive(logic->ThirdLevelCutScene, false);
}

void ChangingPlaceTrigger::onTriggerEnter(Collider& other) {
    // `isDone` makes this a one-time scare while the object itself stays active.
    if (!other.gameObject().compareTag("Player") || isDone) return;
    GameObject* moved = ObjectRefrence.get();
    GameObject* place = objectPlace.get();
    if (!moved) unsetField(*this, "ChangingPlaceTrigger", "ObjectRefrence");
    if (!place) unsetField(*this, "ChangingPlaceTrigger", "objectPlace");
    // The move needs both references, but the jolt and the sounds below go ahead without them.
    if (moved && place) moved->transform().setPosition(place->transform().position());
    world().service<Render>()->shock(kScareJoltSeconds);
    if (SoundsManager* sounds = SoundsManager::instance.get()) {
        // This flag stays up until playKnockSound() lowers it a second later. Without a sounds
        // manager neither the flag nor the routine is started.
        if (gameManager* manager = gameManager::instance.get()) manager->ShockingSound = true;
        sounds->Play_Sound(SoundsLocation::ShookingSound);
        startRoutine(playKnockSound(1));
    }
    isDone = true;
}

// Hands over from the shock cue to the knocking. Counted from the player's entry, with `time` 1:
// at 1 s the shock flag drops, the knocking flag rises and the knock plays; at 7 s the knocking
// flag drops.
Routine ChangingPlaceTrigger::playKnockSound(float time) {
    co_await seconds(time);
    // The manager may have gone while we waited; the cue flags live on it.
    if (gameManager* m = gameManager::instance.get()) {
        m->ShockingSound = false;
        m->DoorKnockingSound = true;
    }
    if (SoundsManager* sounds = SoundsManager::instance.get()) sounds->Play_Sound(SoundsLocation::DoorKnocking);
    co_await seconds(6);
    if (gameManager* m = gameManager::instance.get()) m->DoorKnockingSound = false;
}

void ChangingPlaceTrigger::reflect(TypeBuilder<ChangingPlaceTrigger>& t) {
    t.field("ObjectRefrence", &ChangingPlaceTrigger::ObjectRefrence)
        .field("objectPlace", &ChangingPlaceTrigger::objectPlace);
    requireSet(t, "ObjectRefrence", &ChangingPlaceTrigger::ObjectRefrence);
    requireSet(t, "objectPlace", &ChangingPlaceTrigger::objectPlace);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("isDone", &ChangingPlaceTrigger::isDone);
}

void canYouseeMeSound::start() {
    // Looked up once and kept. With no source the trigger plays and captions nothing, yet still
    // removes itself.
    canYouSeeMe = gameObject().getComponent<AudioSource>();
    if (!canYouSeeMe)
        world().log().error("canYouseeMeSound:: '" + gameObject().path() + "' has no AudioSource for its voice line");
}

void canYouseeMeSound::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    if (AudioSource* s = canYouSeeMe.get()) {
        s->play();
        captionSound(*s);
    }
    startRoutine(removeLater());
}

Routine canYouseeMeSound::removeLater() {
    // The voice comes from a source on this same object, so the wait gives the line three seconds
    // before the object is switched off.
    co_await seconds(3);
    gameObject().setActive(false);
}

void AutoCloseTrigger::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("Player")) return;
    GameObject* door = cabinet.get();
    if (!door) {
        unsetField(*this, "AutoCloseTrigger", "cabinet");
        return;
    }
    // The trigger's own tag, not the cabinet's, decides which door component to look for. Both
    // results are cast to DoorBase because the two branches need one common type; a null pointer
    // stays null through the cast, so the check below covers both.
    DoorBase* leaf = gameObject().compareTag("LockedDoor") ? static_cast<DoorBase*>(door->getComponent<LockedDoor>())
                                                           : static_cast<DoorBase*>(door->getComponent<DoorScript>());
    if (!leaf) {
        world().log().error("AutoCloseTrigger:: '" + gameObject().path() + "': the cabinet '" + door->name() +
                            "' has no " + (gameObject().compareTag("LockedDoor") ? "LockedDoor" : "DoorScript"));
        return;
    }
    // A door that is already shut leaves the trigger armed for a later pass.
    if (!leaf->cabinetOpen) return;
    leaf->closeCabinet();
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        // Set before play(), so that the source sounds the slam and not a clip it held earlier.
        source->clip = cabinetClose;
        source->play();
    } else {
        world().log().error("AutoCloseTrigger:: '" + gameObject().path() + "' has no AudioSource for the slam");
    }
    // The camera is tested before it is used, and the two ways of having no filter get different
    // error lines.
    ScreenDistortion* filter = PlayerCamera ? PlayerCamera->getComponent<ScreenDistortion>() : nullptr;
    if (!PlayerCamera)
        unsetField(*this, "AutoCloseTrigger", "PlayerCamera");
    else if (!filter)
        world().log().error("AutoCloseTrigger:: '" + gameObject().path() + "': PlayerCamera has no ScreenDistortion");
    if (filter) filter->setEnabled(true);
    // Started even without a filter, because the routine also retires the trigger.
    startRoutine(glitch());
}

// The distortion ends 0.4 s after the slam and the trigger goes at 3.4 s. The camera is looked up
// again after the wait, as it may have been destroyed by then.
Routine AutoCloseTrigger::glitch() {
    co_await seconds(0.4);
    if (GameObject* cam = PlayerCamera.get())
        if (auto* filter = cam->getComponent<ScreenDistortion>()) filter->setEnabled(false);
    co_await seconds(3);
    gameObject().setActive(false);
}

void AutoCloseTrigger::reflect(TypeBuilder<AutoCloseTrigger>& t) {
    t.field("cabinet", &AutoCloseTrigger::cabinet)
        .field("cabinetClose", &AutoCloseTrigger::cabinetClose)
        .field("PlayerCamera", &AutoCloseTrigger::PlayerCamera);
    // Only the two object references are checked at load; the clip is not.
    requireSet(t, "cabinet", &AutoCloseTrigger::cabinet);
    requireSet(t, "PlayerCamera", &AutoCloseTrigger::PlayerCamera);
}

void DisableBaby::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("baby")) return;
    // Only the interaction component is switched off; the baby object stays active, and nothing
    // here switches the component back on.
    if (auto* interactable = other.gameObject().getComponent<VeskInteractableBaseScript>())
        interactable->setEnabled(false);
}

// The roles are reversed here: this component sits on the object that moves, and the volume it
// enters carries the telling tag.
void CheckTriggers::onTriggerEnter(Collider& other) {
    GameObject& volume = other.gameObject();
    if (volume.compareTag("LevelComplete")) {
        if (gameManager* manager = mission(*this, "CheckTriggers")) {
            // Level 0 cannot be completed this way: its volume is switched off instead, so it does
            // not fire again.
            if (manager->LevelNumber > 0)
                manager->OnLevelComplete();
            else
                volume.setActive(false);
        }
    }
    if (volume.compareTag("LevelFail"))
        if (gameManager* manager = mission(*this, "CheckTriggers")) manager->OnLevelFail();
}

void HorrorbabyFire::turnOnFireParticles() {
    if (fireparticles)
        fireparticles->setActive(true);
    else
        unsetField(*this, "HorrorbabyFire", "fireparticles");
}

void HorrorbabyFire::reflect(TypeBuilder<HorrorbabyFire>& t) {
    // Registered as an operation as well as a method, so that it can be called by name.
    t.field("fireparticles", &HorrorbabyFire::fireparticles)
        .op("turnOnFireParticles", &HorrorbabyFire::turnOnFireParticles);
    requireSet(t, "fireparticles", &HorrorbabyFire::fireparticles);
}

void StartOfTheGame::start() {
    const int demo = world().service<Preferences>()->getInt(keys::Demo);
    // The stored value reads the other way round from its name: 1 starts ActualGame and 0 starts
    // DemoGame. Other values activate neither.
    if (demo == 1) {
        if (ActualGame)
            ActualGame->setActive(true);
        else
            unsetField(*this, "StartOfTheGame", "ActualGame");
    } else if (demo == 0) {
        if (DemoGame)
            DemoGame->setActive(true);
        else
            unsetField(*this, "StartOfTheGame", "DemoGame");
    }
}

void StartOfTheGame::reflect(TypeBuilder<StartOfTheGame>& t) {
    // Neither reference is checked at load; start() reports a missing one only when the stored
    // value calls for it.
    t.field("ActualGame", &StartOfTheGame::ActualGame).field("DemoGame", &StartOfTheGame::DemoGame);
}

void upStairsTrigger::reflect(TypeBuilder<upStairsTrigger>& t) {
    t.field("IntractionManager", &upStairsTrigger::IntractionManager);
}

}  // namespace hb
