// AutoActive — each time it is enabled, waits `Delay` seconds of game time and then
// activates or deactivates `TargetObj`. Deactivating or destroying its own object ends
// the wait without effect; the next enabling starts a new one. Disabling the component
// does not end it: enabled again meanwhile, it has a second wait running.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class Status : int { Active = 0, DeActive = 1 };

class AutoActive : public Component {
public:
    Status activeStatus = Status::Active;
    Handle<GameObject> TargetObj;
    float Delay = 0;

    void onEnable() override;
    static void reflect(TypeBuilder<AutoActive>& t);

private:
    Routine Wait();
};

}  // namespace hb
