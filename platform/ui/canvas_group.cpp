#include "platform/ui/canvas_group.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"

namespace hb {

GroupState GroupState::under(const CanvasGroup& g) const {
    if (!g.enabled()) return *this;
    const GroupState above = g.ignoreParentGroups ? GroupState{} : *this;
    return {above.alpha * std::clamp(g.alpha, 0.0f, 1.0f), above.interactable && g.interactable,
            above.blocksRaycasts && g.blocksRaycasts};
}

GroupState groupStateOf(const GameObject& object) {
    // Groups apply from the top down, so that ignoreParentGroups cuts off what is above.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &object; o; o = o->parentObject()) chain.push_back(o);
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& c : (*it)->components())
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
