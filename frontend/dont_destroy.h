// DontDestroy — a music player kept alive across scene loads.
//
// The first copy survives and is `instance`; a later copy removes its object. After
// every scene load it applies "Music" (1: volume 1 and play; 0: volume 0) and picks
// the menu clip in "02_MainMenu" or the gameplay clip in "06_GamePlay" and plays it, so
// with music off the clip plays silently. It also holds the play-button sound of the
// second menu controller.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

struct SceneEntry;

class DontDestroy : public Component {
public:
    std::shared_ptr<AudioClip> MainMenuClip;
    std::shared_ptr<AudioClip> GamePlayClip;
    Handle<AudioSource> PlayBtnSound;
    Handle<AudioSource> audioSource;
    static Handle<DontDestroy> instance;

    void start() override;
    static void reflect(TypeBuilder<DontDestroy>& t);

private:
    void onSceneLoaded(const SceneEntry& scene);
};

}  // namespace hb
