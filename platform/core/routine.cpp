/*
 * Holds the two coroutine hooks that need the world: one records in the promise what a wait is
 * for, where the scheduler reads it, and one ends a routine whose body throws.
 */
#include "platform/core/routine.h"

#include <exception>
#include <string>

#include "platform/core/world.h"

namespace hb {

void Routine::promise_type::unhandled_exception() {
    // No exception escapes a frame: the routine ends and the fault is logged.
    std::string what = "unknown exception";
    try {
        // Rethrows the exception in flight so that the catch clauses can sort it by type.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (world) world->log().error("routine ended by an exception: " + what);
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    RoutineWait& w = p.wait;
    w.kind = kind;
    w.afterFrame = p.world ? p.world->time().frameCount() : 0;
    w.predicate = std::move(predicate);
    if (p.world) {
        // Turns a duration into a clock value: seconds(0.5) begun at game time 10 gives 10.5.
        if (kind == RoutineWait::Kind::GameTime) w.until = p.world->time().time() + seconds;
        if (kind == RoutineWait::Kind::RealTime) w.until = p.world->time().realtimeSinceStartup() + seconds;
    }
}

}  // namespace hb
