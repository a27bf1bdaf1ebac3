// The object model: lifecycle order, activation, destroy, handles, lookups, frame order.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Small worlds are built, stepped by hand and checked against exact lists of callbacks, each
// written as object name and callback. The recorder components write through a global pointer that
// the fixture aims at its own vector, and taking the list empties it for the next expectation. The
// recorder types are registered by name before each fixture test, because scene text and execution
// order refer to them by name. Lookups, handles, transforms and fixed steps are checked directly,
// without the list.
std::vector<std::string>* g_calls = nullptr;

// Does nothing while the pointer is null, so recorders may outlive the list they write to.
void record(const Component& c, const char* what) {
    if (g_calls) g_calls->push_back(c.gameObject().name() + "." + what);
}

class Recorder : public Component {
public:
    // Fixed steps are counted and kept out of the list: a frame of 1/60 s may hold none or one,
    // which would make the exact lists depend on timing.
    int fixedSteps = 0;
    void awake() override { record(*this, "awake"); }
    void onEnable() override { record(*this, "onEnable"); }
    void start() override { record(*this, "start"); }
    void update() override { record(*this, "update"); }
    void fixedUpdate() override { ++fixedSteps; }
    void lateUpdate() override { record(*this, "lateUpdate"); }
    void onDisable() override { record(*this, "onDisable"); }
    void onDestroy() override { record(*this, "onDestroy"); }
    static void reflect(TypeBuilder<Recorder>&) {}
};

// Records the same callbacks under its own registered name, so an execution order can apply to it
// and leave Recorder alone.
class EarlyRecorder : public Recorder {
public:
    static void reflect(TypeBuilder<EarlyRecorder>&) {}
};

// A base and a derived type, for lookups by base type.
class Interactable : public Component {
public:
    static void reflect(TypeBuilder<Interactable>&) {}
};
class DoorOpener : public Interactable {
public:
    static void reflect(TypeBuilder<DoorOpener>&) {}
};

class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().component<Recorder>("Recorder");
        Registry::global().component<EarlyRecorder>("EarlyRecorder");
        g_calls = &calls;
    }
    // The list is declared after the engine and so is destroyed before it; clearing the pointer
    // keeps callbacks during the engine's destruction from writing to a dead vector.
    void TearDown() override { g_calls = nullptr; }
    // Hands over the list and leaves it empty.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    Engine engine{test::quietOptions()};
    World& world = engine.world();
    std::vector<std::string> calls;
};

TEST_F(ObjectModelTest, SceneLoadRunsCreationAndEnableInFileOrderThenStartNextFrame) {
    // One scene covers a nested child, an inactive object and a disabled component.
    test::buildScene(engine, R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder"}],
         "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Recorder", "enabled": false}]}
    ]})");
    // A parent comes before its child. Off gets nothing because it is inactive, while B is created
    // but not enabled, so it only has awake.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.awake", "A.onEnable", "A1.awake", "A1.onEnable", "B.awake"}));
    world.step(1.0f / 60);
    // Start waits for the first frame after loading, and each phase finishes for all objects
    // before the next begins.
    EXPECT_EQ(take(), (std::vector<std::string>{"A.start", "A1.start", "A.update", "A1.update", "A.lateUpdate",
                                                "A1.lateUpdate"}));
}

TEST_F(ObjectModelTest, StartRunsInExecutionOrderBeforeAnyUpdate) {
    world.setExecutionOrder("EarlyRecorder", -100);
    world.createObject("Late").addComponent<Recorder>();
    world.createObject("Early").addComponent<EarlyRecorder>();
    take();
    world.step(1.0f / 60);
    // Early was created second, yet its order of -100 puts it first in start, update and
    // lateUpdate alike.
    EXPECT_EQ(take(), (std::vector<std::string>{"Early.start", "Late.start", "Early.update", "Late.update",
                                                "Early.lateUpdate", "Late.lateUpdate"}));
}

