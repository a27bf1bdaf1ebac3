// VehicleSelection, playerStoreManager and UpgradePlayerStat — the two store screens
// and the look of the selected vehicle in a later scene.
//
// Both stores spend "Cash" and own items by "BuyItem_" + index; item 0 is owned from
// the first visit. A purchase is offered only when the cash covers the price, and one
// that is not covered changes nothing saved (also when its confirmation is reached
// another way). VehicleSelection shows one vehicle at a time with its price and three
// bars that ease towards its specifications, buys after a confirmation (also writing
// the index alone), earns `RewardedCoins` per rewarded video, and selects an owned
// vehicle ("EquipedItem", the float "Speed") on its way to the next scene.
// playerStoreManager swipes item cards, reads each unowned item's price from its label
// (a label that is not a plain number makes the item unbuyable, with an error), buys
// after a confirmation and equips an owned item ("EquipeItem" and "CurrentItem").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/elements.h"

namespace hb {

struct SelectedModelCharacteristics {
    float Speed = 0;
    float Brakes = 0;
    float RoadGrip = 0;
    int Price = 0;
    std::shared_ptr<Texture> SkinTexture;
    std::shared_ptr<Texture> HelmatTexture;
    std::shared_ptr<Texture> BikeTexture;
    static void reflect(TypeBuilder<SelectedModelCharacteristics>& t);
};

struct PlayerSkins {
    std::shared_ptr<Texture> SkinTexture;
    std::shared_ptr<Texture> HelmatTexture;
    std::shared_ptr<Texture> BikeTexture;
    static void reflect(TypeBuilder<PlayerSkins>& t);
};

enum class SetLoading : int { yes = 0, no = 1 };

class VehicleSelection : public Component {
public:
    SetLoading UseLoading = SetLoading::yes;
    int RewardedCoins = 0;
    Handle<Text> totalCashText;
    Handle<Text> PriceText;
    Handle<GameObject> buyButton;
    Handle<GameObject> selectButton;
    Handle<GameObject> NECMessage;
    Handle<GameObject> ConfirmBuy;
    Handle<GameObject> CheckInternet;
    Handle<GameObject> PermissionForAd;
    Handle<GameObject> youAreRewarded;
    Handle<GameObject> nextButton;
    Handle<GameObject> previousButton;
    Handle<GameObject> hud;
    int arrayIndex = 0;
    int Items = 0;
    std::vector<Handle<Image>> specsSlider;
    Handle<Button> Play;
    Handle<GameObject> PlayerCharacter;
    std::shared_ptr<Material> SkinMaterial;
    std::shared_ptr<Material> HelmatMaterial;
    std::shared_ptr<Material> BikeMaterial;
    std::vector<SelectedModelCharacteristics> ModelSpecs;

    void start() override;
    void update() override;

    void Next();
    void Previous();
    void Buy();
    void Yes();
    void No();
    void OKButton();
    void Select();
    void Back_Scene();
    void Next_Scene();
    void PlayerAnim(int state);
    void WatchVideo();
    void WatchVideo_yes();
    void WatchVideo_No();
    void RewardSuccessfull();
    void RewardFailed();
    void Ok_CheckInternet();

    static void reflect(TypeBuilder<VehicleSelection>& t);

private:
    void AdReward();
    void NextPreviousBtns();
    void showVehicle();
    const SelectedModelCharacteristics* shown() const;
    void showCash(bool withSign);
};

class playerStoreManager : public Component {
public:
    std::vector<Handle<GameObject>> itemSwipe;
    std::vector<Handle<GameObject>> ModelSwipe;
    Handle<GameObject> VideoButton;
    Handle<GameObject> buy_button;
    Handle<GameObject> select_button;
    Handle<GameObject> selected_button;
    Handle<GameObject> NECMessage;
    Handle<GameObject> ConfirmBuy;
    int arrayIndex = 0;
    Handle<Slider> FirstProperty;
    Handle<Slider> SecondProperty;
    Handle<Slider> ThirdProperty;
    std::vector<float> FirstValues;
    std::vector<float> SecondValues;
    std::vector<float> ThirdValues;
    std::vector<Handle<Text>> ItemPrices;
    std::vector<Handle<GameObject>> ItemPricesImages;
    Handle<GameObject> next_button;
    Handle<GameObject> prev_button;
    Handle<Text> totalCashText;
    int ItemPrice = 0;
    bool confirmation = false;
    Handle<AudioSource> BtnClickSound;

    void start() override;
    void BtnController(std::string name);
    void YNButton(std::string btnName);
    void OKButton();

    static void reflect(TypeBuilder<playerStoreManager>& t);

private:
    void click();
    void showItem();
    void showOwnership();
    void browsingButtons();
    void setSliders();
    int itemCount() const { return int(itemSwipe.size()); }
};

class UpgradePlayerStat : public Component {
public:
    std::shared_ptr<Material> SkinMaterial;
    std::shared_ptr<Material> HelmatMaterial;
    std::shared_ptr<Material> BikeMaterial;
    int UpgradeValue = 0;
    std::vector<PlayerSkins> playerSkins;

    void start() override;
    static void reflect(TypeBuilder<UpgradePlayerStat>& t);
};

// Registers the store records and enumeration (the components register with the rest).
void registerStoreRecords();

}  // namespace hb
