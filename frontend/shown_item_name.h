// ShownItemName — the name of the item a selection screen shows: Names[i] in its own
// text element, i being the vehicle selection's shown index (the screen itself shows
// only the price and the bars). An index outside the list shows nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class VehicleSelection;

class ShownItemName : public Component {
public:
    Handle<VehicleSelection> Selection;
    std::vector<std::string> Names;

    void update() override;
    static void reflect(TypeBuilder<ShownItemName>& t);
};

}  // namespace hb
