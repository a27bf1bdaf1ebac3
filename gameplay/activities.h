// Activities — one level's task record: where the player and the baby start, the
// tasks in order with their HUD texts, the closing cutscene and the task markers.
#pragma once

#include <string>
#include <vector>

#include "gameplay/enums.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

struct Activities {
    Handle<GameObject> playerStartPosition;  // only its position is used
    Handle<GameObject> babyStartPosition;    // position and rotation
    // Entry n: the objective of task n, and as a number the index of its task object.
    std::vector<levelObjectives> AssignTask;
    // The HUD text of task n; its length is the number of tasks.
    std::vector<std::string> textValue;
    Handle<GameObject> CutSCene;
    // Child n marks task n.
    Handle<GameObject> Indication;
    // Built at level setup from the children of Indication.
    std::vector<Handle<GameObject>> Indication_Array;

    static void reflect(TypeBuilder<Activities>& t);
};

}  // namespace hb
