/*
 * Runs two shop screens and dresses materials by a saved choice. Both shops browse by moving
 * arrayIndex, count an item as owned when its saved key is 1, and sell in two steps: a Buy press
 * compares cash with price and opens either a confirmation or a refusal, and the Yes press checks
 * the cash again before taking it. VehicleSelection takes prices from its spec list and can add
 * cash through a rewarded video, while playerStoreManager reads them from text labels.
 * UpgradePlayerStat picks textures by the vehicle number that Select() saved.
 */
#include "frontend/store.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "frontend/front_end.h"
#include "gameplay/ad_mediator.h"
#include "gameplay/loading.h"
#include "gameplay/saved_keys.h"
#include "gameplay/sounds_manager.h"
#include "platform/ads/ad_sdk.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {

namespace {

void cue(SoundsLocation sound) {
    if (SoundsManager* s = SoundsManager::instance.get()) s->Play_Sound(sound);
}
void buttonClick() { cue(SoundsLocation::ButtonSound); }

// Only exactly 1 counts as owned; any other saved number leaves the item for sale.
bool owned(Preferences& prefs, int index) { return prefs.getInt(keys::BuyItem_(index)) == 1; }

// Does nothing when the object is unset or carries no Button, so optional buttons may be left out
// of the scene.
void setInteractable(const Handle<GameObject>& object, bool on) {
    if (GameObject* o = object.get())
        if (Button* b = o->getComponent<Button>()) b->interactable = on;
}

// A price label holds a plain decimal integer; anything else makes the item unbuyable.
int priceFrom(const Text* label, World& e, int index) {
    // The largest int serves as the price of an item that cannot be sold: any smaller cash amount
    // fails the cash >= price test, so callers need no separate error case.
    constexpr int unbuyable = std::numeric_limits<int>::max();
    if (!label) {
        e.log().error("playerStoreManager: item " + std::to_string(index) + " has no price label");
        return unbuyable;
    }
    int price = 0;
    const std::string& s = label->text;
    // Parsing must consume the whole label: "150" gives 150, "1,500" stops at the comma and is
    // refused, and "$ 50" fails at its first character. A number too large for an int is reported
    // through ec, without an exception.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
    if (ec != std::errc() || end != s.data() + s.size() || price < 0 || s.empty()) {
        e.log().error("playerStoreManager: the price label of item " + std::to_string(index) + " (\"" +
                      label->gameObject().path() + "\") reads \"" + s + "\", not a price; the item cannot be bought");
        return unbuyable;
    }
    return price;
}

template <class T>
const T* at(const std::vector<T>& list, int index) {
    // Gives a pointer into the list, or null for an index outside it, so parallel lists of
    // different lengths can share one index. The pointer holds only while the list is not resized.
    return index >= 0 && index < int(list.size()) ? &list[std::size_t(index)] : nullptr;
}

}  // namespace

void SelectedModelCharacteristics::reflect(TypeBuilder<SelectedModelCharacteristics>& t) {
    t.field("Speed", &SelectedModelCharacteristics::Speed)
        .field("Brakes", &SelectedModelCharacteristics::Brakes)
        .field("RoadGrip", &SelectedModelCharacteristics::RoadGrip)
        .field("Price", &SelectedModelCharacteristics::Price, Range{0, 100000000})
        .field("SkinTexture", &SelectedModelCharacteristics::SkinTexture)
        .field("HelmatTexture", &SelectedModelCharacteristics::HelmatTexture)
        .field("BikeTexture", &SelectedModelCharacteristics::BikeTexture);
}

void PlayerSkins::reflect(TypeBuilder<PlayerSkins>& t) {
    t.field("SkinTexture", &PlayerSkins::SkinTexture)
        .field("HelmatTexture", &PlayerSkins::HelmatTexture)
        .field("BikeTexture", &PlayerSkins::BikeTexture);
}

