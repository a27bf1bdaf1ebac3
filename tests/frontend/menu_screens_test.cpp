// The screens the shipped main menu opens, reached by clicks: level selection (open as
// far as the progress goes, a locked level cannot be started, Play starts the chosen
// one), the nursery shop (a purchase with cash), the pram shop (cash paid by a rewarded
// video), a purchase that outlives the run, and back to the menu.
#include "frontend/store.h"
#include "gameplay/game_manager.h"
#include "monetisation/mob_ads_network.h"
#include "platform/services/analytics.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/monetisation/quick_ads.h"

namespace hb::test {
namespace {

const std::string Screens = "MenuScreens";
const std::string Levels = Screens + "/LevelSelection";
const std::string ModePage = Levels + "/SafeArea/ModePage";
const std::string LevelPage = Levels + "/LevelPageHolder/LevelsPage";
const std::string Shop = Screens + "/NurseryShop";
const std::string Prams = Screens + "/PramSelection";

class MenuScreensTest : public FrontendFixture {
protected:
    // Opens the menu past its policy and consent questions, which would cover the buttons. The map
    // is taken by value because the defaults are added to it; emplace leaves an existing key
    // alone, so a value passed by the test wins over the default.
    void openMenu(std::map<std::string, int> keys = {}) {
        for (const auto& [k, v] : std::map<std::string, int>{
                 {keys::Privacy, 1}, {keys::ConsentSet, 1}, {keys::FirstTime, 1}, {keys::FirstPlay, 1}})
            keys.emplace(k, v);
        startAt(sceneBuild::MainMenu, keys);
        engine.runFrames(2);
    }
    // Object names count levels from 1, while the saved Level_Number counts from 0: level(2) is
    // stored as 1.
    std::string level(int k) { return LevelPage + "/SafeArea/Mode0Page/Levels/Level" + std::to_string(k); }
    std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }
};

TEST_F(MenuScreensTest, ALevelChosenOnTheLevelScreenIsTheOnePlayedAndALockedOneCannotBe) {
    // Level_Completed 3 opens Level1 to Level3, and Level_Number 2 means the third is the current
    // one. The test later picks the second, so a screen that ignored the choice would be noticed.
    openMenu({{keys::Level_Completed, 3}, {keys::Level_Number, 2}});
    click(menu::Buttons + "/LevelsButton");
    ASSERT_TRUE(active(ModePage));
    EXPECT_FALSE(active(menu::Play)) << "the menu's main state is put away under the screen";
    EXPECT_FALSE(tryClick(ModePage + "/Next").clicked) << "no story chosen yet";
    click(ModePage + "/Modes/Mode0");
    click(ModePage + "/Next");
    ASSERT_TRUE(active(LevelPage));

    // The first three are open (two levels finished), the rest locked.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(active(level(k) + "/Lock"), k > 3);
    }
    const ClickResult locked = tryClick(level(4));
    EXPECT_FALSE(locked.clicked) << "a locked level cannot be chosen";
    // Play stays out of reach until a level is chosen on this page, even though Level_Number
    // already holds a value from earlier progress.
    EXPECT_FALSE(tryClick(LevelPage + "/SafeArea/Play").clicked) << "nor can anything be played";
    EXPECT_EQ(key(keys::Level_Number), 2);

