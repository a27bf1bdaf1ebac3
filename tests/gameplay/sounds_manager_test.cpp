// The sound manager: first-start defaults, the saved settings, the cue table, the
// settings panel, and survival across scene loads (a build list of small scenes in a
// temp content folder).
#include "gameplay/sounds_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/gameplay_types.h"
#include "gameplay/saved_keys.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

using Json = nlohmann::json;
using S = SoundsLocation;

// Each cue source of the manager and the cue that plays it.
struct CueSource {
    // Doubles as the name of the cue's child object once the manager's prefix is put before it, so
    // it must match the manager's field exactly.
    const char* field;
    S cue;
};
// Drives both the wiring in managerObject and the checks of the cue table test, so an entry added
// here gets a source and is also expected to stay silent for the other cues. The order carries no
// meaning.
const std::vector<CueSource> kCueSources = {
    {"ButtonSound", S::ButtonSound},
    {"PlayButtonSound", S::PlayBtnSoun},
    {"N_P_ButtonSound", S::N_P_BtnSoun},
    {"LevelComplete_DS", S::LevelComplete},
    {"LevelFail_DS", S::LevelFail},
    {"PickupSound", S::pickup},
    {"HorrorCutSceneSound", S::HorrorCutSceneSound},
    {"findCryingBaby", S::findCryingBaby},
    {"DoorKnocking", S::DoorKnocking},
    {"Shooking", S::ShookingSound},
    {"Frok", S::Frok},
    {"LockedDoor", S::LockedDoor},
    {"BabyCryingSound", S::BabyCryingSound},
    {"anyThingThroughSound", S::anyThingThroughSound},
};

Json source(const std::string& id, const char* clip, bool loop) {
    return {{"id", id},
            {"name", id},
            {"components",
             {{{"type", "AudioSource"}, {"fields", {{"clip", clip}, {"loop", loop}, {"playOnAwake", false}}}}}}};
}

// Builds the handler list of one toggle or slider: a single entry that calls `op` on the manager
// with this id.
Json handler(const std::string& managerId, const char* op) {
    return Json::array({{{"target", "@" + managerId}, {"component", "SoundsManager"}, {"op", op}}});
}

// A sound manager object with its music, cues and settings panel as children. Ids are
// prefixed so that two managers can stand in one build. `without` leaves a cue out.
Json managerObject(const std::string& p, const std::string& without = "", bool togglesOn = false) {
    Json fields = {{"Settings", "@" + p + "settings"},
                   {"SoundsSlider", "@" + p + "soundsSlider"},
                   {"MusicSlider", "@" + p + "musicSlider"},
                   {"Audio_Mixer", "TestMixer"},
                   {"MainMenuMusic", "@" + p + "menuMusic"},
                   {"GamePlayMusic", "@" + p + "gameMusic"},
                   {"MusicToggle", "@" + p + "musicToggle"},
                   {"SoundToggle", "@" + p + "soundToggle"},
                   {"VibrationToggle", "@" + p + "vibrationToggle"}};
    Json children = Json::array({source(p + "menuMusic", "music", true), source(p + "gameMusic", "music", true)});
    for (const auto& c : kCueSources) {
        if (without == c.field) continue;
        fields[c.field] = "@" + p + c.field;
        children.push_back(source(p + c.field, "cue", false));
    }
    auto toggle = [&](const char* id, const char* op) {
        return Json{
            {"id", p + id},
            {"name", id},
            {"components",
             {{{"type", "Toggle"}, {"fields", {{"isOn", togglesOn}, {"onValueChanged", handler(p + "sounds", op)}}}}}}};
    };
    auto slider = [&](const char* id, const char* op) {
        return Json{
            {"id", p + id},
            {"name", id},
            {"components",
             {{{"type", "Slider"},
               {"fields",
                {{"minValue", -80}, {"maxValue", 0}, {"value", 0}, {"onValueChanged", handler(p + "sounds", op)}}}}}}};
    };
    children.push_back({{"id", p + "settings"},
                        {"name", "Settings"},
                        {"active", false},
                        {"children",
                         {toggle("musicToggle", "MusicController"), toggle("soundToggle", "SoundController"),
                          toggle("vibrationToggle", "VibrationController"), slider("soundsSlider", "SetSoundsLevel"),
                          slider("musicSlider", "SetMusicLevel")}}});
    return {{"id", p + "sounds"},
            {"name", p + "SoundsManager"},
            {"components", {{{"type", "SoundsManager"}, {"fields", fields}}}},
            {"children", children}};
}

