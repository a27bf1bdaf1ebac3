// Icon slots waiting for their entry, the holders following the scene, the icon scale,
// and the button-bound analytics reports.
#include <gtest/gtest.h>

#include <map>

#include "gameplay/gameplay_types.h"
#include "monetisation/icon_ads.h"
#include "monetisation/monetisation_types.h"
#include "monetisation/report_events.h"
#include "monetisation/server_icon_ad.h"
#include "platform/render/camera.h"
#include "platform/services/analytics.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Runs the icon ad components in small scenes written as JSON and checks what they do to objects,
// opened pages and analytics. The first three tests share this scene, where a slot asks for id 3:
// they fill the server's fetchedAds by hand, raise adsFetched and let time pass until the slot
// polls. The remaining tests each build their own engine, for holders that react to scene loads,
// for scaling by the camera and for reports that remember a level. Component types have to be
// registered before a scene that names them is built.
const char* kSlot = R"({"objects": [
  {"name": "Promo", "components": [{"type": "ServerIconAD"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Slot", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"},
                                    {"type": "TSIconAds", "fields": {"indexOfAd": 3}}],
     "children": [{"name": "Frame", "active": false}]}]}
]})";

class IconSlotTest : public ::testing::Test {
protected:
    IconSlotTest() : engine(quietOptions()) {
        registerGameplayTypes();
        registerMonetisationTypes();
        buildScene(engine, kSlot);
    }
    ServerIconAD& server() { return *ServerIconAD::serverAdInstance; }
    GameObject& slot() { return *engine.world().findByPath("Canvas/Slot"); }
    // Plays the server's part by appending an entry directly. With ready false the entry has no
    // sprite, like one whose icon is still on its way.
    void addEntry(int id, bool active, bool ready, const std::string& bundle) {
        IconAd ad;
        ad.id = id;
        ad.active = active;
        ad.bundle_id = bundle;
        if (ready) {
            ad.spriteRunTime = std::make_shared<Sprite>();
            // The sprite carries the bundle id as its name, so a test can tell which entry a slot
            // took.
            ad.spriteRunTime->name = bundle;
            ad.ready = true;
        }
        server().fetchedAds.push_back(ad);
    }
    // A slot counts as showing only if its flag, image, button and frame all agree. The frame
    // starts inactive in the scene, so the slot itself has to switch it on.
    bool showing() {
        return slot().getComponent<TSIconAds>()->showingAd && slot().getComponent<Image>()->enabled() &&
               slot().getComponent<Button>()->enabled() && engine.world().findByPath("Canvas/Slot/Frame")->activeSelf();
    }
    Engine engine;
};

TEST_F(IconSlotTest, ASlotShowsTheActiveReadyEntryWithItsIdAndOpensItsStorePage) {
    EXPECT_FALSE(slot().getComponent<Image>()->enabled()) << "hidden and unclickable until its entry is ready";
    EXPECT_FALSE(slot().getComponent<Button>()->enabled());
    addEntry(1, true, true, "com.a.one");
    // Shares id 3 with the next entry but is inactive and comes first, so stopping at the first
    // matching id would miss com.a.three. Taking indexOfAd as a zero-based position would give
    // com.a.five instead.
    addEntry(3, false, true, "com.a.hidden");
    addEntry(3, true, true, "com.a.three");
    addEntry(5, true, true, "com.a.five");
    server().adsFetched = true;
    // Just past the slot's first look, at 0.5 s.
    engine.runSeconds(0.6);
    ASSERT_TRUE(showing());
    EXPECT_EQ(slot().getComponent<Image>()->sprite->name, "com.a.three");
    ASSERT_EQ(server().attachedObjects.size(), 1u);
    const ClickResult click = engine.ui().clickPath("Canvas/Slot");
    EXPECT_TRUE(click.clicked) << click.reason;
    ASSERT_EQ(engine.device().openedUrls().size(), 1u);
    EXPECT_EQ(engine.device().openedUrls()[0], "https://play.google.com/store/apps/details?id=com.a.three");
}

TEST_F(IconSlotTest, ASlotWaitsForItsEntryAndLooksOnceASecond) {
    addEntry(3, true, false, "com.a.three");
    server().adsFetched = true;
    // Looks fall at 0.5, 1.5, 2.5 and 3.5 s. The list is already marked as fetched, but the entry
    // isn't ready, so none of them shows it.
    engine.runSeconds(4.0);
    EXPECT_FALSE(showing());
    server().fetchedAds[0].spriteRunTime = std::make_shared<Sprite>();
    server().fetchedAds[0].ready = true;  // the icon arrives at 4 s
    engine.runSeconds(0.45);
    EXPECT_FALSE(showing()) << "the next look is at 4.5 s";
    engine.runSeconds(0.1);
    EXPECT_TRUE(showing());

    // Switching the object off and on could start the polling again. The slot must still be
    // showing at once, and two more seconds must not attach it to the server a second time.
    slot().setActive(false);
    slot().setActive(true);
    EXPECT_TRUE(showing()) << "once shown it stays so";
    engine.runSeconds(2);
    EXPECT_EQ(server().attachedObjects.size(), 1u) << "no second poll";
}

TEST_F(IconSlotTest, AnInactiveEntryIsNeverShown) {
    addEntry(3, false, true, "com.a.three");
    server().adsFetched = true;
    // Long enough for five looks, from 0.5 to 4.5 s, so the entry is passed over repeatedly and
    // not just once.
    engine.runSeconds(5);
    EXPECT_FALSE(showing());
    EXPECT_TRUE(engine.device().openedUrls().empty());
}