    click(level(2));
    EXPECT_EQ(key(keys::Level_Number), 1);
    // Searches all events instead of the last one, so other reports around the click do not
    // matter. The count test comes before at(), which throws when the parameter is missing. The
    // reported number is the one from the object name, 2, not the saved index 1.
    bool reported = false;
    for (const auto& e : engine.analytics().events())
        reported |= e.name == "LevelsSelection" && e.parameters.count("LevelsSelected") &&
                    e.parameters.at("LevelsSelected") == "2";
    EXPECT_TRUE(reported) << "the choice is reported";
    click(LevelPage + "/SafeArea/Play");
    engine.runFrames(2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Gameplay");
    ASSERT_NE(gameManager::instance.get(), nullptr);
    // The choice reaches the game as the zero-based index that the click saved.
    EXPECT_EQ(gameManager::instance->LevelNumber, 1) << "the second level plays";
}

TEST_F(MenuScreensTest, BackFromEachScreenIsTheMenuAgain) {
    openMenu();
    // All three screens are opened in turn from the same loaded menu, so each pass also shows that
    // the one before left the menu usable.
    for (const char* button : {"LevelsButton", "ShopButton", "PramButton"}) {
        SCOPED_TRACE(button);
        click(menu::Buttons + "/" + button);
        EXPECT_FALSE(active(menu::Play));
        // The pram shop keeps its back button under a Hud object, unlike the other two.
        const std::string back = std::string(button) == "LevelsButton" ? Levels + "/SafeArea/Back"
                                 : std::string(button) == "ShopButton" ? Shop + "/SafeArea/Back"
                                                                       : Prams + "/SafeArea/Hud/Back";
        click(back);
        EXPECT_TRUE(active(menu::Play));
        // An inactive root hides everything below it, so this covers the story page and the level
        // page as well.
        EXPECT_FALSE(active(Levels));
        EXPECT_FALSE(active(Shop));
        EXPECT_FALSE(active(Prams));
        EXPECT_TRUE(M_Controller::instance->isMainMenu) << "the back key asks to quit again";
    }
}

TEST_F(MenuScreensTest, AnOutfitBoughtWithCashIsOwnedAndWorn) {
    // The outfit costs 300, so 350 leaves 50: enough to show a part of the cash being spent, and
    // too little for the next outfit.
    openMenu({{keys::Cash, 350}});
    click(menu::Buttons + "/ShopButton");
    EXPECT_EQ(text(Shop + "/SafeArea/Cash"), "350");
    // The shop opens on the item before Item1, so one step forward reaches the one to buy.
    click(Shop + "/SafeArea/Next");
    EXPECT_TRUE(active(Shop + "/SafeArea/Cards/Item1"));
    click(Shop + "/SafeArea/Buy");
    click(Shop + "/ConfirmBuy/Box/Yes");
    EXPECT_EQ(key(keys::Cash), 50);
    EXPECT_EQ(key("BuyItem_1"), 1);
    // The label shows the bare number when the shop opens and gains a "$ " once a purchase has
    // updated it; both forms are checked as they are.
    EXPECT_EQ(text(Shop + "/SafeArea/Cash"), "$ 50");
    click(Shop + "/SafeArea/Equip");
    // Buying and wearing are saved apart: BuyItem_1 marks the item as owned, EquipeItem holds the
    // index of the one worn.
    EXPECT_EQ(key("EquipeItem"), 1);
    EXPECT_TRUE(active(Shop + "/SafeArea/Equipped"));

    // Too dear: the next one is refused and nothing is spent.
    click(Shop + "/SafeArea/Next");
    click(Shop + "/SafeArea/Buy");
    EXPECT_TRUE(active(Shop + "/NotEnoughCash"));
    click(Shop + "/NotEnoughCash/Box/Ok");
    EXPECT_EQ(key(keys::Cash), 50);
    // Read from the file on disk, not from memory, to show that the purchase was written during
    // the run.
    EXPECT_NE(savedFile().find("\"BuyItem_1\": 1"), std::string::npos) << savedFile();
}

TEST_F(MenuScreensTest, TheFreeCashVideoOfThePramShopPaysAndBuysAPram) {
    // Started before the menu loads, so the ad network is already alive when the menu brings its
    // own; the check below expects a single one to remain.
    startQuickAds(engine);
    openMenu();
    ASSERT_EQ(engine.world().findObjectsOfType<MobAdsNetwork>().size(), 1u) << "the menu's copy went";
    click(menu::Buttons + "/PramButton");
    EXPECT_EQ(text(Prams + "/SafeArea/Hud/Names"), "Wicker pram");
    click(Prams + "/SafeArea/Hud/WatchVideo");
    ASSERT_TRUE(active(Prams + "/PermissionForAd"));
    click(Prams + "/PermissionForAd/Box/Yes");
    engine.runSeconds(1.2);  // the quick video plays to its end
    // The reward is paid when the video ends, before its overlay is closed. No cash was preset, so
    // the whole 250 comes from this video.
    EXPECT_EQ(key(keys::Cash), 250);
    EXPECT_EQ(text(Prams + "/SafeArea/Hud/Cash"), "$ 250");
    ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
    engine.runFrames(1);
    click(Prams + "/YouAreRewarded/Box/Ok");

    // Two more videos, and the carriage pram is bought and chosen.
    for (int i = 0; i < 2; ++i) {
        engine.runSeconds(0.2);  // the next video loads
        click(Prams + "/SafeArea/Hud/WatchVideo");
        click(Prams + "/PermissionForAd/Box/Yes");
        engine.runSeconds(1.2);
        ASSERT_TRUE(engine.ui().clickPath("AdOverlay/FullScreen/Close").clicked);
        engine.runFrames(1);
        click(Prams + "/YouAreRewarded/Box/Ok");
    }
    // Three videos at 250 each make 750; the carriage pram takes 500 of it and leaves 250.
    EXPECT_EQ(key(keys::Cash), 750);
    click(Prams + "/SafeArea/Hud/Next");
    EXPECT_EQ(text(Prams + "/SafeArea/Hud/Names"), "Carriage pram");
    click(Prams + "/SafeArea/Hud/Buy");
    click(Prams + "/ConfirmBuy/Box/Yes");
    EXPECT_EQ(key(keys::Cash), 250);
    // Selecting does more than save the choice: it also starts the game, which is why the test
    // ends in the gameplay scene.
    click(Prams + "/SafeArea/Hud/Select");
    EXPECT_EQ(key("EquipedItem"), 1);
    engine.runSeconds(7.5);  // through the loading screen
    EXPECT_EQ(engine.scenes().activeSceneName(), "Gameplay");
}

// Two runs on one data folder: what the first bought, the second finds owned.
TEST(MenuScreensRestartTest, APurchaseOutlivesTheRun) {
    // This test has no fixture, because it needs two engines one after the other; it does the
    // fixture's setup itself.
    test::registerShippedContentTypes();
    // Declared outside the block below so that the folder and its preferences file outlive the
    // first engine.
    TempDir dir;
    // The cash is exactly the price of the outfit, so the purchase takes it down to 0.
    const std::map<std::string, int> returning = {
        {keys::Privacy, 1}, {keys::ConsentSet, 1}, {keys::FirstTime, 1}, {keys::Cash, 300}};
    auto click = [](Engine& engine, const std::string& path) {
        const ClickResult r = engine.ui().clickPath(path);
        ASSERT_TRUE(r.clicked) << path << ": " << r.reason;
        engine.runFrames(1);
    };
    // A missing object counts as not active here, where the fixture's version also reports a
    // failure.
    auto active = [](Engine& engine, const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        return o && o->activeInHierarchy();
    };
    {
        // The first run. The engine is destroyed at the end of the block, before the second one
        // opens the same folder.
        Engine engine{quietOptions(dir.path())};
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
        for (const auto& [k, v] : returning) engine.prefs().setInt(k, v);
        ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::MainMenu));
        engine.runFrames(2);
        click(engine, menu::Buttons + "/ShopButton");
        click(engine, Shop + "/SafeArea/Next");
        click(engine, Shop + "/SafeArea/Buy");
        click(engine, Shop + "/ConfirmBuy/Box/Yes");
        EXPECT_TRUE(active(engine, Shop + "/SafeArea/Equip"));
    }
    // The second run presets nothing: the answers that keep the policy and consent panels away,
    // the cash and the purchase all have to come from the saved file.
    Engine engine{quietOptions(dir.path())};
    for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::MainMenu));
    engine.runFrames(2);
    click(engine, menu::Buttons + "/ShopButton");
    EXPECT_EQ(engine.prefs().getInt(keys::Cash), 0);
    click(engine, Shop + "/SafeArea/Next");
    EXPECT_FALSE(active(engine, Shop + "/SafeArea/Buy")) << "owned: nothing to buy";
    // The outfit was bought but not put on in the first run, so wearing it now depends on the
    // saved ownership alone.
    click(engine, Shop + "/SafeArea/Equip");
    EXPECT_EQ(engine.prefs().getInt("EquipeItem"), 1);
}

}  // namespace
}  // namespace hb::test
