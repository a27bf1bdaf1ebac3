// ReviveTimer — the ten-second countdown of the revive panel.
//
// Counts down on the physics step (so it freezes with the game at time scale 0) and
// shows the seconds left, rounded to the nearest integer with halves to even. When the
// count rounds to 0 it fails the level once and hides its own panel. While the mission
// manager's `Revived` is set the count stands still.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

class ReviveTimer : public Component {
public:
    float ReviveTime = 10;
    Handle<Text> ReviveTimeTxt;
    bool LevelFail = false;
    bool LevelFailed = false;

    void onEnable() override;
    void fixedUpdate() override;

    static void reflect(TypeBuilder<ReviveTimer>& t);
};

}  // namespace hb
