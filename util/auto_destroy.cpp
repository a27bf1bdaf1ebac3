/*
 * Start launches a routine that waits in game time, then asks the world to destroy the object.
 */
#include "util/auto_destroy.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void AutoDestroy::start() { startRoutine(DestroyLater()); }

Routine AutoDestroy::DestroyLater() {
    co_await seconds(3);
    world().destroy(gameObject());
}

void AutoDestroy::reflect(TypeBuilder<AutoDestroy>&) {}

}  // namespace hb
