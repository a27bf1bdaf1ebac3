// Scene changes from the build list: when they happen, what survives, the "scene
// loaded" notification, references to kept objects; and templates spawned by code.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Steps a World frame by frame and compares the order of events around a scene change with an
// expected list. SceneLoadProbe writes its events through note into the vector of the running
// fixture, and take empties that vector so a test sees just the part it is about. SceneLoadTest
// writes a build list and scenes to a temporary folder, loads the content and the first scene, and
// the tests then request others with loadScene, which takes effect at the end of a step. The
// template tests use an engine without that folder and spawn copies with instantiate.
constexpr float kFrame = 1.0f / 60;

// Points to the events of the running fixture and is null between tests. note drops the event when
// it is null, so a component that outlasts its test cannot write into a vector that is gone.
std::vector<std::string>* g_events = nullptr;
void note(const std::string& e) {
    if (g_events) g_events->push_back(e);
}

// A scene object that says what happens to it, and asks for loads when told to.
class SceneLoadProbe : public Component {
public:
    // Starts each event of this probe, as in "hall.awake", so labels must differ for the events to
    // be told apart.
    std::string label;
    bool keep = false;
    bool listen = false;
    // -1 means no request, since 0 is a real build index. This field and loadNameOnUpdate are not
    // in reflect, so test code sets them and a scene file cannot.
    int loadOnUpdate = -1;
    std::string loadNameOnUpdate;
    int loadOnAwake = -1;
    Handle<GameObject> other;
    // One entry per notification, written as name and build index: "Hall#1".
    std::vector<std::string> heard;
    int ticks = 0;

    void awake() override {
        note(label + ".awake");
        // Done in awake, so the object is already marked before the end of any frame in which a
        // load could remove it.
        if (keep) world().keepAcrossLoads(gameObject());
        if (listen)
            world().scenes().onSceneLoaded(*this, [this](const SceneEntry& s) {
                heard.push_back(s.name + "#" + std::to_string(s.index));
                note(label + ".heard " + s.name);
            });
        // Run while a scene is waking, this asks for another load in the middle of a load. The
        // Cellar scene uses it.
        if (loadOnAwake >= 0) world().scenes().loadScene(loadOnAwake);
    }
    void update() override {
        ++ticks;
        // exchange takes the index out and puts -1 back before the call, so the request is made
        // once and not again in each later frame. The next line does the same with an empty
        // string.
        if (loadOnUpdate >= 0) world().scenes().loadScene(std::exchange(loadOnUpdate, -1));
        if (!loadNameOnUpdate.empty()) world().scenes().loadScene(std::exchange(loadNameOnUpdate, std::string()));
    }
    void lateUpdate() override { note(label + ".lateUpdate"); }
    void onDestroy() override { note(label + ".onDestroy"); }
    static void reflect(TypeBuilder<SceneLoadProbe>& t) {
        t.field("label", &SceneLoadProbe::label)
            .field("keep", &SceneLoadProbe::keep)
            .field("listen", &SceneLoadProbe::listen)
            .field("loadOnAwake", &SceneLoadProbe::loadOnAwake)
            .field("other", &SceneLoadProbe::other);
    }
};

// The first copy registers itself; a later copy removes its own object at once.
class SceneLoadSingleton : public Component {
public:
    // Static, so it outlives the engine of a test; SetUp clears it. As a Handle it tests false
    // once its component is destroyed, and then a new copy may take its place.
    static inline Handle<SceneLoadSingleton> instance;
    void awake() override {
        if (instance && instance.get() != this) {
            // Destroys the object this component belongs to, so the method must return at once and
            // touch no member afterwards.
            world().destroyNow(gameObject());
            return;
        }
        instance = this;
        world().keepAcrossLoads(gameObject());
    }
    static void reflect(TypeBuilder<SceneLoadSingleton>&) {}
};

// Runs without end and keeps a reference to count, so the world must not be stepped once that
// variable is out of scope. It waits before it counts, so starting it adds nothing by itself.
Routine countFrames(int& count) {
    for (;;) {
        co_await nextFrame();
        ++count;
    }
}

