// SetActiveStatusMultiObj — each time it is enabled, waits `Delay` seconds of game time
// and then activates or deactivates every object of `Obj`, in list order (absent
// entries are skipped). Deactivating or destroying its own object ends the wait without
// effect; disabling the component does not (enabling it again adds a second wait).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class ObjActiveStatus : int { Active = 0, DeActive = 1 };

class SetActiveStatusMultiObj : public Component {
public:
    ObjActiveStatus activeStatus = ObjActiveStatus::Active;
    float Delay = 0;
    std::vector<Handle<GameObject>> Obj;

    void onEnable() override;
    static void reflect(TypeBuilder<SetActiveStatusMultiObj>& t);

private:
    Routine Wait();
};

}  // namespace hb
