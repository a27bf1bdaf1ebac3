// Bad files never crash or hang the game: preferences and the analytics queue in a data
// folder, scenes, pictures and sounds in a content folder. The inputs that once did are
// the seeds of the fuzz targets (tests/fuzz/corpus/); each is read here the way the game
// reads it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/audio/openal_output.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "platform/prefs/preferences.h"
#include "platform/render/gltf.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"
#include "platform/services/analytics.h"
#include "platform/ui/elements.h"
#include "tests/platform/audio/audio_test_files.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The seeds are read straight from the source tree, through a path fixed at compile time.
const fs::path kCorpus = fs::path(HB_SOURCE_DIR) / "tests" / "fuzz" / "corpus";

// Reads in binary so that bytes compare exactly. A file that is missing or cannot be opened gives
// an empty string and no error, so a mistyped seed name shows up only in the checks that follow.
std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before an
// engine opens it.
void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Counts lines at exactly this level, not at this level and above, so a warning does not show up
// in a count of errors.
int linesAt(const Log& log, LogLevel level) {
    int n = 0;
    for (const auto& l : log.lines()) n += l.level == level;
    return n;
}

// Returns an empty string when no line has this level, so a HasSubstr check on it fails with a
// readable message.
std::string firstAt(const Log& log, LogLevel level) {
    for (const auto& l : log.lines())
        if (l.level == level) return l.text;
    return {};
}

EngineOptions onData(const fs::path& data) {
    EngineOptions o = test::quietOptions(data);
    return o;
}

// ------------------------------------------------------------------ preferences

TEST(BadPreferencesTest, ADeepFileIsKeptAsideAndTheGameStartsOnDefaults) {
    // Each seed gets its own data folder, which is why the file kept aside is broken-1 both times.
    for (const char* seed : {"deep_array.json", "deep_version.json"}) {
        SCOPED_TRACE(seed);
        test::TempDir data;
        const std::string text = readText(kCorpus / "prefs" / seed);
        writeText(data.path() / "preferences.json", text);
        Engine engine(onData(data.path()));
        EXPECT_FALSE(engine.prefs().hasKey("Level_Number"));
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Warning), 1);
        EXPECT_THAT(firstAt(engine.log(), LogLevel::Warning), HasSubstr("nested deeper than"));
        EXPECT_EQ(readText(data.path() / "preferences.json.broken-1"), text) << "kept aside whole";
        engine.prefs().setInt("Level_Number", 2);
        // A second Preferences reads the file from disk while the engine still lives, which proves
        // that setInt() has already saved and that saving works again after the bad file was
        // moved.
        EXPECT_EQ(Preferences(data.path() / "preferences.json", engine.log()).getInt("Level_Number"), 2);
    }
}

// What sits where the file should be, and cannot be opened or is not a file at all.
struct Unopenable {
    const char* name;
    // Puts the obstacle in place at the given path. An ASSERT inside one of these lambdas returns
    // from the lambda only, not from the test that called it.
    void (*make)(const fs::path& file);
    // Part of the error text expected for this obstacle, checked for preferences and for the other
    // readers alike.
    const char* reason;
};

