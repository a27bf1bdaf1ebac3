#include "platform/ui/canvas_group.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/data/registry.h"

namespace hb {

GroupState GroupState::under(const CanvasGroup& g) const {
    if (!g.enabled()) return *this;
    const GroupState above = g.ignoreParentGroups ? GroupState{} : *this;
    return {above.alpha * std::clamp(g.alpha, 0.0f, 1.0f), above.interactable && g.interactable,
            above.blocksRaycasts && g.blocksRaycasts};
}

GroupState groupStateOf(const GameObject& object) {
    // From the top down, so that ignoreParentGroups cuts off what is above; recursion
    // rather than a list keeps this free of allocations (it runs for every click).
    const GameObject* parent = object.parentObject();
    GroupState s = parent ? groupStateOf(*parent) : GroupState{};
    for (const auto& c : object.components())
        if (const auto* g = dynamic_cast<const CanvasGroup*>(c.get())) s = s.under(*g);
    return s;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace hb
