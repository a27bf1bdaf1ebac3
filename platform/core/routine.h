// Routines — timed routines written as C++20 coroutines.
//
//   Routine Door::Knock() {
//       co_await seconds(0.5f);          // game time: held while the time scale is 0
//       co_await realSeconds(1);         // real time
//       co_await nextFrame();
//       co_await waitUntil([&] { return request.done(); });
//   }
//   startRoutine(Knock());               // runs up to its first wait, inside the call
//
// A routine belongs to the component that started it and resumes on the main thread
// during the frame, after the frame updates. Any wait, even seconds(0), resumes at a
// later frame, never inside the call. A routine ends when its body returns, when it is
// stopped, or when its component's object is deactivated or destroyed (disabling the
// component does not stop it). After each co_await, look handles up again.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace hb {

class World;

struct RoutineWait {
    enum class Kind { None, Frame, GameTime, RealTime, Until };
    Kind kind = Kind::None;
    double until = 0;                 // GameTime / RealTime: absolute clock value
    std::uint64_t afterFrame = 0;     // never resume in this frame or earlier
    std::function<bool()> predicate;  // Until
};

class Routine {
public:
    struct promise_type {
        World* world = nullptr;
        RoutineWait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // The scheduler takes the coroutine over.
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Identifies a started routine, for stopRoutine().
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait::Kind kind;
    double seconds;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}  // namespace detail

// Waits `s` seconds of game time.
inline detail::WaitAwaiter seconds(double s) { return {RoutineWait::Kind::GameTime, s, {}}; }
// Waits `s` seconds of real time (not held by the time scale).
inline detail::WaitAwaiter realSeconds(double s) { return {RoutineWait::Kind::RealTime, s, {}}; }
// Waits until the next frame.
inline detail::WaitAwaiter nextFrame() { return {RoutineWait::Kind::Frame, 0, {}}; }
// Waits until `done()` returns true, asked once per frame from the next frame on.
inline detail::WaitAwaiter waitUntil(std::function<bool()> done) {
    return {RoutineWait::Kind::Until, 0, std::move(done)};
}

}  // namespace hb