// Keeper is kept and listens; Local listens too but goes with the scene. That pair shows who still
// hears of the next load. Lamp has no component and is there to show that children stay with a
// kept parent.
const char* const kIntro = R"({"objects": [
    {"name": "Keeper", "components": [{"type": "SceneLoadProbe",
        "fields": {"label": "keeper", "keep": true, "listen": true}}],
     "children": [{"name": "Lamp"}]},
    {"name": "Local", "components": [{"type": "SceneLoadProbe", "fields": {"label": "local", "listen": true}}]}
]})";
// Keeper is not in this scene and has no id. "@Keeper" finds it by its path, which works only
// while the kept object is alive.
const char* const kHall = R"({"objects": [
    {"name": "Hall", "components": [{"type": "SceneLoadProbe", "fields": {"label": "hall", "other": "@Keeper"}}]}
]})";
const char* const kAttic = R"({"objects": [
    {"name": "Attic", "components": [{"type": "SceneLoadProbe", "fields": {"label": "attic"}}]}
]})";
// The 2 is the build index of Attic, so waking this scene requests the next one.
const char* const kCellar = R"({"objects": [
    {"name": "Cellar", "components": [{"type": "SceneLoadProbe", "fields": {"label": "cellar", "loadOnAwake": 2}}]}
]})";
// A number for a string and a string for a boolean: two faults in one component, and both must be
// logged.
const char* const kBroken = R"({"objects": [
    {"name": "Broken", "components": [{"type": "SceneLoadProbe", "fields": {"label": 7, "keep": "yes"}}]}
]})";
// Names an object of the scene it would replace, which is not kept.
const char* const kStray = R"({"objects": [
    {"name": "Stray", "components": [{"type": "SceneLoadProbe", "fields": {"label": "stray", "other": "@Local"}}]}
]})";

class SceneLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().component<SceneLoadProbe>("SceneLoadProbe");
        Registry::global().component<SceneLoadSingleton>("SceneLoadSingleton");
        // Clears what an earlier test left, so that the first copy in this test registers itself.
        SceneLoadSingleton::instance = nullptr;
        // Set before the engine exists, so the events of the first scene are recorded too. Tests
        // that do not want them call take first.
        g_events = &events;
        // The indices are used as plain numbers in the tests, and one test also uses them as
        // positions in buildList, so entries must stay in index order without gaps.
        write("build.json", R"({"scenes": [
            {"index": 0, "file": "scenes/intro.json", "name": "Intro"},
            {"index": 1, "file": "scenes/hall.json", "name": "Hall"},
            {"index": 2, "file": "scenes/attic.json", "name": "Attic"},
            {"index": 3, "file": "scenes/cellar.json", "name": "Cellar"},
            {"index": 4, "file": "scenes/broken.json", "name": "Broken"},
            {"index": 5, "file": "scenes/stray.json", "name": "Stray"}
        ]})");
        write("scenes/stray.json", kStray);
        write("scenes/intro.json", kIntro);
        write("scenes/hall.json", kHall);
        write("scenes/attic.json", kAttic);
        write("scenes/cellar.json", kCellar);
        write("scenes/broken.json", kBroken);
        EngineOptions o = test::quietOptions();
        o.contentDir = content.path();
        engine = std::make_unique<Engine>(o);
        // Expects no error although broken.json and stray.json are in the list: faults in the
        // objects of a scene are not reported here but when that scene is loaded.
        ASSERT_EQ(engine->loadContent(), std::vector<std::string>{});
        // Unlike loadScene, this loads at once: the tests find the objects of Intro without
        // stepping the world.
        ASSERT_TRUE(engine->scenes().loadFirst(0));
    }
    void TearDown() override {
        // The engine goes first, while g_events still points to a living vector, so an onDestroy
        // on the way out can still write its event.
        engine.reset();
        g_events = nullptr;
    }
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((content.path() / name).parent_path());
        std::ofstream(content.path() / name) << text;
    }
    World& world() { return engine->world(); }
    // Gives null both when no object has this path and when the object has no probe, so a null
    // result alone does not tell which.
    SceneLoadProbe* probe(const std::string& path) {
        GameObject* o = world().findByPath(path);
        return o ? o->getComponent<SceneLoadProbe>() : nullptr;
    }
    // Hands over the events so far and leaves the vector empty, so the next call returns only what
    // came after this one.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
    test::TempDir content;
    std::unique_ptr<Engine> engine;
};

