// AttractMode — the demonstration behind the main menu: after `IdleSeconds` of real time
// without any input while the menu is in its main state, it shows `Demo` (the layer of
// the demonstration controller), as long as the demonstration has not been finished
// ("Demo" reads 0). The demonstration's own buttons end it (they reload the menu).
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class AttractMode : public Component {
public:
    float IdleSeconds = 30;
    Handle<GameObject> Demo;

    void update() override;
    static void reflect(TypeBuilder<AttractMode>& t);

private:
    double idle_ = 0;
};

}  // namespace hb
