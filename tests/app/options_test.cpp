// The command line of hushabye: options and their values, the usage error with exit
// code 2, the content check, and settings overridden from the command line.
#include "app/options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "platform/core/world.h"
#include "platform/data/settings.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"

// Tests the command line at two levels: the parser called directly, and the built program started
// as a child process with its exit code, stdout and stderr captured. One table of bad options
// serves both, so the parser's message and the program's error line cannot drift apart. The
// program tests write small content folders and look for exact lines in the output. Later tests
// override settings on an engine made in the test process, and play input scripts to compare
// digests and error lines.
extern char** environ;

namespace hb {
namespace {

// ------------------------------------------------------------------ parseOptions

struct GoodOptions {
    std::vector<const char*> args;
    // A plain function pointer is enough, because the lambdas in the table capture nothing and
    // look only at the options passed to them.
    void (*check)(const app::Options&);
};

// The empty row pins the defaults: flags off and no scene, level, frames or seconds chosen.
// Repeated options differ by kind: "--set" twice keeps both values in order, while "--frames 1
// --frames 7" leaves 7.
TEST(AppOptionsTest, GoodValuesAreTaken) {
    const GoodOptions cases[] = {
        {{},
         [](const app::Options& o) {
             EXPECT_FALSE(o.help || o.version || o.headless || o.offline || o.checkContent);
             EXPECT_FALSE(o.scene || o.level || o.frames || o.seconds);
         }},
        {{"--help"}, [](const app::Options& o) { EXPECT_TRUE(o.help); }},
        {{"-h"}, [](const app::Options& o) { EXPECT_TRUE(o.help); }},
        {{"--version", "--headless", "--offline", "--check-content"},
         [](const app::Options& o) { EXPECT_TRUE(o.version && o.headless && o.offline && o.checkContent); }},
        {{"--data-dir", "/tmp/x", "--content", "c"},
         [](const app::Options& o) {
             EXPECT_EQ(o.dataDir, "/tmp/x");
             EXPECT_EQ(o.contentDir, "c");
         }},
        {{"--scene", "2", "--level", "0", "--frames", "120"},
         [](const app::Options& o) {
             EXPECT_EQ(o.scene, 2);
             EXPECT_EQ(o.level, 0);
             EXPECT_EQ(o.frames, 120);
         }},
        {{"--seconds", "2.5"}, [](const app::Options& o) { EXPECT_EQ(o.seconds, 2.5); }},
        {{"--seconds", "0"}, [](const app::Options& o) { EXPECT_EQ(o.seconds, 0.0); }},
        {{"--set", "storeHost=https://x", "--set", "a=1"},
         [](const app::Options& o) {
             EXPECT_EQ(o.settings, (std::vector<std::string>{"storeHost=https://x", "a=1"}));
         }},
        {{"--frames", "1", "--frames", "7"}, [](const app::Options& o) { EXPECT_EQ(o.frames, 7); }},
        {{"--window", "800x600", "--fullscreen", "--gles", "--screenshot", "shot.png"},
         [](const app::Options& o) {
             EXPECT_EQ(o.window, std::make_pair(800, 600));
             EXPECT_TRUE(o.fullscreen && o.gles);
             EXPECT_EQ(o.screenshot, "shot.png");
             EXPECT_FALSE(o.renderScale);
         }},
        {{"--render-scale", "0.5"}, [](const app::Options& o) { EXPECT_EQ(o.renderScale, 0.5f); }},
        {{"--render-scale", "1"}, [](const app::Options& o) { EXPECT_EQ(o.renderScale, 1.0f); }},
    };
    for (const GoodOptions& c : cases) {
        std::vector<const char*> argv{"hushabye"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        // Fresh options for each row, so a value from one row cannot satisfy the check of the
        // next.
        app::Options o;
        std::string error;
        ASSERT_TRUE(app::parseOptions(int(argv.size()), argv.data(), o, error)) << error;
        EXPECT_EQ(error, "");
        c.check(o);
    }
}

// A list of arguments without the program's name, and the whole message expected for it. The
// message is compared in full, so a change of wording in the parser has to be made here too.
struct BadOption {
    std::vector<const char*> args;
    const char* error;
};

// Two neighbouring cases are easily confused. "--data-dir --offline" reports a missing value,
// because the next option is not swallowed as one; "--frames -1" does take "-1" as its value and
// then refuses it by range. Limits are tried just outside, such as 100000001 against 100000000 and
// 1001 against 1000. A bad option after good ones still fails the whole line.
const BadOption kBadOptions[] = {
    {{"--bogus"}, "unknown option \"--bogus\""},
    {{"-x"}, "unknown option \"-x\""},
    {{"frames"}, "unknown option \"frames\""},
    {{"--frames=5"}, "unknown option \"--frames=5\""},
    {{"--frames"}, "--frames needs a value"},
    {{"--frames", "abc"}, "--frames needs a whole number from 0 to 100000000, got \"abc\""},
    {{"--frames", "-1"}, "--frames needs a whole number from 0 to 100000000, got \"-1\""},
    {{"--frames", "1.5"}, "--frames needs a whole number from 0 to 100000000, got \"1.5\""},
    {{"--frames", "99999999999"}, "--frames needs a whole number from 0 to 100000000, got \"99999999999\""},
    {{"--frames", ""}, "--frames needs a whole number from 0 to 100000000, got \"\""},
    {{"--scene", "one"}, "--scene needs a whole number from 0 to 1000, got \"one\""},
    {{"--level", "-2"}, "--level needs a whole number from 0 to 1000, got \"-2\""},
    {{"--seconds", "soon"}, "--seconds needs a number from 0 to 1000000, got \"soon\""},
    {{"--seconds", "-0.5"}, "--seconds needs a number from 0 to 1000000, got \"-0.5\""},
    {{"--seconds", "inf"}, "--seconds needs a number from 0 to 1000000, got \"inf\""},
    {{"--seconds", "nan"}, "--seconds needs a number from 0 to 1000000, got \"nan\""},
    {{"--seconds", "2s"}, "--seconds needs a number from 0 to 1000000, got \"2s\""},
    // Out of range, or not written as a plain decimal.
    {{"--seconds", "1e19"}, "--seconds needs a number from 0 to 1000000, got \"1e19\""},
    {{"--seconds", "0x10"}, "--seconds needs a number from 0 to 1000000, got \"0x10\""},
    {{"--seconds", " 1"}, "--seconds needs a number from 0 to 1000000, got \" 1\""},
    {{"--seconds", "+1"}, "--seconds needs a number from 0 to 1000000, got \"+1\""},
    {{"--frames", "100000001"}, "--frames needs a whole number from 0 to 100000000, got \"100000001\""},
    {{"--frames", " 1"}, "--frames needs a whole number from 0 to 100000000, got \" 1\""},
    {{"--frames", "1e3"}, "--frames needs a whole number from 0 to 100000000, got \"1e3\""},
    {{"--scene", "1001"}, "--scene needs a whole number from 0 to 1000, got \"1001\""},
    {{"--data-dir"}, "--data-dir needs a value"},
    {{"--data-dir", ""}, "--data-dir needs a folder"},
    {{"--data-dir", "--offline"}, "--data-dir needs a value"},
    {{"--content", ""}, "--content needs a folder"},
    {{"--set", "novalue"}, "--set needs KEY=VALUE, got \"novalue\""},
    {{"--set", "=1"}, "--set needs KEY=VALUE, got \"=1\""},
    {{"--headless", "--frames", "10", "--nope"}, "unknown option \"--nope\""},
    {{"--window", "800"}, "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), got \"800\""},
    {{"--window", "800x-6"}, "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), got \"800x-6\""},
    {{"--window", "8x8"}, "--window needs WIDTHxHEIGHT in pixels (16 to 16384 each), got \"8x8\""},
    {{"--screenshot"}, "--screenshot needs a value"},
    {{"--render-scale", "0.1"}, "--render-scale needs a number from 0.25 to 1, got \"0.1\""},
    {{"--render-scale", "2"}, "--render-scale needs a number from 0.25 to 1, got \"2\""},
    {{"--render-scale", "half"}, "--render-scale needs a number from 0.25 to 1, got \"half\""},
    {{"--render-scale"}, "--render-scale needs a value"},
};

TEST(AppOptionsTest, BadValuesAreRefusedWithTheirReason) {
    for (const BadOption& c : kBadOptions) {
        std::vector<const char*> argv{"hushabye"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        app::Options o;
        std::string error;
        EXPECT_FALSE(app::parseOptions(int(argv.size()), argv.data(), o, error));
        EXPECT_EQ(error, c.error);
    }
}

// ------------------------------------------------------------------ the built program

struct AppRun {
    // Stays -1 when the program could not be started at all, which sets that case apart from a
    // program that ran and failed.
    int exitCode = -1;
    std::string out, err;
};

// Returns the bytes as they are, NUL bytes included, which the deep option value further down
// relies on. A file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the built game with `args`, without a shell; stdout and stderr go to files.
AppRun runApp(const std::vector<std::string>& args, const std::filesystem::path& scratch) {
    // The names are the same for each run in a scratch folder, so a later run overwrites the
    // files; the text is therefore copied into the result before returning.
    const std::string outFile = (scratch / "stdout.txt").string(), errFile = (scratch / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptors 1 and 2 are stdout and stderr, opened in the child before the game starts.
    // O_TRUNC drops the text of the run before, which would otherwise remain behind a shorter
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all{HB_APP_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings in the vector above, so it must be filled completely
    // before this loop and must outlive the spawn call; a later insertion could move the strings.
    for (auto& a : all) argv.push_back(a.data());
    // The argument array has to end with a null pointer, as it is passed without a count.
    argv.push_back(nullptr);
    AppRun r;
    pid_t pid = 0;
    // The error number is the return value, and errno is not the place to look for it. Passing
    // environ gives the game the environment of the test.
    const int rc = posix_spawn(&pid, HB_APP_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without a child there is nothing to wait for: pid may still be 0, and waitpid would take
    // that as any child of the process group.
    if (rc != 0) {
        r.err = "could not start " HB_APP_PATH;
        return r;
    }
    int status = 0;
    // Waits before the files are read, so they hold the complete output. There is no time limit: a
    // game that never ends hangs the test.
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus the signal's number, as shells report it. Signal 11 gives
    // 139, so a crash cannot pass for the expected codes 1 or 2.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readAll(outFile);
    r.err = readAll(errFile);
    return r;
}

class AppProgramTest : public ::testing::Test {
protected:
    // Writes a file below the content folder and creates its parent folders first, so
    // "scenes/a.json" works in an empty folder. The stream is a temporary that closes at the end
    // of the statement, so the text is on disk before a game is started.
    void write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((content.path() / name).parent_path());
        std::ofstream(content.path() / name) << text;
    }
    // Kept apart so that captured output, the game's saved data and the content under test do not
    // mix. The fixture is built anew for each test.
    test::TempDir scratch, data, content;
};

// Starts one process per row of the table.
TEST_F(AppProgramTest, UnknownOptionsAndBadValuesExitTwoWithAUsageLine) {
    for (const BadOption& c : kBadOptions) {
        std::vector<std::string> args(c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        const AppRun r = runApp(args, scratch.path());
        EXPECT_EQ(r.exitCode, 2);
        // rfind with position 0 tests for a prefix: the error line and the usage line must open
        // stderr, and more text may follow.
        EXPECT_EQ(r.err.rfind(std::string("hushabye: ") + c.error + "\nusage: hushabye [options]\n", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(AppProgramTest, HelpAndVersionExitZero) {
    AppRun r = runApp({"--help"}, scratch.path());
    EXPECT_EQ(r.exitCode, 0);
    // Help goes to stdout and must equal the usage text in full, whereas for the version just the
    // start of the line is fixed.
    EXPECT_EQ(r.out, app::usage());
    r = runApp({"--version"}, scratch.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("hushabye ", 0), 0u) << r.out;
}

// The parser accepts 4, as it allows 0 to 1000. The refusal can come only once the build list is
// known, and here that list has the single index 0; it still ends as a usage error with code 2.
TEST_F(AppProgramTest, SceneOutsideTheBuildListExitsTwo) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"}]})");
    write("scenes/a.json", R"({"objects": [{"name": "Lamp"}]})");
    const AppRun r =
        runApp({"--headless", "--content", content.path().string(), "--data-dir", data.path().string(), "--scene", "4"},
               scratch.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("hushabye: --scene 4: no scene with that build index\nusage: hushabye"), std::string::npos)
        << r.err;
}

TEST_F(AppProgramTest, RunsTheGivenFramesHeadlessAndExitsZero) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"}]})");
    write("scenes/a.json",
          R"({"objects": [{"name": "Lamp", "components": [{"type": "Text", "fields": {"text": "hi"}}]}]})");
    const AppRun r = runApp({"--content", content.path().string(), "--data-dir", data.path().string(), "--headless",
                             "--offline", "--frames", "30"},
                            scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 30 frames make 0.50 s, so a headless frame counts as 1/60 s of game time.
    EXPECT_NE(r.out.find("ran 30 frame(s), 0.50 s of game time, scene \"A\""), std::string::npos) << r.out;
}

// Plants one fault in each of three files: a number where a string belongs, an undefined layer,
// and an unknown component type in a template. Finding all three lines and the total of 3 shows
// that the check goes on after a fault.
TEST_F(AppProgramTest, ContentCheckPrintsEveryFaultAndFails) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"},
                                        {"index": 1, "file": "scenes/b.json", "name": "B"}]})");
    write("scenes/a.json",
          R"({"objects": [{"name": "Lamp", "components": [{"type": "Text", "fields": {"text": 5}}]}]})");
    write("scenes/b.json", R"({"objects": [{"name": "Door", "layer": "Nowhere"}]})");
    write("templates/t.json", R"({"template": "T", "object": {"name": "T", "components": [{"type": "Ghost"}]}})");
    const AppRun r = runApp(
        {"--check-content", "--content", content.path().string(), "--data-dir", data.path().string()}, scratch.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.out.find("scenes/a.json: Lamp: Text.text: expected a string, got an integer\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("scenes/b.json: Door: layer \"Nowhere\" is not defined\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("t.json: T: unknown component type \"Ghost\"\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("content check: 2 scene(s), 1 template(s), 3 fault(s)"), std::string::npos) << r.out;
}

TEST_F(AppProgramTest, DeepDataIsAFaultNotACrash) {
    const std::filesystem::path corpus = std::filesystem::path(HB_SOURCE_DIR) / "tests" / "fuzz" / "corpus";
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"},
                                        {"index": 1, "file": "scenes/b.json", "name": "B"}]})");
    // Needed because write has so far created only the content folder itself, and copy_file does
    // not create folders.
    std::filesystem::create_directories(content.path() / "scenes");
    std::filesystem::copy_file(corpus / "scene" / "deep_objects.json", content.path() / "scenes" / "a.json");
    std::filesystem::copy_file(corpus / "scene" / "deep_json.json", content.path() / "scenes" / "b.json");
    AppRun r = runApp({"--check-content", "--content", content.path().string(), "--data-dir", data.path().string()},
                      scratch.path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // Two separate limits are at work: scene a.json is readable JSON whose objects nest past 100
    // levels, while b.json is already refused by the JSON reader at 512.
    EXPECT_NE(r.out.find(": objects nest deeper than 100 levels here\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("scenes/b.json: not valid JSON: nested deeper than 512 levels"), std::string::npos) << r.out;

    // The command line's own copy of the deep value, split back at its NUL bytes.
    const std::string set = readAll(corpus / "options" / "set_deep.txt");
    // Takes what follows the first NUL as the value of "--set". runApp passes arguments as C
    // strings, so a further NUL would end the value there.
    r = runApp({"--headless", "--content", content.path().string(), "--set", set.substr(set.find('\0') + 1)},
               scratch.path());
    // A value nested too deeply on the command line is a usage error with code 2, unlike the same
    // kind of data in a content file, which is a fault with code 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("hushabye: --set: the value of k is nested deeper than 512 levels\n"), std::string::npos)
        << r.err.substr(0, 400);
}

TEST_F(AppProgramTest, CountsAndIndicesOutOfTheirRangeAreFaultsOfTheirField) {
    // -2147483648 items would overflow the store's first "is there a next one" (Items - 1).
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/store.json", "name": "Store"}]})");
    // Several values lie one step outside their range: 1001 against 1000, -1 against 0, 0 against
    // 1, and 2 against 1. "Good" sits on the limits themselves, with 1000000, 0 and 1. "Store" has
    // two bad fields and the next four objects have one each, which makes the 6 faults of the
    // summary.
    write("scenes/store.json", R"({"objects": [
        {"name": "Store", "components": [{"type": "VehicleSelection", "fields": {"Items": -2147483648, "arrayIndex": 1001}}]},
        {"name": "Slides", "components": [{"type": "Demo", "fields": {"DemoNum": -1}}]},
        {"name": "Icons", "components": [{"type": "ServerIconAD", "fields": {"waitTime": 0}}]},
        {"name": "Ads", "components": [{"type": "AdsCallingScript", "fields": {"success": 2147483647}}]},
        {"name": "Drone", "components": [{"type": "DroneAI", "fields": {"state": 2}}]},
        {"name": "Good", "components": [{"type": "AdsCallingScript", "fields": {"success": 1000000, "fails": 0}},
                                        {"type": "DroneAI", "fields": {"state": 1}}]}
    ]})");
    const AppRun r = runApp(
        {"--check-content", "--content", content.path().string(), "--data-dir", data.path().string()}, scratch.path());
    EXPECT_EQ(r.exitCode, 1);
    for (const char* fault :
         {"scenes/store.json: Store: VehicleSelection.Items: must be from 0 to 1000, got -2147483648\n",
          "scenes/store.json: Store: VehicleSelection.arrayIndex: must be from 0 to 1000, got 1001\n",
          "scenes/store.json: Slides: Demo.DemoNum: must be from 0 to 1000, got -1\n",
          "scenes/store.json: Icons: ServerIconAD.waitTime: must be from 1 to 3600, got 0\n",
          "scenes/store.json: Ads: AdsCallingScript.success: must be from 0 to 1000000, got 2147483647\n",
          "scenes/store.json: Drone: DroneAI.state: must be from 0 to 1, got 2\n"})
        EXPECT_NE(r.out.find(fault), std::string::npos) << fault << r.out;
    // The name must not appear anywhere in the output, since a fault line would carry it.
    EXPECT_EQ(r.out.find("Good"), std::string::npos) << "the ends of a range are in it\n" << r.out;
    EXPECT_NE(r.out.find("content check: 1 scene(s), 0 template(s), 6 fault(s)"), std::string::npos) << r.out;
}

// The counterpart of the failing checks above: a build list and one scene are enough to pass. A
// missing templates folder or settings file is no fault, so those tests fail for what they
// planted.
TEST_F(AppProgramTest, SoundContentPassesTheCheck) {
    write("build.json", R"({"scenes": [{"index": 0, "file": "scenes/a.json", "name": "A"}]})");
    write("scenes/a.json", R"({"objects": [{"name": "Lamp"}]})");
    const AppRun r = runApp(
        {"--check-content", "--content", content.path().string(), "--data-dir", data.path().string()}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("content check: 1 scene(s), 0 template(s), 0 fault(s)"), std::string::npos) << r.out;
}

// ------------------------------------------------------------------ settings from the command line

TEST(AppSettingsTest, OverridesMadeBeforeTheContentIsReadWinOverTheFile) {
    test::TempDir dir;
    std::ofstream(dir.path() / "settings.json")
        << R"({"applicationIdentifier": "com.from.file", "storeHost": "https://file", "layers": {"Attic": 12}})";
    EngineOptions o = test::quietOptions();
    o.contentDir = dir.path();
    Engine engine(o);
    std::string error;
    // The order is what is tested: the overrides go in after the engine is made and before
    // loadContent reads settings.json. "storeHost" is not overridden and so keeps the file's
    // value.
    ASSERT_TRUE(engine.settings().override("applicationIdentifier=com.from.cli", error));
    // An override replaces the whole value and is not merged with the file's. "Cellar" becomes
    // layer 13, and "Attic", which only the file defines, is then unknown and gives -1.
    ASSERT_TRUE(engine.settings().override("layers={\"Cellar\": 13}", error));
    engine.loadContent();
    EXPECT_EQ(engine.device().applicationIdentifier(), "com.from.cli");
    EXPECT_EQ(engine.settings().getString("storeHost"), "https://file");
    EXPECT_EQ(engine.world().layerFromName("Cellar"), 13);
    EXPECT_EQ(engine.world().layerFromName("Attic"), -1);
    EXPECT_FALSE(engine.settings().override("=x", error));
}

// ------------------------------------------------------------------ scripts and digests

TEST(AppScriptTest, TheSameScriptTwiceGivesTheSameDigest) {
    test::TempDir scratch, first, second;
    const auto script = scratch.path() / "walk.jsonl";
    // The comment line and the blank line are there on purpose: both are skipped when the script
    // is read.
    std::ofstream(script) << "# walk forward, look right, press the interact key\n"
                             "{\"frame\": 5, \"key\": \"W\", \"down\": true}\n"
                             "{\"frame\": 20, \"move\": [40, 0]}\n"
                             "\n"
                             "{\"frame\": 60, \"key\": \"W\", \"down\": false}\n"
                             "{\"frame\": 61, \"key\": \"E\", \"down\": true}\n"
                             "{\"frame\": 62, \"key\": \"E\", \"down\": false}\n";
    const std::string content = std::string(HB_SOURCE_DIR) + "/content";
    std::string digests[2];
    // Pointers to the paths of the two folders above, which live to the end of the test. Each run
    // needs a data folder of its own, or the second would start from what the first saved and its
    // digest could differ.
    const std::filesystem::path* dirs[2] = {&first.path(), &second.path()};
    for (int i = 0; i < 2; ++i) {
        const auto record = scratch.path() / ("recorded" + std::to_string(i) + ".jsonl");
        const AppRun r = runApp({"--headless", "--content", content, "--data-dir", dirs[i]->string(), "--scene", "2",
                                 "--level", "3", "--script", script.string(), "--record", record.string(), "--digest"},
                                scratch.path());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // The last event is at frame 62, and one more second at 60 frames each second gives 62 +
        // 60 = 122. No "--frames" is passed, so the script alone sets the length.
        EXPECT_NE(r.out.find("ran 122 frame(s)"), std::string::npos) << "the script plays out, then one second\n"
                                                                     << r.out;
        const auto at = r.out.find("digest ");
        ASSERT_NE(at, std::string::npos) << r.out;
        // Takes the text from "digest " up to the end of that line.
        digests[i] = r.out.substr(at, r.out.find('\n', at) - at);
        // The recording holds what the script pressed, at the frames it pressed it.
        const std::string recorded = readAll(record);
        // The recording uses the notation of the script itself, so these lines must match in
        // spacing and in order of keys too.
        EXPECT_NE(recorded.find("{\"frame\": 5, \"key\": \"W\", \"down\": true}"), std::string::npos) << recorded;
        EXPECT_NE(recorded.find("{\"frame\": 20, \"move\": [40, 0]}"), std::string::npos) << recorded;
        EXPECT_NE(recorded.find("{\"frame\": 62, \"key\": \"E\", \"down\": false}"), std::string::npos) << recorded;
    }
    EXPECT_EQ(digests[0], digests[1]);
}

TEST(AppScriptTest, AFaultyScriptNamesItsLineAndNoFrameRuns) {
    test::TempDir scratch, data;
    const auto script = scratch.path() / "bad.jsonl";
    std::ofstream(script) << "{\"frame\": 1, \"key\": \"W\", \"down\": true}\n"
                             "# a comment\n"
                             "{\"frame\": 3, \"key\": \"Jump\", \"down\": true}\n";
    const AppRun r =
        runApp({"--headless", "--data-dir", data.path().string(), "--script", script.string()}, scratch.path());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("bad.jsonl:3: unknown key \"Jump\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("ran "), std::string::npos) << "stopped before the first frame";
}

TEST(AppScriptTest, AScriptThatIsNoRegularFileOrTooLargeIsOneErrorLineBeforeAnyFrame) {
    test::TempDir scratch, data;
    const auto fifo = scratch.path() / "pipe.jsonl";
    // Makes a named pipe that has no writer. Opening one for reading in the ordinary way blocks
    // until a writer comes.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto folder = scratch.path() / "folder.jsonl";
    std::filesystem::create_directory(folder);
    const auto huge = scratch.path() / "huge.jsonl";  // sparse: no disk is used
    std::ofstream(huge).close();
    // One byte above the limit is the smallest size that must be refused. The file has to exist
    // before it can be resized, hence the empty stream just above.
    std::filesystem::resize_file(huge, kMaxInputScriptBytes + 1);
    struct Case {
        std::string file, why;
    };
    // A game that read the endless file or waited for the pipe would not fail a check but hang
    // here, since runApp waits without a limit.
    const Case cases[] = {
        {"/dev/zero", "it is not a regular file"},    // endless: it must not be read at all
        {fifo.string(), "it is not a regular file"},  // nobody writes: opening must not wait
        {folder.string(), "it is a folder"},
        {huge.string(), "it is larger than " + std::to_string(kMaxInputScriptBytes) + " bytes"},
        {(scratch.path() / "missing.jsonl").string(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const AppRun r =
            runApp({"--headless", "--offline", "--data-dir", data.path().string(), "--script", c.file}, scratch.path());
        EXPECT_EQ(r.exitCode, 2);
        const std::string line = "hushabye: --script: " + c.file + ": cannot be read (" + c.why + ")\n";
        EXPECT_NE(r.err.find(line), std::string::npos) << r.err;
        // The first and the last occurrence are at the same place only if there is a single one,
        // so no second error line follows.
        EXPECT_EQ(r.err.find("hushabye: "), r.err.rfind("hushabye: ")) << "one error line\n" << r.err;
        EXPECT_EQ(r.out.find("ran "), std::string::npos) << "stopped before the first frame";
    }
}

}  // namespace
}  // namespace hb
