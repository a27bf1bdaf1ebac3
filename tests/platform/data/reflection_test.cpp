// Reflection: every kind of field survives write → JSON → read into a fresh instance;
// enumerations read by name and number; operations and handler bindings are called by
// name with and without arguments.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Checks that components described by their reflect functions can be filled from JSON, written
// back and called by name. The fixture registers the types, builds a small scene to refer to, and
// offers three helpers: one fills a component with non-default values, one reads JSON into a new
// component, one compares two of them. The round trip runs fill, write, read, compare. The
// remaining tests use the same pieces for defaults, scene text, enumerations, operations and
// bindings, with a target component that logs the calls it receives.
enum class ReflectMood { Calm = 0, Scared = 3, Screaming = 7 };
enum class ReflectLoose { One = 1, Two = 2 };  // never registered: numbers only

// A record nested inside a component, both alone and in a list. The defaulted comparison covers
// every member, so a member added here but left out of reflect fails the round trip once the
// filled values set it.
struct ReflectTask {
    std::string name;
    int count = 0;
    float delay = 0;
    glm::vec3 spot{0};
    ReflectMood mood = ReflectMood::Calm;
    Handle<GameObject> marker;
    std::vector<int> steps;
    bool operator==(const ReflectTask&) const = default;
    static void reflect(TypeBuilder<ReflectTask>& t) {
        t.field("name", &ReflectTask::name)
            .field("count", &ReflectTask::count)
            .field("delay", &ReflectTask::delay)
            .field("spot", &ReflectTask::spot)
            .field("mood", &ReflectTask::mood)
            .field("marker", &ReflectTask::marker)
            .field("steps", &ReflectTask::steps);
    }
};

// What bindings and component references point at.
class ReflectTarget : public Component {
public:
    // One entry per call, in call order, with the argument as text, so a test can check which
    // operation ran, with what value and in which sequence.
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void SetInt(int v) { calls.push_back("SetInt " + std::to_string(v)); }
    // std::to_string prints a float with six decimals, so 1.5 is logged as "SetFloat 1.500000".
    void SetFloat(float v) { calls.push_back("SetFloat " + std::to_string(v)); }
    void SetFlag(bool v) { calls.push_back(std::string("SetFlag ") + (v ? "true" : "false")); }
    void SetText(std::string v) { calls.push_back("SetText " + v); }
    // Takes the enumeration itself although the argument arrives as an integer: 7 is logged as
    // "SetMood Screaming".
    void SetMood(ReflectMood m) { calls.push_back("SetMood " + enumName(m)); }
    static void reflect(TypeBuilder<ReflectTarget>& t) {
        t.op("Hit", &ReflectTarget::Hit)
            .op("SetInt", &ReflectTarget::SetInt)
            .op("SetFloat", &ReflectTarget::SetFloat)
            .op("SetFlag", &ReflectTarget::SetFlag)
            .op("SetText", &ReflectTarget::SetText)
            .op("SetMood", &ReflectTarget::SetMood);
    }
};

