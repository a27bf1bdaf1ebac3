/*
 * Forwards each enabling to the shared gameManager instance, looked up afresh every time, so the
 * manager may appear after this component is created.
 */
#include "util/enabler.h"

#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void Enabler::onEnable() {
    if (gameManager* manager = gameManager::instance.get())
        manager->OnLevelComplete();
    else
        world().log().error("Enabler: no mission manager to complete the level");
}

void Enabler::reflect(TypeBuilder<Enabler>&) {}

}  // namespace hb
