// Handles — weak references to scene objects and components.
//
// Every GameObject and Component owns a slot {index, generation} in one process-wide
// table. A Handle<T> keeps that pair, never a pointer: once the object is destroyed
// (or its engine shut down) the slot's generation moves on and the handle reads as
// absent. A default handle is null. Handles are cheap to copy and compare.
// Rule: never keep a raw pointer across a frame or a co_await; keep a handle.
// A handle used as the object (-> or *) must name a live one: test it first (or use
// get()); a stale or null one used so stops the program (HB_ASSERT, platform/core/assert.h).
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/core/assert.h"

namespace hb {

class Object;

struct SlotId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: null
    bool operator==(const SlotId&) const = default;
};

namespace slots {
SlotId acquire(Object* object);
void release(SlotId id);
Object* lookup(SlotId id);  // nullptr when stale or null
}  // namespace slots

// Base of everything a handle can point at.
class Object {
public:
    Object() : id_(slots::acquire(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { slots::release(id_); }
    SlotId id() const { return id_; }

private:
    SlotId id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : id_(object ? static_cast<const Object*>(object)->id() : SlotId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : id_(other.slot()) {}

    // The object, or nullptr when it no longer exists.
    T* get() const { return static_cast<T*>(slots::lookup(id_)); }
    T* operator->() const { return live(); }
    T& operator*() const { return *live(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    bool isNull() const { return id_.generation == 0; }
    void reset() { id_ = {}; }
    SlotId slot() const { return id_; }
    bool operator==(const Handle& other) const { return id_ == other.id_; }

private:
    T* live() const {
        T* object = get();
        HB_ASSERT(object, "the handle's object no longer exists (or it is null): test the handle before using it");
        return object;
    }

    SlotId id_;
};

}  // namespace hb