// Opening a pipe to read blocks until a writer comes, and /dev/zero never ends, so both have to be
// refused by their type. A link to itself leads to no file whose type could be told, so it is
// reported as a failed open.
const Unopenable kUnopenable[] = {
    {"NamedPipe", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "not a regular file"},
    {"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "not a regular file"},
    {"Folder", [](const fs::path& f) { fs::create_directory(f); }, "it is a folder"},
    {"LinkLoop", [](const fs::path& f) { fs::create_symlink(f, f); }, "cannot open it"},
    {"NoPermission",
     [](const fs::path& f) {
         // The content is valid, so the missing permission is all that stands in the way of
         // reading it.
         writeText(f, R"({"version":1,"ints":{"Level_Number":4}})");
         fs::permissions(f, fs::perms::none);
     },
     "cannot open it"},
};

TEST(BadPreferencesTest, AFileThatCannotBeOpenedIsLeftAloneAndNeverOverwritten) {
    for (const Unopenable& c : kUnopenable) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "NoPermission" && ::geteuid() == 0) continue;  // root reads it anyway
        test::TempDir data;
        const fs::path file = data.path() / "preferences.json";
        c.make(file);
        // lstat() looks at the link itself and not at what it leads to. stat() would fail on the
        // link loop and would describe /dev/zero for the other link.
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        Engine engine(onData(data.path()));  // returns: no hang on the pipe, no endless read
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1);
        EXPECT_THAT(firstAt(engine.log(), LogLevel::Error), HasSubstr(c.reason));
        EXPECT_FALSE(engine.prefs().saving());
        engine.prefs().setInt("Level_Number", 3);
        EXPECT_EQ(engine.prefs().getInt("Level_Number"), 3) << "the run goes on in memory";
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1) << "one error, not one a save";
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        // A save goes through a temp file and a rename, which would put a new inode at this path.
        // The same inode therefore shows that nothing replaced what was there.
        EXPECT_EQ(after.st_ino, before.st_ino) << "still the same file, in its place";
        EXPECT_FALSE(fs::exists(data.path() / "preferences.json.broken-1"));
    }
}

// Every reader of a file goes through the one reader with limits: what is no regular
// file is never read (a pipe does not hold it, /dev/zero does not fill memory), and the
// error names the file and why.
TEST(BadFileReadersTest, EachRefusesWhatIsNoRegularFileNamingItAndWhy) {
    Log log;
    Input input(log);
    using Reader = bool (*)(const fs::path& file, std::string& error, Input& input);
    // The lambdas bring readers with different results to one signature, true for success. Input
    // is there for the script reader; the others leave it unnamed.
    const std::pair<const char*, Reader> readers[] = {
        {"scene, template, settings or build list",
         [](const fs::path& f, std::string& e, Input&) {
             Json doc;
             return readJsonFile(f, doc, e);
         }},
        {"picture", [](const fs::path& f, std::string& e, Input&) { return loadTextureFile(f, "t", e) != nullptr; }},
        {"glTF mesh",
         [](const fs::path& f, std::string& e, Input&) {
             Mesh mesh;
             return readGltfMesh(f, mesh, e);
         }},
        {"input script",
         [](const fs::path& f, std::string& e, Input& in) {
             std::vector<ScriptEvent> events;
             return readInputScriptFile(f, in, events, e);
         }},
    };
    // Every obstacle meets every reader. The error string is new for each pair, so text from an
    // earlier reader cannot satisfy the checks.
    for (const Unopenable& c : kUnopenable) {
        if (std::string(c.name) == "NoPermission" && ::geteuid() == 0) continue;
        test::TempDir dir;
        const fs::path file = dir.path() / "file";
        c.make(file);
        for (const auto& [what, read] : readers) {
            SCOPED_TRACE(std::string(c.name) + ", " + what);
            std::string error;
            EXPECT_FALSE(read(file, error, input));
            EXPECT_THAT(error, HasSubstr(file.string()));
            EXPECT_THAT(error, HasSubstr(c.reason));
        }
    }
}

TEST(BadPreferencesTest, ALockThatCannotBeTakenIsOneErrorAndNothingIsSavedWithoutIt) {
    test::TempDir data;
    writeText(data.path() / "preferences.json", R"({"version":1,"ints":{"Level_Number":2}})");
    const std::string before = readText(data.path() / "preferences.json");
    // A folder at the lock's path cannot be opened as a lock file, so the lock fails for a reason
    // other than a second running copy.
    fs::create_directory(data.path() / "preferences.json.lock");
    {
        // The engine lives in a block of its own, so the file is compared after its destructor has
        // run and a save at shutdown would be noticed too.
        Engine engine(onData(data.path()));
        EXPECT_EQ(engine.prefs().getInt("Level_Number"), 2) << "what was saved is read";
        EXPECT_FALSE(engine.prefs().saving());
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1);
        EXPECT_THAT(firstAt(engine.log(), LogLevel::Error),
                    HasSubstr("cannot lock " + (data.path() / "preferences.json.lock").string() + " (it is a folder)"));
        EXPECT_THAT(firstAt(engine.log(), LogLevel::Error), HasSubstr("saves no preferences"));
        engine.prefs().setInt("Level_Number", 4);
        EXPECT_EQ(engine.prefs().getInt("Level_Number"), 4) << "the run goes on in memory";
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1) << "said once, not at every change";
    }
    EXPECT_EQ(readText(data.path() / "preferences.json"), before) << "nothing saved without the lock";
    EXPECT_TRUE(fs::is_directory(data.path() / "preferences.json.lock")) << "the folder is left as it is";
}

