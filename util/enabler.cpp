#include "util/enabler.h"

#include "gameplay/game_manager.h"
#include "platform/engine/engine.h"

namespace hb {

namespace {
void completeLevel(gameManager& manager) {
    // By its registered name until the outcome operations are linked in.
    if (const Operation* op = manager.kind().findOperation("OnLevelComplete")) op->call(manager, {});
}
}  // namespace

void Enabler::onEnable() {
    if (gameManager* manager = gameManager::instance.get()) completeLevel(*manager);
    else engine().log().error("Enabler: no mission manager to complete the level");
}

void Enabler::reflect(TypeBuilder<Enabler>&) {}

}  // namespace hb
