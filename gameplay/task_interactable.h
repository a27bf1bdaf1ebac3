// TaskInteractable — the part of an interactable that the level task logic switches.
//
// The task logic makes only the current task's object interactable: it enables the
// object's TaskInteractable (the first component that is one) and disables those of the
// other task objects; objects without one are switched through their box collider. The
// interactables of the interaction room derive from it, so the task logic never needs
// to know them. A disabled interactable is never offered to the player.
//
// handled() says the player has picked the object up at least once: the task logic keeps
// a handled object that the current or a later task needs interactable wherever the
// player left it, so a throw or a drop never loses a task's object.
#pragma once

#include "platform/core/component.h"

namespace hb {

class TaskInteractable : public Component {
public:
    ~TaskInteractable() override = default;
    bool handled() const { return handled_; }
    void markHandled() { handled_ = true; }

private:
    bool handled_ = false;
};

}  // namespace hb