TEST(BadPreferencesTest, ASecondCopyOnTheSameDataFolderRunsWithoutSaving) {
    test::TempDir data;
    Engine first(onData(data.path()));
    first.prefs().setInt("Level_Number", 1);
    {
        // Both engines live in one process, so the lock has to hold between two openings within
        // it. POSIX record locks belong to the process and would let the second engine in.
        Engine second(onData(data.path()));
        EXPECT_EQ(second.prefs().getInt("Level_Number"), 1) << "it reads what the first saved";
        EXPECT_FALSE(second.prefs().saving());
        EXPECT_EQ(linesAt(second.log(), LogLevel::Warning), 1);
        EXPECT_THAT(firstAt(second.log(), LogLevel::Warning), HasSubstr("another copy of the game is running"));
        second.prefs().setInt("Level_Number", 9);
        // The first copy never sets this key, so its presence on disk later could only come from
        // the second. The 9 above would be hidden by the first copy's next save.
        second.prefs().setInt("Coins", 5);
        // The first goes on saving while the second runs; every read by another copy is whole.
        for (int i = 2; i <= 20; ++i) {
            first.prefs().setInt("Level_Number", i);
            Log log;
            log.setEcho(false);
            // Opens the file anew after each setInt(), so a save that was delayed, or seen half
            // written, would give another number than i.
            EXPECT_EQ(Preferences(data.path() / "preferences.json", log).getInt("Level_Number"), i);
            EXPECT_EQ(linesAt(log, LogLevel::Error), 0);
        }
    }
    EXPECT_FALSE(first.prefs().hasKey("Coins"));
    Log log;
    log.setEcho(false);
    Preferences after(data.path() / "preferences.json", log);
    EXPECT_EQ(after.getInt("Level_Number"), 20);
    EXPECT_FALSE(after.hasKey("Coins")) << "the second copy wrote nothing";
}

TEST(BadPreferencesTest, EverySaveWritesATempFileNoOtherWriterShares) {
    test::TempDir data;
    Log log;
    log.setEcho(false);
    const fs::path file = data.path() / "preferences.json";
    Preferences prefs(file, log);
    // Makes each save stop before its rename, so the temp files stay in the folder and their names
    // can be looked at.
    prefs.setCrashBeforeRenameForTests(true);
    prefs.setInt("a", 1);
    // The same key in the same object, so nothing but the save itself can make the second name
    // differ from the first.
    prefs.setInt("a", 2);
    std::vector<std::string> temps;
    // rfind() with position 0 matches at the start of the name only, which makes it a prefix test.
    for (const auto& e : fs::directory_iterator(data.path()))
        if (e.path().filename().string().rfind("preferences.json.tmp", 0) == 0) temps.push_back(e.path().filename());
    ASSERT_EQ(temps.size(), 2u) << "two saves, two names";
    // The process id keeps two running copies apart, while the check above keeps two saves of one
    // copy apart.
    for (const auto& t : temps) EXPECT_THAT(t, HasSubstr(std::to_string(::getpid())));
}

// ------------------------------------------------------------------ analytics queue