TEST_F(ObjectModelTest, InactiveObjectWakesOnFirstActivationOnly) {
    GameObject& parent = world.createObject("P");
    // Switched off before the child exists, so the child is inactive only through its parent.
    parent.setActive(false);
    GameObject& child = world.createObject("C", &parent);
    child.addComponent<Recorder>();
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    // The awake missed when the component was added is made up now, before onEnable.
    EXPECT_EQ(take(), (std::vector<std::string>{"C.awake", "C.onEnable"}));
    parent.setActive(false);
    parent.setActive(true);
    // A second round enables again without another awake, which comes once in a component's life.
    EXPECT_EQ(take(), (std::vector<std::string>{"C.onDisable", "C.onEnable"}));
}

TEST_F(ObjectModelTest, DestroyIsDeferredToEndOfFrameAndHandlesReadAbsent) {
    GameObject& o = world.createObject("O");
    GameObject& child = world.createObject("Child", &o);
    auto* r = o.addComponent<Recorder>();
    // Handles to the object, its child and its component, since destroying the object must end all
    // three.
    Handle<GameObject> ho(&o), hc(&child);
    Handle<Recorder> hr(r);
    world.step(1.0f / 60);
    take();
    world.destroy(o);
    EXPECT_TRUE(ho.alive());  // until the end of the frame
    world.step(1.0f / 60);
    EXPECT_FALSE(ho.alive());
    EXPECT_FALSE(hc.alive());
    EXPECT_FALSE(hr.alive());
    // The object still takes part in the whole frame; disabling and destroying follow its
    // lateUpdate.
    EXPECT_EQ(take(), (std::vector<std::string>{"O.update", "O.lateUpdate", "O.onDisable", "O.onDestroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ObjectModelTest, HandlesToAnEngineThatIsGoneReadAbsent) {
    Handle<GameObject> h;
    {
        Engine other(test::quietOptions());
        // The handle outlives the engine that made the object, so it must answer without that
        // engine.
        h = &other.world().createObject("X");
        EXPECT_TRUE(h.alive());
    }
    EXPECT_FALSE(h.alive());
    EXPECT_EQ(h.get(), nullptr);
}

TEST_F(ObjectModelTest, DestroyNowInsideAwakeLeavesNoTrace) {
    struct SelfRemover : Component {
        void awake() override { world().destroyNow(gameObject()); }
    };
    GameObject& o = world.createObject("Dup");
    Handle<GameObject> h(&o);
    // Awake runs inside addComponent, so the object is gone when the call returns; its result is
    // not kept and only the handle is asked.
    o.addComponent<SelfRemover>();
    EXPECT_FALSE(h.alive());
    world.runFrames(2);
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(ObjectModelTest, LookupByExactAndBaseType) {
    GameObject& door = world.createObject("Door");
    door.addComponent<DoorOpener>();
    EXPECT_NE(door.getComponent<Interactable>(), nullptr);
    // The exact lookup rejects the derived DoorOpener, which the lookup by base type accepts.
    EXPECT_EQ(door.getComponentExact<Interactable>(), nullptr);
    EXPECT_NE(door.getComponentExact<DoorOpener>(), nullptr);
}

TEST_F(ObjectModelTest, FindByNameTagAndPathSkipsInactiveWhereItShould) {
    GameObject& hud = world.createObject("HUD");
    GameObject& tasks = world.createObject("Tasks", &hud);
    GameObject& t1 = world.createObject("Task1", &tasks);
    t1.setTag("baby");
    EXPECT_EQ(world.find("Task1"), &t1);
    EXPECT_EQ(world.find("HUD/Tasks/Task1"), &t1);
    EXPECT_EQ(world.findWithTag("baby"), &t1);
    // Task1 itself stays switched on; it is hidden from find and findWithTag by its parent alone.
    tasks.setActive(false);
    EXPECT_EQ(world.find("Task1"), nullptr);
    EXPECT_EQ(world.findWithTag("baby"), nullptr);
    // findByPath and the transform's own find still reach inactive objects.
    EXPECT_EQ(world.findByPath("HUD/Tasks/Task1"), &t1);
    EXPECT_EQ(hud.transform().find("Tasks/Task1"), &t1.transform());
    EXPECT_EQ(t1.path(), "HUD/Tasks/Task1");
}

TEST_F(ObjectModelTest, SetParentKeepsWorldPoseOrLocalValuesAsAsked) {
    GameObject& parent = world.createObject("P");
    parent.transform().setLocalPosition({10, 0, 0});
    parent.transform().setLocalEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    GameObject& a = world.createObject("A");
    a.transform().setLocalPosition({1, 2, 3});
    // With true the world pose is kept: the local values are worked out anew and A stays at (1, 2,
    // 3).
    a.transform().setParent(&parent.transform(), true);
    const glm::vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    GameObject& b = world.createObject("B");
    b.transform().setLocalPosition({1, 0, 0});
    // With false the local values are kept: (1, 0, 0) is scaled to 2, turned to (0, 0, -2) and
    // moved by the parent's 10 to (10, 0, -2).
    b.transform().setParent(&parent.transform(), false);
    const glm::vec3 q = b.transform().position();  // rotated 90 about Y, scaled 2: +X becomes -Z
    EXPECT_NEAR(q.x, 10, 1e-4);
    EXPECT_NEAR(q.z, -2, 1e-4);
    EXPECT_EQ(b.transform().localPosition(), glm::vec3(1, 0, 0));
}

TEST_F(ObjectModelTest, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 350}, {300, 100, 5}};
    for (const auto& e : cases) {
        const glm::vec3 back = eulerFromQuat(quatFromEuler(e));
        // Rotations are compared and not angles, since different angle triples can describe the
        // same rotation.
        const glm::quat a = quatFromEuler(e), b = quatFromEuler(back);
        // The absolute value is needed because a quaternion and its negative are the same
        // rotation, with a dot product of -1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4) << e.x << "," << e.y << "," << e.z;
    }
}

TEST_F(ObjectModelTest, ComponentsAddedDuringAFrameJoinTheNextFrame) {
    struct Spawner : Component {
        bool spawned = false;
        void update() override {
            // Spawns in the first update only, so the second frame shows the new object alone.
            if (spawned) return;
            spawned = true;
            world().createObject("New").addComponent<Recorder>();
        }
    };
    world.createObject("S").addComponent<Spawner>();
    world.step(1.0f / 60);
    // The new object wakes at once, but gets neither start nor lateUpdate in the frame that
    // created it.
    EXPECT_EQ(take(), (std::vector<std::string>{"New.awake", "New.onEnable"}));
    world.step(1.0f / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"New.start", "New.update", "New.lateUpdate"}));
}

