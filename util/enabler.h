// Enabler — each time it is enabled, completes the level through the mission manager's
// OnLevelComplete, which turns away every call but the first of a mission. Without a
// mission manager in the scene it logs an error and does nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Enabler : public Component {
public:
    void onEnable() override;
    static void reflect(TypeBuilder<Enabler>& t);
};

}  // namespace hb