void registerStoreRecords() {
    Registry& r = Registry::global();
    // Ties the names used in data to stored numbers, yes to 0 and no to 1; changing a number would
    // change the meaning of saved scenes.
    r.enumeration<SetLoading>("SetLoading", {{"yes", 0}, {"no", 1}});
    r.record<SelectedModelCharacteristics>("SelectedModelCharacteristics");
    r.record<PlayerSkins>("PlayerSkins");
}

// --- VehicleSelection -------------------------------------------------------------

const SelectedModelCharacteristics* VehicleSelection::shown() const {
    // Both limits apply: with Items at 3 and five specs, index 3 shows nothing although a spec
    // exists. A negative index is caught by at().
    if (arrayIndex >= Items) return nullptr;
    return at(ModelSpecs, arrayIndex);
}

void VehicleSelection::showCash(bool withSign) {
    // Reads the amount from the preferences instead of taking it as an argument, so callers must
    // save the new cash before calling.
    const int cash = world().service<Preferences>()->getInt(keys::Cash);
    if (Text* t = totalCashText.get()) t->text = (withSign ? "$ " : "") + std::to_string(cash);
}

void VehicleSelection::start() {
    showCash(false);
    world().time().setTimeScale(1);
    Preferences& prefs = *world().service<Preferences>();
    // The first vehicle is given to the player. This comes before the ownership test below, which
    // then finds vehicle 0 owned even on an empty save.
    prefs.setInt(keys::BuyItem_(0), 1);
    if (Button* play = Play.get()) play->gameObject().setActive(false);
    if (owned(prefs, arrayIndex)) {
        frontend::setActive(buyButton, false);
        frontend::setActive(selectButton, true);
    }
    NextPreviousBtns();
}

void VehicleSelection::NextPreviousBtns() {
    // The ends of the range grey out a button rather than hide it: with 3 items, index 0 disables
    // previous and index 2 disables next.
    setInteractable(nextButton, arrayIndex != Items - 1);
    setInteractable(previousButton, arrayIndex != 0);
}

void VehicleSelection::update() {
    if (frontend::backKeyPressed(world())) Back_Scene();
    const SelectedModelCharacteristics* v = shown();
    // Without a vehicle to show, the bars and materials keep their last state.
    if (!v) return;
    // The frame time serves as the share of the remaining distance to cover, so it is held to 1: a
    // 2 s frame would otherwise carry a bar past its target.
    const float t = std::clamp(world().time().deltaTime(), 0.0f, 1.0f);
    const float targets[3] = {v->Speed, v->Brakes, v->RoadGrip};
    // Specs are percentages and bars run from 0 to 1. A bar at 0.2 with a target of 80 moves by
    // (0.8 - 0.2) * 0.1 to 0.26 in a 0.1 s frame. Bars past the third have no spec and are left
    // alone.
    for (std::size_t i = 0; i < specsSlider.size() && i < 3; ++i)
        if (Image* bar = specsSlider[i].get()) bar->fillAmount += (targets[i] / 100.0f - bar->fillAmount) * t;
    // Assigned again on every update, so Next() and Previous() only have to change arrayIndex for
    // the look to follow.
    if (SkinMaterial) SkinMaterial->mainTexture = v->SkinTexture;
    if (BikeMaterial) BikeMaterial->mainTexture = v->BikeTexture;
    if (HelmatMaterial) HelmatMaterial->mainTexture = v->HelmatTexture;
}

void VehicleSelection::showVehicle() {
    const SelectedModelCharacteristics* v = shown();
    // An index without a spec clears the label, so the price of the previous vehicle does not
    // linger.
    if (Text* t = PriceText.get()) t->text = v ? std::to_string(v->Price) : std::string();
    const bool have = owned(*world().service<Preferences>(), arrayIndex);
    // Exactly one of the two buttons is active after this, decided by the saved ownership alone.
    frontend::setActive(buyButton, !have);
    frontend::setActive(selectButton, have);
}

