// Timed routines: when they resume against the clock and the time scale, what stops
// them, and what happens when their body throws or tears down its own object.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Drives coroutine routines through a world that is stepped by hand, one fixed frame of a sixtieth
// of a second at a time. Two shared bodies do most of the measuring: one notes the frame number at
// its start and after each wait, the other counts its resumptions without end. A test starts such
// a body on a component, steps the world, then compares the recorded frames, the counter or the
// number of routines the world still holds. Bodies write through references and pointers into the
// test's own variables, so those must exist whenever a body runs.
constexpr float kFrame = 1.0f / 60;

struct RoutineOwner : Component {};

// Records the frame of every resumption: the first entry is the frame it started in.
Routine markEachWait(World& world, std::vector<std::uint64_t>& frames, detail::WaitAwaiter wait, int waits) {
    // Written before the first co_await, so this entry appears while startRoutine is still
    // running. With waits = 2 a finished routine leaves three entries.
    frames.push_back(world.time().frameCount());
    for (int i = 0; i < waits; ++i) {
        // Each pass waits on a fresh copy, so whatever a wait changes in its awaiter cannot carry
        // over to the next one.
        detail::WaitAwaiter again = wait;
        co_await again;
        frames.push_back(world.time().frameCount());
    }
}

// Has no end of its own: it runs until something stops it. The increment follows the wait, so the
// count is 0 right after the start and then equals the number of resumptions.
Routine countFrames(int& count) {
    for (;;) {
        co_await nextFrame();
        ++count;
    }
}

// Member order matters here. The frames vector is declared before the engine and so destroyed
// after it, which keeps it valid for routines that refer to it; world, object and owner are taken
// from the engine and must follow it.
class RoutineTest : public ::testing::Test {
protected:
    std::vector<std::uint64_t> frames;
    Engine engine{test::quietOptions()};
    World& world = engine.world();
    GameObject& object = world.createObject("Owner");
    RoutineOwner& owner = *object.addComponent<RoutineOwner>();
};