// Holds one field for each supported kind, plus lists of many of them. A new field has to be added
// in four more places: reflect below, the filled values, the comparison, and the expected name
// list, which also fixes the order.
class ReflectAll : public Component {
public:
    bool flag = false;
    int number = 1;
    float ratio = 0.5f;
    std::string text = "hi";
    glm::vec2 size{0};
    glm::vec3 point{0};
    glm::vec4 color{1, 1, 1, 1};
    // glm takes w first here, so this is the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    ReflectMood mood = ReflectMood::Calm;
    // Starts at One because this enumeration has no member for zero.
    ReflectLoose loose = ReflectLoose::One;
    ReflectTask task;
    std::vector<ReflectTask> tasks;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<std::string> texts;
    std::vector<glm::vec3> points;
    std::vector<ReflectMood> moods;
    Handle<GameObject> object;
    Handle<ReflectTarget> target;
    std::vector<Handle<GameObject>> objects;
    std::vector<Handle<ReflectTarget>> targets;
    std::shared_ptr<Sprite> sprite;
    TemplateRef spawn;
    Binding onHit;
    std::vector<Binding> handlers;
    static void reflect(TypeBuilder<ReflectAll>& t) {
        t.field("flag", &ReflectAll::flag)
            .field("number", &ReflectAll::number)
            .field("ratio", &ReflectAll::ratio)
            .field("text", &ReflectAll::text)
            .field("size", &ReflectAll::size)
            .field("point", &ReflectAll::point)
            .field("color", &ReflectAll::color)
            .field("turn", &ReflectAll::turn)
            .field("mood", &ReflectAll::mood)
            .field("loose", &ReflectAll::loose)
            .field("task", &ReflectAll::task)
            .field("tasks", &ReflectAll::tasks)
            .field("ints", &ReflectAll::ints)
            .field("floats", &ReflectAll::floats)
            .field("texts", &ReflectAll::texts)
            .field("points", &ReflectAll::points)
            .field("moods", &ReflectAll::moods)
            .field("object", &ReflectAll::object)
            .field("target", &ReflectAll::target)
            .field("objects", &ReflectAll::objects)
            .field("targets", &ReflectAll::targets)
            .field("sprite", &ReflectAll::sprite)
            .field("spawn", &ReflectAll::spawn)
            .field("onHit", &ReflectAll::onHit)
            .field("handlers", &ReflectAll::handlers);
    }
};

// Compares all five parts, so a lost argument or a changed dynamic flag is noticed even when the
// target and operation still match.
bool sameBinding(const Binding& a, const Binding& b) {
    return a.target == b.target && a.component == b.component && a.operation == b.operation && a.arg == b.arg &&
           a.dynamic == b.dynamic;
}

