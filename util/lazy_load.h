// LazyLoad — switches an object on a moment after its own object is enabled.
//
// At creation `GO` is switched off. Each enabling calls LazyEnable by name `TimeDelay`
// seconds of game time later, which switches `GO` on; disabling cancels that call and
// switches `GO` off again. Without a `GO` it logs one warning and does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class LazyLoad : public Component {
public:
    Handle<GameObject> GO;
    float TimeDelay = 0.3f;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void LazyEnable();

    static void reflect(TypeBuilder<LazyLoad>& t);

private:
    GameObject* target();
    bool warned_ = false;
};

}  // namespace hb
