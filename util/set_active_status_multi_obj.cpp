#include "util/set_active_status_multi_obj.h"

#include "platform/data/registry.h"
#include "util/activation.h"

namespace hb {

void SetActiveStatusMultiObj::onEnable() {
    // A wait from an earlier enabling goes on: only deactivating or destroying the
    // object ends it, not disabling the component.
    startRoutine(Wait());
}

Routine SetActiveStatusMultiObj::Wait() {
    co_await seconds(Delay);
    const int status = int(activeStatus);
    // Copied: a target's enable or disable callbacks may change this list.
    const std::vector<Handle<GameObject>> targets = Obj;
    for (const auto& target : targets) applyActivation(target.get(), status);
}

void SetActiveStatusMultiObj::reflect(TypeBuilder<SetActiveStatusMultiObj>& t) {
    t.field("activeStatus", &SetActiveStatusMultiObj::activeStatus)
        .field("Delay", &SetActiveStatusMultiObj::Delay)
        .field("Obj", &SetActiveStatusMultiObj::Obj);
}

}  // namespace hb
