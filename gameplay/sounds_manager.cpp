/*
 * Keeps one sound manager across scene loads and routes cues, music, vibration and the settings
 * widgets through it. The first object to wake becomes the shared instance and listens for scene
 * loads; a later one removes itself. The scene's name picks which of two tracks MusicSource points
 * to, and the music calls act on that handle. The Music, Sound and Vibration choices live in the
 * preferences: the Behaviour methods apply them at start, and the Controller methods save what a
 * toggle now shows.
 */
#include "gameplay/sounds_manager.h"

#include <string>

#include "gameplay/captions.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"

namespace hb {

Handle<SoundsManager> SoundsManager::instance;
// Called by SettingsPanelOk after the panel is hidden; while it is empty, closing the panel does
// nothing further.
std::function<void()> SoundsManager::settingsClosedHook;

namespace {

void setToggle(const Handle<Toggle>& toggle, bool on) {
    // The toggle shows the saved state, check mark included; its handlers would save
    // it again and, for vibration, shake the phone every time a scene opens.
    if (Toggle* t = toggle.get()) t->setIsOnWithoutNotify(on);
}
}  // namespace

void SoundsManager::awake() {
    world().keepAcrossLoads(gameObject());
    // A second manager, as when a scene that holds one is loaded again, is destroyed at once. The
    // return keeps it from replacing the instance or subscribing to scene loads, which would make
    // two managers switch the music.
    if (SoundsManager* first = instance.get(); first && first != this) {
        world().destroyNow(gameObject());
        return;
    }
    instance = this;
    world().scenes().onSceneLoaded(*this, [this](const SceneEntry& scene) { onSceneLoaded(scene); });
}

void SoundsManager::start() {
    World& e = world();
    const std::string& scene = e.scenes().activeSceneName();
    e.log().info("Start Function   " + scene);
    // Must come before MusicBehaviour, which plays whatever MusicSource points to. Nothing is
    // stopped here, unlike on a scene change, where the track of the scene just left has to fall
    // silent.
    chooseMusic(scene, false);
    Preferences& prefs = *e.service<Preferences>();
    // A missing FirstTime reads as 0. The defaults have to be written before the three Behaviour
    // calls below, because those would read the missing settings as 0 and start the game with
    // music and sound off.
    if (prefs.getInt(keys::FirstTime) == 0) {
        Preferences::Defaults firstStart(prefs);  // written again by any start that finds them missing
        prefs.setInt(keys::Music, 1);
        prefs.setInt(keys::Sound, 1);
        prefs.setInt(keys::Vibration, 1);
        prefs.setInt(keys::FirstTime, 1);
    }
    MusicBehaviour();
    SoundBehaviour();
    VibrationBehaviour();
}

// Switches the selected track and stops the other one, but does not start the new one; that takes
// a later call such as OnMusicSource(true).
void SoundsManager::onSceneLoaded(const SceneEntry& scene) {
    world().log().info("Start Function   " + scene.name);
    chooseMusic(scene.name, true);
}

// Going from "Gameplay" to "02_MainMenu" with stopOther set points MusicSource at MainMenuMusic
// and stops GamePlayMusic. A scene with neither name changes no selection and stops nothing, so
// the earlier track stays the current one.
void SoundsManager::chooseMusic(std::string_view sceneName, bool stopOther) {
    if (sceneName == sceneBuild::MainMenuName) {
        MusicSource = MainMenuMusic;
        if (stopOther)
            if (AudioSource* other = GamePlayMusic.get()) other->stop();
    } else if (sceneName == sceneBuild::GameplayName) {
        MusicSource = GamePlayMusic;
        if (stopOther)
            if (AudioSource* other = MainMenuMusic.get()) other->stop();
    }
    if (AudioSource* m = MusicSource.get()) {
        // SoundController mutes by setting the listener volume to 0. Ignoring that volume leaves
        // the music under its own setting, and ignoring the listener's pause lets it play on while
        // other sounds are held.
        m->ignoreListenerPause = true;
        m->ignoreListenerVolume = true;
    }
}

// Returns the selected track, or null after logging an error, so callers only need to test the
// result. The text `doing` serves the error message alone.
AudioSource* SoundsManager::music(std::string_view doing) {
    AudioSource* m = MusicSource.get();
    if (!m) world().log().error("SoundsManager: no music source to " + std::string(doing));
    return m;
}

// The caption request follows the play call and gets the source itself, so a cue without a source
// is logged and not captioned. The cue value is used only to name the missing source.
void SoundsManager::playCue(const Handle<AudioSource>& source, SoundsLocation cue) {
    if (AudioSource* s = source.get()) {
        s->play();
        captionSound(*s);
    } else {
        world().log().error("SoundsManager: no audio source for the cue " + enumName(cue));
    }
}

void SoundsManager::pauseCue(const Handle<AudioSource>& source, SoundsLocation cue) {
    if (AudioSource* s = source.get())
        s->pause();
    else
        world().log().error("SoundsManager: no audio source for the cue " + enumName(cue));
}

void SoundsManager::Play_Sound(SoundsLocation Soundss) {
    using S = SoundsLocation;
    switch (Soundss) {
        // These cues do not choose a track. MusicSource follows the scene, so GamePlayMusic
        // requested in the main menu resumes the menu's track, and only if the Music setting is 1.
        case S::MainMenu:
        case S::GamePlayMusic:
        case S::Resume:
            OnMusicSource(true);
            break;
        case S::Pause:
            OnMusicSource(false);
            break;
        case S::LevelComplete:
            playCue(LevelComplete_DS, Soundss);
            // Paused rather than stopped, so that a later Resume cue can continue the track. The
            // jingle is started first and does not depend on there being any music.
            if (AudioSource* m = music("pause for the jingle")) m->pause();
            break;
        case S::LevelFail:
            playCue(LevelFail_DS, Soundss);
            if (AudioSource* m = music("pause for the jingle")) m->pause();
            break;
        case S::pickup:
            playCue(PickupSound, Soundss);
            break;
        case S::ButtonSound:
            playCue(ButtonSound, Soundss);
            break;
        case S::PlayBtnSoun:
            playCue(PlayButtonSound, Soundss);
            break;
        case S::N_P_BtnSoun:
            playCue(N_P_ButtonSound, Soundss);
            break;
        case S::BabyCryingSound:
            playCue(BabyCryingSound, Soundss);
            break;
        case S::anyThingThroughSound:
            playCue(anyThingThroughSound, Soundss);
            break;
        case S::findCryingBaby:
            playCue(findCryingBaby, Soundss);
            break;
        case S::HorrorCutSceneSound:
            playCue(HorrorCutSceneSound, Soundss);
            break;
        case S::DoorKnocking:
            playCue(DoorKnocking, Soundss);
            break;
        case S::ShookingSound:
            playCue(Shooking, Soundss);
            break;
        case S::Frok:
            playCue(Frok, Soundss);
            break;
        case S::LockedDoor:
            playCue(LockedDoor, Soundss);
            break;
        default:
            break;  // numbers outside the table
    }
}

// Pauses single cues only; the music is paused by the Pause cue of Play_Sound. A cue paused here
// is started again through Play_Sound, which also asks for its caption again.
void SoundsManager::PauseSound(SoundsLocation sound) {
    using S = SoundsLocation;
    switch (sound) {
        case S::findCryingBaby:
            pauseCue(findCryingBaby, sound);
            break;
        case S::HorrorCutSceneSound:
            pauseCue(HorrorCutSceneSound, sound);
            break;
        case S::DoorKnocking:
            pauseCue(DoorKnocking, sound);
            break;
        case S::ShookingSound:
            pauseCue(Shooking, sound);
            break;
        case S::LockedDoor:
            pauseCue(LockedDoor, sound);
            break;
        default:
            break;  // the other cues cannot be paused
    }
}

// The saved setting outranks the request. With Music at 1, true starts a silent track and false
// pauses it; with 0, even true ends in the pause at the bottom, which also silences a track that
// was still sounding. With any other number, true does nothing and false still pauses.
void SoundsManager::OnMusicSource(bool IsPlay) {
    const int setting = world().service<Preferences>()->getInt(keys::Music);
    AudioSource* m = music(IsPlay ? "play" : "pause");
    if (!m) return;
    // Resume, never restart: a track already playing (a menu reopened) goes on.
    if (setting == 1 && IsPlay) {
        if (!m->isPlaying()) m->play();
    } else if (!IsPlay) {
        m->pause();
    }
    if (setting == 0) m->pause();
}

// An absent key reads as 0, so nothing vibrates until start() has written the defaults.
void SoundsManager::PlayVibration() {
    if (world().service<Preferences>()->getInt(keys::Vibration) == 1) world().service<Audio>()->vibrate();
}

void SoundsManager::MusicController() {
    Toggle* t = MusicToggle.get();
    if (!t) {
        world().log().error("SoundsManager: no music toggle");
        return;
    }
    // Saved before the track is looked up, so a missing music source costs an error in the log but
    // not the player's choice.
    world().service<Preferences>()->setInt(keys::Music, t->isOn ? 1 : 0);
    if (AudioSource* m = music(t->isOn ? "play" : "pause")) {
        if (!t->isOn)
            m->pause();
        else if (!m->isPlaying())
            m->play();
    }
}

void SoundsManager::SoundController() {
    Toggle* t = SoundToggle.get();
    if (!t) {
        world().log().error("SoundsManager: no sound toggle");
        return;
    }
    // Acts on the listener as a whole, so cues fall silent without being stopped. The selected
    // music track ignores this volume and keeps sounding.
    world().service<Audio>()->setListenerVolume(t->isOn ? 1.0f : 0.0f);
    world().service<Preferences>()->setInt(keys::Sound, t->isOn ? 1 : 0);
}

void SoundsManager::VibrationController() {
    Toggle* t = VibrationToggle.get();
    if (!t) {
        world().log().error("SoundsManager: no vibration toggle");
        return;
    }
    // Gives one shake as an answer to switching on. It calls the audio service directly because
    // PlayVibration would still read the old setting, which is replaced only on the next line.
    if (t->isOn) world().service<Audio>()->vibrate();
    world().service<Preferences>()->setInt(keys::Vibration, t->isOn ? 1 : 0);
}

// Failures are logged and not returned, so the two callers below save their level even if the
// mixer is missing or refuses the parameter.
void SoundsManager::setMixer(const char* parameter, float value) {
    AudioMixer* mixer = Audio_Mixer.get();
    if (!mixer) {
        world().log().error(std::string("SoundsManager: no audio mixer to set \"") + parameter + "\"");
        return;
    }
    if (!mixer->setFloat(parameter, value))
        world().log().error("SoundsManager: the mixer " + mixer->name + " cannot set \"" + parameter + "\"");
}

void SoundsManager::SetSoundsLevel(float SoundsLevel) {
    setMixer("BG_Sound", SoundsLevel);
    const Slider* s = SoundsSlider.get();
    // With a slider present its own value is saved, otherwise the argument. The level has its own
    // key, apart from the on/off choice that SoundController keeps under Sound.
    world().service<Preferences>()->setFloat(keys::G_Sound, s ? s->value : SoundsLevel);
}

void SoundsManager::SetMusicLevel(float MusicLevel) {
    setMixer("Music", MusicLevel);
    const Slider* s = MusicSlider.get();
    // Saved as in SetSoundsLevel, under G_Music; the on/off choice under Music is untouched, so a
    // level of any size does not switch the music on.
    world().service<Preferences>()->setFloat(keys::G_Music, s ? s->value : MusicLevel);
}

void SoundsManager::SettingsPanel() {
    if (GameObject* panel = Settings.get())
        panel->setActive(true);
    else
        world().log().error("SoundsManager: no settings panel");
}

// A missing panel is passed over without an error here, unlike in SettingsPanel. The click and the
// hook follow in either case, so whoever waits on the hook is told even if there was nothing to
// hide.
void SoundsManager::SettingsPanelOk() {
    if (GameObject* panel = Settings.get()) panel->setActive(false);
    playCue(ButtonSound, SoundsLocation::ButtonSound);
    if (settingsClosedHook) settingsClosedHook();
}

void SoundsManager::MusicBehaviour() {
    const int setting = world().service<Preferences>()->getInt(keys::Music);
    // A number other than 0 or 1 leaves both the track and the toggle as they are.
    if (setting != 0 && setting != 1) return;
    if (AudioSource* m = music(setting == 1 ? "play" : "pause")) {
        if (setting == 0)
            m->pause();
        else if (!m->isPlaying())
            m->play();
    }
    // Reached even when no track was found, so the toggle shows the saved choice regardless.
    setToggle(MusicToggle, setting == 1);
}

void SoundsManager::SoundBehaviour() {
    const int setting = world().service<Preferences>()->getInt(keys::Sound);
    if (setting != 0 && setting != 1) return;
    // Sets the same two volumes as SoundController, but from the saved value: 1 gives full volume,
    // 0 silence.
    world().service<Audio>()->setListenerVolume(setting == 1 ? 1.0f : 0.0f);
    setToggle(SoundToggle, setting == 1);
}

// Only the toggle needs setting, since PlayVibration reads the saved value afresh at each call.
void SoundsManager::VibrationBehaviour() {
    const int setting = world().service<Preferences>()->getInt(keys::Vibration);
    if (setting != 0 && setting != 1) return;
    setToggle(VibrationToggle, setting == 1);
}

// Fields and operations are bound by the quoted texts, so data that uses a name breaks if its text
// changes, even when the member keeps its name. Helpers such as chooseMusic, playCue and setMixer
// are left out and can be reached from code only.
void SoundsManager::reflect(TypeBuilder<SoundsManager>& t) {
    t.field("Settings", &SoundsManager::Settings)
        .field("SoundsSlider", &SoundsManager::SoundsSlider)
        .field("MusicSlider", &SoundsManager::MusicSlider)
        .field("Audio_Mixer", &SoundsManager::Audio_Mixer)
        .field("MainMenuMusic", &SoundsManager::MainMenuMusic)
        .field("GamePlayMusic", &SoundsManager::GamePlayMusic)
        .field("MusicSource", &SoundsManager::MusicSource)
        .field("ButtonSound", &SoundsManager::ButtonSound)
        .field("PlayButtonSound", &SoundsManager::PlayButtonSound)
        .field("N_P_ButtonSound", &SoundsManager::N_P_ButtonSound)
        .field("LevelComplete_DS", &SoundsManager::LevelComplete_DS)
        .field("LevelFail_DS", &SoundsManager::LevelFail_DS)
        .field("PickupSound", &SoundsManager::PickupSound)
        .field("HorrorCutSceneSound", &SoundsManager::HorrorCutSceneSound)
        .field("findCryingBaby", &SoundsManager::findCryingBaby)
        .field("DoorKnocking", &SoundsManager::DoorKnocking)
        .field("Shooking", &SoundsManager::Shooking)
        .field("Frok", &SoundsManager::Frok)
        .field("LockedDoor", &SoundsManager::LockedDoor)
        .field("BabyCryingSound", &SoundsManager::BabyCryingSound)
        .field("anyThingThroughSound", &SoundsManager::anyThingThroughSound)
        .field("MusicToggle", &SoundsManager::MusicToggle)
        .field("SoundToggle", &SoundsManager::SoundToggle)
        .field("VibrationToggle", &SoundsManager::VibrationToggle)
        .op("Play_Sound", &SoundsManager::Play_Sound)
        .op("PauseSound", &SoundsManager::PauseSound)
        .op("OnMusicSource", &SoundsManager::OnMusicSource)
        .op("PlayVibration", &SoundsManager::PlayVibration)
        .op("MusicController", &SoundsManager::MusicController)
        .op("SoundController", &SoundsManager::SoundController)
        .op("VibrationController", &SoundsManager::VibrationController)
        .op("SetSoundsLevel", &SoundsManager::SetSoundsLevel)
        .op("SetMusicLevel", &SoundsManager::SetMusicLevel)
        .op("SettingsPanel", &SoundsManager::SettingsPanel)
        .op("SettingsPanelOk", &SoundsManager::SettingsPanelOk)
        .op("MusicBehaviour", &SoundsManager::MusicBehaviour)
        .op("SoundBehaviour", &SoundsManager::SoundBehaviour)
        .op("VibrationBehaviour", &SoundsManager::VibrationBehaviour);
}

}  // namespace hb