TEST_F(SceneLoadTest, FirstSceneIsActiveAndHearsNoNotification) {
    EXPECT_EQ(engine->scenes().activeSceneName(), "Intro");
    EXPECT_EQ(engine->scenes().activeSceneIndex(), 0);
    // Two frames leave room for a late notification. Both probes have listened since their awake,
    // so an empty list means that nothing was announced.
    world().runFrames(2, kFrame);
    EXPECT_TRUE(probe("Keeper")->heard.empty());
    EXPECT_TRUE(probe("Local")->heard.empty());
}

// request sets a field on a probe instead of calling loadScene, so the load is asked for from
// inside that probe's update. The other fields are what must be found afterwards.
struct SceneLoadRequest {
    const char* name;
    void (*request)(SceneLoadProbe&);
    const char* scene;
    const char* label;
    int index;
};
const SceneLoadRequest kRequests[] = {
    {"ByIndex", [](SceneLoadProbe& p) { p.loadOnUpdate = 1; }, "Hall", "hall", 1},
    {"ByName", [](SceneLoadProbe& p) { p.loadNameOnUpdate = "Attic"; }, "Attic", "attic", 2},
};

class SceneLoadRequestTest : public SceneLoadTest, public ::testing::WithParamInterface<SceneLoadRequest> {};

TEST_P(SceneLoadRequestTest, HappensAtTheEndOfTheFrame) {
    const SceneLoadRequest& c = GetParam();
    // Runs one ordinary frame and drops its events together with those of the first scene's
    // waking, so the list compared below covers one frame exactly.
    world().step(kFrame);
    take();
    // Held as a Handle because it has to be tested after the object is destroyed, when a plain
    // pointer could no longer be used.
    const Handle<GameObject> local(world().findByPath("Local"));
    c.request(*probe("Local"));
    world().step(kFrame);
    // The old scene finishes its frame and goes; only then the new one wakes and is announced.
    const std::vector<std::string> expected{"keeper.lateUpdate", "local.lateUpdate", "local.onDestroy",
                                            std::string(c.label) + ".awake", std::string("keeper.heard ") + c.scene};
    EXPECT_EQ(take(), expected);
    EXPECT_FALSE(local);
    EXPECT_EQ(engine->scenes().activeSceneName(), c.scene);
    EXPECT_EQ(engine->scenes().activeSceneIndex(), c.index);
    EXPECT_EQ(probe("Keeper")->heard, (std::vector<std::string>{std::string(c.scene) + "#" + std::to_string(c.index)}));
}

INSTANTIATE_TEST_SUITE_P(Requests, SceneLoadRequestTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, UnknownScenesAreLoggedAndTheCurrentOneStays) {
    // The build list ends at 5, so 9 names no scene.
    engine->scenes().loadScene(9);
    engine->scenes().loadScene("Nowhere");
    world().runFrames(2, kFrame);
    EXPECT_EQ(engine->log().count(LogLevel::Error, "scene load: no scene with build index 9"), 1);
    EXPECT_EQ(engine->log().count(LogLevel::Error, "scene load: no scene named \"Nowhere\" in the build list"), 1);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Intro");
    // The count is 1 because of loadFirst in SetUp; the two refused requests add nothing.
    EXPECT_EQ(engine->scenes().loadCount(), 1);
    EXPECT_NE(probe("Local"), nullptr);
}

TEST_F(SceneLoadTest, TwoRequestsInOneFrameLoadTheLastOnce) {
    // The second request replaces the first, even though one gives an index and the other a name.
    engine->scenes().loadScene(1);
    engine->scenes().loadScene("Attic");
    world().step(kFrame);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Attic");
    // One for the first scene and one for Attic. Loading Hall on the way would make it 3.
    EXPECT_EQ(engine->scenes().loadCount(), 2);
    EXPECT_EQ(probe("Keeper")->heard, (std::vector<std::string>{"Attic#2"}));
    for (const auto& e : take()) EXPECT_NE(e, "hall.awake");
}

