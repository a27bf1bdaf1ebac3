// Scheduler — the routines and delayed calls of one world.
//
// Routines (routine.h) and delayed calls (an operation of a component, called by name
// after a delay and then every `rate` seconds) belong to their component: they end when it
// is destroyed, and when its object is deactivated (stopObject). The world runs them once
// per frame after the frame updates: due delayed calls first, then due routines. Ended
// entries are only marked while a frame runs and are freed by compact() at its end, never
// while running. The lists are flat vectors reused frame after frame: a frame with nothing
// new to schedule allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace hb {

class Component;
class World;

class Scheduler {
public:
    // `world` is what the routines' waits read the clock and log from.
    Scheduler(World& world, Log& log, const Time& time) : world_(world), log_(log), time_(time) {}
    ~Scheduler() { clear(); }
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine up to its first wait; an empty id when it ended there already.
    RoutineId start(Component& owner, SlotId object, Routine routine);
    void stop(RoutineId id);
    void stopOwner(SlotId component);  // routines and delayed calls of a component
    void stopObject(SlotId object);    // ... of every component of an object
    std::size_t routineCount() const;

    void invoke(Component& owner, SlotId object, std::string_view operation, double due, float rate);
    void cancelInvoke(SlotId component, std::string_view operation = {});
    bool isInvoking(SlotId component, std::string_view operation) const;

    // Nothing scheduled: the frame need not call in.
    bool empty() const { return routines_.empty() && invokes_.empty(); }
    void runDelayedCalls();
    void runRoutines();
    // Frees what ended (end of frame).
    void compact();
    // Frees everything (world shut-down).
    void clear();

private:
    struct RoutineEntry {
        Routine::Handle handle;
        Handle<Component> owner;
        SlotId object;
        RoutineId id;
        bool dead = false;
    };
    struct InvokeEntry {
        Handle<Component> owner;
        SlotId object;
        std::string operation;
        double due;
        float rate;  // 0: once
        bool dead = false;
    };

    bool askPredicate(const std::function<bool()>& predicate, std::size_t index);

    World& world_;
    Log& log_;
    const Time& time_;
    std::vector<RoutineEntry> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
};

}  // namespace hb