class ReflectionTest : public ::testing::Test {
protected:
    // Runs before each test. Types, the sprite and the template come first because the scene and
    // the later reads refer to them by name. The registry is global to the process, so the same
    // names are registered again for each test.
    void SetUp() override {
        Registry& r = Registry::global();
        r.enumeration<ReflectMood>("ReflectMood", {{"Calm", 0}, {"Scared", 3}, {"Screaming", 7}});
        r.record<ReflectTask>("ReflectTask");
        r.component<ReflectTarget>("ReflectTarget");
        r.component<ReflectAll>("ReflectAll");
        type = r.componentType("ReflectAll");
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise
        // dereference the null type.
        ASSERT_NE(type, nullptr);
        auto moon = std::make_shared<Sprite>();
        moon->name = "moon";
        engine.assets().add("moon", moon);
        engine.templates().add("Bat", Json::parse(R"({"name": "Bat"})"));
        // Two objects carry the same component type, so a reference resolved to the wrong one
        // shows up. The nested Inner gives a path with more than one part.
        test::buildScene(engine, R"({"objects": [
            {"name": "Target", "components": [{"type": "ReflectTarget"}], "children": [{"name": "Inner"}]},
            {"name": "Other", "components": [{"type": "ReflectTarget"}]}
        ]})");
        targetObject = world.findByPath("Target");
        other = world.findByPath("Other");
        inner = world.findByPath("Target/Inner");
    }

    // Reads `fields` into a fresh ReflectAll, as a scene build would.
    ReflectAll* readFresh(const Json& fields, std::vector<std::string>& errors) {
        auto* fresh = world.createObject("Fresh").addComponent<ReflectAll>();
        // The context carries the world, assets and templates, which is where object paths, sprite
        // names and template names in the JSON are looked up.
        LoadContext ctx(world, "roundtrip.json", &engine.assets(), &engine.templates());
        ctx.setObjectPath("Fresh");
        readFields(*type, fresh, fields, ctx);
        // Finishes the work that reading the fields put off. It has to come before the errors are
        // copied, or a problem found in this step would be missed.
        ctx.runDeferred();
        // Replaces the caller's list instead of adding to it, so one vector can serve several
        // reads.
        errors = ctx.errors();
        return fresh;
    }

    // A ReflectAll with a value other than the default in every field.
    ReflectAll* filled() {
        auto* a = world.createObject("Source").addComponent<ReflectAll>();
        a->flag = true;
        a->number = -123456;
        // 0.1 has no exact binary form, so this value shows whether the text keeps enough digits
        // to give back the same float.
        a->ratio = 0.1f;
        // The quotes and the newline must be escaped in JSON and restored on reading.
        a->text = "Hush, little baby \"don't\" say a word\n";
        a->size = {640, 480};
        a->point = {1.5f, -2.25f, 1e-3f};
        a->color = {0.25f, 0.5f, 0.75f, 0.125f};
        a->turn = quatFromEuler({10, 250, 30});
        a->mood = ReflectMood::Scared;
        a->loose = ReflectLoose::Two;
        // Values follow the member order of the record: name, count, delay, spot, mood, marker,
        // steps.
        a->task = {"Feed", 2, 1.5f, {1, 2, 3}, ReflectMood::Screaming, Handle<GameObject>(inner), {4, 5}};
        // The two tasks complement each other: the first has a marker and no steps, the second
        // steps and no marker, so empty and filled members are both covered inside a list.
        a->tasks = {{"Bed", 1, 0.25f, {0, 1, 0}, ReflectMood::Calm, Handle<GameObject>(other), {}},
                    {"Key", 9, 3, {}, ReflectMood::Scared, {}, {1, 2, 3}}};
        // The last number is the largest 32-bit signed integer.
        a->ints = {3, -1, 2147483647};
        // Covers a very small negative value and one close to the largest float, about 3.4028e38.
        a->floats = {0.5f, -1e-6f, 3.4e38f};
        // An empty string, characters outside ASCII and a slash must all come back as plain text.
        a->texts = {"", "ü ✓", "a/b"};
        a->points = {{1, 2, 3}, {-4, 5, -6}};
        a->moods = {ReflectMood::Screaming, ReflectMood::Calm};
        a->object = inner;
        a->target = other->getComponent<ReflectTarget>();
        // The empty handle sits in the middle on purpose: it must keep its place, or Inner would
        // move from index 2 to 1.
        a->objects = {Handle<GameObject>(targetObject), {}, Handle<GameObject>(inner)};
        // Listed in the opposite order to the scene, so the list must keep its own order.
        a->targets = {other->getComponent<ReflectTarget>(), targetObject->getComponent<ReflectTarget>()};
        a->sprite = engine.assets().get<Sprite>("moon");
        a->spawn = {"Bat"};
        a->onHit = {targetObject, "ReflectTarget", "Hit", {}, true};
        // The first four carry a fixed argument; the last has none and is dynamic, so it takes the
        // value supplied by the event.
        a->handlers = {{targetObject, "ReflectTarget", "SetInt", OpArg{4}, false},
                       {targetObject, "ReflectTarget", "SetFloat", OpArg{0.25f}, false},
                       {targetObject, "ReflectTarget", "SetFlag", OpArg{true}, false},
                       {other, "ReflectTarget", "SetText", OpArg{std::string("hello")}, false},
                       {targetObject, "ReflectTarget", "SetFloat", {}, true}};
        return a;
    }

    void expectSame(const ReflectAll& a, const ReflectAll& b) {
        EXPECT_EQ(a.flag, b.flag);
        EXPECT_EQ(a.number, b.number);
        EXPECT_EQ(a.ratio, b.ratio);
        EXPECT_EQ(a.text, b.text);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.point, b.point);
        EXPECT_EQ(a.color, b.color);
        // q and -q describe the same rotation, so the sign of the dot product is dropped. For unit
        // quaternions 1 means equal, and the tolerance allows for rounding in the conversion.
        EXPECT_NEAR(std::abs(glm::dot(a.turn, b.turn)), 1.0f, 1e-5f);
        EXPECT_EQ(a.mood, b.mood);
        EXPECT_EQ(a.loose, b.loose);
        EXPECT_EQ(a.task, b.task);
        EXPECT_EQ(a.tasks, b.tasks);
        EXPECT_EQ(a.ints, b.ints);
        EXPECT_EQ(a.floats, b.floats);
        EXPECT_EQ(a.texts, b.texts);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ(a.moods, b.moods);
        EXPECT_EQ(a.object, b.object);
        EXPECT_EQ(a.target, b.target);
        EXPECT_EQ(a.objects, b.objects);
        EXPECT_EQ(a.targets, b.targets);
        EXPECT_EQ(a.sprite, b.sprite);
        EXPECT_EQ(a.spawn.name, b.spawn.name);
        EXPECT_TRUE(sameBinding(a.onHit, b.onHit));
        // Must be fatal: the loop below indexes both lists by the length of the first.
        ASSERT_EQ(a.handlers.size(), b.handlers.size());
        for (std::size_t i = 0; i < a.handlers.size(); ++i) EXPECT_TRUE(sameBinding(a.handlers[i], b.handlers[i])) << i;
    }

    Engine engine{test::quietOptions()};
    World& world = engine.world();
    const TypeInfo* type = nullptr;
    GameObject* targetObject = nullptr;
    GameObject* other = nullptr;
    GameObject* inner = nullptr;
};