TEST_F(RoutineTest, EveryWaitResumesAtALaterFrameNeverInsideTheCall) {
    struct Case {
        const char* name;
        detail::WaitAwaiter wait;
    };
    const Case cases[] = {
        {"seconds(0)", seconds(0)},
        {"realSeconds(0)", realSeconds(0)},
        {"nextFrame()", nextFrame()},
        {"waitUntil(true)", waitUntil([] { return true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frames.clear();
        owner.startRoutine(markEachWait(world, frames, c.wait, 2));
        EXPECT_EQ(frames.size(), 1u);  // ran to its first wait, and no further
        // The cases share one world, so expectations are relative to the current frame: the first
        // case starts at frame 0 and the second at frame 2.
        const std::uint64_t started = world.time().frameCount();
        world.step(kFrame);
        world.step(kFrame);
        EXPECT_EQ(frames, (std::vector<std::uint64_t>{started, started + 1, started + 2}));
    }
}

TEST_F(RoutineTest, ZeroWaitStartedDuringUpdateResumesInTheNextFrame) {
    // Routines resume after the updates: one started in an update must still wait a frame.
    struct Starter : Component {
        std::vector<std::uint64_t>* frames = nullptr;
        bool done = false;
        void update() override {
            // update() runs in each frame, so without this flag the second step would start
            // another routine and add a third entry.
            if (done) return;
            done = true;
            startRoutine(markEachWait(world(), *frames, seconds(0), 1));
        }
    };
    world.createObject("Starter").addComponent<Starter>()->frames = &frames;
    world.step(kFrame);  // start(), then update() starts the routine in frame 1
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1}));
    world.step(kFrame);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

TEST_F(RoutineTest, GameWaitsFollowTheTimeScaleAndRealWaitsIgnoreIt) {
    struct Case {
        const char* name;
        float timeScale;
        detail::WaitAwaiter wait;
        // Follows from the scale: one game second at scale 0.5 needs 1 / (0.5 / 60) = 120 frames,
        // while a real second takes 60 at whatever scale.
        int framesUntilResumed;  // -1: not within 240 frames
    };
    const Case cases[] = {
        {"game second at scale 1", 1, seconds(1), 60},
        {"game second at scale 0.5", 0.5f, seconds(1), 120},
        {"game second at scale 0", 0, seconds(1), -1},
        {"real second at scale 0", 0, realSeconds(1), 60},
        {"real second at scale 0.25", 0.25f, realSeconds(1), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case, so neither the time scale nor a routine that is still
        // waiting reaches the next one.
        Engine e{test::quietOptions()};
        e.time().setTimeScale(c.timeScale);
        auto* o = e.world().createObject("O").addComponent<RoutineOwner>();
        std::vector<std::uint64_t> marks;
        o->startRoutine(markEachWait(e.world(), marks, c.wait, 1));
        int ran = 0;
        // Ends at the second mark or after 240 frames, twice the longest finite wait in the table.
        // The mark count, not the frame count, tells the two endings apart.
        while (marks.size() < 2 && ran < 240) {
            e.world().step(kFrame);
            ++ran;
        }
        EXPECT_EQ(marks.size() == 2 ? ran : -1, c.framesUntilResumed);
    }
}

TEST_F(RoutineTest, GameWaitHeldByAPauseFinishesWhenTimeRuns) {
    owner.startRoutine(markEachWait(world, frames, seconds(0.5), 1));
    // Half a second is 30 frames. 15 pass here, the 600 paused ones must add nothing, and 14 more
    // make 29, just short of the end. The last two reach 31, stepping over frame 30, where float
    // rounding could decide either way.
    world.runFrames(15, kFrame);  // a quarter second
    world.time().setTimeScale(0);
    world.runFrames(600, kFrame);
    EXPECT_EQ(frames.size(), 1u);
    world.time().setTimeScale(1);
    world.runFrames(14, kFrame);
    EXPECT_EQ(frames.size(), 1u);
    world.runFrames(2, kFrame);
    EXPECT_EQ(frames.size(), 2u);
}

TEST_F(RoutineTest, StopsOnDeactivateAndDestroyButNotOnDisable) {
    struct Case {
        const char* name;
        void (*act)(World&, GameObject& parent, GameObject& object, Component& component);
        bool keepsRunning;
        // Three frames are counted before the act. An immediate stop leaves 3; a deferred destroy
        // allows one more resumption in the next step, giving 4.
        int countAfter = 3;  // a deferred destroy lets the routine run in the frame it is asked in
    };
    const Case cases[] = {
        {"disable the component", [](World&, GameObject&, GameObject&, Component& c) { c.setEnabled(false); }, true},
        {"deactivate the object", [](World&, GameObject&, GameObject& o, Component&) { o.setActive(false); }, false},
        {"deactivate the parent", [](World&, GameObject& p, GameObject&, Component&) { p.setActive(false); }, false},
        {"deactivate and reactivate at once",
         [](World&, GameObject&, GameObject& o, Component&) {
             // Deactivation must stop the routine on the spot. If the world only looked at the
             // active state in its next step, the object would be active again and the routine
             // would live on.
             o.setActive(false);
             o.setActive(true);
         },
         false},
        {"destroy the object", [](World& w, GameObject&, GameObject& o, Component&) { w.destroy(o); }, false, 4},
        {"destroy the parent now", [](World& w, GameObject& p, GameObject&, Component&) { w.destroyNow(p); }, false},
        {"destroy the component", [](World& w, GameObject&, GameObject&, Component& c) { w.destroy(c); }, false, 4},
        {"stop all routines", [](World&, GameObject&, GameObject&, Component& c) { c.stopAllRoutines(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e{test::quietOptions()};
        World& w = e.world();
        GameObject& parent = w.createObject("Parent");
        GameObject& child = w.createObject("Child", &parent);
        auto* comp = child.addComponent<RoutineOwner>();
        int count = 0;
        comp->startRoutine(countFrames(count));
        w.runFrames(3, kFrame);
        ASSERT_EQ(count, 3);
        // Some acts destroy the child, which leaves the plain reference dangling. The handle turns
        // false then, so it is tested before the child is touched again.
        const Handle<GameObject> childAlive(&child);
        c.act(w, parent, child, *comp);
        w.runFrames(3, kFrame);
        EXPECT_EQ(count, c.keepsRunning ? 6 : c.countAfter);
        EXPECT_EQ(w.routineCount(), c.keepsRunning ? 1u : 0u);
        if (!c.keepsRunning && childAlive) {
            // The act may have switched off either the child or its parent, so both are turned on
            // before checking that reactivation does not revive the routine.
            child.setActive(true);
            parent.setActive(true);
            w.runFrames(3, kFrame);
            EXPECT_EQ(count, c.countAfter) << "a stopped routine came back";
        }
    }
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatOne) {
    int a = 0, b = 0;
    const RoutineId ida = owner.startRoutine(countFrames(a));
    owner.startRoutine(countFrames(b));
    world.runFrames(2, kFrame);
    // Stopped after two frames: the first counter stays at 2 while the second, on the same
    // component, goes on to 4.
    owner.stopRoutine(ida);
    world.runFrames(2, kFrame);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectWarnsAndRunsNothing) {
    object.setActive(false);
    frames.clear();
    const RoutineId id = owner.startRoutine(markEachWait(world, frames, nextFrame(), 1));
    EXPECT_FALSE(id);
    // Not even the entry made before the first wait is there, so calling the coroutine function
    // runs none of its body; that is left to startRoutine.
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "routine not started: \"Owner\" is inactive"), 1);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsTheRoutineOnly) {
    struct Counter : Component {
        int updates = 0;
        void update() override { ++updates; }
    };
    auto* counter = world.createObject("Counter").addComponent<Counter>();
    // The lambda captures nothing and takes its data as a parameter, because parameters are copied
    // into the coroutine's frame while captures would stay in the closure object. The return type
    // has to be spelled out, as a coroutine's cannot be deduced.
    auto throwsAfter = [](int waits) -> Routine {
        for (int i = 0; i < waits; ++i) co_await nextFrame();
        throw std::runtime_error("boom " + std::to_string(waits));
    };
    auto throwingWait = [](int& resumed) -> Routine {
        // Here the exception comes from the condition, which is first asked in a later frame, and
        // not from the body. It must still end the routine, so the line after the wait is not
        // reached.
        co_await waitUntil([]() -> bool { throw std::runtime_error("boom in a wait"); });
        ++resumed;  // never
    };
    int survivor = 0, resumed = 0;
    owner.startRoutine(throwsAfter(0));  // throws inside startRoutine: must not escape it
    owner.startRoutine(throwsAfter(2));
    owner.startRoutine(throwingWait(resumed));
    owner.startRoutine(countFrames(survivor));
    world.runFrames(4, kFrame);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "routine ended by an exception: boom 0"), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "routine ended by an exception: boom 2"), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "routine ended by an exception: boom in a wait"), 1);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(survivor, 4);
    EXPECT_EQ(counter->updates, 4);
    // Only the endless counter is left: the other three ended at the start, in frame 2 and when
    // the condition was asked.
    EXPECT_EQ(world.routineCount(), 1u);
}

