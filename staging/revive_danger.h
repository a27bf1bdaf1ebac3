// The revive offer of the house's dangers.
//
// ReviveDanger is a trigger volume (a rotten floorboard, a fall): the player who walks
// in loses the controls and the mission manager opens its revive offer instead of
// failing the level at once. A player already revived in this scene (`Revived`) has no
// offer left: the danger fails the level straight away.
//
// RewardRevive sits on the reward panel (`youAreRewarded`), which the mission manager
// shows the moment a rewarded video has been watched to the end. Enabled, it revives
// the player of the open offer for real, in the same call as the reward: `Revived` is
// set (the countdown stands still), the revive panel closes, the HUD and the controls
// come back and the player stands at the danger's `SafePoint`. So the countdown cannot
// fail a level whose reward has been announced. A reward panel shown with no offer open
// does nothing more.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class ReviveDanger : public Component {
public:
    Handle<GameObject> SafePoint;  // where a revived player stands again (position and facing)

    // The danger whose offer is open, or none.
    static Handle<ReviveDanger> pending;

    void onTriggerEnter(Collider& other) override;
    // Brings the player of this danger's offer back at the safe point; false (logged)
    // when there is no mission manager or no player.
    bool revive();

    static void reflect(TypeBuilder<ReviveDanger>& t);

private:
    Handle<GameObject> player_;
};

class RewardRevive : public Component {
public:
    void onEnable() override;
    static void reflect(TypeBuilder<RewardRevive>&) {}
};

}  // namespace hb
