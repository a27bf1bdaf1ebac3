#include "util/auto_active.h"

#include "platform/data/registry.h"
#include "util/activation.h"

namespace hb {

void AutoActive::onEnable() {
    // A wait from an earlier enabling goes on: only deactivating or destroying the
    // object ends it, not disabling the component.
    startRoutine(Wait());
}

Routine AutoActive::Wait() {
    co_await seconds(Delay);
    applyActivation(TargetObj.get(), int(activeStatus));
}

void AutoActive::reflect(TypeBuilder<AutoActive>& t) {
    t.field("activeStatus", &AutoActive::activeStatus)
        .field("TargetObj", &AutoActive::TargetObj)
        .field("Delay", &AutoActive::Delay);
}

}  // namespace hb