TEST_F(RoutineTest, RoutinesStartedInsideRoutinesRunToTheirFirstWaitAndResumeLater) {
    // Many starts from inside a resumed routine grow the world's list while it is
    // being walked.
    struct Spawner {
        static Routine child(World& w, std::vector<std::uint64_t>& marks) {
            marks.push_back(w.time().frameCount());
            co_await nextFrame();
            marks.push_back(w.time().frameCount());
        }
        static Routine parent(Component& self, std::vector<std::uint64_t>& marks, int children) {
            co_await nextFrame();
            // Each child runs to its first wait inside this call, so all 200 marks carry frame 1,
            // the frame in which the parent was resumed.
            for (int i = 0; i < children; ++i) self.startRoutine(child(self.world(), marks));
        }
    };
    owner.startRoutine(Spawner::parent(owner, frames, 200));
    world.step(kFrame);
    // A child resumed in the same pass that started it would already have added its second mark,
    // and there would be more than 200.
    ASSERT_EQ(frames.size(), 200u);
    for (auto f : frames) EXPECT_EQ(f, 1u);
    world.step(kFrame);
    ASSERT_EQ(frames.size(), 400u);
    for (std::size_t i = 200; i < 400; ++i) EXPECT_EQ(frames[i], 2u);
    world.step(kFrame);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatTearsDownItsOwnObjectEndsCleanly) {
    struct Case {
        const char* name;
        void (*tearDown)(Component&);
    };
    const Case cases[] = {
        {"destroyNow", [](Component& c) { c.world().destroyNow(c.gameObject()); }},
        {"destroy", [](Component& c) { c.world().destroy(c.gameObject()); }},
        {"deactivate", [](Component& c) { c.gameObject().setActive(false); }},
        {"destroy the component", [](Component& c) { c.world().destroy(c); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e{test::quietOptions()};
        auto* self = e.world().createObject("Self").addComponent<RoutineOwner>();
        int stage = 0;
        auto body = [](Component* comp, void (*tearDown)(Component&), int& stage) -> Routine {
            co_await nextFrame();
            stage = 1;
            tearDown(*comp);  // `comp` may be gone from here on: touch only the stack
            stage = 2;
            co_await nextFrame();
            stage = 3;
        };
        self->startRoutine(body(self, c.tearDown, stage));
        e.world().runFrames(4, kFrame);
        // The body carries on after the teardown up to its next co_await and is not resumed from
        // there. Stage 1 would mean it was cut off inside the teardown, stage 3 that it outlived
        // its owner.
        EXPECT_EQ(stage, 2);
        EXPECT_EQ(e.world().routineCount(), 0u);
    }
}

TEST_F(RoutineTest, WaitUntilAsksOncePerFrameFromTheNextFrame) {
    int asked = 0;
    bool open = false;
    auto body = [](int& asked, bool& open, std::vector<std::uint64_t>& marks, World& w) -> Routine {
        co_await waitUntil([&asked, &open] {
            ++asked;
            return open;
        });
        marks.push_back(w.time().frameCount());
    };
    owner.startRoutine(body(asked, open, frames, world));
    EXPECT_EQ(asked, 0);
    world.runFrames(3, kFrame);
    EXPECT_EQ(asked, 3);
    open = true;
    world.step(kFrame);
    // The opening frame is asked once too, and the body continues in that same frame, 4.
    // Afterwards the condition is no longer called.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{4}));
    world.runFrames(2, kFrame);
    EXPECT_EQ(asked, 4);
}

TEST_F(RoutineTest, EndingTheEngineFreesPendingRoutines) {
    // A pending routine holds a local that counts its own destruction.
    struct Tracker {
        int* destroyed;
        ~Tracker() { ++*destroyed; }
    };
    // Lives outside the inner block because the tracker writes to it while the engine is being
    // destroyed.
    int destroyed = 0;
    {
        Engine e{test::quietOptions()};
        auto* o = e.world().createObject("O").addComponent<RoutineOwner>();
        auto body = [](int* d) -> Routine {
            // Kept in the suspended coroutine's frame, so its destructor runs only when that frame
            // is freed. The wait is 6000 frames long and the test steps two.
            Tracker t{d};
            co_await seconds(100);
        };
        o->startRoutine(body(&destroyed));
        e.world().runFrames(2, kFrame);
        EXPECT_EQ(destroyed, 0);
    }
    // Exactly one: 0 would mean a leaked frame, 2 a frame destroyed twice.
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace hb
