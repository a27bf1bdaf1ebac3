// The loading screen: the panel at once, the scene load 2 + TimeToLoad seconds after
// the call (with or without an interstitial request), the ad title picture online.
#include "gameplay/loading.h"

#include <gtest/gtest.h>

#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb {
namespace {

// Runs the Loading component in a small scene of its own and checks when it loads the requested
// scene and which title picture it shows. The fixture prepares the engine, the shipped content and
// two sprites, then build() creates this scene and hands back the registered instance. Each test
// sets its preference or network state first and calls LoadingScreen afterwards. The scene that
// gets loaded is the shipped one with index 1, not this one.
const char* kLoadingScene = R"({"objects": [
  {"id": "loading", "name": "Loading",
   "components": [{"type": "Loading", "fields": {"LoadingObj": "@panel", "LoadingTitile": "@title", "LoadingAd": "AdPicture"}}],
   "children": [{"id": "panel", "name": "Panel", "active": false, "children": [
     {"id": "title", "name": "Title", "components": [{"type": "Image", "fields": {"sprite": "Logo"}}]}]}]}
]})";

class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() {
        // The load goes to the shipped main menu, which must build whole.
        test::registerShippedContentTypes();
        engine.loadContent();
        // Both sprites must be in the assets before build(), because the scene text refers to them
        // by name. Their different sizes let the title test tell them apart by native size too.
        engine.assets().add("Logo", sprite("Logo", 64, 64));
        engine.assets().add("AdPicture", sprite("AdPicture", 320, 50));
    }
    static std::shared_ptr<Sprite> sprite(const char* name, int width, int height) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        s->width = width;
        s->height = height;
        return s;
    }
    // EXPECT is used for the instance because ASSERT works only in functions that return void.
    Loading& build() {
        test::buildScene(engine, kLoadingScene);
        engine.runFrames(1);  // start registers the instance
        EXPECT_TRUE(Loading::instance);
        return *Loading::instance;
    }
    Engine engine{test::quietOptions()};
};

struct LoadTiming {
    int disableAds;
    float timeToLoad;
};

class LoadingScreenTimingTest : public LoadingScreenTest, public ::testing::WithParamInterface<LoadTiming> {};

// The two checks close in on the moment of the load. With a TimeToLoad of 3, nothing may be loaded
// after 4.9 s and one scene must be after 5.1 s; with 0, the checks fall at 1.9 s and 2.1 s.
TEST_P(LoadingScreenTimingTest, LoadsTheSceneTwoSecondsPlusTimeToLoadAfterTheCall) {
    engine.prefs().setInt(keys::DisableAds, GetParam().disableAds);
    Loading& loading = build();
    loading.LoadingScreen(1, GetParam().timeToLoad);
    EXPECT_TRUE(engine.world().findByPath("Loading/Panel")->activeSelf());

    engine.runSeconds(2 + GetParam().timeToLoad - 0.1);
    // The count is still 0 here because the test scene was built directly and does not count as a
    // load.
    EXPECT_EQ(engine.scenes().loadCount(), 0);
    engine.runSeconds(0.2);
    EXPECT_EQ(engine.scenes().loadCount(), 1);
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAds, LoadingScreenTimingTest,
                         ::testing::Values(LoadTiming{0, 3}, LoadTiming{1, 3}, LoadTiming{0, 4}, LoadTiming{1, 0}),
                         [](const auto& info) {
                             // Test names must be unique within the suite. The wait is cut to a
                             // whole number, so cases of 3 and 3.5 with the same ads setting would
                             // clash.
                             return std::string(info.param.disableAds ? "AdsDisabled" : "AdsAllowed") + "Wait" +
                                    std::to_string(int(info.param.timeToLoad));
                         });

struct TitleCase {
    Reachability reachability;
    const char* sprite;
    glm::vec2 nativeSize;
};

// The enumerator's number is the index, so the names must stay in the order of Reachability.
std::string titleCaseName(const ::testing::TestParamInfo<TitleCase>& info) {
    static const char* names[] = {"Offline", "CarrierData", "LocalNetwork"};
    return names[int(info.param.reachability)];
}

class LoadingScreenTitleTest : public LoadingScreenTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(LoadingScreenTitleTest, ShowsTheAdPictureOnlyWithANetwork) {
    // Has to come before LoadingScreen: the title is checked straight after that call, with no
    // frame in between.
    engine.device().forceReachability(GetParam().reachability);
    Loading& loading = build();
    loading.LoadingScreen(1, 3);
    Image* title = engine.world().findByPath("Loading/Panel/Title")->getComponent<Image>();
    ASSERT_TRUE(title->sprite);
    EXPECT_EQ(title->sprite->name, GetParam().sprite);
    // Offline the size stays {0, 0} although Logo is 64 by 64: the native size is set only when
    // the ad picture replaces it.
    EXPECT_EQ(title->nativeSize, GetParam().nativeSize);
}

INSTANTIATE_TEST_SUITE_P(
    Reachability, LoadingScreenTitleTest,
    ::testing::Values(TitleCase{Reachability::NotReachable, "Logo", {0, 0}},
                      TitleCase{Reachability::ReachableViaCarrierDataNetwork, "AdPicture", {320, 50}},
                      TitleCase{Reachability::ReachableViaLocalAreaNetwork, "AdPicture", {320, 50}}),
    titleCaseName);

}  // namespace
}  // namespace hb