TEST_F(SceneLoadTest, LoadRequestedWhileASceneWakesWaitsForTheNextFrameEnd) {
    engine->scenes().loadScene(3);
    world().step(kFrame);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Cellar");
    // Cellar asked for Attic while it woke. The request is held back instead of being carried out
    // inside the running load, so Cellar is active for one frame.
    EXPECT_TRUE(engine->scenes().loadPending());
    world().step(kFrame);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Attic");
    // Both loads are announced, in order, though Cellar stayed for just one frame.
    EXPECT_EQ(probe("Keeper")->heard, (std::vector<std::string>{"Cellar#3", "Attic#2"}));
}

TEST_F(SceneLoadTest, KeptObjectsKeepTheirChildrenRoutinesAndDelayedWork) {
    SceneLoadProbe* keeper = probe("Keeper");
    int count = 0;
    keeper->startRoutine(countFrames(count));
    const Handle<GameObject> lamp(world().findByPath("Keeper/Lamp"));
    engine->scenes().loadScene(1);
    // The load comes at the end of the first of these three frames. The routine must still reach
    // 3, so changing the scene may neither stop it nor cost it a frame.
    world().runFrames(3, kFrame);
    EXPECT_TRUE(lamp);
    // Compares addresses: the component must be the same one, not a copy made anew for the new
    // scene.
    EXPECT_EQ(probe("Keeper"), keeper);
    EXPECT_EQ(count, 3);
    EXPECT_GE(keeper->ticks, 3);
    EXPECT_TRUE(keeper->gameObject().persistent());
    EXPECT_EQ(world().roots().size(), 2u);  // Keeper and Hall
}

TEST_F(SceneLoadTest, NewSceneReferencesAKeptObjectByItsPath) {
    engine->scenes().loadScene(1);
    world().step(kFrame);
    ASSERT_NE(probe("Hall"), nullptr);
    EXPECT_EQ(probe("Hall")->other.get(), world().findByPath("Keeper"));
}

TEST_F(SceneLoadTest, NotificationSkipsListenersDestroyedBeforeOrDuringIt) {
    // A second kept listener that the first one removes while the notification runs.
    auto& late = world().createObject("Late");
    auto* lateProbe = late.addComponent<SceneLoadProbe>();
    lateProbe->label = "late";
    // Called directly because awake reads keep, and awake has already run when addComponent
    // returns.
    world().keepAcrossLoads(late);
    SceneLoadProbe* keeper = probe("Keeper");
    // Must be registered before the listener of Late below: Keeper's callback has to run first to
    // remove Late while the notification is still going round.
    world().scenes().onSceneLoaded(*keeper, [this](const SceneEntry&) {
        if (GameObject* o = world().findByPath("Late")) world().destroyNow(*o);
    });
    int lateHeard = 0;
    world().scenes().onSceneLoaded(*lateProbe, [&lateHeard](const SceneEntry&) { ++lateHeard; });
    engine->scenes().loadScene(1);
    world().step(kFrame);
    // Keeper's own listener from awake still ran, so adding a second one for the same component
    // did not replace it.
    EXPECT_EQ(keeper->heard.size(), 1u);
    EXPECT_EQ(world().findByPath("Late"), nullptr);
    EXPECT_EQ(lateHeard, 0);
    // Local listened too but was destroyed before the announcement, so its callback must not have
    // written anything.
    EXPECT_EQ(std::count(events.begin(), events.end(), "local.heard Hall"), 0);
}

// The size of faults is tested as well, since the summary line in the log gives the number, as in
// "(2 fault(s))" for the first case.
struct FailedLoad {
    const char* name;
    int index;
    std::vector<std::string> faults;  // each on a line of its own
};

class SceneLoadFailureTest : public SceneLoadTest, public ::testing::WithParamInterface<FailedLoad> {};

