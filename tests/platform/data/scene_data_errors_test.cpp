// Bad scene data: every kind of fault gives exactly one error that names the file, the
// object path and the field; a failed build leaves nothing behind and runs no callback;
// the content check reports every fault of every scene and template.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Builds scenes from JSON text, and checks whole content directories, against a small set of
// registered types, then compares the errors with expected places and texts. SceneDataTarget and
// SceneDataProbe are the components the JSON names; the probe counts its lifecycle calls in
// g_callbacks, which is how a test sees that a failed build or a content check woke nothing. The
// fault table wraps one bad piece at a time in a scene that is otherwise sound, and a separate
// test builds that scene without a fault. Types must be registered and the counter set to 0 before
// a build.
enum class DataMood { Calm = 0, Scared = 3 };

// Shared by all probes of all tests in this file. A count left over from an earlier test would
// break the checks for 0, so it is reset before each build.
int g_callbacks = 0;

class SceneDataTarget : public Component {
public:
    // Open takes no argument and SetLevel takes one int. The handler rows of the fault table need
    // both: an argument given to Open is a fault, and so is one that is no 32-bit integer given to
    // SetLevel.
    void Open() {}
    void SetLevel(int) {}
    static void reflect(TypeBuilder<SceneDataTarget>& t) {
        t.op("Open", &SceneDataTarget::Open).op("SetLevel", &SceneDataTarget::SetLevel);
    }
};

// Has one field for each kind of value the tests write in JSON: integer, float, string, vector,
// enumeration, object handle, component handle, list of handles, template and event bindings. The
// six overrides below all add to the same counter, so a count of 0 shows that none of them ran on
// any probe.
class SceneDataProbe : public Component {
public:
    int count = 0;
    float speed = 0;
    std::string label;
    glm::vec3 spot{0};
    DataMood mood = DataMood::Calm;
    Handle<GameObject> target;
    Handle<SceneDataTarget> targetComp;
    std::vector<Handle<GameObject>> list;
    TemplateRef spawn;
    std::vector<Binding> onClick;
    void awake() override { ++g_callbacks; }
    void onEnable() override { ++g_callbacks; }
    void start() override { ++g_callbacks; }
    void update() override { ++g_callbacks; }
    void onDisable() override { ++g_callbacks; }
    void onDestroy() override { ++g_callbacks; }
    // These names are the keys that "fields" accepts and the names that errors show, as in
    // "SceneDataProbe.count". Renaming one means changing the JSON and the expected texts too.
    static void reflect(TypeBuilder<SceneDataProbe>& t) {
        t.field("count", &SceneDataProbe::count)
            .field("speed", &SceneDataProbe::speed)
            .field("label", &SceneDataProbe::label)
            .field("spot", &SceneDataProbe::spot)
            .field("mood", &SceneDataProbe::mood)
            .field("target", &SceneDataProbe::target)
            .field("targetComp", &SceneDataProbe::targetComp)
            .field("list", &SceneDataProbe::list)
            .field("spawn", &SceneDataProbe::spawn)
            .field("onClick", &SceneDataProbe::onClick);
    }
};

// Writes to the global registry and runs again for each test, so the same names are registered
// repeatedly in one run. Each test can therefore also run alone, without relying on an earlier
// one.
void registerTypes() {
    Registry& r = Registry::global();
    // The pairs must match the enum above. The gap between 0 and 3 means a number has to be looked
    // up among the values; the tests use 5 and 9 as numbers that are not there.
    r.enumeration<DataMood>("DataMood", {{"Calm", 0}, {"Scared", 3}});
    r.component<SceneDataTarget>("SceneDataTarget");
    r.component<SceneDataProbe>("SceneDataProbe");
}

// A scene whose object "Root/Child" is `child`; the rest is sound.
std::string sceneWithChild(const std::string& child) {
    // Root has the id "root" and both components, so "@root" serves as an object, as a
    // SceneDataTarget and as a handler target. Plain has a probe but no SceneDataTarget, so
    // "@plain" is an object that exists and lacks the component. The child text is pasted in as it
    // is and must be one whole JSON object.
    return R"({"objects": [
        {"id": "root", "name": "Root", "components": [{"type": "SceneDataProbe"}, {"type": "SceneDataTarget"}],
         "children": [)" +
           child + R"(]},
        {"id": "plain", "name": "Plain", "components": [{"type": "SceneDataProbe"}]}
    ]})";
}
// A scene whose "Root/Child" has a SceneDataProbe with these fields.
std::string sceneWithFields(const std::string& fields) {
    // fields must be a whole JSON object with its braces. For example, {"count": 2.5} ends up on
    // the probe of Root/Child, and its error starts with "test.json: Root/Child:
    // SceneDataProbe.count".
    return sceneWithChild(R"({"name": "Child", "components": [{"type": "SceneDataProbe", "fields": )" + fields + "}]}");
}

