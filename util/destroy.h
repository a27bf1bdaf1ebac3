// Destroy — at its start, schedules its operation `Dest` for 2 seconds of game time
// later (a delayed call by name); `Dest` destroys its own scene object.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Destroy : public Component {
public:
    void start() override;
    void Dest();
    static void reflect(TypeBuilder<Destroy>& t);
};

}  // namespace hb
