// VeskInteractableBaseScript — what makes a scene object something the player can use.
//
// Each interactable knows its kind (eInteractionType), how near the player must be
// (`interactionDistance`, strictly), the label offered while it is looked at and whether
// it may be used while the player holds another object. While targeted it appends the
// highlight material to every mesh renderer on or under its object, once; removing the
// highlight drops that last slot again. Missing the "ObjectHighlightMaterial" resource
// is logged at creation and the object is then never highlighted. The static and
// activatable kinds are here too; doors and props override `activate()`.
#pragma once

#include <memory>
#include <string>

#include "gameplay/task_interactable.h"
#include "platform/data/registry.h"
#include "platform/render/material.h"

namespace hb {

class VeskInteractableBaseScript : public TaskInteractable {
public:
    enum class eInteractionType : int {
        STATIC = 0,
        PICKUP = 1,
        ACTIVATE = 2,
        JOURNAL = 3,
        AUDIODIARY = 4,
        INVENTORY = 5
    };

    eInteractionType interactionType = eInteractionType::STATIC;
    bool canInteractWithWhileHoldingObject = true;
    bool highlightOnMouseOver = true;
    std::shared_ptr<Material> objectHighlightMaterial;
    bool highlightMaterialSet = false;
    bool hasBeenDiscovered = false;
    float interactionDistance = 2.0f;
    std::string interactionString = "<DEFAULT INTERACTION STRING>";

    // The at-creation hook; subclasses run it first, then set their kind.
    void awake() override;
    virtual void interact() {}
    virtual void discoverObject() { hasBeenDiscovered = true; }

    eInteractionType getInteractionType() const { return interactionType; }
    bool interactionsAllowedWhenHoldingObject() const { return canInteractWithWhileHoldingObject; }
    float getInteractionDistance() const { return interactionDistance; }

    void setHighlightMaterial();
    void removeHighlightMaterial();
    void highlightObject();
    void unHighlightObject() { removeHighlightMaterial(); }

    static void reflect(TypeBuilder<VeskInteractableBaseScript>& t) { reflectBase(t); }

protected:
    // The designer-set fields every interactable shares, in declaration order.
    template <class C>
    static void reflectBase(TypeBuilder<C>& t) {
        t.field("highlightOnMouseOver", static_cast<bool C::*>(&VeskInteractableBaseScript::highlightOnMouseOver))
            .field("objectHighlightMaterial",
                   static_cast<std::shared_ptr<Material> C::*>(&VeskInteractableBaseScript::objectHighlightMaterial))
            .field("interactionDistance", static_cast<float C::*>(&VeskInteractableBaseScript::interactionDistance))
            .field("interactionString", static_cast<std::string C::*>(&VeskInteractableBaseScript::interactionString))
            // Set by each kind at creation and by the interaction manager while playing.
            .codeOnly("interactionType", &VeskInteractableBaseScript::interactionType)
            .codeOnly("canInteractWithWhileHoldingObject",
                      &VeskInteractableBaseScript::canInteractWithWhileHoldingObject)
            .codeOnly("highlightMaterialSet", &VeskInteractableBaseScript::highlightMaterialSet)
            .codeOnly("hasBeenDiscovered", &VeskInteractableBaseScript::hasBeenDiscovered)
            .check([](const C& c, LoadContext& ctx) {
                ctx.setField("interactionString");
                if (c.interactionString.empty() || c.interactionString == "<DEFAULT INTERACTION STRING>")
                    ctx.error("the label is not set: the player would be offered \"" + c.interactionString + "\"");
            });
    }
    // The class name used in log lines.
    virtual const char* className() const { return "VeskInteractableBaseScript"; }

private:
    bool warnedNoMainTexture_ = false;
};

// Used where it stands (the task logic reports some static objects, e.g. "chillBoy").
class VeskInteractableStaticScript : public VeskInteractableBaseScript {
public:
    void awake() override;
    static void reflect(TypeBuilder<VeskInteractableStaticScript>& t) { reflectBase(t); }

protected:
    const char* className() const override { return "VeskInteractableStaticScript"; }
};

// Used by activation; doors, cabinets and props override activate().
class VeskInteractableActivateScript : public VeskInteractableBaseScript {
public:
    void awake() override;
    virtual void activate();
    static void reflect(TypeBuilder<VeskInteractableActivateScript>& t) { reflectBase(t); }

protected:
    const char* className() const override { return "VeskInteractableActivateScript"; }
};

// The instance identifier of an object (unique among the objects alive with it, and
// not reused by a later object in the same slot).
inline int instanceID(const Object& o) { return int(o.id().index * 2654435761u ^ o.id().generation); }

// Marks every layer of `object` and its descendants.
void setLayerRecursively(GameObject& object, int layer);
// The layer of that name (settings.json), or 0 with an error logged.
int interactionLayer(World& world, const char* name);

}  // namespace hb
