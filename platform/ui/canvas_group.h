// CanvasGroup — an alpha group: one alpha and two switches for a UI subtree.
//
// The alphas of the groups on an element and above it multiply; interactable and
// blocksRaycasts hold for the subtree only when every group above says so. A group
// with ignoreParentGroups starts afresh (the groups above it do not count). With
// blocksRaycasts off, pointer hits pass through the subtree to whatever lies below;
// with interactable off the subtree's controls still catch hits but do nothing.
// A disabled group counts for nothing.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    static void reflect(TypeBuilder<CanvasGroup>& t);
};

// What the groups on and above an object allow.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // The state below `group`, given the state above it.
    GroupState under(const CanvasGroup& group) const;
};
GroupState groupStateOf(const GameObject& object);

}  // namespace hb
