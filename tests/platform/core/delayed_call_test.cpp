// Delayed calls of an operation by name: once and repeating, on game time, cancelled,
// and stopped with their object.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Calls are scheduled by operation name on a probe component, frames are stepped by hand, and the
// probe's own record of what ran and when is then checked. The names lead to methods through the
// probe's reflected list, and its operations all append to the same record. The fixture holds one
// engine with a probe under a parent. The table-driven tests build a new engine for each case, so
// that calls left over from one case cannot reach the next.
constexpr float kFrame = 1.0f / 60;

// Operations write their record before they act, so a call that reschedules, cancels or destroys
// itself is still counted.
class DelayedCallProbe : public Component {
public:
    // Entries stand in the order the calls ran. The time is read inside the call, so it shows the
    // frame that ran it and not the moment it was scheduled.
    std::vector<std::pair<std::string, double>> calls;  // operation and game time
    void Ping() { calls.push_back({"Ping", world().time().time()}); }
    void Pong() { calls.push_back({"Pong", world().time().time()}); }
    // Schedules itself again with no delay, from inside its own call.
    void Again() {
        calls.push_back({"Again", world().time().time()});
        invoke("Again", 0);
    }
    // Cancels its own name while that call is still running, so the repeat must not be queued
    // again once the method returns.
    void StopMe() {
        calls.push_back({"StopMe", world().time().time()});
        cancelInvoke("StopMe");
    }
    // The record must come first: destroyNow takes this component and its record with it, so no
    // member may be touched after that line.
    void Vanish() {
        calls.push_back({"Vanish", world().time().time()});
        world().destroyNow(gameObject());
    }
    // A comparison adds 1 or 0, so Ping, Pong, Ping counts 2 for "Ping"; a name that never ran
    // gives 0.
    int count(const std::string& op) const {
        int n = 0;
        for (const auto& c : calls) n += c.first == op;
        return n;
    }
    // These strings are the names that can be scheduled. One left out, such as "Nope", is refused
    // with a logged error.
    static void reflect(TypeBuilder<DelayedCallProbe>& t) {
        t.op("Ping", &DelayedCallProbe::Ping)
            .op("Pong", &DelayedCallProbe::Pong)
            .op("Again", &DelayedCallProbe::Again)
            .op("StopMe", &DelayedCallProbe::StopMe)
            .op("Vanish", &DelayedCallProbe::Vanish);
    }
};

class DelayedCallTest : public ::testing::Test {
protected:
    // The fixture's members, the probe among them, are built before this runs; the registration
    // still comes ahead of the test body, where the first call is scheduled.
    void SetUp() override { Registry::global().component<DelayedCallProbe>("DelayedCallProbe"); }
    // Steps until `until` seconds of real time have passed since the start.
    void runTo(double until) {
        while (world.time().realtimeSinceStartup() + 1e-6 < until) world.step(kFrame);
    }
    // Declaration order matters: each member below is initialised from one above it, and the
    // engine is destroyed last.
    Engine engine{test::quietOptions()};
    World& world = engine.world();
    GameObject& parent = world.createObject("Parent");
    GameObject& object = world.createObject("Probe", &parent);
    DelayedCallProbe* probe = object.addComponent<DelayedCallProbe>();
};

TEST_F(DelayedCallTest, OnceAfterItsDelayAndNeverInsideTheCall) {
    probe->invoke("Ping", 0.5f);
    probe->invoke("Pong", 0);
    // Even a delay of 0 does not run inside invoke; Pong waits for a step.
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_TRUE(probe->isInvoking("Ping"));
    // 28 frames reach 0.467 s, short of 0.48, so one more is taken to 0.483 s, still before Ping
    // is due at 0.5.
    runTo(0.48);  // 29 frames
    ASSERT_EQ(probe->calls.size(), 1u);
    EXPECT_EQ(probe->calls[0].first, "Pong");
    runTo(3);
    ASSERT_EQ(probe->calls.size(), 2u);
    EXPECT_EQ(probe->calls[1].first, "Ping");
    // The call belongs to the first frame at or after 0.5 s, so it may be late by less than one
    // frame; the small margin below absorbs rounding in the summed frame times.
    EXPECT_GE(probe->calls[1].second, 0.5 - 1e-6);
    EXPECT_LT(probe->calls[1].second, 0.5 + kFrame);
    EXPECT_FALSE(probe->isInvoking("Ping"));
}

