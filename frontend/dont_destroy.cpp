/*
 * Keeps one music source going from scene to scene. start() settles which copy stays, and only
 * that copy subscribes to scene loads. From then on onSceneLoaded() sets the volume from the saved
 * music value first and chooses the clip by scene name second.
 */
#include "frontend/dont_destroy.h"

#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"

namespace hb {

Handle<DontDestroy> DontDestroy::instance;

void DontDestroy::start() {
    audioSource = gameObject().getComponent<AudioSource>();
    world().keepAcrossLoads(gameObject());
    if (DontDestroy* first = instance.get(); first && first != this) {
        world().destroy(gameObject());
        // A copy on its way out must not go on to replace instance or subscribe, or two players
        // would answer each scene load.
        return;
    }
    instance = this;
    world().scenes().onSceneLoaded(*this, [this](const SceneEntry& scene) { onSceneLoaded(scene); });
    if (world().scenes().activeSceneName() == sceneBuild::MainMenuName)
        if (AudioSource* s = audioSource.get()) s->clip = MainMenuClip;
}

void DontDestroy::onSceneLoaded(const SceneEntry& scene) {
    audioSource = gameObject().getComponent<AudioSource>();
    AudioSource* s = audioSource.get();
    if (!s) {
        world().log().error("DontDestroy on \"" + gameObject().path() + "\": no audio source");
        return;
    }
    const int music = world().service<Preferences>()->getInt(keys::Music);
    if (music == 1) {
        s->volume = 1;
        s->play();
    } else if (music == 0) {
        s->volume = 0;
    }
    // Any other scene leaves the clip as it was, so the last music carries over; with the value 1,
    // play() has already been called on it above.
    if (scene.name == sceneBuild::MainMenuName) {
        s->clip = MainMenuClip;
        s->play();
    } else if (scene.name == sceneBuild::OtherGameplayName) {
        s->clip = GamePlayClip;
        s->play();
    }
}

void DontDestroy::reflect(TypeBuilder<DontDestroy>& t) {
    t.field("MainMenuClip", &DontDestroy::MainMenuClip)
        .field("GamePlayClip", &DontDestroy::GamePlayClip)
        .field("PlayBtnSound", &DontDestroy::PlayBtnSound)
        .field("audioSource", &DontDestroy::audioSource);
}

}  // namespace hb