TEST(BadAnalyticsTest, ATornLastLineIsCutAtStartAndTheNextEventStaysWhole) {
    test::TempDir data;
    const fs::path file = data.path() / Analytics::kFileName;
    const std::string whole = R"({"event":"a","params":{},"seq":1})"
                              "\n"
                              R"({"event":"b","params":{},"seq":2})"
                              "\n";
    // The torn part has no newline and is 17 bytes long, counted from the brace to the r of par.
    // That is the number the warning names.
    writeText(file, whole + R"({"event":"c","par)");
    Engine engine(onData(data.path()));
    EXPECT_EQ(linesAt(engine.log(), LogLevel::Warning), 1);
    EXPECT_THAT(firstAt(engine.log(), LogLevel::Warning), HasSubstr("torn line (17 bytes"));
    EXPECT_EQ(readText(file), whole);
    // Left in place, the torn text would run into this event and form one unreadable line. With it
    // cut, the file holds the two whole lines and this one, 3 in all.
    engine.analytics().customEvent("d", {});
    engine.analytics().flush();
    std::istringstream lines(readText(file));
    int n = 0;
    // parse() gets no callback and has exceptions turned off, so a bad line comes back as a
    // discarded value and the loop can name it.
    for (std::string line; std::getline(lines, line); ++n)
        EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    EXPECT_EQ(n, 3);

    // A file that is nothing but a torn line is emptied.
    writeText(file, R"({"event":"x")");
    Log log;
    log.setEcho(false);
    // The constructor alone does the cutting: no event is sent before the file is read back.
    Analytics again(data.path(), log);
    EXPECT_EQ(readText(file), "");
}

TEST(BadAnalyticsTest, APipeInPlaceOfTheQueueKeepsEventsInMemoryWithoutHanging) {
    test::TempDir data;
    const fs::path file = data.path() / Analytics::kFileName;
    // Nobody ever opens the other end of this pipe, so a plain blocking open in the engine would
    // keep the test from ending.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    Engine engine(onData(data.path()));
    EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1);
    EXPECT_THAT(firstAt(engine.log(), LogLevel::Error), HasSubstr("not a regular file"));
    engine.analytics().customEvent("LevelStart", {{"level", "1"}});
    engine.analytics().flush();
    // The event is still in memory after flush(), which had no file to write to and adds no second
    // error.
    EXPECT_EQ(engine.analytics().events().size(), 1u);
    EXPECT_EQ(linesAt(engine.log(), LogLevel::Error), 1);
}

// ------------------------------------------------------------------ scene files

class BadContentTest : public ::testing::Test {
protected:
    // The build list names scenes/a.json, but the scene is not written here: each test that checks
    // scenes puts its own there first.
    void SetUp() override {
        fs::create_directories(content.path() / "scenes");
        writeText(content.path() / "build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"}]})");
        options.contentDir = content.path();
    }
    // The faults of --check-content over the content folder.
    std::vector<std::string> check() {
        // Runs on a new engine each time. The faults of loading the content come first, then those
        // of the listed scenes, so tests that index into the result depend on this order.
        Engine engine(options);
        std::vector<std::string> faults = engine.loadContent();
        // The scenes are checked against this separate world, which needs its engine set before
        // checkContent() gets it.
        World scratch(engine.log());
        scratch.setEngine(&engine);
        auto more = engine.sceneLoader().checkContent(scratch, engine.scenes().buildList());
        faults.insert(faults.end(), more.begin(), more.end());
        return faults;
    }
    test::TempDir content;
    EngineOptions options = test::quietOptions();
};

TEST_F(BadContentTest, ObjectsNestedTooDeepAreOneFaultWithTheirPath) {
    fs::copy_file(kCorpus / "scene" / "deep_objects.json", content.path() / "scenes" / "a.json");
    const auto faults = check();
    ASSERT_EQ(faults.size(), 1u);
    std::string path = "n";
    // The loop adds kMaxObjectDepth names to the first one, so the path ends at the first object
    // past the limit. With the 100 levels of the message that is 101 times n.
    for (int i = 1; i < kMaxObjectDepth + 1; ++i) path += "/n";
    EXPECT_EQ(faults[0], "scenes/a.json: " + path + ": objects nest deeper than 100 levels here");
}

