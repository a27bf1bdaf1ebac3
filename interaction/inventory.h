// The inventory: VeskInventoryManagerScript counts the items of each kind the player has
// collected (key cards); VeskInteractableInventoryItemScript is an item lying in the
// house. Counts are not saved: every gameplay scene starts with an empty inventory.
// A collected item hides its meshes, plays its "get" sound and destroys itself once the
// sound has finished.
#pragma once

#include <memory>
#include <vector>

#include "interaction/interactable.h"
#include "platform/audio/audio_clip.h"

namespace hb {

class VeskInventoryManagerScript : public Component {
public:
    enum class eInventoryItems : int { KEYCARD = 0 };

    static constexpr int inventoryItemCount = 1;
    std::vector<int> theInventory;

    void awake() override;
    int hasInventoryItem(eInventoryItems item) const;
    void giveInventoryItem(eInventoryItems item, int quantity);
    bool useInventoryItem(eInventoryItems item, int quantity);

    static void reflect(TypeBuilder<VeskInventoryManagerScript>& t) {
        // Run-time state the component keeps for itself, never scene data.
        t.codeOnly("theInventory", &VeskInventoryManagerScript::theInventory);
    }

private:
    int* slot(eInventoryItems item);
};

class VeskInteractableInventoryItemScript : public VeskInteractableBaseScript {
public:
    VeskInventoryManagerScript::eInventoryItems inventoryItemType =
        VeskInventoryManagerScript::eInventoryItems::KEYCARD;
    int inventoryQuantity = 1;
    bool enableSounds = true;
    std::shared_ptr<AudioClip> inventoryGetSound;
    bool hasBeenConsumed = false;

    void awake() override;
    void update() override;
    void consumeInventoryItem();
    VeskInventoryManagerScript::eInventoryItems getInventoryItemType() const { return inventoryItemType; }
    int getInventoryQuantity() const { return inventoryQuantity; }

    static void reflect(TypeBuilder<VeskInteractableInventoryItemScript>& t);

protected:
    const char* className() const override { return "VeskInteractableInventoryItemScript"; }
};

}  // namespace hb