// Serves scenes from strings in memory, keyed by scene name, so the engine can switch scenes
// without scene files. The engine is held by reference and has to outlive this object.
class Scenes2 : public SceneSource {
public:
    explicit Scenes2(Engine& e) : engine_(e) {}
    std::vector<std::string> buildScene(World& world, const SceneEntry& scene, const std::function<void()>&) override {
        // Only the scene's name is used for the lookup, so the file names in the build list are
        // never opened. A name without an entry in texts would be built from an empty string, so
        // fill the map before loading. An empty result means success.
        BuildResult r = engine_.sceneLoader().buildText(world, texts[scene.name], scene.name + ".json");
        return r.ok ? std::vector<std::string>{} : r.errors;
    }
    std::map<std::string, std::string> texts;

private:
    Engine& engine_;
};

TEST(IconAdSceneHandlingTest, HoldersFollowTheScene) {
    registerGameplayTypes();
    registerMonetisationTypes();
    Engine engine(quietOptions());
    Scenes2 source(engine);
    // Menu and Popups start with their icons in the opposite state to what the first scene calls
    // for, so the first checks prove that both were changed. Loading starts active and should stay
    // that way.
    const std::string holders = R"({"objects": [{"name": "Holders", "children": [
        {"name": "Menu", "components": [{"type": "IconAdSceneHandling", "fields": {"scene": "MainMenu"}}],
         "children": [{"name": "Icons", "active": false}]},
        {"name": "Popups", "components": [{"type": "IconAdSceneHandling", "fields": {"scene": "Popups"}}],
         "children": [{"name": "Icons", "active": true}]},
        {"name": "Loading", "components": [{"type": "IconAdSceneHandling", "fields": {"scene": "Loading"}}],
         "children": [{"name": "Icons", "active": true}]}]}]})";
    source.texts["02_MainMenu"] = R"({"objects": []})";
    source.texts["Gameplay"] = R"({"objects": []})";
    engine.scenes().setSource(&source);
    engine.scenes().setBuildList({{0, "menu.json", "02_MainMenu"}, {1, "gameplay.json", "Gameplay"}});
    ASSERT_TRUE(engine.scenes().loadFirst(0));
    auto roots = buildScene(engine, holders);
    // The holders belong to neither scene, so the root must be kept or the next load would remove
    // it together with the icons being checked.
    engine.world().keepAcrossLoads(*roots[0]);
    auto icons = [&](const char* holder) {
        return engine.world().findByPath(std::string("Holders/") + holder + "/Icons")->activeSelf();
    };
    engine.runFrames(1);
    EXPECT_TRUE(icons("Menu"));
    EXPECT_FALSE(icons("Popups"));
    engine.scenes().loadScene(1);
    engine.runFrames(1);
    EXPECT_FALSE(icons("Menu"));
    EXPECT_TRUE(icons("Popups"));
    EXPECT_TRUE(icons("Loading")) << "a loading holder is never changed";
    // Going back shows that the holders react to each load and not just to the first.
    engine.scenes().loadScene(0);
    engine.runFrames(1);
    EXPECT_TRUE(icons("Menu"));
    EXPECT_FALSE(icons("Popups"));
}

TEST(ScaleIconsTest, SizesTheHolderByTheCameraAndMovesItToTheLeftEdge) {
    registerMonetisationTypes();
    Engine engine(quietOptions());
    buildScene(engine, R"({"objects": [
      {"name": "Cam", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}}]},
      {"name": "Holder", "active": false, "position": [3, 2, 1], "components": [{"type": "ScaleIcons"}]}]})");
    GameObject* holder = engine.world().findByPath("Holder");
    // The holder is built inactive and switched on here, and the checks follow without a frame in
    // between, so the sizing has to happen during activation.
    holder->setActive(true);
    EXPECT_EQ(holder->transform().localScale(), glm::vec3(900, 900, 1));
    // Pixel (0, 0) is a corner on the left edge of the view. Only its x is compared; y and z must
    // keep the 2 and 1 given in the scene.
    const glm::vec3 corner = Camera::main(engine.world())->screenToWorldPoint({0, 0, 0});
    EXPECT_FLOAT_EQ(holder->transform().position().x, corner.x);
    EXPECT_FLOAT_EQ(holder->transform().position().y, 2);
    EXPECT_FLOAT_EQ(holder->transform().position().z, 1);
}

TEST(ReportEventsTest, ButtonReportsCarryTheChosenLevel) {
    registerGameplayTypes();
    registerMonetisationTypes();
    Engine engine(quietOptions());
    buildScene(engine, R"({"objects": [{"name": "R", "components": [{"type": "ReportEvents"}]}]})");
    auto* r = engine.world().find("R")->getComponent<ReportEvents>();
    // Has to come first: the level chosen here is remembered, and the pause and quit reports below
    // carry it as "4". The play report carries "None" instead.
    r->LevelClicked(4);
    r->PauseClicked();
    r->PlayClicked();
    r->GameQuited();
    const auto& e = engine.analytics().events();
    // Stops the test if a report is missing, since the checks below index the list directly.
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].name, "LevelsSelection");
    EXPECT_EQ(e[0].parameters, (std::map<std::string, std::string>{{"LevelsSelected", "4"}}));
    EXPECT_EQ(e[1].name, "GamePlay");
    EXPECT_EQ(e[1].parameters, (std::map<std::string, std::string>{{"PauseClicked", "4"}}));
    EXPECT_EQ(e[2].name, "MainMenu");
    EXPECT_EQ(e[2].parameters, (std::map<std::string, std::string>{{"PlayButtonClicked", "None"}}));
    EXPECT_EQ(e[3].parameters, (std::map<std::string, std::string>{{"QuitedGame", "4"}}));
    // One flush for each of the four reports, so none waits for a later one to be sent.
    EXPECT_EQ(engine.analytics().flushCount(), 4);
}

}  // namespace
}  // namespace hb::test