TEST_F(BadContentTest, JsonNestedTooDeepIsAFaultOfTheFile) {
    fs::copy_file(kCorpus / "scene" / "deep_json.json", content.path() / "scenes" / "a.json");
    const auto faults = check();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], HasSubstr("scenes/a.json: not valid JSON: nested deeper than 512 levels"));
}

TEST_F(BadContentTest, EveryFaultySourceIsReportedOnce) {
    fs::copy_file(kCorpus / "scene" / "faulty_sources.json", content.path() / "scenes" / "a.json");
    const auto faults = check();
    // The seed's objects are S0 to S19 and their faults come in that order. The colon after the
    // number in the match keeps S1 from also matching S10.
    ASSERT_EQ(faults.size(), 20u);
    for (std::size_t i = 0; i < faults.size(); ++i)
        EXPECT_THAT(faults[i], HasSubstr("S" + std::to_string(i) + ": AudioSource.outputAudioMixerGroup"));
}

// ------------------------------------------------------------------ time scale and delayed calls

class RepeatingProbe : public Component {
public:
    int calls = 0;
    void Tick() { ++calls; }
    // Registers Tick under its name, which is how invokeRepeating("Tick", ...) below finds it.
    static void reflect(TypeBuilder<RepeatingProbe>& t) { t.op("Tick", &RepeatingProbe::Tick); }
};

TEST(BadTimeScaleTest, AHugeScaleIsClampedWithAWarningAndRepeatingCallsStayBounded) {
    // The component type has to be registered before addComponent() uses it. The registry is
    // shared by the whole process, so the entry outlives this test.
    Registry::global().component<RepeatingProbe>("RepeatingProbe");
    Engine engine(test::quietOptions());
    Time& time = engine.time();
    struct Case {
        float set, expect;
        bool warns;
    };
    // The order matters: NaN leaves the scale unchanged, and the 0 expected for it is what the -2
    // before it set.
    const Case cases[] = {
        {0.5f, 0.5f, false}, {100, 100, false},
        {1e30f, 100, true},  {std::numeric_limits<float>::infinity(), 100, true},
        {-2, 0, true},       {std::numeric_limits<float>::quiet_NaN(), 0, true},  // refused: the scale stays as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        // Cleared each time, so the count below holds the warnings of this one case.
        engine.log().clear();
        time.setTimeScale(c.set);
        EXPECT_EQ(time.timeScale(), c.expect);
        EXPECT_EQ(linesAt(engine.log(), LogLevel::Warning), c.warns ? 1 : 0);
    }

    GameObject& o = engine.world().createObject("Probe");
    auto* probe = o.addComponent<RepeatingProbe>();
    time.setTimeScale(1e30f);
    // At the clamped scale of 100 a frame of 0.01 s is a whole second of game time. Catching up on
    // an interval of 1e-6 s would then take a million calls in that frame, so missed calls must be
    // dropped.
    probe->invokeRepeating("Tick", 0, 1e-6f);
    for (int frame = 1; frame <= 30; ++frame) {
        engine.runFrames(1);
        EXPECT_LE(probe->calls, frame) << "at most one call a frame";
    }
    // 29 and not 30 leaves room for the first call to come one frame late, yet shows that the
    // calls do go on.
    EXPECT_GE(probe->calls, 29);
}

// ------------------------------------------------------------------ pictures

class BadImageTest : public BadContentTest {
protected:
    // Builds a canvas with one image that names the sprite, so a picture that fails to load turns
    // up as a build error with the path Canvas/Icon. The name goes into the JSON unescaped.
    BuildResult buildWithSprite(Engine& engine, const std::string& sprite) {
        return engine.sceneLoader().buildText(engine.world(),
                                              R"({"objects": [{"name": "Canvas",
            "components": [{"type": "Canvas"}], "children": [{"name": "Icon", "components": [
              {"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": ")" +
                                                  sprite + R"("}}]}]}]})",
                                              "icons.json");
    }
};

