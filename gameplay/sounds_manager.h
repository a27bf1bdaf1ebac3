// SoundsManager — the persistent music, sound-cue and vibration manager.
//
// The first one created survives every scene load and registers as `instance`; a later
// copy destroys its own object at creation, before its start. It owns the two music
// tracks and every cue as audio sources, plays and pauses cues by SoundsLocation, and
// follows the saved settings "Music", "Sound" (the listener volume) and "Vibration".
// The music of the current scene (`MusicSource`, chosen by scene name) ignores the
// listener volume and pause, so only "Music" silences it. A cue whose source is missing
// logs an error naming the cue; a cue number outside the table does nothing.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "gameplay/enums.h"
#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

struct SceneEntry;

class SoundsManager : public Component {
public:
    static Handle<SoundsManager> instance;

    Handle<GameObject> Settings;
    Handle<Slider> SoundsSlider;
    Handle<Slider> MusicSlider;
    std::shared_ptr<AudioMixer> Audio_Mixer;
    Handle<AudioSource> MainMenuMusic;
    Handle<AudioSource> GamePlayMusic;
    Handle<AudioSource> MusicSource;
    Handle<AudioSource> ButtonSound;
    Handle<AudioSource> PlayButtonSound;
    Handle<AudioSource> N_P_ButtonSound;
    Handle<AudioSource> LevelComplete_DS;
    Handle<AudioSource> LevelFail_DS;
    Handle<AudioSource> PickupSound;
    Handle<AudioSource> HorrorCutSceneSound;
    Handle<AudioSource> findCryingBaby;
    Handle<AudioSource> DoorKnocking;
    Handle<AudioSource> Shooking;
    Handle<AudioSource> Frok;
    Handle<AudioSource> LockedDoor;
    Handle<AudioSource> BabyCryingSound;
    Handle<AudioSource> anyThingThroughSound;
    Handle<Toggle> MusicToggle;
    Handle<Toggle> SoundToggle;
    Handle<Toggle> VibrationToggle;

    // The main menu's controller lives in a later subsystem that this one cannot see:
    // it installs here what closing the settings does to it (hand the menu back).
    // Unset: closing the settings only closes the panel and clicks.
    static std::function<void()> settingsClosedHook;

    void awake() override;
    void start() override;

    void Play_Sound(SoundsLocation Soundss);
    void PauseSound(SoundsLocation sound);
    void OnMusicSource(bool IsPlay);
    void PlayVibration();
    void MusicController();
    void SoundController();
    void VibrationController();
    void SetSoundsLevel(float SoundsLevel);
    void SetMusicLevel(float MusicLevel);
    void SettingsPanel();
    void SettingsPanelOk();
    void MusicBehaviour();
    void SoundBehaviour();
    void VibrationBehaviour();

    static void reflect(TypeBuilder<SoundsManager>& t);

private:
    void chooseMusic(std::string_view sceneName, bool stopOther);
    void onSceneLoaded(const SceneEntry& scene);
    // Plays or pauses a cue's source; a missing source is logged with the cue's name.
    void playCue(const Handle<AudioSource>& source, SoundsLocation cue);
    void pauseCue(const Handle<AudioSource>& source, SoundsLocation cue);
    AudioSource* music(std::string_view doing);
    void setMixer(const char* parameter, float value);
};

// Registers SoundsManager for scene data (with the gameplay enumerations it uses).
// Safe to call more than once.

}  // namespace hb
