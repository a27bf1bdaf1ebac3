// AutoTimeScale — at its start, sets the global time scale to `TimeScale` once and
// never restores it: every game-time wait stretches with it, and 0 stops them.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class AutoTimeScale : public Component {
public:
    float TimeScale = 0;

    void start() override;
    static void reflect(TypeBuilder<AutoTimeScale>& t);
};

}  // namespace hb