TEST_F(BadImageTest, RefusedAndBrokenPicturesAreLoadFaultsWithNameAndReason) {
    struct Case {
        // The file in the corpus, and below it the name it gets in the content folder, which the
        // scene and the error use.
        const char* seed;
        const char* as;
        const char* reason;
    };
    const Case cases[] = {
        {"huge.png", "huge", "the image is 16000 x 16000 pixels, over the cap of 16777216 pixels"},
        {"pnm_named_png.png", "pnm", "not a PNG or JPEG image"},
        {"nine_byte.jpg", "nine", "a broken JPEG"},
    };
    // Each seed is stored as .png in both folders, whatever it holds. The broken JPEG is still
    // reported as a JPEG, so the decoder has to go by the content and not by the extension. The
    // huge picture has 256000000 pixels against a cap of 16777216.
    for (const Case& c : cases) {
        fs::create_directories(content.path() / "sprites");
        fs::copy_file(kCorpus / "image" / c.seed, content.path() / "sprites" / (std::string(c.as) + ".png"));
        fs::create_directories(content.path() / "textures");
        fs::copy_file(kCorpus / "image" / c.seed, content.path() / "textures" / (std::string(c.as) + ".png"));
    }
    Engine engine(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const BuildResult r = buildWithSprite(engine, c.as);
        ASSERT_EQ(r.errors.size(), 1u);
        EXPECT_THAT(r.errors[0], HasSubstr("Canvas/Icon"));
        EXPECT_THAT(r.errors[0], HasSubstr(std::string("sprite \"") + c.as + "\": " + c.reason));
        std::string error;
        // Textures are loaded by another function and from another folder than sprites, so the
        // same reason is checked there again.
        EXPECT_FALSE(loadTexture(content.path(), c.as, error));
        EXPECT_THAT(error, HasSubstr(std::string("texture \"") + c.as + "\""));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
}

TEST_F(BadImageTest, GoodPngAndJpegDecodeAndTheCapIsASetting) {
    fs::create_directories(content.path() / "sprites");
    // A JPEG under a .png name must decode as well.
    fs::copy_file(kCorpus / "image" / "rgb_4x4.jpg", content.path() / "sprites" / "photo.png");
    fs::copy_file(kCorpus / "image" / "rgba_2x2.png", content.path() / "sprites" / "dot.png");
    {
        Engine engine(options);
        (void)engine.loadContent();
        auto photo = engine.assets().get<Sprite>("photo");
        ASSERT_TRUE(photo);
        EXPECT_EQ(photo->width, 4);
        // Decoded pixels take 4 bytes each, even from a JPEG, which has no alpha: 4 * 4 * 4 = 64
        // bytes.
        EXPECT_EQ(photo->pixels.size(), 4u * 4u * 4u);
        auto dot = engine.assets().get<Sprite>("dot");
        ASSERT_TRUE(dot);
        EXPECT_EQ(dot->pixels[0], 255);
        EXPECT_EQ(dot->pixels[3], 255);
        // A row of this picture is 2 * 4 = 8 bytes, so index 11 is the alpha of the second row's
        // first pixel.
        EXPECT_EQ(dot->pixels[8 + 3], 0x80) << "alpha of the second row";
    }
    // The cap lies between the two pictures: 4 x 4 is 16 pixels and refused, 2 x 2 is 4 and still
    // loads.
    writeText(content.path() / "settings.json", R"({"maxImagePixels": 15})");
    Engine engine(options);
    EXPECT_TRUE(engine.loadContent().empty());
    std::string error;
    EXPECT_FALSE(engine.assets().get<Sprite>("photo", error));
    EXPECT_THAT(error, HasSubstr("over the cap of 15 pixels"));
    EXPECT_TRUE(engine.assets().get<Sprite>("dot"));
    // The caps are shared by the process and not held by the engine. Without this reset the cap of
    // 15 pixels would stay on for the tests that run later.
    imageCaps() = {};
}

TEST(BadIconTest, AnIconFromTheServerIsRefusedOverItsSmallCapAndShowsThePlaceholder) {
    Log log;
    log.setEcho(false);
    for (const char* seed : {"huge.png", "nine_byte.jpg", "pnm_named_png.png"}) {
        SCOPED_TRACE(seed);
        log.clear();
        const std::string bytes = readText(kCorpus / "image" / seed);
        auto icon = decodeIconOrPlaceholder("promo-icon", bytes.data(), bytes.size(), log);
        // Compares the pointers, not the pixels: a refused icon must give the shared placeholder
        // itself.
        EXPECT_EQ(icon, placeholderSprite());
        EXPECT_EQ(linesAt(log, LogLevel::Warning), 1);
        EXPECT_THAT(firstAt(log, LogLevel::Warning), HasSubstr("sprite \"promo-icon\": "));
    }
    // The cap counts pixels: a 2 x 2 picture passes a cap of 4 and not one of 3.
    const std::string png = readText(kCorpus / "image" / "rgba_2x2.png");
    std::string error;
    DecodedImage image;
    // The cap is passed in here, so these two calls do not depend on imageCaps(). The picture with
    // exactly 4 pixels passes, so the limit is inclusive.
    EXPECT_TRUE(decodeImage(png.data(), png.size(), 4, image, error)) << error;
    EXPECT_FALSE(decodeImage(png.data(), png.size(), 3, image, error));
    EXPECT_THAT(error, HasSubstr("2 x 2 pixels, over the cap of 3 pixels"));
}

// ------------------------------------------------------------------ sounds

class BadSoundTest : public BadContentTest {
protected:
    // Overwriting is allowed so that a test can replace a clip under a name that is already in
    // use.
    void addClip(const char* seed, const std::string& as) {
        fs::create_directories(content.path() / "audio");
        fs::copy_file(kCorpus / "sound" / seed, content.path() / "audio" / (as + ".ogg"),
                      fs::copy_options::overwrite_existing);
    }
};

TEST_F(BadSoundTest, ABrokenOggIsRefusedWithItsNameAndReason) {
    struct Case {
        const char* seed;
        const char* reason;
    };
    const Case cases[] = {
        {"broken_setup.ogg", "Ogg Vorbis: "},
        {"no_channels.ogg", "Ogg Vorbis: "},
        {"cut.ogg", "truncated"},
        {"claims_three_hours.ogg", "longer than 3600 s"},
    };
    Engine engine(options);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::string name = fs::path(c.seed).stem().string();
        // Added after the engine was made, which works because the clip is read from the folder
        // when get() asks for it.
        addClip(c.seed, name);
        std::string error;
        EXPECT_FALSE(engine.assets().get<AudioClip>(name, error));
        EXPECT_THAT(error, HasSubstr("audio clip \"" + name + "\""));
        EXPECT_THAT(error, HasSubstr(c.reason));
    }
}

