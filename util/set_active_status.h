// SetActiveStatus — each time it is enabled, waits `Delay` seconds of game time and then
// activates or deactivates its own object (activating changes nothing visible, since
// the object is active while it waits). Showing the object again starts a new wait;
// disabling and enabling the component alone adds one and ends none.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class ActiveStatus : int { Active = 0, DeActive = 1 };

class SetActiveStatus : public Component {
public:
    ActiveStatus activeStatus = ActiveStatus::Active;
    float Delay = 0;

    void onEnable() override;
    static void reflect(TypeBuilder<SetActiveStatus>& t);

private:
    Routine Wait();
};

}  // namespace hb