TEST_F(ObjectModelTest, DisabledComponentGetsNoFrameCallbacksAndStartsWhenEnabled) {
    auto* r = world.createObject("R").addComponent<Recorder>();
    // Adding has already run awake and onEnable; start is still pending and must wait while the
    // component is disabled.
    r->setEnabled(false);
    take();
    world.runFrames(2);
    EXPECT_TRUE(take().empty());
    r->setEnabled(true);
    world.step(1.0f / 60);
    // Awake is not repeated, and the pending start comes in the first frame after enabling.
    EXPECT_EQ(take(), (std::vector<std::string>{"R.onEnable", "R.start", "R.update", "R.lateUpdate"}));
}

TEST_F(ObjectModelTest, FixedStepFollowsGameTime) {
    auto* r = world.createObject("R").addComponent<Recorder>();
    world.runFrames(60, 1.0f / 60);  // one second: 50 steps of 0.02 s
    EXPECT_EQ(r->fixedSteps, 50);
    world.time().setTimeScale(0);
    world.runFrames(60, 1.0f / 60);
    // With game time at a standstill, another second of frames adds no steps.
    EXPECT_EQ(r->fixedSteps, 50);
    world.time().setTimeScale(1);
    // Five seconds would need 250 steps of 0.02 s; the limit caps what one frame may run.
    world.step(5.0f);  // a long hitch: bounded catch-up
    EXPECT_EQ(r->fixedSteps, 50 + world.time().maxCatchUpSteps());
}

}  // namespace
}  // namespace hb
