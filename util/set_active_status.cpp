#include "util/set_active_status.h"

#include "platform/data/registry.h"
#include "util/activation.h"

namespace hb {

void SetActiveStatus::onEnable() {
    // A wait from an earlier enabling goes on: only deactivating or destroying the
    // object ends it, not disabling the component.
    startRoutine(Wait());
}

Routine SetActiveStatus::Wait() {
    co_await seconds(Delay);
    applyActivation(&gameObject(), int(activeStatus));
}

void SetActiveStatus::reflect(TypeBuilder<SetActiveStatus>& t) {
    t.field("activeStatus", &SetActiveStatus::activeStatus).field("Delay", &SetActiveStatus::Delay);
}

}  // namespace hb
