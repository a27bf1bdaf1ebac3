// The two stores: buying with cash after a confirmation, owning, equipping, selecting.
#include "frontend/store.h"

#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// Drives the vehicle screen and the item store by clicks, and checks cash, ownership and the
// chosen item in the saved preferences as well as on the labels and buttons. Most tests begin with
// open(), then browse with Next, buy and answer the confirmation. Both screens share the cash and
// BuyItem_ keys, but each stores its choice under keys of its own. The last test follows the
// vehicle choice into a later scene, where UpgradePlayerStat reads it.
class StoreTest : public FrontendFixture {
protected:
    // The keys are stored before the screen is created, so its first frame already shows the given
    // cash.
    void open(const char* screen, const std::map<std::string, int>& keys) {
        for (const auto& [k, v] : keys) engine.prefs().setInt(k, v);
        ASSERT_NE(engine.instantiate(screen), nullptr);
        engine.runFrames(1);
    }
    std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }
};

const std::string V = "VehicleSelectionScreen/";
const std::string S = "StoreScreen/";

TEST_F(StoreTest, FirstVisitOwnsItemZeroInBothStores) {
    for (const char* screen : {"VehicleSelectionScreen", "StoreScreen"}) {
        SCOPED_TRACE(screen);
        // Both stores write the same ownership key. In a shared engine, the first screen's write
        // would hide a missing one in the second.
        Engine e{quietOptions()};
        // Templates must be loaded before instantiate can find them. Each content fault is
        // reported, and the test still goes on.
        for (const auto& f : e.loadContent()) ADD_FAILURE() << f;
        ASSERT_NE(e.instantiate(screen), nullptr);
        e.runFrames(1);
        EXPECT_EQ(e.prefs().getInt(keys::BuyItem_(0)), 1);
        EXPECT_FALSE(e.prefs().hasKey(keys::Cash));
    }
}

