// VeskInteractableBaseScript — the base of every interactable (outline).
//
// Task logic switches a task object through "its interactable component": the first
// component that is a VeskInteractableBaseScript or derives from it. This outline lets
// that lookup by base type compile now; the interactables themselves (kind, reach,
// label, highlight) come with the interaction layer.
#pragma once

#include "platform/core/component.h"

namespace hb {

class VeskInteractableBaseScript : public Component {
public:
    ~VeskInteractableBaseScript() override = default;
};

}  // namespace hb