TEST(BadSoundDecodeTest, AClipDecodedWholeHasACappedLength) {
    // Two minutes and a second of 8-bit mono at 1 kHz: a small file over the cap.
    const std::size_t frames = std::size_t(kMaxDecodedSeconds + 1) * 1000;
    std::string error;
    EXPECT_FALSE(decodeWav(test::makeWav({1, 1, 1, 1000, 8, test::Bytes(frames, 128)}), error));
    EXPECT_THAT(error, HasSubstr("longer than 120 s"));
    EXPECT_TRUE(decodeWav(test::makeWav({1, 1, 1, 1000, 8, test::Bytes(frames - 2000, 128)}), error)) << error;
}

TEST_F(BadSoundTest, AFailedClipIsNotDecodedAgainForEverySourceThatNamesIt) {
    addClip("broken_setup.ogg", "music");
    std::string objects;
    // Makes S0 to S13, 14 sources that name the same broken clip, with a comma before each but the
    // first.
    for (int i = 0; i < 14; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "S)" + std::to_string(i) +
                   R"(", "components": [{"type": "AudioSource", "fields": {"clip": "music"}}]})";
    writeText(content.path() / "scenes" / "a.json", R"({"objects": [)" + objects + "]}");
    Engine engine(options);
    (void)engine.loadContent();
    // Mended on disk after the first failure: the run keeps the failure it found.
    const BuildResult r = engine.sceneLoader().buildFile(engine.world(), "scenes/a.json", false);
    // A good file now lies under the same name, so a get() that tried again would succeed. This
    // must come after the build, or there would be no failure to remember.
    addClip("tone_mono.ogg", "music");
    ASSERT_EQ(r.errors.size(), 14u);
    std::string error;
    EXPECT_FALSE(engine.assets().get<AudioClip>("music", error)) << "the failure is remembered, not retried";
    EXPECT_THAT(error, HasSubstr("audio clip \"music\""));
    // Each source's error contains the text that get() returns now, so one stored failure serves
    // all 14 of them.
    for (const auto& e : r.errors) EXPECT_THAT(e, HasSubstr(error));
}