TEST_P(SceneLoadFailureTest, LeavesTheOldSceneRunningAndLogsEachFault) {
    const FailedLoad& c = GetParam();
    world().runFrames(1, kFrame);
    // Kept to show that the old scene really goes on: two more frames must give exactly two more
    // updates.
    const int ticks = probe("Local")->ticks;
    take();
    engine->scenes().loadScene(c.index);
    world().runFrames(2, kFrame);

    const std::string name = engine->scenes().buildList()[std::size_t(c.index)].name;
    EXPECT_TRUE(engine->log().contains("scene \"" + name + "\" not loaded (" + std::to_string(c.faults.size()) +
                                       " fault(s)); \"Intro\" goes on"));
    for (const auto& fault : c.faults) {
        int lines = 0;
        // Adds 1 for each log line whose whole text equals the fault, so a fault joined to other
        // text does not count and one logged twice fails.
        for (const auto& l : engine->log().lines()) lines += l.text == fault;
        EXPECT_EQ(lines, 1) << fault;
    }
    EXPECT_EQ(engine->scenes().activeSceneName(), "Intro");
    // Uses the scene name as an object path. This works because the single root of each failing
    // scene has the same name as the scene.
    EXPECT_EQ(world().findByPath(name), nullptr);
    ASSERT_NE(probe("Local"), nullptr) << "the old scene is still there";
    EXPECT_EQ(probe("Local")->ticks, ticks + 2) << "and still runs";
    EXPECT_TRUE(probe("Keeper")->heard.empty()) << "no scene was loaded";
    for (const auto& e : take()) EXPECT_EQ(e.find("onDestroy"), std::string::npos) << e;

    engine->scenes().loadScene(1);  // a good scene still loads afterwards
    world().step(kFrame);
    EXPECT_EQ(engine->scenes().activeSceneName(), "Hall");
    EXPECT_EQ(world().findByPath("Local"), nullptr);
}

// In the second case Local still exists while the new scene is being built, yet "@Local" is
// refused, because Local is not kept and would be gone when Stray wakes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadFailureTest,
    ::testing::Values(
        FailedLoad{"TwoBadFields",
                   4,
                   {"scenes/broken.json: Broken: SceneLoadProbe.label: expected a string, got an integer",
                    "scenes/broken.json: Broken: SceneLoadProbe.keep: expected true or false, got a string"}},
        FailedLoad{"AReferenceIntoTheSceneItReplaces",
                   5,
                   {"scenes/stray.json: Stray: SceneLoadProbe.other: reference @Local names no object"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoadTest, TheOldSceneGoesAfterTheNewOneIsBuiltAndBeforeItWakes) {
    take();
    engine->scenes().loadScene(1);
    world().step(kFrame);
    const auto events = take();
    // Gives the position of an event, or the size of the list when it is missing. The two ASSERTs
    // below are therefore needed: a missing "hall.awake" would otherwise count as last and pass
    // the order check.
    const auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
    ASSERT_LT(at("local.onDestroy"), std::ptrdiff_t(events.size()));
    ASSERT_LT(at("hall.awake"), std::ptrdiff_t(events.size()));
    EXPECT_LT(at("local.onDestroy"), at("hall.awake"));
    EXPECT_EQ(probe("Hall")->other.get(), world().findByPath("Keeper")) << "kept objects are still found";
}

TEST_F(SceneLoadTest, SecondCopyOfAKeptSingletonRemovesItselfDuringTheLoad) {
    GameObject& first = world().createObject("Manager");
    // This copy wakes here, becomes the instance and marks its object as kept, so the copy from
    // the template finds the place taken.
    first.addComponent<SceneLoadSingleton>();
    engine->templates().add("Manager",
                            Json::parse(R"({"name": "Manager", "components": [{"type": "SceneLoadSingleton"}]})"));
    EXPECT_EQ(engine->instantiate("Manager"), nullptr);  // woke, then removed itself
    engine->scenes().loadScene(1);
    world().runFrames(2, kFrame);
    EXPECT_EQ(SceneLoadSingleton::instance.get(), first.getComponent<SceneLoadSingleton>());
    int managers = 0;
    // Counts the roots by name: 0 would mean that the load removed the kept manager, 2 that the
    // second copy survived.
    for (GameObject* r : world().roots()) managers += r->name() == "Manager";
    EXPECT_EQ(managers, 1);
}

// ------------------------------------------------------------------ templates

class SceneTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().component<SceneLoadProbe>("SceneLoadProbe");
        g_events = &events;
        // "@wing" refers to an id inside the template, so it has to be resolved again for each
        // copy, to that copy's own child.
        engine.templates().add("Bat", Json::parse(R"({"name": "Bat", "tag": "baby",
            "components": [{"type": "SceneLoadProbe", "fields": {"label": "bat", "other": "@wing"}}],
            "children": [{"id": "wing", "name": "Wing", "position": [1, 0, 0]}]})"));
    }
    // Runs before the members are destroyed, so what the probes report while the engine is torn
    // down is dropped.
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    Engine engine{test::quietOptions()};
};

