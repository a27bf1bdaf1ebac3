/*
 * Gives usable scene objects their highlight, first-sight discovery and kind, plus two layer
 * helpers. Creation resolves one highlight material per component; highlighting then lends it to
 * the renderers as an extra last slot, and un-highlighting takes that slot away. A flag shared by
 * both steps keeps them paired, so repeated calls in either direction change nothing.
 */
#include "interaction/interactable.h"

#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/render/renderers.h"

namespace hb {

void VeskInteractableBaseScript::awake() {
    // A material already assigned is kept. A failed load leaves the pointer null, which adding and
    // removing the highlight both treat as nothing to do.
    if (objectHighlightMaterial) return;
    std::string error;
    objectHighlightMaterial = world().service<AssetStore>()->get<Material>("ObjectHighlightMaterial", error);
    if (!objectHighlightMaterial)
        world().log().error(std::string(className()) +
                            ":: no highlight material: the resource \"ObjectHighlightMaterial\" " +
                            "could not be loaded (" + error + ")");
}

void VeskInteractableBaseScript::setHighlightMaterial() {
    if (!objectHighlightMaterial || highlightMaterialSet || !highlightOnMouseOver) return;
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true)) {
        std::vector<std::shared_ptr<Material>> list;
        list.reserve(r->materials.size() + 1);
        list = r->materials;
        list.push_back(objectHighlightMaterial);
        // The conditional yields a temporary shared_ptr, which the reference keeps alive for the
        // rest of the loop body. A renderer without materials gives null and takes the warning
        // branch.
        const std::shared_ptr<Material>& first = r->materials.empty() ? nullptr : r->materials.front();
        if (!first || !first->mainTexture) {
            // Said once a run for an object, and only when another object's texture is there
            // to show (a level played again makes the object anew).
            if (objectHighlightMaterial->mainTexture && !warnedNoMainTexture_) {
                warnedNoMainTexture_ = true;
                const std::string warning = "Game Object '" + gameObject().name() + "' had a mesh renderer called '" +
                                            r->gameObject().name() +
                                            "' with NO mainTexture set. This will result in previous highlighted "
                                            "object's main texture being applied to " +
                                            gameObject().name() + " which will look weird";
                if (world().log().count(LogLevel::Warning, warning) == 0) world().log().warning(warning);
            }
        } else {
            // This writes into the material object itself, so the texture stays there after the
            // highlight is removed.
            objectHighlightMaterial->mainTexture = first->mainTexture;
        }
        r->materials = std::move(list);
    }
    highlightMaterialSet = true;
}

// Pops by position, not by identity: {A, B} became {A, B, highlight}, and the last slot goes.
// Nothing else may append a material or add a renderer in between. highlightOnMouseOver is not
// tested, so switching it off mid-highlight still allows removal.
void VeskInteractableBaseScript::removeHighlightMaterial() {
    if (!objectHighlightMaterial || !highlightMaterialSet) return;
    for (MeshRenderer* r : gameObject().getComponentsInChildren<MeshRenderer>(true))
        if (!r->materials.empty()) r->materials.pop_back();
    highlightMaterialSet = false;
}

void VeskInteractableBaseScript::highlightObject() {
    // Discovery happens even when highlighting is off. An override of discoverObject() must set
    // hasBeenDiscovered, or it runs on each call.
    if (!hasBeenDiscovered) discoverObject();
    setHighlightMaterial();
}

void VeskInteractableStaticScript::awake() {
    VeskInteractableBaseScript::awake();
    interactionType = eInteractionType::STATIC;
}

void VeskInteractableActivateScript::awake() {
    VeskInteractableBaseScript::awake();
    interactionType = eInteractionType::ACTIVATE;
}

void VeskInteractableActivateScript::activate() {
    world().log().warning(
        "VeskInteractableActivateScript.activeate() - looks like you forgot to override in a child class.");
}

void setLayerRecursively(GameObject& object, int layer) {
    object.setLayer(layer);
    for (Transform* c : object.transform().children()) setLayerRecursively(c->gameObject(), layer);
}

int interactionLayer(World& world, const char* name) {
    const int layer = world.layerFromName(name);
    // A negative index means the name is unknown. The fallback 0 is itself a valid result, so
    // callers can't tell the two apart except by the log.
    if (layer >= 0) return layer;
    world.log().error(std::string("interaction: the layer \"") + name + "\" is not defined in settings.json");
    return 0;
}

}  // namespace hb