// name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. where is compared with the start of the error, while what may stand anywhere in it.
struct DataFault {
    const char* name;
    std::string scene;
    std::string where;  // the error starts with this: file, object path, field
    std::string what;   // and says this
};

// kField below is built from this string, so the two must stay in this order: globals of one file
// are initialised from top to bottom.
const std::string kChild = "test.json: Root/Child";
const std::string kField = kChild + ": SceneDataProbe.";

// Each row may hold just one fault, because the test demands exactly one error. A row that breaks
// two things at once belongs in the test for many faults further down.
std::vector<DataFault> faults() {
    // The numbers sit beyond a limit on purpose: 3000000000 is above 2147483647,
    // 18446744073709551615 does not even fit a signed 64-bit integer, and 1e39 and -1e300 are
    // valid doubles too large for a float. The last two rows fail before there is any object to
    // name, so their place is the file name alone.
    return {
        {"UnknownObjectKey", sceneWithChild(R"({"name": "Child", "colour": "red"})"), kChild,
         "unknown object key \"colour\""},
        {"UnknownComponentKey",
         sceneWithChild(R"({"name": "Child", "components": [{"type": "SceneDataProbe", "count": 3}]})"),
         kChild + ": SceneDataProbe", "unknown component key \"count\""},
        {"UnknownComponentType", sceneWithChild(R"({"name": "Child", "components": [{"type": "Ghost"}]})"), kChild,
         "unknown component type \"Ghost\""},
        {"UnknownField", sceneWithFields(R"({"cuont": 1})"), kField + "cuont", "no such field of SceneDataProbe"},
        {"WrongValueType", sceneWithFields(R"({"count": "three"})"), kField + "count",
         "expected a 32-bit integer, got a string"},
        {"FractionForAnInt", sceneWithFields(R"({"count": 2.5})"), kField + "count",
         "expected a 32-bit integer, got 2.5"},
        {"IntOutOfRange", sceneWithFields(R"({"count": 3000000000})"), kField + "count",
         "expected a 32-bit integer, got 3000000000"},
        {"HugeUnsignedInt", sceneWithFields(R"({"count": 18446744073709551615})"), kField + "count",
         "expected a 32-bit integer, got 18446744073709551615"},
        {"FloatBeyondRange", sceneWithFields(R"({"speed": 1e39})"), kField + "speed", "expected a finite number"},
        {"VectorBeyondRange", sceneWithFields(R"({"spot": [0, -1e300, 0]})"), kField + "spot",
         "expected an array of 3 finite numbers"},
        {"VectorTooShort", sceneWithFields(R"({"spot": [0, 1]})"), kField + "spot",
         "expected an array of 3 numbers, got a list"},
        {"EnumNameNotInTheEnumeration", sceneWithFields(R"({"mood": "Sleepy"})"), kField + "mood",
         "\"Sleepy\" is not a value of DataMood"},
        {"EnumNumberNotInTheEnumeration", sceneWithFields(R"({"mood": 5})"), kField + "mood",
         "5 is not a value of DataMood"},
        {"DanglingReference", sceneWithFields(R"({"target": "@nowhere"})"), kField + "target",
         "reference @nowhere names no object"},
        {"DanglingReferenceInAList", sceneWithFields(R"({"list": ["@root", "@nowhere"]})"), kField + "list[1]",
         "reference @nowhere names no object"},
        {"ReferenceWithoutTheComponent", sceneWithFields(R"({"targetComp": "@plain"})"), kField + "targetComp",
         "object @plain has no SceneDataTarget component"},
        {"NotAReference", sceneWithFields(R"({"target": "root"})"), kField + "target",
         "expected an object reference \"@id\" or null"},
        {"DuplicateId", sceneWithChild(R"({"id": "root", "name": "Child"})"), kChild, "id \"root\" is used twice"},
        {"UndefinedLayer", sceneWithChild(R"({"name": "Child", "layer": "Attic"})"), kChild,
         "layer \"Attic\" is not defined"},
        {"LayerNumberOutOfRange", sceneWithChild(R"({"name": "Child", "layer": 32})"), kChild,
         "\"layer\" must be a layer name or a number from 0 to 31"},
        {"ActiveNotABoolean", sceneWithChild(R"({"name": "Child", "active": "yes"})"), kChild,
         "\"active\" must be true or false"},
        {"HandlerNamesAMissingOperation",
         sceneWithFields(R"({"onClick": [{"target": "@root", "component": "SceneDataTarget", "op": "Close"}]})"),
         kField + "onClick[0]", "SceneDataTarget has no operation \"Close\""},
        {"HandlerArgumentOfTheWrongKind",
         sceneWithFields(
             R"({"onClick": [{"target": "@root", "component": "SceneDataTarget", "op": "SetLevel", "arg": "two"}]})"),
         kField + "onClick[0]", "argument \"two\" does not fit SceneDataTarget.SetLevel"},
        {"HandlerArgumentOutOfRange",
         sceneWithFields(
             R"({"onClick": [{"target": "@root", "component": "SceneDataTarget", "op": "SetLevel", "arg": 3000000000}]})"),
         kField + "onClick[0]", "argument 3000000000 does not fit SceneDataTarget.SetLevel"},
        {"HandlerArgumentForAnOperationWithout",
         sceneWithFields(
             R"({"onClick": [{"target": "@root", "component": "SceneDataTarget", "op": "Open", "arg": 1}]})"),
         kField + "onClick[0]", "argument 1 does not fit SceneDataTarget.Open"},
        {"HandlerTargetWithoutTheComponent",
         sceneWithFields(R"({"onClick": [{"target": "@plain", "component": "SceneDataTarget", "op": "Open"}]})"),
         kField + "onClick[0]", "handler target Plain has no SceneDataTarget component"},
        {"HandlerWithADanglingTarget",
         sceneWithFields(R"({"onClick": [{"target": "@nowhere", "component": "SceneDataTarget", "op": "Open"}]})"),
         kField + "onClick[0]", "reference @nowhere names no object"},
        {"TemplateNotFound", sceneWithFields(R"({"spawn": "Owl"})"), kField + "spawn", "no template named \"Owl\""},
        {"NotJson", R"({"objects": [{"name": "Root",)", "test.json", "not valid JSON"},
        {"NotASceneDocument", R"([{"name": "Root"}])", "test.json", "a scene file needs an \"objects\" list"},
    };
}