// An object with a name and no components; finding it proves that a scene's own objects were
// loaded.
Json marker(const char* name) { return {{"name", name}}; }

class SoundsManagerTest : public ::testing::Test {
protected:
    // The build list: 0 main menu, 1 gameplay, 2 a scene of another name. Each scene
    // holds the objects given; by default only the menu holds a manager.
    void writeContent(const Json& menu, const Json& gameplay, const Json& other) {
        const auto& dir = content_.path();
        std::filesystem::create_directories(dir / "scenes");
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before the engine reads it.
        auto write = [&](const std::string& file, const Json& doc) { std::ofstream(dir / file) << doc.dump(1); };
        // The names, not the file names, are what loadScene takes and what the manager logs:
        // "scenes/menu.json" is the scene "02_MainMenu".
        write("build.json", {{"scenes",
                              {{{"index", 0}, {"file", "scenes/menu.json"}, {"name", "02_MainMenu"}},
                               {{"index", 1}, {"file", "scenes/gameplay.json"}, {"name", "Gameplay"}},
                               {{"index", 2}, {"file", "scenes/other.json"}, {"name", "Other"}}}}});
        write("scenes/menu.json", {{"objects", menu}});
        write("scenes/gameplay.json", {{"objects", gameplay}});
        write("scenes/other.json", {{"objects", other}});
    }

    // Needs writeContent first, because loadContent reads the folder. Types, clips and mixer are
    // registered before that call, so the names used in the scene files are known by then.
    void makeEngine() {
        registerGameplayTypes();
        EngineOptions o = test::quietOptions();
        o.contentDir = content_.path();
        engine_.emplace(o);
        engine().assets().add<AudioClip>("music", makeToneClip("music", 60, 220, 0.2f, 8000));
        engine().assets().add<AudioClip>("cue", makeToneClip("cue", 2, 880, 0.2f, 8000));
        auto mixer = std::make_shared<AudioMixer>();
        mixer->name = "TestMixer";
        // Both parameters start at 0, so a slider test that reads another value back has seen a
        // real write.
        mixer->parameters = {{"BG_Sound", 0}, {"Music", 0}};
        engine().assets().add<AudioMixer>("TestMixer", mixer);
        // Each problem reported while loading becomes a test failure of its own, and the loop goes
        // on to show the rest.
        for (const auto& f : engine().loadContent()) ADD_FAILURE() << f;
    }

    // Presets the saved keys, then opens `scene` first and runs its start.
    void open(int scene, const std::vector<std::pair<const char*, int>>& keys = {
                             {keys::FirstTime, 1}, {keys::Music, 1}, {keys::Sound, 1}, {keys::Vibration, 1}}) {
        if (!engine_) {
            writeContent(Json::array({managerObject("a_")}), Json::array({marker("GameplayMarker")}),
                         Json::array({marker("OtherMarker")}));
            makeEngine();
        }
        for (const auto& [key, value] : keys) engine().prefs().setInt(key, value);
        ASSERT_TRUE(engine().scenes().loadFirst(scene));
        engine().runFrames(1);
        ASSERT_TRUE(SoundsManager::instance);
    }
    void loadScene(const char* name) {
        engine().scenes().loadScene(name);
        engine().runFrames(1);
        ASSERT_EQ(engine().scenes().activeSceneName(), name);
    }

    // Valid only after makeEngine or open; before that the optional is empty.
    Engine& engine() { return *engine_; }
    SoundsManager& mgr() { return *SoundsManager::instance; }
    // Takes the child's full name, prefix included: "a_menuMusic" is looked up as
    // "a_SoundsManager/a_menuMusic". cueSource adds the prefix itself. Sources of managers with
    // another prefix cannot be reached this way.
    AudioSource& src(const std::string& id) {
        GameObject* o = engine().world().findByPath("a_SoundsManager/" + id);
        EXPECT_NE(o, nullptr) << id;
        return *o->getComponent<AudioSource>();
    }
    AudioSource& cueSource(const char* field) { return src(std::string("a_") + field); }
    Toggle& toggle(const char* name) {
        return *engine().world().findByPath(std::string("a_SoundsManager/Settings/") + name)->getComponent<Toggle>();
    }
    Slider& slider(const char* name) {
        return *engine().world().findByPath(std::string("a_SoundsManager/Settings/") + name)->getComponent<Slider>();
    }
    int key(const char* name) { return engine().prefs().getInt(name); }
    int startLines() {
        int n = 0;
        // rfind with position 0 can match at the start of the line alone, so a line that has the
        // words further in is not counted; each match adds 1.
        for (const auto& l : engine().log().lines()) n += l.text.rfind("Start Function   ", 0) == 0;
        return n;
    }
    // Counts from the last clear of the log, so a test that clears it midway starts again at 0.
    int errors() {
        int n = 0;
        for (const auto& l : engine().log().lines()) n += l.level == LogLevel::Error;
        return n;
    }

