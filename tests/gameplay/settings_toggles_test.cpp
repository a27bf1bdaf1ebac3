// The settings panel's check marks always show the saved settings, also when the panel
// is already showing (its toggles awake) as the sound manager starts; a player's click
// then flips value and mark together.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/gameplay_types.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/prefs/preferences.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// One toggle of the open settings panel, with its check mark, `on` as authored.
std::string toggle(const char* name, const char* op, bool on, int y) {
    const std::string id = name;
    return R"({"id": ")" + id + R"(", "name": ")" + id + R"(", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [100, 40],
                                              "anchoredPosition": [0, )" +
           std::to_string(y) + R"(]}},
         {"type": "Image"},
         {"type": "Toggle", "fields": {"isOn": )" +
           (on ? "true" : "false") + R"(, "graphic": "@)" + id + R"(Mark",
            "onValueChanged": [{"target": "@sounds", "component": "SoundsManager", "op": ")" +
           op + R"("}]}}],
       "children": [{"id": ")" +
           id + R"(Mark", "name": "Mark", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
         {"type": "Image", "fields": {"raycastTarget": false}}]}]})";
}

// The panel is not marked inactive, so the toggles are awake from the start. Their heights of 40
// at y 100, 0 and -100 keep them apart, and a click lands on one toggle.
std::string scene(bool authoredOn) {
    return R"({"objects": [
  {"id": "sounds", "name": "Sounds", "components": [{"type": "SoundsManager", "fields": {
     "Settings": "@settings", "MusicSource": "@music",
     "MusicToggle": "@musicToggle", "SoundToggle": "@soundToggle", "VibrationToggle": "@vibrationToggle"}}],
   "children": [
     {"id": "music", "name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "cue", "loop": true, "playOnAwake": false}}]}]},
  {"name": "Canvas", "components": [
     {"type": "RectTransform"}, {"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
   "children": [
    {"id": "settings", "name": "Settings", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [)" +
           toggle("musicToggle", "MusicController", authoredOn, 100) + ", " +
           toggle("soundToggle", "SoundController", authoredOn, 0) + ", " +
           toggle("vibrationToggle", "VibrationController", authoredOn, -100) + R"(]}]}
]})";
}

class SettingsTogglesTest : public ::testing::TestWithParam<int> {
protected:
    SettingsTogglesTest() {
        registerGameplayTypes();
        engine.assets().add<AudioClip>("cue", makeToneClip("cue", 5, 440, 0.2f, 8000));
    }
    ~SettingsTogglesTest() override { SoundsManager::instance.reset(); }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    Toggle& toggleAt(const char* name) {
        return *object(std::string("Canvas/Settings/") + name).getComponent<Toggle>();
    }
    bool markShown(const char* name) {
        return object(std::string("Canvas/Settings/") + name + "/Mark").getComponent<Image>()->enabled();
    }

    Engine engine{quietOptions()};
};

TEST_P(SettingsTogglesTest, AnOpenPanelShowsTheSavedSettingsAndFollowsClicks) {
    const bool saved = GetParam() == 1;
    for (const char* key : {keys::Music, keys::Sound, keys::Vibration}) engine.prefs().setInt(key, GetParam());
    // Marks the install as already started. Without it the start would write the defaults, and a
    // saved 0 would turn into 1.
    engine.prefs().setInt(keys::FirstTime, 1);
    // With a saved 0 the toggles are authored on, and with a saved 1 off, so a start that leaves
    // them untouched fails both runs.
    buildScene(engine, scene(!saved));  // the panel open, its toggles awake the other way
    engine.runFrames(1);
    for (const char* name : {"musicToggle", "soundToggle", "vibrationToggle"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(toggleAt(name).isOn, saved);
        EXPECT_EQ(markShown(name), saved);
    }
    EXPECT_EQ(engine.audio().vibrations(), 0);  // showing the state is not a press

    // Goes through the UI's click path instead of setIsOn, so hit testing and the wired handler
    // take part.
    const ClickResult r = engine.ui().clickPath("Canvas/Settings/musicToggle");
    ASSERT_TRUE(r.clicked) << r.reason;
    EXPECT_EQ(toggleAt("musicToggle").isOn, !saved);
    EXPECT_EQ(markShown("musicToggle"), !saved);
    EXPECT_EQ(engine.prefs().getInt(keys::Music), saved ? 0 : 1);
}

// The parameter is the saved value itself; 0 gives the test name the suffix Off and 1 gives On.
INSTANTIATE_TEST_SUITE_P(Saved, SettingsTogglesTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? std::string("On") : std::string("Off"); });

}  // namespace
}  // namespace hb::test
