// Shared helpers of the front-end tests: an engine on the shipped content (a temp data
// folder, so saved keys can be read back from the file), the run-wide counters of the
// front end reset, and a recording ad mediator.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "frontend/consent.h"
#include "frontend/main_menu.h"
#include "frontend/rate_us.h"
#include "gameplay/ad_mediator.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/key_codes.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {

// Counts what the menus ask of the ad mediator.
class RecordingMediator : public Component, public AdMediator {
public:
    int initializations = 0;
    bool initialized = false;
    bool initializedState() const override { return initialized; }
    void InitializeAds() override { ++initializations; }
    void showBanner() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    void ShowRewardedAd(std::function<void()>, std::function<void()>, Handle<GameObject>, Handle<GameObject>) override {
    }
    void ShowRewardedVideo() override {}
};

class FrontendFixture : public ::testing::Test {
protected:
    FrontendFixture() {
        test::registerShippedContentTypes();
        RateUs::RateUsCount = 0;
        Experience::IsOnce = false;
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    }

    // Presets saved keys, then starts the game at `scene` as the app does.
    void startAt(int scene, const std::map<std::string, int>& keys = {}) {
        for (const auto& [key, value] : keys) engine.prefs().setInt(key, value);
        ASSERT_TRUE(engine.scenes().loadFirst(scene));
    }
    // An ad mediator that outlives scene loads, as the real one does.
    RecordingMediator& addMediator() {
        GameObject& o = engine.world().createObject("Ads");
        engine.world().keepAcrossLoads(o);
        auto* m = o.addComponent<RecordingMediator>();
        registerLiveMediator(*m);
        return *m;
    }

    void click(const std::string& path) {
        const ClickResult r = engine.ui().clickPath(path);
        ASSERT_TRUE(r.clicked) << path << ": " << r.reason;
        engine.runFrames(1);
    }
    ClickResult tryClick(const std::string& path) { return engine.ui().clickPath(path); }
    bool active(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->activeInHierarchy();
    }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    int key(const std::string& name) { return engine.prefs().getInt(name); }
    bool has(const std::string& name) { return engine.prefs().hasKey(name); }
    // The preferences file as written: what a later run would find.
    std::string savedFile() {
        std::ifstream in(dir.path() / "preferences.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    TempDir dir;
    Engine engine{quietOptions(dir.path())};
};

// Paths of the main menu's UI.
namespace menu {
inline const std::string Canvas = "MenuCanvas";
inline const std::string Buttons = "MenuCanvas/SafeArea/Buttons";
inline const std::string Play = Buttons + "/Play";
inline const std::string Settings = Buttons + "/SettingsButton";
inline const std::string Exit = Buttons + "/ExitButton";
inline const std::string Policy = "MenuCanvas/PolicyPanel";
inline const std::string PolicyAccept = Policy + "/Box/AcceptPolicy";
inline const std::string PolicyRead = Policy + "/Box/ReadPolicy";
inline const std::string Consent = "MenuCanvas/ConsentPanel";
inline const std::string ConsentAccept = Consent + "/Box/Accept";
inline const std::string ConsentDecline = Consent + "/Box/Decline";
inline const std::string ExitPanel = "MenuCanvas/ExitPanel";
inline const std::string Particles = "MenuCanvas/SafeArea/BatParticles";
inline const std::string SettingsPanel = "SoundsManager/Settings";
inline const std::string SettingsOk = "SoundsManager/Settings/OkButton";
inline const std::string RateUsPopup = "SoundsManager/RateUs/RateUsPopup";
}  // namespace menu

}  // namespace hb::test