TEST_F(SceneTemplateTest, CopiesAreIndependentAndPointAtTheirOwnParts) {
    GameObject* a = engine.instantiate("Bat");
    GameObject* b = engine.instantiate("Bat");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    auto* pa = a->getComponent<SceneLoadProbe>();
    auto* pb = b->getComponent<SceneLoadProbe>();
    ASSERT_NE(a->transform().find("Wing"), nullptr);
    // Each probe must point to the wing below its own object. Sharing one wing would let a change
    // or a destroy in one copy reach the other.
    EXPECT_EQ(pa->other.get(), &a->transform().find("Wing")->gameObject());
    EXPECT_EQ(pb->other.get(), &b->transform().find("Wing")->gameObject());
    EXPECT_NE(pa->other, pb->other);
    // Changes the first copy in a field and in its child, then looks at the second one, which must
    // still have the template's values.
    pa->label = "changed";
    a->transform().find("Wing")->setLocalPosition({5, 5, 5});
    EXPECT_EQ(pb->label, "bat");
    EXPECT_EQ(b->transform().find("Wing")->localPosition(), glm::vec3(1, 0, 0));
    EXPECT_EQ(a->tag(), "baby");
    EXPECT_EQ(events, (std::vector<std::string>{"bat.awake", "bat.awake"}));
    engine.world().destroy(*a);
    engine.world().step(kFrame);
    EXPECT_TRUE(Handle<SceneLoadProbe>(pb));
    // A third copy after the first is gone still gets its own wing.
    GameObject* c = engine.instantiate("Bat");
    EXPECT_EQ(c->getComponent<SceneLoadProbe>()->other.get(), &c->transform().find("Wing")->gameObject());
}

TEST_F(SceneTemplateTest, CopyUnderAParentAndUnknownTemplates) {
    GameObject& cave = engine.world().createObject("Cave");
    GameObject* bat = engine.instantiate("Bat", &cave);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->path(), "Cave/Bat");
    // Cave stands at the origin, so the world position of the wing equals its local position from
    // the template, (1, 0, 0).
    EXPECT_EQ(bat->transform().find("Wing")->position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(engine.instantiate("Owl"), nullptr);
    EXPECT_EQ(engine.log().count(LogLevel::Error, "no template named \"Owl\""), 1);
}

TEST_F(SceneTemplateTest, FaultyTemplateSpawnsNothingAndRunsNoCallback) {
    // The last argument is the source name, which comes back at the start of the logged error. The
    // label is valid, so the reference is the one fault.
    engine.templates().add("Broken", Json::parse(R"({"name": "Broken",
        "components": [{"type": "SceneLoadProbe", "fields": {"label": "broken", "other": "@nowhere"}}]})"),
                           "templates/broken.json");
    const std::size_t before = engine.world().objectCount();
    EXPECT_EQ(engine.instantiate("Broken"), nullptr);
    EXPECT_EQ(engine.world().objectCount(), before);
    // Building this probe got as far as a valid label, but "broken.awake" must not appear: nothing
    // wakes unless the whole template is sound.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(
        engine.log().count(LogLevel::Error,
                           "templates/broken.json: Broken: SceneLoadProbe.other: reference @nowhere names no object"),
        1);
}

}  // namespace
}  // namespace hb
