/*
 * Pairs each live object with a numbered slot, so that a reference to a dead one can be
 * recognised. acquire fills a freed or new slot, release empties it and raises its generation, and
 * lookup returns the pointer only while both generations agree.
 */
#include "platform/core/handle.h"

#include <vector>

namespace hb::slots {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Process-wide and never shrunk, so a stale handle always reads a real slot.
std::vector<Slot>& table() {
    static std::vector<Slot> t(1);  // slot 0 is never used
    return t;
}
std::vector<std::uint32_t>& freeList() {
    static std::vector<std::uint32_t> f;
    return f;
}
}  // namespace

SlotId acquire(Object* object) {
    auto& t = table();
    auto& f = freeList();
    std::uint32_t index;
    if (!f.empty()) {
        index = f.back();
        f.pop_back();
    } else {
        index = std::uint32_t(t.size());
        t.emplace_back();
    }
    t[index].object = object;
    return {index, t[index].generation};
}

void release(SlotId id) {
    auto& t = table();
    if (id.index == 0 || id.index >= t.size() || t[id.index].generation != id.generation) return;
    t[id.index].object = nullptr;
    // The new generation makes a second release with the old id fail the check above, so a slot is
    // not freed twice. A wrap to 0 becomes 1, as 0 means null.
    if (++t[id.index].generation == 0) t[id.index].generation = 1;
    freeList().push_back(id.index);
}

Object* lookup(SlotId id) {
    auto& t = table();
    if (id.generation == 0 || id.index >= t.size()) return nullptr;
    const Slot& s = t[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace hb::slots
