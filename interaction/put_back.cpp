/*
 * Prepares a spot that takes back one particular object and checks its scene data on loading. The
 * accepted object is known by its instance identifier, which awake derives from myPickupObject or
 * which a caller sets directly for a spot made at run time. Instance is shared by all spots.
 */
#include "interaction/put_back.h"

#include "interaction/interactable.h"
#include "platform/data/registry.h"
#include "platform/physics/collider.h"

namespace hb {

Handle<VeskPutBackScript> VeskPutBackScript::Instance;

void VeskPutBackScript::awake() {
    // As a trigger, the spot reports overlaps without blocking the objects that pass through it.
    if (auto* c = gameObject().getComponent<Collider>())
        if (!c->isTrigger()) c->setIsTrigger(true);
    gameObject().setLayer(interactionLayer(world(), "VeskPutBackObjects"));
    // With no object set, the identifier already stored is kept.
    if (GameObject* object = myPickupObject.get()) pickupObjectID = instanceID(*object);
    // Later spots leave an Instance that is still set alone.
    if (!Instance) Instance = this;
}

void VeskPutBackScript::reflect(TypeBuilder<VeskPutBackScript>& t) {
    t.field("myPickupObject", &VeskPutBackScript::myPickupObject)
        .field("putBackLocation", &VeskPutBackScript::putBackLocation)
        .field("SetPutBackLocation", &VeskPutBackScript::SetPutBackLocation)
        .field("IntractionDistance", &VeskPutBackScript::IntractionDistance)
        .field("indication", &VeskPutBackScript::indication)
        .check([](const VeskPutBackScript& s, LoadContext& ctx) {
            ctx.setField("myPickupObject");
            if (s.myPickupObject.isNull()) ctx.error("myPickupObject is not set: this put-back spot accepts no object");
            ctx.setField("putBackLocation");
            // The location is required only when the switch is on; otherwise it may stay empty.
            if (s.SetPutBackLocation && s.putBackLocation.isNull())
                ctx.error("SetPutBackLocation is on but putBackLocation is not set");
        });
    // Run-time state the component keeps for itself, never scene data.
    t.codeOnly("isBabyPutBackOnLocation", &VeskPutBackScript::isBabyPutBackOnLocation)
        .codeOnly("indicationShowed", &VeskPutBackScript::indicationShowed)
        .codeOnly("pickupObjectID", &VeskPutBackScript::pickupObjectID);
}

}  // namespace hb
