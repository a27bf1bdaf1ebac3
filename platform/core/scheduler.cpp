/*
 * Drives coroutines and delayed calls from two flat lists, which start() and invoke() append to
 * and a frame's passes walk by index. Stopping or finishing an entry only marks it dead; compact()
 * later frees the coroutines and erases the entries, so indices hold while callbacks run. Each
 * pass fixes its length at the start, leaving whatever is added meanwhile to a later pass.
 * compact() and clear() must not be called from inside a routine or a delayed call.
 */
#include "platform/core/scheduler.h"

#include <cmath>
#include <exception>

#include "platform/core/component.h"

namespace hb {

// ---------------------------------------------------------------- routines

RoutineId Scheduler::start(Component& owner, SlotId object, Routine routine) {
    // From here the scheduler, not the Routine object, has to destroy the coroutine.
    Routine::Handle h = routine.release();
    if (!h) return {};
    // Waits reach the world through the promise, and the first resume may already meet one.
    h.promise().world = &world_;
    const RoutineId id{nextRoutineId_++};
    // Listed before it first runs, so a stop call made from its own body finds it.
    routines_.push_back({h, Handle<Component>(&owner), object, id});
    // The body may start other routines and move the list; the index still names this entry.
    const std::size_t index = routines_.size() - 1;
    h.resume();
    // A finished coroutine stays suspended at its end, so done() may still be asked and compact()
    // can destroy it.
    if (h.done()) routines_[index].dead = true;
    return id;
}

void Scheduler::stop(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id) r.dead = true;
}

void Scheduler::stopOwner(SlotId component) {
    for (auto& r : routines_)
        if (r.owner.slot() == component) r.dead = true;
    // With no operation name, all delayed calls of the component are cancelled.
    cancelInvoke(component);
}

void Scheduler::stopObject(SlotId object) {
    for (auto& r : routines_)
        if (r.object == object) r.dead = true;
    for (auto& i : invokes_)
        if (i.object == object) i.dead = true;
}

// An exception ends the routine: it is logged, the entry is marked dead, and false keeps
// runRoutines() from resuming it.
bool Scheduler::askPredicate(const std::function<bool()>& predicate, std::size_t index) {
    // The predicate runs here, outside the coroutine: its exception would leave the frame.
    try {
        return predicate();
    } catch (const std::exception& e) {
        log_.error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        log_.error("routine ended by an exception: unknown exception");
    }
    routines_[index].dead = true;
    return false;
}

std::size_t Scheduler::routineCount() const {
    std::size_t n = 0;
    for (const auto& r : routines_) n += !r.dead && r.handle && !r.handle.done();
    return n;
}

void Scheduler::runRoutines() {
    const std::uint64_t frame = time_.frameCount();
    const double gameNow = time_.time();
    const double realNow = time_.realtimeSinceStartup();
    const std::size_t n = routines_.size();
    // Index, never a reference kept across a call: a predicate or a resumed routine may
    // start routines and so move the list.
    for (std::size_t i = 0; i < n; ++i) {
        Routine::Handle h = routines_[i].handle;  // not const: libc++ 14 resumes only a mutable handle
        if (routines_[i].dead || !h || h.done()) continue;
        // This reference is into the coroutine's promise, not the list, so it survives a predicate
        // that makes the list grow.
        const RoutineWait& w = h.promise().wait;
        // A wait marked with frame 7 is first considered in frame 8, even if its time has already
        // come.
        if (frame <= w.afterFrame) continue;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::Frame:
                ready = true;
                break;
            case RoutineWait::Kind::GameTime:
                // The slack absorbs rounding in the clock: a wait until 0.5 is ready at
                // 0.4999999999 instead of costing another frame.
                ready = gameNow + 1e-9 >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                ready = realNow + 1e-9 >= w.until;
                break;
            case RoutineWait::Kind::Until:
                ready = !w.predicate || askPredicate(w.predicate, i);
                break;
        }
        // The predicate may have stopped this very routine, so the mark is read again; the owner
        // is tested after it for the same reason.
        if (!ready || routines_[i].dead) continue;
        if (!routines_[i].owner) {
            routines_[i].dead = true;
            continue;
        }
        h.resume();
        if (h.done()) routines_[i].dead = true;
    }
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::invoke(Component& owner, SlotId object, std::string_view operation, double due, float rate) {
    invokes_.push_back({Handle<Component>(&owner), object, std::string(operation), due, rate});
}

void Scheduler::cancelInvoke(SlotId component, std::string_view operation) {
    for (auto& i : invokes_)
        if (i.owner.slot() == component && (operation.empty() || i.operation == operation)) i.dead = true;
}

bool Scheduler::isInvoking(SlotId component, std::string_view operation) const {
    for (const auto& i : invokes_)
        if (!i.dead && i.owner.slot() == component && (operation.empty() || i.operation == operation)) return true;
    return false;
}

void Scheduler::runDelayedCalls() {
    const double now = time_.time();
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead || invokes_[i].due > now + 1e-9) continue;
        Component* c = invokes_[i].owner.get();
        if (!c) {
            invokes_[i].dead = true;
            continue;
        }
        if (invokes_[i].rate > 0) {
            // Once a frame at most: calls missed in a long frame are skipped, not made up,
            // and the next one is found in one step however far the clock has moved.
            InvokeEntry& e = invokes_[i];
            // With rate 0.5, due 1.0 and now 2.3, this gives 1.5, still past; floor(0.8 / 0.5) + 1
            // = 2 more steps give 2.5. The operation runs once now, and the turns at 1.5 and 2.0
            // are dropped.
            e.due += e.rate;
            if (e.due <= now + 1e-9) e.due += (std::floor((now + 1e-9 - e.due) / e.rate) + 1) * e.rate;
            if (!(e.due > now)) e.due = std::nextafter(now, HUGE_VAL);  // a rate too small to move the clock
        } else {
            // Marked before the call, so an operation that schedules itself again gets a fresh
            // entry that this mark does not touch.
            invokes_[i].dead = true;
        }
        // A name the component's kind does not have is passed over silently. The entry is already
        // up to date, because the call may move the list.
        const Operation* op = c->kind().findOperation(invokes_[i].operation);
        if (op) op->call(*c, OpArg{});
    }
}

// ---------------------------------------------------------------- end of frame

void Scheduler::compact() {
    // The handle does not own its coroutine, so erasing the entry alone would leak it.
    std::erase_if(routines_, [](RoutineEntry& r) {
        if (!r.dead && r.handle && !r.handle.done()) return false;
        if (r.handle) r.handle.destroy();
        return true;
    });
    std::erase_if(invokes_, [](const InvokeEntry& i) { return i.dead; });
}

// Unlike compact(), this also destroys routines still waiting, which runs the destructors of their
// locals.
void Scheduler::clear() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    invokes_.clear();
}

}  // namespace hb