void VehicleSelection::Next() {
    PlayerAnim(1);
    // At the last vehicle the index stays put, but the animation and the sound still play.
    if (arrayIndex < Items - 1) {
        ++arrayIndex;
        showVehicle();
    }
    NextPreviousBtns();
    cue(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Previous() {
    PlayerAnim(1);
    if (arrayIndex > 0) {
        --arrayIndex;
        showVehicle();
    }
    NextPreviousBtns();
    cue(SoundsLocation::N_P_BtnSoun);
}

void VehicleSelection::Buy() {
    const SelectedModelCharacteristics* v = shown();
    // Cash equal to the price is enough. An index without a spec takes the other branch and is
    // refused like a vehicle that costs too much.
    if (v && world().service<Preferences>()->getInt(keys::Cash) >= v->Price)
        frontend::setActive(ConfirmBuy, true);
    else
        frontend::setActive(NECMessage, true);
    buttonClick();
    // The hud stays hidden while a dialog is up; Yes(), No() and OKButton() each bring it back,
    // and a new way out of a dialog must do the same.
    frontend::setActive(hud, false);
}

void VehicleSelection::Yes() {
    Preferences& prefs = *world().service<Preferences>();
    const SelectedModelCharacteristics* v = shown();
    const int cash = prefs.getInt(keys::Cash);
    // Tests spec and cash again rather than relying on Buy(), because this method is an operation
    // of its own and the cash may have changed since. A refusal closes the dialog without writing
    // any key.
    if (!v || cash < v->Price) {
        world().log().warning("VehicleSelection: a purchase of vehicle " + std::to_string(arrayIndex) +
                              " the cash does not cover was refused");
        frontend::setActive(ConfirmBuy, false);
        frontend::setActive(hud, true);
        buttonClick();
        return;
    }
    // With 500 in cash and a price of 300, 200 is saved first and showCash() then reads it back as
    // "$ 200".
    prefs.setInt(keys::Cash, cash - v->Price);
    showCash(true);
    prefs.setInt(keys::BuyItem_(arrayIndex), 1);
    // A purchase sets two keys for the same index; the ownership test in this code reads only the
    // BuyItem_ one.
    prefs.setInt(keys::itemIndex(arrayIndex), 1);
    frontend::setActive(buyButton, false);
    frontend::setActive(selectButton, true);
    frontend::setActive(ConfirmBuy, false);
    frontend::setActive(hud, true);
    buttonClick();
}

void VehicleSelection::No() {
    frontend::setActive(hud, true);
    frontend::setActive(ConfirmBuy, false);
    buttonClick();
}

void VehicleSelection::OKButton() {
    frontend::setActive(NECMessage, false);
    frontend::setActive(hud, true);
    buttonClick();
}

void VehicleSelection::Select() {
    Preferences& prefs = *world().service<Preferences>();
    // The equipped number moves only to an owned vehicle. UpgradePlayerStat::start() reads it back
    // to choose its textures.
    if (owned(prefs, arrayIndex)) prefs.setInt(keys::EquipedItem, arrayIndex);
    if (const SelectedModelCharacteristics* v = shown()) prefs.setFloat(keys::Speed, v->Speed);
    Next_Scene();
    cue(SoundsLocation::PlayBtnSoun);
}

void VehicleSelection::Next_Scene() {
    const int next = world().scenes().activeSceneIndex() + 1;
    // Only the value no loads the next scene directly. Otherwise the loading screen must exist in
    // this scene, and without one the error is logged and the player stays here.
    if (UseLoading == SetLoading::no) {
        world().scenes().loadScene(next);
    } else if (Loading* loading = Loading::instance.get()) {
        loading->LoadingScreen(next, 5);
    } else {
        world().log().error("VehicleSelection: no loading screen in this scene to move on through");
    }
}

void VehicleSelection::Back_Scene() {
    buttonClick();
    world().scenes().loadScene(world().scenes().activeSceneIndex() - 1);
}

void VehicleSelection::PlayerAnim(int state) {
    // Both the character and its Animator are optional; without either, browsing works with no
    // animation.
    if (GameObject* character = PlayerCharacter.get())
        if (Animator* a = character->getComponent<Animator>()) a->setInteger("State", state);
}

void VehicleSelection::WatchVideo() {
    // Only asks for consent; the ad itself is requested in WatchVideo_yes().
    frontend::setActive(PermissionForAd, true);
    buttonClick();
}

void VehicleSelection::WatchVideo_yes() {
    const Reachability r = world().service<Device>()->reachability();
    // Anything but a carrier or local network counts as offline. The consent panel then gives way
    // to the connection notice and no ad is requested.
    if (r != Reachability::ReachableViaCarrierDataNetwork && r != Reachability::ReachableViaLocalAreaNetwork) {
        frontend::setActive(CheckInternet, true);
        frontend::setActive(PermissionForAd, false);
    } else if (AdMediator* ads = AdMediator::current()) {
        // The callbacks hold a handle, not a raw pointer, because they may run after this screen
        // has gone; get() then gives null and the result is dropped.
        const Handle<VehicleSelection> self(this);
        ads->ShowRewardedAd(
            [self] {
                if (VehicleSelection* s = self.get()) s->RewardSuccessfull();
            },
            [self] {
                if (VehicleSelection* s = self.get()) s->RewardFailed();
            },
            CheckInternet, PermissionForAd);
        // The player has said yes already: a ready video plays now (nothing happens
        // when none was ready; the failure callback has shown why).
        ads->ShowRewardedVideo();
    } else {
        world().log().warning("VehicleSelection: no ad mediator to show the rewarded video");
        // Takes the same path as a failed video, so the player sees the CheckInternet panel in
        // both cases.
        RewardFailed();
    }
    buttonClick();
}

void VehicleSelection::WatchVideo_No() {
    frontend::setActive(PermissionForAd, false);
    // Closes both panels, since a failed attempt may have opened the connection notice while the
    // consent panel was still up.
    frontend::setActive(CheckInternet, false);
    buttonClick();
}

void VehicleSelection::RewardSuccessfull() {
    frontend::setActive(PermissionForAd, false);
    buttonClick();
    // The payout is kept apart from closing the panel. AdReward() adds on every call, so it has to
    // run once per finished video.
    AdReward();
}

void VehicleSelection::AdReward() {
    Preferences& prefs = *world().service<Preferences>();
    // Saved before showCash() reads it back: 200 in cash and a reward of 500 give "$ 700".
    prefs.setInt(keys::Cash, prefs.getInt(keys::Cash) + RewardedCoins);
    showCash(true);
    frontend::setActive(youAreRewarded, true);
}

void VehicleSelection::RewardFailed() {
    buttonClick();
    frontend::setActive(CheckInternet, true);
}

void VehicleSelection::Ok_CheckInternet() {
    buttonClick();
    frontend::setActive(CheckInternet, false);
}

void VehicleSelection::reflect(TypeBuilder<VehicleSelection>& t) {
    t.field("UseLoading", &VehicleSelection::UseLoading)
        .field("RewardedCoins", &VehicleSelection::RewardedCoins, Range{0, 100000000})
        .field("totalCashText", &VehicleSelection::totalCashText)
        .field("PriceText", &VehicleSelection::PriceText)
        .field("buyButton", &VehicleSelection::buyButton)
        .field("selectButton", &VehicleSelection::selectButton)
        .field("NECMessage", &VehicleSelection::NECMessage)
        .field("ConfirmBuy", &VehicleSelection::ConfirmBuy)
        .field("CheckInternet", &VehicleSelection::CheckInternet)
        .field("PermissionForAd", &VehicleSelection::PermissionForAd)
        .field("youAreRewarded", &VehicleSelection::youAreRewarded)
        .field("nextButton", &VehicleSelection::nextButton)
        .field("previousButton", &VehicleSelection::previousButton)
        .field("hud", &VehicleSelection::hud)
        .field("arrayIndex", &VehicleSelection::arrayIndex, Range{0, 1000})
        .field("Items", &VehicleSelection::Items, Range{0, 1000})
        .field("specsSlider", &VehicleSelection::specsSlider)
        .field("Play", &VehicleSelection::Play)
        .field("PlayerCharacter", &VehicleSelection::PlayerCharacter)
        .field("SkinMaterial", &VehicleSelection::SkinMaterial)
        .field("HelmatMaterial", &VehicleSelection::HelmatMaterial)
        .field("BikeMaterial", &VehicleSelection::BikeMaterial)
        .field("ModelSpecs", &VehicleSelection::ModelSpecs)
        .op("Next", &VehicleSelection::Next)
        .op("Previous", &VehicleSelection::Previous)
        .op("Buy", &VehicleSelection::Buy)
        .op("Yes", &VehicleSelection::Yes)
        .op("No", &VehicleSelection::No)
        .op("OKButton", &VehicleSelection::OKButton)
        .op("Select", &VehicleSelection::Select)
        .op("Back_Scene", &VehicleSelection::Back_Scene)
        .op("Next_Scene", &VehicleSelection::Next_Scene)
        .op("PlayerAnim", &VehicleSelection::PlayerAnim)
        .op("WatchVideo", &VehicleSelection::WatchVideo)
        .op("WatchVideo_yes", &VehicleSelection::WatchVideo_yes)
        .op("WatchVideo_No", &VehicleSelection::WatchVideo_No)
        .op("RewardSuccessfull", &VehicleSelection::RewardSuccessfull)
        .op("RewardFailed", &VehicleSelection::RewardFailed)
        .op("Ok_CheckInternet", &VehicleSelection::Ok_CheckInternet);
    // Fewer specs than Items would let browsing reach vehicles without data, so it is reported at
    // load. Extra specs pass, because shown() stops at Items.
    t.check([](const VehicleSelection& v, LoadContext& ctx) {
        if (int(v.ModelSpecs.size()) < v.Items) {
            const std::string base = ctx.field();
            ctx.setField(base + ".ModelSpecs");
            ctx.error("holds " + std::to_string(v.ModelSpecs.size()) + " vehicle(s) but Items is " +
                      std::to_string(v.Items));
            // Restores the field name, so later messages are not attributed to ModelSpecs.
            ctx.setField(base);
        }
    });
}

// --- playerStoreManager -----------------------------------------------------------

void playerStoreManager::click() {
    // Plays this component's own source rather than going through SoundsManager, and only when the
    // saved Sound value is 1.
    if (world().service<Preferences>()->getInt(keys::Sound) == 1)
        if (AudioSource* s = BtnClickSound.get()) s->play();
}

void playerStoreManager::setSliders() {
    auto set = [&](const Handle<Slider>& slider, const std::vector<float>& values) {
        if (Slider* s = slider.get())
            if (const float* v = at(values, arrayIndex)) s->setValue(*v);
    };
    set(FirstProperty, FirstValues);
    set(SecondProperty, SecondValues);
    set(ThirdProperty, ThirdValues);
}

void playerStoreManager::showItem() {
    // Each list is walked to its own length and every entry set, so whatever the scene left active
    // is switched off. An index past the end of a list hides all its entries.
    for (int i = 0; i < int(itemSwipe.size()); ++i) frontend::setActive(itemSwipe[std::size_t(i)], i == arrayIndex);
    for (int i = 0; i < int(ModelSwipe.size()); ++i) frontend::setActive(ModelSwipe[std::size_t(i)], i == arrayIndex);
}

void playerStoreManager::showOwnership() {
    Preferences& prefs = *world().service<Preferences>();
    // Either pointer is null when its list is too short for this item, and every use below tests
    // for that.
    const Handle<Text>* label = at(ItemPrices, arrayIndex);
    const Handle<GameObject>* picture = at(ItemPricesImages, arrayIndex);
    if (owned(prefs, arrayIndex)) {
        if (label)
            if (Text* t = label->get()) t->setEnabled(false);
        if (picture) frontend::setActive(*picture, false);
        frontend::setActive(buy_button, false);
        // Among owned items, the saved choice decides between the two buttons: the equipped one
        // shows selected_button, the others select_button.
        const bool equipped = prefs.getInt(keys::EquipeItem) == arrayIndex;
        frontend::setActive(selected_button, equipped);
        frontend::setActive(select_button, !equipped);
    } else {
        // Keeps the price of the shown item for Buy and Yes. Items already owned skip this and
        // leave ItemPrice as it was, which is why the buy button is hidden for them.
        ItemPrice = priceFrom(label ? label->get() : nullptr, world(), arrayIndex);
        if (label)
            if (Text* t = label->get()) t->setEnabled(true);
        if (picture) frontend::setActive(*picture, true);
        frontend::setActive(buy_button, true);
        frontend::setActive(select_button, false);
        frontend::setActive(selected_button, false);
    }
}

void playerStoreManager::browsingButtons() {
    // Unlike VehicleSelection, this screen hides the arrows at the ends of the list instead of
    // greying them out.
    frontend::setActive(next_button, arrayIndex + 1 != itemCount());
    frontend::setActive(prev_button, arrayIndex != 0);
}

void playerStoreManager::start() {
    frontend::setActive(VideoButton, false);
    confirmation = false;
    world().time().setTimeScale(1);
    Preferences& prefs = *world().service<Preferences>();
    if (Text* t = totalCashText.get()) t->text = std::to_string(prefs.getInt(keys::Cash));
    // Gives the first item away before showOwnership() reads the key, so it never appears for
    // sale.
    prefs.setInt(keys::BuyItem_(0), 1);
    showItem();
    setSliders();
    // An unowned item shown first must carry its price before Buy is offered.
    showOwnership();
    browsingButtons();
}

// One entry point for several buttons, told apart by an exact, case-sensitive name. An unknown
// name changes nothing and logs a warning.
void playerStoreManager::BtnController(std::string name) {
    if (name == "Next" || name == "Previous") {
        click();
        const int step = name == "Next" ? 1 : -1;
        const int to = arrayIndex + step;
        // The new index is tested before it is stored, so arrayIndex stays in range: from index 0,
        // "Previous" gives -1 and only the click is heard.
        if (to >= 0 && to < itemCount()) {
            arrayIndex = to;
            setSliders();
            showItem();
            // Refreshes ItemPrice along with the buttons; without it, Buy would compare the cash
            // with the price of the item shown before.
            showOwnership();
        }
    } else if (name == "Buy") {
        click();
        // Remembers that the cash covered the price, and YNButton() sells only while this is set.
        // Cash equal to the price is enough.
        confirmation = world().service<Preferences>()->getInt(keys::Cash) >= ItemPrice;
        frontend::setActive(confirmation ? ConfirmBuy : NECMessage, true);
    } else if (name == "Equipe") {
        click();
        Preferences& prefs = *world().service<Preferences>();
        // The saved choice changes only for an owned item, and both keys receive the same index.
        if (owned(prefs, arrayIndex)) {
            prefs.setInt(keys::EquipeItem, arrayIndex);
            prefs.setInt(keys::CurrentItem, arrayIndex);
        }
        frontend::setActive(buy_button, false);
        frontend::setActive(select_button, false);
        frontend::setActive(selected_button, true);
    } else if (name == "Back") {
        click();
        world().scenes().loadScene("MainMenu");
    } else if (name == "Proceed") {
        click();
        world().scenes().loadScene("LevelSelection");
    } else {
        world().log().warning("playerStoreManager: no button named \"" + name + "\"");
    }
    // Runs after every name, so the arrows match arrayIndex whichever branch was taken.
    browsingButtons();
}

void playerStoreManager::YNButton(std::string btnName) {
    click();
    if (btnName == "Yes") {
        Preferences& prefs = *world().service<Preferences>();
        const int cash = prefs.getInt(keys::Cash);
        // Both conditions must hold: a Buy press that found enough cash, and cash that still
        // covers the price now.
        if (confirmation && cash >= ItemPrice) {
            const Handle<Text>* label = at(ItemPrices, arrayIndex);
            if (label)
                if (Text* t = label->get()) t->setEnabled(false);
            if (const Handle<GameObject>* picture = at(ItemPricesImages, arrayIndex))
                frontend::setActive(*picture, false);
            prefs.setInt(keys::BuyItem_(arrayIndex), 1);
            // Uses the amount read above, so cash of 500 and a price of 120 leave 380 both in the
            // save and in the label, "$ 380".
            prefs.setInt(keys::Cash, cash - ItemPrice);
            if (Text* t = totalCashText.get()) t->text = "$ " + std::to_string(cash - ItemPrice);
            frontend::setActive(buy_button, false);
            frontend::setActive(select_button, true);
            frontend::setActive(selected_button, false);
        }
        // Cleared after every Yes, sold or not, so a second Yes without a new Buy press takes no
        // cash.
        confirmation = false;
        frontend::setActive(ConfirmBuy, false);
    } else if (btnName == "No") {
        frontend::setActive(ConfirmBuy, false);
    }
}

void playerStoreManager::OKButton() {
    click();
    frontend::setActive(NECMessage, false);
}

void playerStoreManager::reflect(TypeBuilder<playerStoreManager>& t) {
    t.field("itemSwipe", &playerStoreManager::itemSwipe)
        .field("ModelSwipe", &playerStoreManager::ModelSwipe)
        .field("VideoButton", &playerStoreManager::VideoButton)
        .field("buy_button", &playerStoreManager::buy_button)
        .field("select_button", &playerStoreManager::select_button)
        .field("selected_button", &playerStoreManager::selected_button)
        .field("NECMessage", &playerStoreManager::NECMessage)
        .field("ConfirmBuy", &playerStoreManager::ConfirmBuy)
        .field("arrayIndex", &playerStoreManager::arrayIndex, Range{0, 1000})
        .field("FirstProperty", &playerStoreManager::FirstProperty)
        .field("SecondProperty", &playerStoreManager::SecondProperty)
        .field("ThirdProperty", &playerStoreManager::ThirdProperty)
        .field("FirstValues", &playerStoreManager::FirstValues)
        .field("SecondValues", &playerStoreManager::SecondValues)
        .field("ThirdValues", &playerStoreManager::ThirdValues)
        .field("ItemPrices", &playerStoreManager::ItemPrices)
        .field("ItemPricesImages", &playerStoreManager::ItemPricesImages)
        .field("next_button", &playerStoreManager::next_button)
        .field("prev_button", &playerStoreManager::prev_button)
        .field("totalCashText", &playerStoreManager::totalCashText)
        .field("BtnClickSound", &playerStoreManager::BtnClickSound)
        .op("BtnController", &playerStoreManager::BtnController)
        .op("YNButton", &playerStoreManager::YNButton)
        .op("OKButton", &playerStoreManager::OKButton);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("ItemPrice", &playerStoreManager::ItemPrice).codeOnly("confirmation", &playerStoreManager::confirmation);
}

// --- UpgradePlayerStat ------------------------------------------------------------

void UpgradePlayerStat::start() {
    // A number outside playerSkins, such as 4 with three entries, gives null below, and the
    // materials are left untouched.
    UpgradeValue = world().service<Preferences>()->getInt(keys::EquipedItem);
    const PlayerSkins* skin = at(playerSkins, UpgradeValue);
    if (!skin) {
        world().log().warning("UpgradePlayerStat: the selected vehicle " + std::to_string(UpgradeValue) +
                              " has no look here; the materials keep theirs");
        return;
    }
    // Each material is optional and set on its own, so one left unset does not stop the others.
    if (SkinMaterial) SkinMaterial->mainTexture = skin->SkinTexture;
    if (BikeMaterial) BikeMaterial->mainTexture = skin->BikeTexture;
    if (HelmatMaterial) HelmatMaterial->mainTexture = skin->HelmatTexture;
}

void UpgradePlayerStat::reflect(TypeBuilder<UpgradePlayerStat>& t) {
    t.field("SkinMaterial", &UpgradePlayerStat::SkinMaterial)
        .field("HelmatMaterial", &UpgradePlayerStat::HelmatMaterial)
        .field("BikeMaterial", &UpgradePlayerStat::BikeMaterial)
        .field("playerSkins", &UpgradePlayerStat::playerSkins);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("UpgradeValue", &UpgradePlayerStat::UpgradeValue);
}

}  // namespace hb