TEST_F(DelayedCallTest, RepeatingRunsAtItsRateUntilCancelled) {
    probe->invokeRepeating("Ping", 1, 0.5f);
    runTo(2.0);
    ASSERT_EQ(probe->count("Ping"), 3);  // at 1.0, 1.5, 2.0
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(probe->calls[std::size_t(i)].second, 1.0 + 0.5 * i, kFrame);
    // Without a name every pending call of the component is dropped. Left running, Ping would come
    // six more times by 5.0 s.
    probe->cancelInvoke();
    runTo(5.0);
    EXPECT_EQ(probe->count("Ping"), 3);
}

TEST_F(DelayedCallTest, GameTimeHoldsThemWhileTheTimeScaleIsZero) {
    probe->invoke("Ping", 0.5f);
    probe->invokeRepeating("Pong", 0.25f, 0.25f);
    world.time().setTimeScale(0);
    // Ten seconds of frames go by, far beyond both delays, but game time stands still and nothing
    // falls due.
    world.runFrames(600, kFrame);
    EXPECT_TRUE(probe->calls.empty());
    world.time().setTimeScale(1);
    // Half a second of game time brings Ping at 0.5 and Pong at 0.25 and 0.5: the held calls are
    // neither lost nor run in a burst.
    world.runFrames(30, kFrame);
    EXPECT_EQ(probe->count("Ping"), 1);
    EXPECT_EQ(probe->count("Pong"), 2);
}

