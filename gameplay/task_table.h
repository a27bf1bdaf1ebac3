// The task table — which action of the player, with which object in the hands, on which
// object finishes which task of the level task logic (GameLogic, which owns it and makes
// the report). The interaction manager asks the table instead of comparing tags.
//
// A row names the action, the tag of the object in the hands and the tag of the object
// acted on (an empty tag matches whatever is there, nothing included) and the task it
// finishes. A row without a task is an action the game takes without finishing one
// (the bottle given to the baby is used up). The first matching row counts.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "gameplay/enums.h"

namespace hb {

enum class TaskAction {
    PickUp,   // the target taken into the hands (nothing held)
    Use,      // a static target used with empty hands
    Collect,  // an inventory item taken, with or without something in the hands
    PutBack,  // the held object put down at the target spot
    Give,     // the held object used on the target (it is used up when the row allows)
};

struct TaskRow {
    TaskAction action;
    std::string_view held;    // tag of the object in the hands; "" matches any, or none
    std::string_view target;  // tag of the object acted on; "" matches any
    std::optional<levelObjectives> task;
};

std::span<const TaskRow> taskTable();

// The first row matching `action` with `heldTag` in the hands ("" when nothing is held)
// on an object tagged `targetTag`, or nullptr.
const TaskRow* findTaskRow(TaskAction action, std::string_view heldTag, std::string_view targetTag);

}  // namespace hb
