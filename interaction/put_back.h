// VeskPutBackScript — a put-back spot: where one particular pick-up object may be put
// down again.
//
// At creation its collider becomes a trigger, its object moves to the layer
// "VeskPutBackObjects", it takes the instance identifier of `myPickupObject` (when set)
// as the one object it accepts, and the first spot registers as `Instance`. With
// `SetPutBackLocation` the object is put at `putBackLocation` instead of at the spot.
// The put-back ray must hit it closer than `IntractionDistance` metres.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class VeskPutBackScript : public Component {
public:
    Handle<GameObject> myPickupObject;
    Handle<GameObject> putBackLocation;
    bool SetPutBackLocation = false;
    bool isBabyPutBackOnLocation = false;
    int IntractionDistance = 0;
    Handle<GameObject> indication;
    bool indicationShowed = false;
    static Handle<VeskPutBackScript> Instance;
    int pickupObjectID = 0;

    void awake() override;

    int getPickupObjectID() const { return pickupObjectID; }
    void setPickupObjectID(int id) { pickupObjectID = id; }
    bool indicated() const { return indicationShowed; }
    void Changeboolvalue() {
        if (!indicationShowed) indicationShowed = true;
    }

    static void reflect(TypeBuilder<VeskPutBackScript>& t);
};

}  // namespace hb
