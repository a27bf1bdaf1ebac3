/*
 * Counts the items the player holds and lets a collected item finish its sound before it goes. The
 * manager keeps one count per item kind, indexed by the enum's number. The item object is hidden
 * and marked by consumeInventoryItem, and its own update destroys it later. The two sides do not
 * call each other, so code that collects an item has to both raise the count and consume the
 * object.
 */
#include "interaction/inventory.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/render/renderers.h"

namespace hb {

void VeskInventoryManagerScript::awake() { theInventory.assign(std::size_t(inventoryItemCount), 0); }

// A negative value turns into a huge unsigned one, so the single comparison rejects both ends of
// the range with null.
int* VeskInventoryManagerScript::slot(eInventoryItems item) {
    const auto i = std::size_t(int(item));
    return i < theInventory.size() ? &theInventory[i] : nullptr;
}

int VeskInventoryManagerScript::hasInventoryItem(eInventoryItems item) const {
    const auto i = std::size_t(int(item));
    return i < theInventory.size() ? theInventory[i] : 0;
}

void VeskInventoryManagerScript::giveInventoryItem(eInventoryItems item, int quantity) {
    if (int* count = slot(item)) *count += quantity;
}

bool VeskInventoryManagerScript::useInventoryItem(eInventoryItems item, int quantity) {
    int* count = slot(item);
    // All or nothing: with 1 held, a request for 2 fails and leaves the 1.
    if (!count || *count < quantity) return false;
    *count -= quantity;
    return true;
}

void VeskInteractableInventoryItemScript::awake() {
    VeskInteractableBaseScript::awake();
    // Set after the base awake, so it holds whatever the scene data said.
    interactionType = eInteractionType::INVENTORY;
    if (!enableSounds) return;
    if (auto* source = gameObject().getComponent<AudioSource>()) {
        // A looping clip would never end, and update waits for playback to stop before it destroys
        // the object.
        source->loop = false;
        source->playOnAwake = false;
    } else {
        world().log().error("VeskInteractableInventoryItemScript:: Inventory object '" + gameObject().name() +
                            "' has sounds enabled, but has no AudioSource. Add an AudioSource to it or switch its "
                            "sounds off.");
    }
    if (!inventoryGetSound) {
        std::string error;
        inventoryGetSound = world().service<AssetStore>()->get<AudioClip>("genericInventoryGet", error);
        if (!inventoryGetSound) world().log().error("VeskInteractableInventoryItemScript:: " + error);
    }
}

void VeskInteractableInventoryItemScript::consumeInventoryItem() {
    if (hasBeenConsumed) return;
    // Only the drawing stops here; the object must stay alive because its AudioSource plays the
    // sound.
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) r->setEnabled(false);
    if (enableSounds)
        if (auto* source = gameObject().getComponent<AudioSource>()) {
            source->clip = inventoryGetSound;
            source->play();
        }
    hasBeenConsumed = true;
}

// With sounds off or no AudioSource, the object goes at the first update after it was consumed.
void VeskInteractableInventoryItemScript::update() {
    if (!hasBeenConsumed) return;
    if (enableSounds)
        if (auto* source = gameObject().getComponent<AudioSource>())
            if (source->isPlaying()) return;
    world().destroy(gameObject());
}

void VeskInteractableInventoryItemScript::reflect(TypeBuilder<VeskInteractableInventoryItemScript>& t) {
    reflectBase(t);
    t.field("inventoryItemType", &VeskInteractableInventoryItemScript::inventoryItemType)
        .field("inventoryQuantity", &VeskInteractableInventoryItemScript::inventoryQuantity, Range{0, 1000000})
        .field("enableSounds", &VeskInteractableInventoryItemScript::enableSounds)
        .field("inventoryGetSound", &VeskInteractableInventoryItemScript::inventoryGetSound);
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("hasBeenConsumed", &VeskInteractableInventoryItemScript::hasBeenConsumed);
}

}  // namespace hb
