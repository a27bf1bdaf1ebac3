/*
 * Drives the preference store against real files in a throwaway folder. The usual path is to set
 * values in one store, open a second one on the same file and read them back, which plays the part
 * of a restart. The setters save by themselves, so the tests judge saving by the write counter, by
 * the file's bytes or by whether a removed file comes back. A shared log tells silent outcomes
 * from reported ones. Damaged files run through a table of cases, and the last part checks how
 * environment variables pick the data folder without opening a store.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/prefs/preferences.h"

namespace {

namespace fs = std::filesystem;
using hb::Log;
using hb::LogLevel;
using hb::Preferences;

// Owns a uniquely named folder for one test and removes it with all its contents at the end. If
// the folder cannot be made the path stays empty, which the fixture checks before a test body
// runs.
class PrefsTempDir {
public:
    PrefsTempDir() {
        std::string pattern = (fs::temp_directory_path() / "hb-prefs-XXXXXX").string();
        // mkdtemp overwrites the six X in place, so it needs the string's own writable buffer; the
        // finished name is then in pattern.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~PrefsTempDir() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Reads in binary so that comparisons see the exact bytes. A file that cannot be opened gives an
// empty string, so where that matters the tests check for existence as well.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Replaces any earlier content. The stream closes on return, so the text is on file before a store
// opens it.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// Counts lines of exactly this level; each comparison adds 0 or 1.
int countLevel(const Log& log, LogLevel level) {
    int n = 0;
    for (const auto& line : log.lines()) n += line.level == level;
    return n;
}

// Lets floats be compared by representation: -0.0f == 0.0f holds, but their bits differ in the
// sign.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body. With an empty path, file()
        // would point into the current working folder.
        ASSERT_FALSE(dir.path().empty());
        log.setEcho(false);
    }
    // Names the path without creating anything, so a test starts with no file there.
    fs::path file() const { return dir.path() / Preferences::kFileName; }
    int warnings() const { return countLevel(log, LogLevel::Warning); }
    int errors() const { return countLevel(log, LogLevel::Error); }

    // Test bodies make their stores as locals, so the folder and the log outlive them.
    PrefsTempDir dir;
    Log log;
};

// --- values across a restart -------------------------------------------------

TEST_F(PreferencesTest, IntsAndFloatsSurviveARestartExactly) {
    const std::vector<std::pair<std::string, int>> ints = {{"zero", 0},
                                                           {"one", 1},
                                                           {"negative", -42},
                                                           {"max", std::numeric_limits<std::int32_t>::max()},
                                                           {"min", std::numeric_limits<std::int32_t>::min()}};
    // Values that a careless decimal form would damage: 0.1f has no exact binary value, -0.0f can
    // lose its sign, and the smallest denormal can turn into 0.
    const std::vector<std::pair<std::string, float>> floats = {{"tenth", 0.1f},
                                                               {"whole", 1.0f},
                                                               {"pi", 3.14159265f},
                                                               {"negativeZero", -0.0f},
                                                               {"largest", std::numeric_limits<float>::max()},
                                                               {"lowest", std::numeric_limits<float>::lowest()},
                                                               {"tiniest", std::numeric_limits<float>::denorm_min()},
                                                               {"volume", 0.7f}};
    {
        // The inner block ends this store before the next one opens the file.
        Preferences prefs(file(), log);
        for (const auto& [key, value] : ints) prefs.setInt(key, value);
        for (const auto& [key, value] : floats) prefs.setFloat(key, value);
    }
    Preferences again(file(), log);
    for (const auto& [key, value] : ints) {
        EXPECT_TRUE(again.hasKey(key)) << key;
        EXPECT_EQ(again.getInt(key), value) << key;
    }
    for (const auto& [key, value] : floats) {
        EXPECT_TRUE(again.hasKey(key)) << key;
        // Bits are compared because a lost sign on negativeZero would pass an ordinary comparison.
        EXPECT_EQ(bits(again.getFloat(key)), bits(value)) << key;
    }
    // Extreme values are ordinary content: neither saving nor loading them leaves a log line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, AbsentKeysReadZeroAndAKeyHoldsOneType) {
    Preferences prefs(file(), log);
    EXPECT_FALSE(prefs.hasKey("Level"));
    EXPECT_EQ(prefs.getInt("Level"), 0);
    EXPECT_EQ(prefs.getFloat("Level"), 0.0f);

    prefs.setFloat("Sensitivity", 2.5f);
    prefs.setInt("Level", 3);
    EXPECT_TRUE(prefs.hasKey("Sensitivity"));
    // Reading through the other type gives 0 and does not convert: 2.5 is not read as 2. hasKey,
    // in contrast, answers for either type.
    EXPECT_EQ(prefs.getInt("Sensitivity"), 0);
    EXPECT_EQ(prefs.getFloat("Level"), 0.0f);

    // The last write decides the type, also after a restart.
    prefs.setInt("Sensitivity", 7);
    prefs.setFloat("Level", 0.5f);
    // The first store is still open here. This works because each setter has already saved by the
    // time it returns.
    Preferences again(file(), log);
    EXPECT_EQ(again.getInt("Sensitivity"), 7);
    EXPECT_EQ(again.getFloat("Sensitivity"), 0.0f);
    EXPECT_EQ(again.getInt("Level"), 0);
    EXPECT_EQ(again.getFloat("Level"), 0.5f);
}

TEST_F(PreferencesTest, UnusualKeysSurviveARestart) {
    // Keys that could be confused with the file's own syntax: quotes, backslashes, JSON Pointer
    // escapes, a piece of JSON and the empty key. The length 6 keeps the characters after the NUL,
    // which a plain literal would drop.
    const std::vector<std::string> keys = {"",         "2",           "BuyItem_2",
                                           "ключ 🔑",   "say \"boo\"", "back\\slash",
                                           "a/b~0~1",  "line\nbreak", std::string("nul\0in", 6),
                                           " padded ", "{\"ints\":1}"};
    {
        Preferences prefs(file(), log);
        // A different number per key (100, 101, 102 and so on) exposes two keys that ended up as
        // one.
        for (std::size_t i = 0; i < keys.size(); ++i) prefs.setInt(keys[i], int(i) + 100);
    }
    Preferences again(file(), log);
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(again.getInt(keys[i]), int(i) + 100) << "key #" << i;
    // Would be true if the key with the NUL inside had been cut short at it.
    EXPECT_FALSE(again.hasKey("nul"));
    EXPECT_EQ(warnings(), 0);
}

// JSON has no NaN or infinity, and its text must be UTF-8, in which the bytes ff and fe do not
// occur. Such values are turned away in memory too, so a running game does not see something that
// a restart would lose.
TEST_F(PreferencesTest, RefusesWhatTheFileCouldNotHold) {
    Preferences prefs(file(), log);
    prefs.setInt("\xff\xfe", 1);
    prefs.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    prefs.setFloat("inf", std::numeric_limits<float>::infinity());
    EXPECT_FALSE(prefs.hasKey("\xff\xfe"));
    EXPECT_FALSE(prefs.hasKey("nan"));
    EXPECT_FALSE(prefs.hasKey("inf"));
    EXPECT_EQ(warnings(), 3);
    EXPECT_EQ(prefs.writeCountForTests(), 0);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PreferencesTest, FileIsPrettyJsonWithSortedKeys) {
    Preferences prefs(file(), log);
    prefs.setInt("b", 2);
    prefs.setFloat("volume", 0.1f);
    prefs.setInt("a", -1);
    prefs.setFloat("gamma", 1.0f);
    // The keys went in as b before a and volume before gamma, so the sorted order comes from the
    // save. 0.1f is written as 0.1, not with the digits of its double value, and 1.0 keeps its
    // fraction. The comparison covers every byte, including the final line break.
    EXPECT_EQ(readFile(file()),
              "{\n"
              "  \"floats\": {\n"
              "    \"gamma\": 1.0,\n"
              "    \"volume\": 0.1\n"
              "  },\n"
              "  \"ints\": {\n"
              "    \"a\": -1,\n"
              "    \"b\": 2\n"
              "  },\n"
              "  \"version\": 1\n"
              "}\n");
}

TEST_F(PreferencesTest, HandWrittenFileIsAccepted) {
    // Whole numbers for floats and a missing section are fine.
    writeFile(file(), R"({"version": 1, "floats": {"gamma": 2, "volume": 0.25}})");
    Preferences prefs(file(), log);
    EXPECT_EQ(prefs.getFloat("gamma"), 2.0f);
    EXPECT_EQ(prefs.getFloat("volume"), 0.25f);
    // These liberties pass without a word, unlike the byte-order mark and the repeated key in the
    // next test.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferencesTest, AByteOrderMarkOrARepeatedKeyIsReadWithOneWarningNamingTheFile) {
    struct Case {
        const char* name;
        std::string text;
        // Must follow the file's path and one space in the warning.
        const char* note;
    };
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBF{\"version\": 1, \"ints\": {\"Level\": 2}}", "begins with a byte-order mark"},
        {"repeated", R"({"version": 1, "ints": {"Level": 1, "Level": 2}})",
         "gives the key \"Level\" twice in one object (the last value counts)"},
        {"both", "\xEF\xBB\xBF{\"ints\": {\"Level\": 2}, \"version\": 1, \"version\": 1}",
         "begins with a byte-order mark and gives the key \"version\" twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one log and one file, so the log is emptied and the file replaced for
        // each; otherwise the count of one warning would include earlier rounds.
        log.clear();
        writeFile(file(), c.text);
        {
            Preferences prefs(file(), log);
            // In the "repeated" case Level is 1 and then 2, so reading 2 shows that the later
            // value wins.
            EXPECT_EQ(prefs.getInt("Level"), 2);
            ASSERT_EQ(warnings(), 1);
            EXPECT_NE(log.lines().back().text.find(file().string() + " " + c.note), std::string::npos)
                << log.lines().back().text;
            prefs.setInt("Level", 3);  // the save writes it plainly
        }
        Preferences again(file(), log);
        EXPECT_EQ(again.getInt("Level"), 3);
        EXPECT_EQ(warnings(), 1) << "said once: the next start finds nothing to say";
        // rfind with position 0 can match at the very start alone, so this says the saved file
        // begins with the brace and the mark is gone.
        EXPECT_EQ(readFile(file()).rfind("{", 0), 0u);
    }
}

// --- when the disk is touched ------------------------------------------------

TEST_F(PreferencesTest, OnlyAChangeRewritesTheFile) {
    Preferences prefs(file(), log);
    prefs.setInt("Coins", 5);
    prefs.setFloat("Volume", 0.0f);
    // Volume was set to 0, which is also what an absent key reads as, yet it counts as a change
    // because the key is new.
    ASSERT_EQ(prefs.writeCountForTests(), 2);

    // With the file gone, any write at all would bring it back.
    fs::remove(file());
    for (int frame = 0; frame < 10; ++frame) {
        prefs.setInt("Coins", 5);
        prefs.setFloat("Volume", 0.0f);
    }
    EXPECT_EQ(prefs.writeCountForTests(), 2);
    EXPECT_FALSE(fs::exists(file()));

    struct Change {
        const char* what;
        std::function<void()> write;
    };
    // The order matters: Coins first becomes the int 6, so the next entry changes its type while
    // the number stays. Negative zero equals the stored 0.0f under ==, so noticing it takes a
    // finer comparison.
    const std::vector<Change> changes = {
        {"new int value", [&] { prefs.setInt("Coins", 6); }},
        {"same number, other type", [&] { prefs.setFloat("Coins", 6.0f); }},
        {"negative zero", [&] { prefs.setFloat("Volume", -0.0f); }},
        {"new key", [&] { prefs.setInt("Deaths", 0); }},
    };
    int expected = 2;
    for (const auto& change : changes) {
        // Removed before each change, so the file's presence afterwards proves that this change
        // wrote it.
        fs::remove(file());
        change.write();
        // Rises from 2 by one per entry, ending at 6 after the four changes.
        EXPECT_EQ(prefs.writeCountForTests(), ++expected) << change.what;
        EXPECT_TRUE(fs::exists(file())) << change.what;
    }
}

TEST_F(PreferencesTest, CreatesMissingFolders) {
    // Two levels are missing, so making just the last folder would not be enough.
    fs::path deep = dir.path() / "new" / "deeper" / Preferences::kFileName;
    {
        Preferences prefs(deep, log);
        prefs.setInt("Level", 4);
    }
    EXPECT_EQ(Preferences(deep, log).getInt("Level"), 4);
    EXPECT_EQ(errors(), 0);
}

TEST_F(PreferencesTest, CrashBeforeRenameKeepsTheOldStateAndTheNextLoadIsClean) {
    // The last save's temp file (each save has its own name).
    auto tempFile = [&] {
        // Looking for "Coins" picks out the second interrupted save, as the one for Level 2 was
        // made before that key existed. If nothing matches, the path returned does not exist and
        // the caller's assertion fails.
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().filename().string().rfind(std::string(Preferences::kFileName) + ".tmp", 0) == 0 &&
                readFile(e.path()).find("Coins") != std::string::npos)
                return e.path();
        return fs::path(dir.path() / "none");
    };
    fs::path temp;
    {
        Preferences prefs(file(), log);
        prefs.setInt("Level", 1);
        // From here on a save stops with its temp file written and the real file untouched, so the
        // real file stays at Level 1 while memory goes on to Level 2 and Coins 9.
        prefs.setCrashBeforeRenameForTests(true);
        prefs.setInt("Level", 2);
        prefs.setInt("Coins", 9);
        EXPECT_EQ(prefs.getInt("Level"), 2);  // the running game keeps its values
        temp = tempFile();
        ASSERT_TRUE(fs::exists(temp));
        EXPECT_NE(readFile(temp).find("\"Coins\": 9"), std::string::npos);
    }
    {
        Preferences restarted(file(), log);
        EXPECT_EQ(restarted.getInt("Level"), 1);
        EXPECT_FALSE(restarted.hasKey("Coins"));
        // Opening the store clears away the leftover temp file, and the next check wants that done
        // without a log line.
        EXPECT_FALSE(fs::exists(temp));
        EXPECT_EQ(warnings() + errors(), 0);
        // The crash switch belonged to the first store, so this save goes through and shows that
        // the interrupted ones block nothing.
        restarted.setInt("Level", 3);
    }
    EXPECT_EQ(Preferences(file(), log).getInt("Level"), 3);
    EXPECT_EQ(warnings() + errors(), 0);
}

TEST_F(PreferencesTest, UnwritableFolderLogsOnceAndKeepsValuesInMemory) {
    // A plain file where the folder should be fails even for root.
    fs::path blocker = dir.path() / "blocker";
    writeFile(blocker, "not a folder");
    // The parent of this path is a plain file, so the store cannot make its folder.
    fs::path blocked = blocker / Preferences::kFileName;

    Preferences prefs(blocked, log);
    prefs.setInt("Level", 1);
    ASSERT_EQ(errors(), 1);
    EXPECT_TRUE(log.contains(blocked.string()));
    EXPECT_TRUE(log.contains("cannot create the folder"));
    EXPECT_EQ(prefs.getInt("Level"), 1);

    prefs.setInt("Level", 2);
    prefs.setFloat("Volume", 0.5f);
    EXPECT_EQ(errors(), 1) << "the same failure is logged once";
    EXPECT_EQ(prefs.getInt("Level"), 2);
    // Failed saves are not counted, even though three changes were tried.
    EXPECT_EQ(prefs.writeCountForTests(), 0);

    // Once the folder can be made, the next change saves everything.
    fs::remove(blocker);
    // Just Coins is set here, but Level and Volume must reach the file as well: a save writes the
    // whole store, which is how values from failed saves catch up.
    prefs.setInt("Coins", 3);
    EXPECT_TRUE(log.contains("saved " + blocked.string() + " again"));
    Preferences again(blocked, log);
    EXPECT_EQ(again.getInt("Level"), 2);
    EXPECT_EQ(again.getFloat("Volume"), 0.5f);
    EXPECT_EQ(again.getInt("Coins"), 3);
}

TEST_F(PreferencesTest, MissingFileIsAnEmptyStoreWithoutALogLine) {
    Preferences prefs(file(), log);
    EXPECT_FALSE(prefs.hasKey("Level"));
    // The folder is missing too, and that is no more worth a log line than a missing file.
    Preferences nested(dir.path() / "absent" / Preferences::kFileName, log);
    EXPECT_TRUE(log.lines().empty());
}

// --- unreadable files --------------------------------------------------------

struct BrokenFile {
    // Used as the test's name, so letters and digits only, with no repeats.
    const char* name;
    std::string content;
    const char* fault;  // part of the warning that says what is wrong
};

// Grouped by where loading fails: the text does not parse, the top level or version is wrong, a
// section has the wrong shape, or one value does not fit. The range entries sit at the edges:
// 2147483648 is one above the largest 32-bit int, and -3.40282357e38 is just past the lowest float
// but still fits a double. 1e999 is too large even for a double, so it has a different message.
const std::vector<BrokenFile> kBrokenFiles = {
    {"Garbage", "this is not json", "line 1, column"},
    {"Truncated", R"({"version":1,"ints":{"a":1)", "parse error"},
    {"Empty", "", "unexpected end of input"},
    {"NotUtf8", "{\"version\":1,\"ints\":{\"\xff\":1}}", "parse error"},
    {"TopLevelArray", "[1,2]", "top level is not an object"},
    {"NoVersion", R"({"ints":{"a":1}})", "no version"},
    {"LaterVersion", R"({"version":2,"ints":{"a":1}})", "version 2"},
    {"IntsNotObject", R"({"version":1,"ints":[1]})", "ints is not an object"},
    {"FloatsNotObject", R"({"version":1,"floats":0.5})", "floats is not an object"},
    {"IntAsText", R"({"version":1,"ints":{"a":"1"}})", "at ints[\"a\"]: \"1\" is not a whole number"},
    {"IntWithFraction", R"({"version":1,"ints":{"a":1.5}})", "at ints[\"a\"]: 1.5 is not a whole number"},
    {"IntNull", R"({"version":1,"ints":{"a":null}})", "not a whole number"},
    {"IntAboveRange", R"({"version":1,"ints":{"a":2147483648}})", "2147483648 is out of the 32-bit range"},
    {"IntBelowRange", R"({"version":1,"ints":{"a":-2147483649}})", "-2147483649 is out of the 32-bit range"},
    {"IntHuge", R"({"version":1,"ints":{"a":18446744073709551615}})", "out of the 32-bit range"},
    {"FloatAsText", R"({"version":1,"floats":{"a":"0.5"}})", "at floats[\"a\"]: \"0.5\" is not a number"},
    {"FloatAboveRange", R"({"version":1,"floats":{"a":1e39}})", "out of the 32-bit float range"},
    {"FloatJustAboveRange", R"({"version":1,"floats":{"a":-3.40282357e38}})", "out of the 32-bit float range"},
    {"FloatOverflow", R"({"version":1,"floats":{"a":1e999}})", "number overflow"},
    {"KeyInBothSections", R"({"version":1,"ints":{"a":1},"floats":{"a":0.5}})", "also in ints"},
};

// Takes the folder, log and helpers from PreferencesTest and adds the table entry.
class PreferencesBrokenFileTest : public PreferencesTest, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(PreferencesBrokenFileTest, IsKeptAsideAndTheGameStartsOnDefaults) {
    const BrokenFile& broken = GetParam();
    writeFile(file(), broken.content);
    fs::path kept = file();
    // += extends the file name itself, where / would add a path component. The number is 1 because
    // the folder is new.
    kept += ".broken-1";

    {  // one running game at a time on a data folder
        Preferences prefs(file(), log);
        EXPECT_FALSE(prefs.hasKey("a"));
        ASSERT_EQ(warnings(), 1);
        // One line in all, so no error or note comes along with the warning; it also guards the
        // index below.
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& warning = log.lines()[0].text;
        EXPECT_NE(warning.find(file().string() + " is unreadable"), std::string::npos) << warning;
        EXPECT_NE(warning.find(broken.fault), std::string::npos) << warning;
        EXPECT_NE(warning.find("kept it as " + kept.string()), std::string::npos) << warning;
        EXPECT_EQ(warning.find('\n'), std::string::npos) << warning;
        ASSERT_TRUE(fs::exists(kept));
        EXPECT_EQ(readFile(kept), broken.content);
        // The damaged file was moved, not copied, so its old place is free for the next save.
        EXPECT_FALSE(fs::exists(file()));

        // "b" appears in no table entry, so finding it later proves that it came from this save.
        prefs.setInt("b", 2);
    }
    // Emptied so that the second start is judged alone: the file kept aside must not be reported
    // again.
    log.clear();
    Preferences again(file(), log);
    EXPECT_EQ(again.getInt("b"), 2);
    EXPECT_FALSE(again.hasKey("a"));
    EXPECT_TRUE(log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Variants, PreferencesBrokenFileTest, ::testing::ValuesIn(kBrokenFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesTest, KeptFilesAreNeverOverwritten) {
    // Each round puts new damaged text at the usual path and opens a store, whose loading moves it
    // aside. The earlier kept files stay in the folder and occupy the lower numbers.
    for (const char* content : {"first broken", "second broken", "third broken"}) {
        writeFile(file(), content);
        Preferences prefs(file(), log);
    }
    for (int n = 1; n <= 3; ++n) {
        fs::path kept = file();
        kept += ".broken-" + std::to_string(n);
        // Number n must hold the nth text: the first stays in .broken-1 and is not pushed along by
        // later ones.
        EXPECT_EQ(readFile(kept), std::vector<std::string>({"first broken", "second broken", "third broken"})[n - 1]);
    }
    EXPECT_EQ(warnings(), 3);
}

// --- where the file lives ----------------------------------------------------

class PreferencesDataDirTest : public ::testing::Test {
protected:
    // Environment variables belong to the whole process, so the old values are noted here and put
    // back in TearDown, which GoogleTest also runs after a failed check.
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copied into a string because a later setenv may invalidate the pointer from getenv.
            // An empty optional means the variable was not set, which is different from set but
            // empty.
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name, value);
    }
    // Without a value the variable is removed, not set to empty text. The 1 passed to setenv lets
    // it replace an existing value.
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(PreferencesDataDirTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        fs::path expected;
    };
    // An empty or relative XDG_DATA_HOME is treated like an unset one, as the XDG base directory
    // rules ask, and the folder under HOME is used. The folders need not exist, since just the
    // resulting paths are compared.
    const std::vector<Case> cases = {
        {"/data/xdg", "/home/ana", "/data/xdg/hushabye"},
        {std::nullopt, "/home/ana", "/home/ana/.local/share/hushabye"},
        {"", "/home/ana", "/home/ana/.local/share/hushabye"},
        {"relative/xdg", "/home/ana", "/home/ana/.local/share/hushabye"},
    };
    for (const auto& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // value_or labels an unset variable in the failure text, so it can be told from the empty
        // one.
        EXPECT_EQ(Preferences::defaultDataDir(), c.expected) << c.xdg.value_or("(unset)");
    }
}

}  // namespace
