#include "util/set_active_status.h"

#include "util/activation.h"

namespace hb {

void SetActiveStatus::onEnable() {
    stopRoutine(wait_);  // a wait left over from an enabling without deactivation
    wait_ = startRoutine(Wait());
}

Routine SetActiveStatus::Wait() {
    co_await seconds(Delay);
    applyActivation(&gameObject(), int(activeStatus));
}

void SetActiveStatus::reflect(TypeBuilder<SetActiveStatus>& t) {
    t.field("activeStatus", &SetActiveStatus::activeStatus).field("Delay", &SetActiveStatus::Delay);
}

}  // namespace hb