class SceneDataErrorTest : public ::testing::TestWithParam<DataFault> {
protected:
    // The engine is a member and so is constructed before this runs. That order works because the
    // types are first needed by buildText, in the test body.
    void SetUp() override {
        registerTypes();
        g_callbacks = 0;
    }
    Engine engine{test::quietOptions()};
};

TEST_P(SceneDataErrorTest, GivesOneErrorNamingFileObjectAndFieldAndLeavesNothing) {
    const DataFault& f = GetParam();
    World& world = engine.world();
    // An object from outside the scene. It shows that a failed build removes its own objects and
    // nothing else: afterwards the count must be 1 and the only root must be this same object.
    GameObject& bystander = world.createObject("Bystander");
    const BuildResult r = engine.sceneLoader().buildText(world, f.scene, "test.json");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.roots.empty());
    // An ASSERT, because the lines below read errors[0], which does not exist when the list is
    // empty.
    ASSERT_EQ(r.errors.size(), 1u) << ::testing::PrintToString(r.errors);
    // rfind with position 0 can match only at the very start, so the result 0 means that the error
    // begins with this text. The added ": " makes the place match as a whole:
    // "SceneDataProbe.count" would not pass for a longer field name.
    EXPECT_EQ(r.errors[0].rfind(f.where + ": ", 0), 0u) << r.errors[0];
    EXPECT_NE(r.errors[0].find(f.what), std::string::npos) << r.errors[0];
    EXPECT_EQ(world.objectCount(), 1u);
    EXPECT_EQ(world.roots(), std::vector<GameObject*>{&bystander});
    // Runs frames after the failure, so that a probe left behind would get the chance to start and
    // update and would show up in the counter.
    world.runFrames(2, 1.0f / 60);
    EXPECT_EQ(g_callbacks, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, SceneDataErrorTest, ::testing::ValuesIn(faults()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneDataFixtureTest, TheSoundSceneBuildsAndWakes) {
    // The fixture of the fault table is sound apart from each fault.
    registerTypes();
    g_callbacks = 0;
    Engine engine{test::quietOptions()};
    // The template has to be there before the build, since "spawn": "Owl" is itself a fault
    // without it, as the TemplateNotFound row shows.
    engine.templates().add("Owl", Json::parse(R"({"name": "Owl"})"));
    // The values lie at the edges of what is accepted: -2147483648 and 2147483647 are the ends of
    // the 32-bit range, and 3.4e38 is just below the largest float. The null in "list" shows that
    // an empty reference is allowed among real ones.
    const BuildResult r = engine.sceneLoader().buildText(
        engine.world(), sceneWithFields(R"({"count": -2147483648, "speed": 3.4e38, "mood": "Scared", "target": "@plain",
            "targetComp": "@root", "list": ["@root", null], "spawn": "Owl",
            "onClick": [{"target": "@root", "component": "SceneDataTarget", "op": "SetLevel", "arg": 2147483647}]})"),
        "test.json");
    EXPECT_TRUE(r.ok) << ::testing::PrintToString(r.errors);
    // Root, Child and Plain each have a probe, which gives 3 times 2. No frame has run, so start
    // and update have added nothing yet.
    EXPECT_EQ(g_callbacks, 6);  // awake and onEnable of three probes
}

