/*
 * Each callback resolves the GO handle afresh through target(), so a missing object is skipped at
 * every step.
 */
#include "util/lazy_load.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

GameObject* LazyLoad::target() {
    GameObject* go = GO.get();
    // warned_ limits the log to one line, though every callback comes through here.
    if (!go && !warned_) {
        warned_ = true;
        world().log().warning("LazyLoad on " + gameObject().path() + ": no GO to switch on");
    }
    return go;
}

void LazyLoad::awake() {
    if (GameObject* go = target()) go->setActive(false);
}

void LazyLoad::onEnable() {
    if (target()) invoke("LazyEnable", TimeDelay);
}

void LazyLoad::LazyEnable() {
    if (GameObject* go = target()) go->setActive(true);
}

void LazyLoad::onDisable() {
    // Cancelled first, since a call still pending would switch GO on after this object was
    // disabled.
    cancelInvoke("LazyEnable");
    if (GameObject* go = target()) go->setActive(false);
}

void LazyLoad::reflect(TypeBuilder<LazyLoad>& t) {
    t.field("GO", &LazyLoad::GO).field("TimeDelay", &LazyLoad::TimeDelay).op("LazyEnable", &LazyLoad::LazyEnable);
}

}  // namespace hb