TEST_F(StoreTest, APurchaseWithoutEnoughCashChangesNothingSaved) {
    struct Case {
        const char* screen;
        std::vector<std::string> clicks;  // browse to a priced item, then buy
        std::string message;
    } cases[] = {
        {"VehicleSelectionScreen", {V + "SafeArea/Hud/Next", V + "SafeArea/Hud/Buy"}, V + "NotEnoughCash"},
        {"StoreScreen", {S + "SafeArea/Next", S + "SafeArea/Buy"}, S + "NotEnoughCash"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Only the vehicle screen needs removing, since the store screen is the last case. It must
        // be gone before the search further down, which picks its branch by whether a
        // VehicleSelection is found.
        if (GameObject* previous = engine.world().findByPath("VehicleSelectionScreen")) {
            engine.world().destroy(*previous);
            engine.runFrames(1);
        }
        // Too little for item 1 in either store; the item store's costs 300, as the test that buys
        // it with exact cash shows.
        open(c.screen, {{keys::Cash, 100}});
        // Read after opening, because the first visit itself stores the ownership of item 0.
        // Comparing the whole file afterwards catches a change to any key, not just the two named
        // below.
        const std::string before = savedFile();
        for (const auto& path : c.clicks) click(path);
        EXPECT_TRUE(active(c.message));
        EXPECT_FALSE(active(std::string(c.screen) + "/ConfirmBuy"));
        // The confirmation reached another way still spends nothing.
        if (auto* v = engine.world().findObjectOfType<VehicleSelection>())
            v->Yes();
        else
            engine.world().findObjectOfType<playerStoreManager>()->YNButton("Yes");
        EXPECT_EQ(savedFile(), before);
        EXPECT_EQ(key(keys::Cash), 100);
        EXPECT_FALSE(has(keys::BuyItem_(1)));
    }
}

TEST_F(StoreTest, VehicleBoughtWithExactCashLeavesZeroAndWritesBothOwnershipKeys) {
    // Exactly the price of item 2, so this fails if the purchase demands more cash than the price.
    open("VehicleSelectionScreen", {{keys::Cash, 1500}});
    EXPECT_EQ(text(V + "SafeArea/Hud/Cash"), "1500");  // a bare number at start
    click(V + "SafeArea/Hud/Next");
    click(V + "SafeArea/Hud/Next");
    EXPECT_EQ(text(V + "SafeArea/Hud/Price"), "1500");
    EXPECT_FALSE(object(V + "SafeArea/Hud/Next").getComponent<Button>()->interactable);  // the last one
    click(V + "SafeArea/Hud/Buy");
    // The Hud is hidden while the confirmation is open, and must be back, with Select in place of
    // Buy, once it is answered.
    EXPECT_FALSE(active(V + "SafeArea/Hud"));
    click(V + "ConfirmBuy/Box/Yes");
    EXPECT_EQ(key(keys::Cash), 0);
    EXPECT_EQ(key(keys::BuyItem_(2)), 1);
    // The vehicle screen records ownership twice: under BuyItem_ and under the bare index as a
    // key.
    EXPECT_EQ(key("2"), 1);
    EXPECT_EQ(text(V + "SafeArea/Hud/Cash"), "$ 0");
    EXPECT_TRUE(active(V + "SafeArea/Hud/Select"));
    EXPECT_FALSE(active(V + "SafeArea/Hud/Buy"));

    engine.scenes().setBuildList({{0, "scenes/splash.json", "s"}});
    click(V + "SafeArea/Hud/Select");
    EXPECT_EQ(key(keys::EquipedItem), 2);
    // Selecting stores the vehicle's speed next to its index, so both must change together.
    EXPECT_FLOAT_EQ(engine.prefs().getFloat(keys::Speed), 90);
}

TEST_F(StoreTest, SpecBarsEaseTowardsTheShownVehicle) {
    open("VehicleSelectionScreen", {});
    Image* speed = object(V + "SafeArea/Hud/Stats/Speed").getComponent<Image>();
    const float start = speed->fillAmount;  // 1, as the scene sets it
    engine.runSeconds(0.5);
    // Only the direction is checked here, which leaves the rate of easing free to change.
    EXPECT_LT(speed->fillAmount, start);
    engine.runSeconds(10);
    // After 10.5 s in all, the bar has come down from 1 to about 0.6. The tolerance allows for an
    // ease that nears its target without quite landing on it.
    EXPECT_NEAR(speed->fillAmount, 0.6f, 0.01f);
}

TEST_F(StoreTest, RewardedVideoAddsCashAndNoNetworkShowsTheCheck) {
    open("VehicleSelectionScreen", {{keys::Cash, 10}});
    click(V + "SafeArea/Hud/WatchVideo");
    click(V + "PermissionForAd/Box/Yes");  // the test engine is offline
    EXPECT_TRUE(active(V + "CheckInternet"));
    EXPECT_FALSE(active(V + "PermissionForAd"));
    EXPECT_EQ(key(keys::Cash), 10);
    // No video can play offline, so the reward is called by hand. It adds 250: 10 becomes 260.
    object(V + "VehicleSelection").getComponent<VehicleSelection>()->RewardSuccessfull();
    EXPECT_EQ(key(keys::Cash), 260);
    EXPECT_EQ(text(V + "SafeArea/Hud/Cash"), "$ 260");
    EXPECT_TRUE(active(V + "YouAreRewarded"));
}

TEST_F(StoreTest, BoughtItemCanBeEquippedAndShowsTheMark) {
    // The exact price of item 1, which leaves 0 after the purchase.
    open("StoreScreen", {{keys::Cash, 300}});
    EXPECT_TRUE(active(S + "SafeArea/Cards/Item0"));
    EXPECT_TRUE(active(S + "SafeArea/Equipped"));  // item 0 is owned and "EquipeItem" reads 0
    click(S + "SafeArea/Next");
    EXPECT_FALSE(active(S + "SafeArea/Cards/Item0"));
    EXPECT_TRUE(active(S + "SafeArea/Cards/Item1"));
    EXPECT_FLOAT_EQ(object(S + "SafeArea/Properties/First").getComponent<Slider>()->value, 0.5f);
    click(S + "SafeArea/Buy");
    click(S + "ConfirmBuy/Box/Yes");
    EXPECT_EQ(key(keys::Cash), 0);
    EXPECT_EQ(key(keys::BuyItem_(1)), 1);
    EXPECT_FALSE(has("1"));  // the bare index is the vehicle screen's alone
    EXPECT_EQ(text(S + "SafeArea/Cash"), "$ 0");
    click(S + "SafeArea/Equip");
    // Equipping writes the index under two keys; a change to one must keep the other in step.
    EXPECT_EQ(key(keys::EquipeItem), 1);
    EXPECT_EQ(key(keys::CurrentItem), 1);
    EXPECT_TRUE(active(S + "SafeArea/Equipped"));
    EXPECT_FALSE(active(S + "SafeArea/Equip"));
}

TEST_F(StoreTest, APriceLabelThatIsNotANumberMakesTheItemUnbuyable) {
    // Cash is plentiful, so the refusal below can only come from the unreadable price.
    open("StoreScreen", {{keys::Cash, 1000000}});
    // The price is taken from the label's text, so the label has to change before Next brings the
    // item into view.
    object(S + "SafeArea/Cards/Item1/Price").getComponent<Text>()->text = "12 coins";
    click(S + "SafeArea/Next");
    EXPECT_TRUE(engine.log().contains("reads \"12 coins\", not a price"));
    click(S + "SafeArea/Buy");
    EXPECT_TRUE(active(S + "NotEnoughCash"));
    EXPECT_EQ(key(keys::Cash), 1000000);
}

TEST_F(StoreTest, LaterSceneWearsTheSelectedVehiclesLook) {
    // Index 1 is the last valid one for the two looks below. The 5 used later has no entry and
    // must give a warning.
    engine.prefs().setInt(keys::EquipedItem, 1);
    buildScene(engine, R"({"objects": [{"name": "U", "components": [{"type": "UpgradePlayerStat", "fields": {
        "playerSkins": [{}, {}]}}]}]})");
    engine.runFrames(1);
    EXPECT_EQ(object("U").getComponent<UpgradePlayerStat>()->UpgradeValue, 1);
    engine.prefs().setInt(keys::EquipedItem, 5);
    buildScene(engine, R"({"objects": [{"name": "W", "components": [{"type": "UpgradePlayerStat"}]}]})");
    engine.runFrames(1);
    EXPECT_TRUE(engine.log().contains("the selected vehicle 5 has no look here"));
}

}  // namespace
}  // namespace hb::test