    // Declared before the engine, so it is destroyed after it and the folder outlasts its reader.
    test::TempDir content_;
    // Optional because the options need the written content first, and because one test drops the
    // engine and builds a new one for each case.
    std::optional<Engine> engine_;
};

// ------------------------------------------------------------------ start

TEST_F(SoundsManagerTest, FreshInstallWritesDefaultsPlaysMusicAndSwitchesEveryToggleOn) {
    // The empty list replaces the default presets, so FirstTime is missing and the start takes the
    // fresh-install path.
    open(0, {});
    EXPECT_EQ(key(keys::FirstTime), 1);
    EXPECT_EQ(key(keys::Music), 1);
    EXPECT_EQ(key(keys::Sound), 1);
    EXPECT_EQ(key(keys::Vibration), 1);
    EXPECT_TRUE(mgr().MusicSource == mgr().MainMenuMusic);
    EXPECT_TRUE(src("a_menuMusic").isPlaying());
    EXPECT_FALSE(src("a_gameMusic").isPlaying());
    EXPECT_TRUE(toggle("musicToggle").isOn);
    EXPECT_TRUE(toggle("soundToggle").isOn);
    EXPECT_TRUE(toggle("vibrationToggle").isOn);
    EXPECT_EQ(engine().audio().listenerVolume(), 1);
    // Showing the saved state is not a press of the vibration toggle.
    EXPECT_EQ(engine().audio().vibrations(), 0);
    EXPECT_EQ(engine().log().count(LogLevel::Info, "Start Function   02_MainMenu"), 1);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SoundsManagerTest, SavedSettingsDriveMusicListenerAndToggles_OtherValuesAreLeftAlone) {
    struct Case {
        int value;
        bool musicPlays;
        std::optional<bool> togglesOn;  // nothing: the scene's state (off) stays
        float listener;                 // preset 0.5 stays for other values
    };
    const Case cases[] = {{1, true, true, 1.0f},
                          {0, false, false, 0.0f},
                          {2, false, std::nullopt, 0.5f},
                          {-1, false, std::nullopt, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engine_.reset();
        SoundsManager::instance.reset();
        writeContent(Json::array({managerObject("a_")}), Json::array(), Json::array());
        makeEngine();
        engine().audio().setListenerVolume(0.5f);
        open(0, {{keys::FirstTime, 1}, {keys::Music, c.value}, {keys::Sound, c.value}, {keys::Vibration, c.value}});
        EXPECT_EQ(src("a_menuMusic").isPlaying(), c.musicPlays);
        EXPECT_EQ(engine().audio().listenerVolume(), c.listener);
        const bool shown = c.togglesOn.value_or(false);
        EXPECT_EQ(toggle("musicToggle").isOn, shown);
        EXPECT_EQ(toggle("soundToggle").isOn, shown);
        EXPECT_EQ(toggle("vibrationToggle").isOn, shown);
        // The start writes settings only on a fresh install.
        EXPECT_EQ(key(keys::Music), c.value);
        EXPECT_EQ(key(keys::Sound), c.value);
        EXPECT_EQ(key(keys::Vibration), c.value);
    }
}

TEST_F(SoundsManagerTest, SoundOffSilencesCuesThroughTheListenerButNotTheMusic) {
    open(0, {{keys::FirstTime, 1}, {keys::Music, 1}, {keys::Sound, 0}, {keys::Vibration, 1}});
    mgr().Play_Sound(S::ButtonSound);
    AudioSource& click = cueSource("ButtonSound");
    AudioSource& music = src("a_menuMusic");
    // With sound off the cue still runs; it is silent because the listener's volume of 0 scales
    // it, not because the call was refused.
    ASSERT_TRUE(click.isPlaying());
    EXPECT_EQ(click.effectiveVolume(), 0);
    EXPECT_GT(music.effectiveVolume(), 0);
    // These two flags take the music out of the listener's volume and pause, so Sound can be off
    // while Music is on.
    EXPECT_TRUE(music.ignoreListenerVolume);
    EXPECT_TRUE(music.ignoreListenerPause);
    // The listener's pause holds the cues, not the music.
    engine().audio().setListenerVolume(1);
    // The volume was put back to 1 just before, so the click's silence now comes from the pause
    // alone.
    engine().audio().setListenerPaused(true);
    EXPECT_EQ(click.effectiveVolume(), 0);
    EXPECT_GT(music.effectiveVolume(), 0);
}

TEST_F(SoundsManagerTest, MusicOffKeepsTheMusicPausedOnEveryMusicCue) {
    // The manager stands in the gameplay scene this time, so its start picks the gameplay track
    // instead of the menu one.
    writeContent(Json::array(), Json::array({managerObject("a_")}), Json::array());
    makeEngine();
    open(1, {{keys::FirstTime, 1}, {keys::Music, 0}, {keys::Sound, 1}, {keys::Vibration, 1}});
    AudioSource& music = src("a_gameMusic");
    ASSERT_TRUE(mgr().MusicSource == mgr().GamePlayMusic);
    // These are the cues that would otherwise start or resume the current track; the saved Music
    // value of 0 has to hold for each of them.
    for (S cue : {S::GamePlayMusic, S::MainMenu, S::Resume}) {
        SCOPED_TRACE(int(cue));
        mgr().Play_Sound(cue);
        EXPECT_FALSE(music.isPlaying());
    }
    // Music back on: the same cue resumes it; Pause pauses it; Resume resumes it.
    engine().prefs().setInt(keys::Music, 1);
    // The key was written directly, without the toggle, so this call must read the saved setting
    // itself to resume the music.
    mgr().Play_Sound(S::GamePlayMusic);
    EXPECT_TRUE(music.isPlaying());
    mgr().Play_Sound(S::Pause);
    EXPECT_TRUE(music.isPaused());
    mgr().Play_Sound(S::Resume);
    EXPECT_TRUE(music.isPlaying());
}

// ------------------------------------------------------------------ the cue table

TEST_F(SoundsManagerTest, EachCuePlaysExactlyItsSourceAndOnlyTheListedOnesPause) {
    open(0);
    struct Case {
        int cue;
        const char* plays;  // nullptr: no cue source
        bool pausesMusic;   // on Play_Sound
        bool pausable;      // PauseSound pauses `plays`
    };
    const Case cases[] = {
        {0, nullptr, false, false},
        {1, nullptr, false, false},
        {2, nullptr, true, false},
        {3, "LevelComplete_DS", true, false},
        {4, "LevelFail_DS", true, false},
        {5, "PickupSound", false, false},
        {6, "ButtonSound", false, false},
        {7, "PlayButtonSound", false, false},
        {8, "N_P_ButtonSound", false, false},
        {9, nullptr, false, false},
        {10, "BabyCryingSound", false, false},
        {11, "anyThingThroughSound", false, false},
        {12, "findCryingBaby", false, true},
        {13, "HorrorCutSceneSound", false, true},
        {14, "DoorKnocking", false, true},
        {15, "Shooking", false, true},
        {16, "Frok", false, false},
        {17, "LockedDoor", false, true},
        {-1, nullptr, false, false},
        {18, nullptr, false, false},
        {1000, nullptr, false, false},
    };
    AudioSource& music = src("a_menuMusic");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cue);
        for (const auto& s : kCueSources) cueSource(s.field).stop();
        mgr().Play_Sound(S::MainMenu);
        ASSERT_TRUE(music.isPlaying());

        mgr().Play_Sound(S(c.cue));
        for (const auto& s : kCueSources)
            EXPECT_EQ(cueSource(s.field).isPlaying(), c.plays && std::string(c.plays) == s.field) << s.field;
        EXPECT_EQ(music.isPaused(), c.pausesMusic);

        // PauseSound with every cue source and the music playing.
        for (const auto& s : kCueSources) cueSource(s.field).play();
        mgr().Play_Sound(S::MainMenu);
        mgr().PauseSound(S(c.cue));
        for (const auto& s : kCueSources)
            EXPECT_EQ(cueSource(s.field).isPaused(), c.pausable && std::string(c.plays) == s.field) << s.field;
        EXPECT_TRUE(music.isPlaying());
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(SoundsManagerTest, PausedCryingResumesWhereItStopped) {
    open(0);
    AudioSource& crying = cueSource("findCryingBaby");
    mgr().Play_Sound(S::findCryingBaby);
    engine().runSeconds(0.5);
    mgr().PauseSound(S::findCryingBaby);
    // After half a second of play the position must be past 0.4, which leaves room for frame steps
    // and rules out a clip that never moved.
    const float at = crying.time();
    ASSERT_GT(at, 0.4f);
    engine().runSeconds(0.5);
    EXPECT_FLOAT_EQ(crying.time(), at);
    // The same cue resumes a paused source. A restart would set the position back to 0 and fail
    // the comparison below.
    mgr().Play_Sound(S::findCryingBaby);
    EXPECT_TRUE(crying.isPlaying());
    EXPECT_FLOAT_EQ(crying.time(), at);
}

TEST_F(SoundsManagerTest, MissingSourceLogsTheCueAndNothingElseHappens) {
    // The missing cue has neither a field value nor a child object, and the manager stands in the
    // scene named "Other".
    writeContent(Json::array(), Json::array(), Json::array({managerObject("a_", "findCryingBaby")}));
    makeEngine();
    open(2);  // a scene of another name: no music is chosen either
    ASSERT_FALSE(mgr().MusicSource);
    // Errors are counted from here, so what the start logged does not enter the sums below.
    engine().log().clear();
    mgr().Play_Sound(S::findCryingBaby);
    mgr().PauseSound(S::findCryingBaby);
    // One error from Play_Sound and one from PauseSound.
    EXPECT_EQ(errors(), 2);
    EXPECT_TRUE(engine().log().contains("findCryingBaby"));
    mgr().Play_Sound(S::GamePlayMusic);
    mgr().Play_Sound(S::LevelComplete);  // the jingle plays; the absent music is reported
    EXPECT_TRUE(cueSource("LevelComplete_DS").isPlaying());
    // Two more than before: GamePlayMusic finds no track to play, and LevelComplete finds none to
    // pause.
    EXPECT_EQ(errors(), 4);
    // Running on shows that the manager's frames cope with the absent sources too.
    engine().runFrames(2);
}

// ------------------------------------------------------------------ the settings panel

TEST_F(SoundsManagerTest, TogglesSaveTheirSettingAndApplyItAtOnce) {
    open(0);
    AudioSource& music = src("a_menuMusic");
    // setIsOn fires the wired handler, so key and music change within this call and no frame has
    // to run. The music is paused, not stopped, and switching back on lets it play again.
    toggle("musicToggle").setIsOn(false);
    EXPECT_EQ(key(keys::Music), 0);
    EXPECT_TRUE(music.isPaused());
    toggle("musicToggle").setIsOn(true);
    EXPECT_EQ(key(keys::Music), 1);
    EXPECT_TRUE(music.isPlaying());

    toggle("soundToggle").setIsOn(false);
    EXPECT_EQ(key(keys::Sound), 0);
    EXPECT_EQ(engine().audio().listenerVolume(), 0);
    toggle("soundToggle").setIsOn(true);
    EXPECT_EQ(key(keys::Sound), 1);
    EXPECT_EQ(engine().audio().listenerVolume(), 1);

    toggle("vibrationToggle").setIsOn(false);
    EXPECT_EQ(key(keys::Vibration), 0);
    // PlayVibration asks the saved setting first, so with Vibration at 0 the count stays 0.
    mgr().PlayVibration();
    EXPECT_EQ(engine().audio().vibrations(), 0);
    toggle("vibrationToggle").setIsOn(true);  // one buzz as feedback
    EXPECT_EQ(key(keys::Vibration), 1);
    EXPECT_EQ(engine().audio().vibrations(), 1);
    mgr().PlayVibration();
    // The feedback buzz of the toggle and this one call make two.
    EXPECT_EQ(engine().audio().vibrations(), 2);
}

TEST_F(SoundsManagerTest, SlidersSetTheMixerParametersAndSaveTheirValues) {
    open(0);
    // The two sliders get different values so that crossed wiring would show. The sounds slider
    // drives "BG_Sound" and the music slider drives "Music".
    slider("soundsSlider").setValue(-20);
    slider("musicSlider").setValue(-35.5f);
    float db = 0;
    ASSERT_TRUE(mgr().Audio_Mixer->getFloat("BG_Sound", db));
    EXPECT_FLOAT_EQ(db, -20);
    ASSERT_TRUE(mgr().Audio_Mixer->getFloat("Music", db));
    EXPECT_FLOAT_EQ(db, -35.5f);
    // The same values are saved as floats under G_Sound and G_Music, apart from the integer on/off
    // keys Sound and Music.
    EXPECT_FLOAT_EQ(engine().prefs().getFloat(keys::G_Sound), -20);
    EXPECT_FLOAT_EQ(engine().prefs().getFloat(keys::G_Music), -35.5f);
    EXPECT_EQ(errors(), 0);
}

TEST_F(SoundsManagerTest, SettingsPanelOpensAndOkClosesItClicksAndHandsTheMenuBack) {
    open(0);
    GameObject& panel = *mgr().Settings;
    int handedBack = 0;
    // The hook is static while the lambda refers to a local counter, so it has to be cleared again
    // before this test returns.
    SoundsManager::settingsClosedHook = [&handedBack] { ++handedBack; };
    mgr().SettingsPanel();
    EXPECT_TRUE(panel.activeInHierarchy());
    mgr().SettingsPanelOk();
    SoundsManager::settingsClosedHook = nullptr;
    // The panel is hidden, yet the click goes on playing, because its source is a child of the
    // manager and not of the panel.
    EXPECT_FALSE(panel.activeInHierarchy());
    EXPECT_TRUE(cueSource("ButtonSound").isPlaying());
    EXPECT_EQ(handedBack, 1);
    mgr().SettingsPanelOk();  // no main menu: only closes and clicks
    EXPECT_EQ(handedBack, 1);
}

// ------------------------------------------------------------------ across scene loads

TEST_F(SoundsManagerTest, LoadingGameplaySwitchesTrackStopsTheMenuMusicAndWaitsForTheScene) {
    open(0);
    ASSERT_TRUE(src("a_menuMusic").isPlaying());
    loadScene("Gameplay");
    EXPECT_TRUE(mgr().MusicSource == mgr().GamePlayMusic);
    EXPECT_FALSE(src("a_menuMusic").isPlaying());
    // Neither playing nor paused means stopped: the menu track is ended at the load and not kept
    // for a later resume.
    EXPECT_FALSE(src("a_menuMusic").isPaused());
    EXPECT_FALSE(src("a_gameMusic").isPlaying());  // the scene's own start asks for it
    // The exemption from the listener's volume goes with the track choice, before the new track
    // has played at all.
    EXPECT_TRUE(src("a_gameMusic").ignoreListenerVolume);
    EXPECT_EQ(engine().log().count(LogLevel::Info, "Start Function   Gameplay"), 1);
    // Stands in for the gameplay scene's own start, which this small scene does not have.
    mgr().Play_Sound(S::GamePlayMusic);
    EXPECT_TRUE(src("a_gameMusic").isPlaying());
    // Back to the menu: the gameplay track stops.
    loadScene("02_MainMenu");
    EXPECT_TRUE(mgr().MusicSource == mgr().MainMenuMusic);
    EXPECT_FALSE(src("a_gameMusic").isPlaying());
}

TEST_F(SoundsManagerTest, SecondManagerInALaterSceneRemovesItselfAndLeavesTheFirstAndItsMusic) {
    // Each scene brings its own manager under another prefix, so a lookup by name tells which one
    // survived. The later ones have their toggles authored on, unlike the first.
    writeContent(Json::array({managerObject("a_")}), Json::array({managerObject("b_", "", true)}),
                 Json::array({managerObject("c_", "", true), marker("OtherMarker")}));
    makeEngine();
    open(0);
    SoundsManager* first = SoundsManager::instance.get();
    AudioSource& music = src("a_menuMusic");
    // Moves the track away from 0, so a restart during the next load would show as a smaller time.
    engine().runSeconds(1);
    const float before = music.time();

    loadScene("Other");  // a name that keeps the current track
    EXPECT_EQ(SoundsManager::instance.get(), first);
    EXPECT_EQ(engine().world().findObjectsOfType<SoundsManager>(true).size(), 1u);
    EXPECT_EQ(engine().world().findByPath("c_SoundsManager"), nullptr);
    // The scene itself did load; just the second manager with its children is gone.
    EXPECT_NE(engine().world().find("OtherMarker"), nullptr);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_GE(music.time(), before);  // not restarted
    engine().runFrames(2);
    // The copy never started: one start line from the first manager, one from the load.
    EXPECT_EQ(startLines(), 2);

    loadScene("Gameplay");
    EXPECT_EQ(SoundsManager::instance.get(), first);
    EXPECT_EQ(engine().world().findObjectsOfType<SoundsManager>(true).size(), 1u);
    // The first manager still reacts to the scene's name after the second copy has come and gone.
    EXPECT_TRUE(mgr().MusicSource == mgr().GamePlayMusic);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
}  // namespace hb
