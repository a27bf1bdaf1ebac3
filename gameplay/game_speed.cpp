/*
 * Defines the component's two statics and describes its activeScene field, ranged 0 to 1000, for
 * scene data.
 */
#include "gameplay/game_speed.h"

#include "platform/data/registry.h"

namespace hb {

Handle<GameManager> GameManager::instance;
float GameManager::gameSpeed = 0.5f;

void GameManager::reflect(TypeBuilder<GameManager>& t) {
    t.field("activeScene", &GameManager::activeScene, Range{0, 1000});
}

}  // namespace hb
