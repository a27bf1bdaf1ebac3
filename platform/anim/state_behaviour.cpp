/*
 * One shared registry, built on first use; find compares names in order and returns null for
 * unknown ones.
 */
#include "platform/anim/state_behaviour.h"

namespace hb {

StateBehaviours& StateBehaviours::global() {
    static StateBehaviours registry;
    return registry;
}

const StateBehaviourType* StateBehaviours::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

}  // namespace hb