TEST_F(BadSoundTest, ALongClipIsStreamedNotDecodedWhole) {
    addClip("claims_thirty_seconds.ogg", "music");
    addClip("tone_mono.ogg", "cue");
    Engine engine(options);
    auto music = engine.assets().get<AudioClip>("music");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->streamed());
    EXPECT_TRUE(music->samples.empty());
    // The length is the one the file claims, 30 s, and not what can be decoded from it.
    EXPECT_NEAR(music->length, 30.0f, 0.01f);
    auto cue = engine.assets().get<AudioClip>("cue");
    ASSERT_TRUE(cue);
    EXPECT_FALSE(cue->streamed());

    std::string error;
    auto stream = music->openStream(error);
    ASSERT_TRUE(stream) << error;
    std::vector<float> block(4096);
    long total = 0;
    // The loop ends at the first read that returns 0 or less. Dividing the total by the frequency
    // gives seconds, about 1 of the 30 claimed.
    for (long got; (got = stream->read(block.data(), 4096, error)) > 0;) total += got;
    EXPECT_NEAR(double(total) / music->frequency, 1.0, 0.05) << "only what the file really holds";
}

TEST_F(BadSoundTest, AStreamedClipPlaysAndLoopsThroughTheDevice) {
    std::string error;
    // The loopback device renders into memory, so the test needs no sound card and can measure
    // what comes out. Where it cannot be opened, the test is skipped.
    auto out = OpenAlOutput::openLoopback(48000, error);
    if (!out) GTEST_SKIP() << error;
    // Kept because the unique owner is moved into the engine below. The pointer is good for as
    // long as the engine keeps this output.
    OpenAlOutput* device = out.get();
    addClip("claims_thirty_seconds.ogg", "music");
    Engine engine(options);
    // A frame of 1/50 s at 48000 Hz is 960 sample frames, exactly what render() is asked for after
    // each engine frame, so game and device advance together.
    engine.setFrameDelta(1.0f / 50);
    engine.audio().setOutput(std::move(out));
    test::buildScene(engine, R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "fields": {"clip": "music", "loop": true, "playOnAwake": true}}]}]})");
    // Two seconds: twice round the one second the file really holds.
    double loud = 0;
    int heard = 0;
    for (int frame = 0; frame < 100; ++frame) {
        engine.runFrames(1);
        // Two channels, interleaved: 960 * 2 values.
        std::vector<float> buffer(960 * 2);
        ASSERT_TRUE(device->render(buffer.data(), 960));
        double sum = 0;
        // Takes every second value, so one channel is measured. The root of the mean square gives
        // the loudness of this frame.
        for (int i = 0; i < 960; ++i) sum += double(buffer[std::size_t(i) * 2]) * buffer[std::size_t(i) * 2];
        loud = std::sqrt(sum / 960);
        heard += loud > 0.05;
    }
    // If the stream stopped after its one second, about 50 of the 100 frames would be loud. Asking
    // for more than 80 proves the loop and still allows some quiet frames at the start or the
    // seam.
    EXPECT_GT(heard, 80) << "the tone goes on as the stream goes round";
    // A streamed clip must not also be uploaded whole, which would hold all of it in memory at
    // once.
    EXPECT_EQ(device->bufferCount(), 0) << "no whole-clip buffer";
}

}  // namespace
}  // namespace hb
