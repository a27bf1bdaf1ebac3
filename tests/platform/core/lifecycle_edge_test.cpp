// Edge cases of the object model that callbacks can provoke: destroying and toggling
// objects from inside their own callbacks, execution order changed while running,
// and more than one engine at a time.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Hooks placed in component callbacks destroy or toggle objects while the world is still walking
// over them, and the resulting order of callbacks is compared with an exact list. Each probe
// callback is logged as object name and callback through one global pointer, which the fixture
// aims at its own vector for the length of a test. Emptying that log between steps limits an
// expectation to what happened since. The tests of two engines and of throwing callbacks stand
// apart and use no log.
constexpr float kFrame = 1.0f / 60;

// Null outside a fixture test, and then nothing is noted. The fixture's engine is destroyed after
// TearDown, so callbacks made at that point find null here.
std::vector<std::string>* g_log = nullptr;
// Called ahead of the hook, so a callback is listed before whatever its hook provokes, and the
// object's name is read while the object still exists.
void note(const Component& c, const char* what) {
    if (g_log) g_log->push_back(c.gameObject().name() + "." + what);
}

// Runs a hook from one of its callbacks; every callback is noted.
class EdgeProbe : public Component {
public:
    std::function<void(EdgeProbe&)> onAwake, onEnabled, onDisabled, onDestroyed, onUpdate;
    // Counted apart from the log, for a test that only asks how often start ran.
    int starts = 0;
    void awake() override {
        note(*this, "awake");
        if (onAwake) onAwake(*this);
    }
    void onEnable() override {
        note(*this, "onEnable");
        // The hook is copied and the copy is run, because a hook may destroy this component, and
        // the stored function with it, while it is still executing.
        if (auto f = onEnabled) f(*this);
    }
    void start() override {
        ++starts;
        note(*this, "start");
    }
    void update() override {
        note(*this, "update");
        if (auto f = onUpdate) f(*this);
    }
    void onDisable() override {
        note(*this, "onDisable");
        // The copy also lets a hook clear its own member during the call, as the reactivation test
        // does.
        if (auto f = onDisabled) f(*this);
    }
    void onDestroy() override {
        note(*this, "onDestroy");
        if (auto f = onDestroyed) f(*this);
    }
};
// Behaves the same but is a type of its own, so an execution order can be given to one of the two
// alone.
class LaterEdgeProbe : public EdgeProbe {};

class LifecycleEdgeTest : public ::testing::Test {
protected:
    void SetUp() override { g_log = &calls; }
    void TearDown() override { g_log = nullptr; }
    // Returns the log and leaves it empty in one step.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
    std::vector<std::string> calls;
    Engine engine{test::quietOptions()};
    World& world = engine.world();
};

TEST_F(LifecycleEdgeTest, ChildThatDestroysItsParentWhileItIsDestroyed) {
    struct Case {
        const char* name;
        bool deferred;
    };
    // The same tree is destroyed at once and at the end of a frame, since the nested destroy is
    // met on both paths.
    for (const Case c : {Case{"destroyNow", false}, Case{"destroy at the end of the frame", true}}) {
        SCOPED_TRACE(c.name);
        GameObject& grand = world.createObject("Grand");
        GameObject& parent = world.createObject("Parent", &grand);
        world.createObject("Sibling", &parent).addComponent<EdgeProbe>();
        GameObject& child = world.createObject("Child", &parent);
        // Climbs from Child through Parent to Grand and destroys the tree in which Child is
        // already being destroyed.
        child.addComponent<EdgeProbe>()->onDestroyed = [](EdgeProbe& p) {
            p.world().destroyNow(*p.gameObject().parentObject()->parentObject());
        };
        world.createObject("Bystander");
        take();
        if (c.deferred) {
            world.destroy(child);
            world.step(kFrame);
        } else {
            world.destroyNow(child);
        }
        EXPECT_EQ(world.roots().size(), 1u);
        EXPECT_EQ(world.roots()[0]->name(), "Bystander");
        EXPECT_EQ(world.objectCount(), 1u);
        const auto e = take();
        // Sibling was reached only through the nested destroy, and must still get its own
        // onDestroy.
        EXPECT_NE(std::find(e.begin(), e.end(), "Sibling.onDestroy"), e.end());
        world.runFrames(2, kFrame);
        // Removes Bystander, or the second case would end with two roots instead of one.
        world.clear();
    }
}