TEST_F(ReflectionTest, FieldsAreListedInDeclarationOrderWithTheClassDefaults) {
    std::vector<std::string> names;
    for (const auto& f : type->fields) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"flag",   "number", "ratio", "text",    "size",   "point",   "color",
                                               "turn",   "mood",   "loose", "task",    "tasks",  "ints",    "floats",
                                               "texts",  "points", "moods", "object",  "target", "objects", "targets",
                                               "sprite", "spawn",  "onHit", "handlers"}));
    // Built on the stack and attached to no object, so writing fields must work on a bare
    // instance. The expected values are the member initialisers of the class.
    ReflectAll defaults;
    const Json j = writeFields(*type, &defaults);
    EXPECT_EQ(j["number"], 1);
    EXPECT_EQ(j["ratio"], 0.5);
    EXPECT_EQ(j["text"], "hi");
    EXPECT_EQ(j["mood"], "Calm");
    // Written as a number because this enumeration was not registered and has no names, unlike the
    // mood above it.
    EXPECT_EQ(j["loose"], 1);
    EXPECT_EQ(j["object"], nullptr);
    EXPECT_EQ(j["sprite"], nullptr);
    EXPECT_EQ(j["task"]["name"], "");
}

TEST_F(ReflectionTest, EveryKindOfFieldRoundTripsThroughJson) {
    // Source and copies live in the same world, so equal handles mean that the written paths led
    // back to the very same objects.
    ReflectAll* source = filled();
    const Json written = writeFields(*type, source);
    std::vector<std::string> errors;
    ReflectAll* fresh = readFresh(written, errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    expectSame(*source, *fresh);
    // And once more through text, as a scene file holds it.
    const Json reparsed = Json::parse(written.dump());
    ReflectAll* again = readFresh(reparsed, errors);
    EXPECT_EQ(errors, std::vector<std::string>{});
    expectSame(*source, *again);
}

TEST_F(ReflectionTest, SceneFileValuesWriteBackAsTheyWereGiven) {
    // References are given as "@" and a path from the root. The binding has no argument and the
    // list contains a null, and both must come back in just this form.
    const std::string fields = R"({"flag": true, "number": 7, "text": "x", "point": [1, 2, 3], "mood": "Screaming",
        "loose": 2, "task": {"name": "Nap", "count": 3, "delay": 0.5, "spot": [0, 0, 1], "mood": "Scared",
                             "marker": "@Target/Inner", "steps": [1]},
        "objects": ["@Other", null], "targets": ["@Target"], "sprite": "moon", "spawn": "Bat",
        "onHit": {"target": "@Other", "component": "ReflectTarget", "op": "Hit"},
        "handlers": [{"target": "@Target", "component": "ReflectTarget", "op": "SetText", "arg": "t"}]})";
    const auto roots = test::buildScene(
        engine,
        R"({"objects": [{"name": "FromFile", "components": [{"type": "ReflectAll", "fields": )" + fields + "}]}]}");
    ASSERT_EQ(roots.size(), 1u);
    const Json back = writeFields(*type, roots[0]->getComponent<ReflectAll>());
    const Json given = Json::parse(fields);
    // Walks only the keys that were given, since the writer also emits the fields left at their
    // defaults. Each value is compared whole, so an extra member written into the binding would
    // fail here.
    for (const auto& [key, value] : given.items()) EXPECT_EQ(back[key], value) << key;
}

