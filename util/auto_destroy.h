// AutoDestroy — destroys its own scene object 3 seconds of game time after its start
// (a timed routine, so it ends without effect if the object is deactivated first).
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class AutoDestroy : public Component {
public:
    void start() override;
    static void reflect(TypeBuilder<AutoDestroy>& t);

private:
    Routine DestroyLater();
};

}  // namespace hb