TEST_F(LifecycleEdgeTest, OnEnableThatDestroysItsObjectWhenEnabledLater) {
    GameObject& o = world.createObject("Doomed");
    auto* p = o.addComponent<EdgeProbe>();
    // The first enabling happens on adding, before the hook is set, so the hook fires from
    // setEnabled below.
    p->setEnabled(false);
    p->onEnabled = [](EdgeProbe& self) { self.world().destroyNow(self.gameObject()); };
    const Handle<GameObject> h(&o);
    p->setEnabled(true);
    // Both plain references are dead by now; the handle is the only way left to ask.
    EXPECT_FALSE(h);
    world.runFrames(2, kFrame);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(LifecycleEdgeTest, DeactivatedInsideOnEnableStopsWaking) {
    GameObject& o = world.createObject("Flicker");
    // Built while inactive, so that all waking is held back until the setActive(true) below.
    o.setActive(false);
    o.addComponent<EdgeProbe>()->onEnabled = [](EdgeProbe& self) { self.gameObject().setActive(false); };
    o.addComponent<EdgeProbe>();
    world.createObject("Kid", &o).addComponent<EdgeProbe>();
    take();
    o.setActive(true);
    EXPECT_FALSE(o.activeInHierarchy());
    // The second component and the child never woke: the object was inactive again.
    EXPECT_EQ(take(), (std::vector<std::string>{"Flicker.awake", "Flicker.onEnable", "Flicker.onDisable"}));
    world.runFrames(2, kFrame);
    EXPECT_TRUE(take().empty());
}

TEST_F(LifecycleEdgeTest, ReactivatedInsideOnDisableStaysWhole) {
    GameObject& o = world.createObject("Stubborn");
    auto* first = o.addComponent<EdgeProbe>();
    auto* second = o.addComponent<EdgeProbe>();
    world.createObject("Kid", &o).addComponent<EdgeProbe>();
    world.step(kFrame);
    first->onDisabled = [](EdgeProbe& self) {
        // Cleared before reactivating, so the hook acts once only.
        self.onDisabled = nullptr;
        self.gameObject().setActive(true);
    };
    take();
    o.setActive(false);
    // The reactivation made inside the callback wins: the outer setActive(false) returns with the
    // object active.
    EXPECT_TRUE(o.activeInHierarchy());
    EXPECT_TRUE(first->isActiveAndEnabled());
    EXPECT_TRUE(second->isActiveAndEnabled());
    // Only the first component went through disabling. The second and Kid had not been reached
    // when the object became active again, so they see neither callback.
    EXPECT_EQ(take(), (std::vector<std::string>{"Stubborn.onDisable", "Stubborn.onEnable"}));
    world.step(kFrame);
    EXPECT_EQ(take(), (std::vector<std::string>{"Stubborn.update", "Stubborn.update", "Kid.update"}));
}

TEST_F(LifecycleEdgeTest, ChildrenDestroyedDuringActivationOfTheirParent) {
    GameObject& room = world.createObject("Room");
    room.setActive(false);
    world.createObject("A", &room).addComponent<EdgeProbe>()->onEnabled = [](EdgeProbe& self) {
        // B and C come after A among the children being activated, so they vanish from the list
        // while it is walked; D must still be reached.
        for (const char* n : {"B", "C"})
            if (GameObject* o = self.world().findByPath(std::string("Room/") + n)) self.world().destroyNow(*o);
    };
    world.createObject("B", &room).addComponent<EdgeProbe>();
    world.createObject("C", &room).addComponent<EdgeProbe>();
    world.createObject("D", &room).addComponent<EdgeProbe>();
    take();
    room.setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake", "A.onEnable", "D.awake", "D.onEnable"}));
    EXPECT_EQ(room.transform().childCount(), 2);
}

TEST_F(LifecycleEdgeTest, ExecutionOrderChangedWhileRunningAppliesFromTheNextFrame) {
    world.createObject("Late").addComponent<LaterEdgeProbe>();
    world.createObject("Early").addComponent<EdgeProbe>();
    world.step(kFrame);
    take();
    world.step(kFrame);
    // With equal execution order the components run in the order they were added.
    EXPECT_EQ(take(), (std::vector<std::string>{"Late.update", "Early.update"}));
    // Moves only this exact type: LaterEdgeProbe derives from it but keeps its own order, so Early
    // now comes first.
    world.setExecutionOrder(kindOf<EdgeProbe>().name, -5);
    world.step(kFrame);
    EXPECT_EQ(take(), (std::vector<std::string>{"Early.update", "Late.update"}));
}

TEST_F(LifecycleEdgeTest, EnabledTwiceBeforeItsStartStartsOnce) {
    auto* p = world.createObject("Twice").addComponent<EdgeProbe>();
    p->setEnabled(false);
    p->setEnabled(true);
    p->gameObject().setActive(false);
    p->gameObject().setActive(true);
    world.runFrames(3, kFrame);
    // Two ways of switching off and on again must not leave a second pending start.
    EXPECT_EQ(p->starts, 1);
}

TEST_F(LifecycleEdgeTest, DestroyingOthersDuringUpdateSkipsThem) {
    std::vector<Handle<GameObject>> all;
    for (const char* name : {"O0", "O1", "O2"}) all.push_back(&world.createObject(name));
    // The list is captured by reference, so the hook sees the handles as they are when it runs.
    all[0]->addComponent<EdgeProbe>()->onUpdate = [&all](EdgeProbe& self) {
        self.world().destroyNow(*all[1]);            // later in this frame's list: skipped
        self.world().destroyNow(self.gameObject());  // and itself, returning at once
    };
    all[1]->addComponent<EdgeProbe>();
    all[2]->addComponent<EdgeProbe>();
    take();
    world.step(kFrame);
    // All starts come before the first update. O0 then removes O1, which never updates, and
    // itself, and the walk still goes on to O2.
    EXPECT_EQ(take(), (std::vector<std::string>{"O0.start", "O1.start", "O2.start", "O0.update", "O1.onDisable",
                                                "O1.onDestroy", "O0.onDisable", "O0.onDestroy", "O2.update"}));
    EXPECT_FALSE(all[0]);
    EXPECT_FALSE(all[1]);
    world.runFrames(2, kFrame);
    EXPECT_EQ(take(), (std::vector<std::string>{"O2.update", "O2.update"}));
}

TEST(LifecycleEnginesTest, HandlesAndTheCurrentEngineAcrossTwoEngines) {
    Engine outer{test::quietOptions()};
    Handle<GameObject> a(&outer.world().createObject("A"));
    Handle<GameObject> b;
    {
        Engine inner{test::quietOptions()};
        // The newest engine becomes the current one.
        EXPECT_EQ(&Engine::current(), &inner);
        b = &inner.world().createObject("B");
        EXPECT_EQ(b->name(), "B");
        EXPECT_EQ(&b->engine(), &inner);
        // A handle leads to the engine that owns its object, whichever engine is current.
        EXPECT_EQ(&a->engine(), &outer);
    }
    EXPECT_FALSE(b);
    ASSERT_TRUE(a);
    EXPECT_EQ(Engine::currentOrNull(), &outer);  // the outer engine is current again
    // Slots freed by the inner engine are reused without reviving its handles.
    Handle<GameObject> c(&outer.world().createObject("C"));
    EXPECT_FALSE(b);
    EXPECT_EQ(c->name(), "C");
}

}  // namespace
}  // namespace hb

namespace hb {
namespace {

TEST(FrameExceptionTest, ACallbackThatThrowsIsLoggedAndTheFrameGoesOn) {
    // Throws in start and again in update; finding both messages shows that a failed start does
    // not stop the updates.
    struct Thrower : Component {
        void start() override { throw std::runtime_error("bad start"); }
        void update() override { throw std::runtime_error("bad update"); }
    };
    struct Counter : Component {
        int updates = 0;
        void update() override { ++updates; }
    };
    Engine engine{test::quietOptions()};
    engine.world().createObject("T").addComponent<Thrower>();
    // Added after the thrower, so its three updates show that an exception ends one callback and
    // not the frame.
    auto* counter = engine.world().createObject("C").addComponent<Counter>();
    engine.runFrames(3);
    EXPECT_EQ(counter->updates, 3);
    EXPECT_TRUE(engine.log().contains("threw: bad start"));
    EXPECT_TRUE(engine.log().contains("threw: bad update"));
}

}  // namespace
}  // namespace hb