TEST_F(DelayedCallTest, CancellingAllOrByName) {
    struct Case {
        const char* name;
        void (*cancel)(DelayedCallProbe&);
        int pings, pongs;
    };
    // Two Pings and one Pong are scheduled before each cancel, so cancelling by name must remove
    // both Pings and leave the Pong.
    const Case cases[] = {
        {"nothing", [](DelayedCallProbe&) {}, 2, 1},
        {"all", [](DelayedCallProbe& p) { p.cancelInvoke(); }, 0, 0},
        {"by name", [](DelayedCallProbe& p) { p.cancelInvoke("Ping"); }, 0, 1},
        {"an unknown name", [](DelayedCallProbe& p) { p.cancelInvoke("Nope"); }, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e{test::quietOptions()};
        auto* p = e.world().createObject("P").addComponent<DelayedCallProbe>();
        auto* other = e.world().createObject("Other").addComponent<DelayedCallProbe>();
        p->invoke("Ping", 0.2f);
        p->invoke("Ping", 0.4f);
        p->invoke("Pong", 0.3f);
        other->invoke("Ping", 0.2f);
        c.cancel(*p);
        EXPECT_EQ(p->isInvoking("Ping"), c.pings > 0);
        EXPECT_EQ(p->isInvoking("Pong"), c.pongs > 0);
        e.world().runFrames(60, kFrame);
        EXPECT_EQ(p->count("Ping"), c.pings);
        EXPECT_EQ(p->count("Pong"), c.pongs);
        EXPECT_EQ(other->count("Ping"), 1) << "another component's calls were touched";
    }
}

TEST_F(DelayedCallTest, StoppedWithTheirObjectButNotByDisabling) {
    struct Case {
        const char* name;
        void (*act)(World&, GameObject& parent, GameObject& object, Component&);
        bool runs;
    };
    const Case cases[] = {
        {"disable the component", [](World&, GameObject&, GameObject&, Component& c) { c.setEnabled(false); }, true},
        {"deactivate the object", [](World&, GameObject&, GameObject& o, Component&) { o.setActive(false); }, false},
        {"deactivate the parent", [](World&, GameObject& p, GameObject&, Component&) { p.setActive(false); }, false},
        {"deactivate and reactivate",
         [](World&, GameObject&, GameObject& o, Component&) {
             // Both switches happen before any frame, yet the calls stay dropped: reactivating
             // does not bring them back.
             o.setActive(false);
             o.setActive(true);
         },
         false},
        {"destroy the object", [](World& w, GameObject&, GameObject& o, Component&) { w.destroy(o); }, false},
        {"destroy the component", [](World& w, GameObject&, GameObject&, Component& c) { w.destroy(c); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e{test::quietOptions()};
        GameObject& p = e.world().createObject("Parent");
        GameObject& o = e.world().createObject("Probe", &p);
        auto* probe = o.addComponent<DelayedCallProbe>();
        probe->invoke("Ping", 0.5f);
        probe->invokeRepeating("Pong", 0.1f, 0.1f);
        // Tells after the frames whether the probe still exists; where it was destroyed, the plain
        // pointer is not used again.
        const Handle<DelayedCallProbe> alive(probe);
        c.act(e.world(), p, o, *probe);
        e.world().runFrames(60, kFrame);
        if (c.runs) {
            ASSERT_TRUE(alive);
            EXPECT_EQ(probe->count("Ping"), 1);
            // One second at 0.1 s holds about ten calls; nine leaves room for the last one to miss
            // the end by rounding.
            EXPECT_GE(probe->count("Pong"), 9);
        } else if (alive) {
            // Another second with everything active shows that deactivation dropped the calls and
            // did not merely pause them.
            p.setActive(true);
            o.setActive(true);
            e.world().runFrames(60, kFrame);
            EXPECT_TRUE(probe->calls.empty());
            EXPECT_FALSE(probe->isInvoking(""));
        }
    }
}

TEST_F(DelayedCallTest, UnknownOperationIsLoggedAndNothingIsScheduled) {
    probe->invoke("Nope", 0.1f);
    probe->invokeRepeating("Nada", 0.1f, 0.1f);
    // The name is checked when the call is scheduled: both errors are present before a frame has
    // run.
    EXPECT_EQ(engine.log().count(LogLevel::Error, "delayed call: DelayedCallProbe has no operation \"Nope\""), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "delayed call: DelayedCallProbe has no operation \"Nada\""), 1);
    EXPECT_FALSE(probe->isInvoking(""));
    world.runFrames(30, kFrame);
    EXPECT_TRUE(probe->calls.empty());
}

TEST_F(DelayedCallTest, CallsMadeFromInsideACallWaitForALaterFrame) {
    probe->invoke("Again", 0);
    world.runFrames(5, kFrame);
    EXPECT_EQ(probe->count("Again"), 5);  // once a frame, not an endless loop in one frame
}

TEST_F(DelayedCallTest, RepeatingCallThatCancelsItselfRunsOnce) {
    probe->invokeRepeating("StopMe", 0.1f, 0.1f);
    // Two seconds would hold about twenty calls at this rate; only the first may happen.
    world.runFrames(120, kFrame);
    EXPECT_EQ(probe->count("StopMe"), 1);
}

TEST_F(DelayedCallTest, CallThatDestroysItsOwnObjectLeavesTheOthersRunning) {
    auto* other = world.createObject("Other").addComponent<DelayedCallProbe>();
    probe->invoke("Vanish", 0.1f);
    probe->invoke("Ping", 0.1f);  // due in the same frame, after its object is gone
    other->invoke("Ping", 0.1f);
    // The object and its probe are gone after the frames, so only this handle and the other probe
    // are read then.
    const Handle<GameObject> gone(&object);
    world.runFrames(30, kFrame);
    EXPECT_FALSE(gone);
    EXPECT_EQ(other->count("Ping"), 1);
}

}  // namespace
}  // namespace hb