TEST(SceneDataManyFaultsTest, EveryFaultOfOneBuildIsReported) {
    registerTypes();
    g_callbacks = 0;
    Engine engine{test::quietOptions()};
    // A has three faults and C has two, spread over layer, fields, component type and reference.
    // None of them may hide a later one: the probe after the unknown "Ghost" is still read and its
    // reference still checked.
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
        {"name": "A", "layer": "Nope", "components": [{"type": "SceneDataProbe", "fields": {"count": "x", "mood": 9}}]},
        {"name": "B", "children": [{"name": "C", "components": [{"type": "Ghost"}, {"type": "SceneDataProbe",
            "fields": {"target": "@missing"}}]}]}
    ]})",
                                                         "many.json");
    // Compares the whole list, so the order counts as well: A before B/C, and within A the layer
    // before the fields.
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "many.json: A: layer \"Nope\" is not defined",
                            "many.json: A: SceneDataProbe.count: expected a 32-bit integer, got a string",
                            "many.json: A: SceneDataProbe.mood: 9 is not a value of DataMood",
                            "many.json: B/C: unknown component type \"Ghost\"",
                            "many.json: B/C: SceneDataProbe.target: reference @missing names no object",
                        }));
    EXPECT_EQ(engine.world().objectCount(), 0u);
    EXPECT_EQ(g_callbacks, 0);
}

// ------------------------------------------------------------------ the content check

class SceneContentCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTypes();
        g_callbacks = 0;
    }
    // Creates the folders first, because ofstream does not create them. The stream is a temporary
    // that closes at the end of the statement, so the text is on disk before the engine reads it.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
    test::TempDir dir;
};

