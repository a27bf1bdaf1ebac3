// GameManager — a small component of the gameplay scene that registers itself and
// carries a global game-speed value. Nothing reads the value; it is kept so the scene
// data and the static stay complete.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class GameManager : public Component {
public:
    static Handle<GameManager> instance;
    static float gameSpeed;
    int activeScene = 0;

    void awake() override { instance = this; }

    static void reflect(TypeBuilder<GameManager>& t);
};

}  // namespace hb
