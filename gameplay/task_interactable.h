// TaskInteractable — the part of an interactable that the level task logic switches.
//
// The task logic makes only the current task's object interactable: it enables the
// object's TaskInteractable (the first component that is one) and disables those of the
// other task objects; objects without one are switched through their box collider. The
// interactables of the interaction room derive from it, so the task logic never needs
// to know them. A disabled interactable is never offered to the player.
#pragma once

#include "platform/core/component.h"

namespace hb {

class TaskInteractable : public Component {
public:
    ~TaskInteractable() override = default;
};

}  // namespace hb