TEST_F(SceneContentCheckTest, ReportsEveryFaultOfEverySceneAndTemplate) {
    // Two of the faults lie in this list itself: the name "Sound" comes twice, and
    // scenes/missing.json is not written below. The error for the name points at the second use,
    // scenes[4].
    write("build.json", R"({"scenes": [
        {"index": 0, "file": "scenes/two_faults.json", "name": "Two"},
        {"index": 1, "file": "scenes/broken_text.json", "name": "Text"},
        {"index": 2, "file": "scenes/sound.json", "name": "Sound"},
        {"index": 3, "file": "scenes/missing.json", "name": "Missing"},
        {"index": 4, "file": "scenes/sound.json", "name": "Sound"}
    ]})");
    write("scenes/two_faults.json", R"({"objects": [
        {"name": "A", "components": [{"type": "SceneDataProbe", "fields": {"count": 1.5}}]},
        {"name": "B", "components": [{"type": "SceneDataProbe", "fields": {"spawn": "Nobody"}}]}
    ]})");
    write("scenes/broken_text.json", R"({"objects": [)");
    write("scenes/sound.json", R"({"objects": [
        {"name": "S", "components": [{"type": "SceneDataProbe", "fields": {"spawn": "Good"}}]}]})");
    write("templates/good.json", R"({"template": "Good", "object": {"name": "Good",
        "components": [{"type": "SceneDataProbe"}]}})");
    // Holds two faults at different depths, a field of the root and the layer of a child, so the
    // check has to go on into the children after the first one.
    write("templates/bad.json", R"({"template": "Bad", "object": {"name": "Bad",
        "components": [{"type": "SceneDataProbe", "fields": {"mood": "Sleepy"}}],
        "children": [{"name": "Wing", "layer": "Sky"}]}})");
    write("templates/not_a_template.json", R"({"object": {"name": "X"}})");
    // Defines "Good" a second time. The expected error names this file as the faulty one and
    // points to good.json as the first definition.
    write("templates/zz_good_again.json", R"({"template": "Good", "object": {"name": "Other"}})");

    EngineOptions o = test::quietOptions();
    o.contentDir = dir.path();
    Engine engine(o);
    // The content is loaded first and checked second, and the errors are joined in that order. The
    // expected list relies on it.
    std::vector<std::string> errors = engine.loadContent();
    const auto more = engine.checkContent();
    errors.insert(errors.end(), more.begin(), more.end());

    // Faults in templates are expected with the full path below the temporary folder, those in
    // scenes with the path written in build.json.
    const std::string t = (dir.path() / "templates").string();
    // The order is part of the test: unusable template files, then the build list, then the scenes
    // in build order, and last the faults inside templates. sound.json is listed twice and appears
    // nowhere here.
    const std::vector<std::pair<std::string, std::string>> expected{
        {t + "/not_a_template.json", "a template file needs \"template\""},
        {t + "/zz_good_again.json", "template \"Good\" is already defined in " + t + "/good.json"},
        {"build.json: scenes[4]", "scene name \"Sound\" is used twice"},
        {"scenes/two_faults.json: A: SceneDataProbe.count", "expected a 32-bit integer"},
        {"scenes/two_faults.json: B: SceneDataProbe.spawn", "no template named \"Nobody\""},
        {"scenes/broken_text.json", "not valid JSON"},
        {"scenes/missing.json", "cannot be read"},
        {t + "/bad.json: Bad: SceneDataProbe.mood", "\"Sleepy\" is not a value of DataMood"},
        {t + "/bad.json: Bad/Wing", "layer \"Sky\" is not defined"},
    };
    // Stops here when the counts differ, because the loop reads both lists with the same index.
    ASSERT_EQ(errors.size(), expected.size()) << ::testing::PrintToString(errors);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Both parts are searched for anywhere in the error, so an expected text may be shortened:
        // "expected a 32-bit integer" leaves out what was found instead.
        EXPECT_NE(errors[i].find(expected[i].first), std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(expected[i].second), std::string::npos) << errors[i];
    }
    // The check must leave no object in the world and wake no probe, not even for the scene
    // without a fault.
    EXPECT_EQ(engine.world().objectCount(), 0u);
    EXPECT_EQ(g_callbacks, 0);
}

TEST_F(SceneContentCheckTest, AMeshFileThatCannotBeReadIsAFaultOfTheSceneNamingIt) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/room.json", "name": "Room"}]})");
    write("scenes/room.json", R"({"objects": [{"name": "Chair", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "chair"}}, {"type": "MeshRenderer"}]}]})");
    // The file exists under the name that "mesh": "chair" leads to, but its content is no glTF
    // binary. The fault therefore comes from reading it, not from a missing file.
    write("meshes/chair.glb", "glTF but not really");
    EngineOptions o = test::quietOptions();
    o.contentDir = dir.path();
    Engine engine(o);
    // Loading the content does not report the bad mesh; checkContent below does.
    EXPECT_EQ(engine.loadContent(), std::vector<std::string>{});
    const std::vector<std::string> errors = engine.checkContent();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    // The error must start with the scene and the mesh name. That start does not contain
    // "chair.glb", so the next check needs the rest of the message to name the file.
    EXPECT_EQ(errors[0].rfind("scenes/room.json: mesh \"chair\": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("chair.glb"), std::string::npos) << errors[0];
}

TEST_F(SceneContentCheckTest, SoundContentHasNoFault) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/sound.json", "name": "Sound"}]})");
    write("scenes/sound.json", R"({"objects": [{"name": "S", "components": [{"type": "SceneDataProbe"}]}]})");
    write("templates/good.json", R"({"template": "Good", "object": {"name": "Good"}})");
    EngineOptions o = test::quietOptions();
    o.contentDir = dir.path();
    Engine engine(o);
    // Both calls must return empty lists for one sound scene and one sound template, which guards
    // against a check that reports faults where there are none.
    EXPECT_EQ(engine.loadContent(), std::vector<std::string>{});
    EXPECT_EQ(engine.checkContent(), std::vector<std::string>{});
    EXPECT_EQ(g_callbacks, 0);
}

}  // namespace
}  // namespace hb