TEST_F(ReflectionTest, EnumerationsReadByNameOrNumberAndWriteTheirName) {
    struct Case {
        Json value;
        ReflectMood expected;
    };
    // Numbers are the enumeration's values and not positions: Scared is second in the list but is
    // read from 3.
    const Case cases[] = {{"Scared", ReflectMood::Scared},
                          {3, ReflectMood::Scared},
                          {"Screaming", ReflectMood::Screaming},
                          {7, ReflectMood::Screaming},
                          {0, ReflectMood::Calm}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        std::vector<std::string> errors;
        // The same value is read once as a single field and once as a list element, so both paths
        // must accept names and numbers.
        ReflectAll* fresh = readFresh(Json{{"mood", c.value}, {"moods", Json::array({c.value})}}, errors);
        EXPECT_EQ(errors, std::vector<std::string>{});
        EXPECT_EQ(fresh->mood, c.expected);
        EXPECT_EQ(fresh->moods, std::vector<ReflectMood>{c.expected});
        EXPECT_EQ(writeFields(*type, fresh)["mood"], enumName(c.expected));
    }
    EXPECT_EQ(enumName(ReflectMood::Screaming), "Screaming");
    // 5 lies between registered values and has no name, so its digits are returned.
    EXPECT_EQ(enumName(static_cast<ReflectMood>(5)), "5");
    EXPECT_EQ(enumName(ReflectLoose::Two), "2");
}

TEST_F(ReflectionTest, OperationsAreCalledByNameWithTheirArgument) {
    auto* t = targetObject->getComponent<ReflectTarget>();
    const ComponentKind& kind = t->kind();
    struct Case {
        const char* op;
        OpArgKind arg;
        OpArg value;
        const char* call;
    };
    // Each row gives the operation, the argument kind it must report, the value passed and the
    // expected log entry. SetMood reports Int, as an enumeration travels as its number.
    const Case cases[] = {
        {"Hit", OpArgKind::None, {}, "Hit"},
        {"SetInt", OpArgKind::Int, OpArg{-3}, "SetInt -3"},
        {"SetFloat", OpArgKind::Float, OpArg{1.5f}, "SetFloat 1.500000"},
        {"SetFloat", OpArgKind::Float, OpArg{2}, "SetFloat 2.000000"},  // a whole number from data
        {"SetFlag", OpArgKind::Bool, OpArg{true}, "SetFlag true"},
        {"SetText", OpArgKind::String, OpArg{std::string("boo")}, "SetText boo"},
        {"SetMood", OpArgKind::Int, OpArg{7}, "SetMood Screaming"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        const Operation* op = kind.findOperation(c.op);
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->arg, c.arg);
        // Emptied for each case, so the comparison below proves that exactly one call was made.
        t->calls.clear();
        op->call(*t, c.value);
        EXPECT_EQ(t->calls, std::vector<std::string>{c.call});
    }
    EXPECT_EQ(kind.findOperation("Missing"), nullptr);
}

TEST_F(ReflectionTest, BindingsPassTheirOwnArgumentOrTheEventValue) {
    ReflectAll* source = filled();
    auto* t = targetObject->getComponent<ReflectTarget>();
    auto* o = other->getComponent<ReflectTarget>();
    // The event value 2.5 reaches only the last handler, the dynamic one. The other SetFloat keeps
    // its own 0.25, and SetText goes to the second object.
    callBindings(source->handlers, OpArg{2.5f});
    EXPECT_EQ(t->calls,
              (std::vector<std::string>{"SetInt 4", "SetFloat 0.250000", "SetFlag true", "SetFloat 2.500000"}));
    EXPECT_EQ(o->calls, std::vector<std::string>{"SetText hello"});
    // Needs no event value although the binding is dynamic, because Hit takes no argument.
    EXPECT_TRUE(callBinding(source->onHit));
    EXPECT_EQ(t->calls.back(), "Hit");
    // A target that is gone is skipped, the others still run.
    world.destroyNow(*other);
    t->calls.clear();
    callBindings(source->handlers, OpArg{1.0f});
    // Five handlers less the one whose target was destroyed. The pointer to that component is
    // dangling by now, so only the first target's log is read.
    EXPECT_EQ(t->calls.size(), 4u);
}

}  // namespace
}  // namespace hb
