/*
 * Exercises the analytics queue against a real folder: customEvent holds events in memory, flush
 * appends them as JSON lines, and the tests read the file back with a JSON parser. The fixture
 * gives each test its own temp folder and log, so several Analytics objects built in one test on
 * the same folder stand for successive runs of the game. Leftover files are therefore written
 * before the object that must cope with them is constructed. Faults are seen through the log, by
 * counting its errors and warnings.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using hb::Analytics;
using hb::Log;
using hb::LogLevel;
using nlohmann::json;
using Params = std::map<std::string, std::string>;

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.setEcho(false);
        std::string pattern = (fs::temp_directory_path() / "hb-analytics-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs the string's own writable
        // buffer. `dir` is set only once that succeeds; after a failure it stays empty and
        // TearDown has nothing to remove.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    int errors() const {
        int n = 0;
        for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
        return n;
    }
    // Each line of the file, parsed; a line that is not JSON fails the test.
    static std::vector<json> readLines(const fs::path& file) {
        std::vector<json> lines;
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            // Parsing without exceptions gives a discarded value for a bad line. That value is
            // still added, so the line count stays true to the file. A missing file gives no
            // lines.
            json parsed = json::parse(line, nullptr, false);
            EXPECT_FALSE(parsed.is_discarded()) << line;
            lines.push_back(parsed);
        }
        return lines;
    }

    fs::path dir;
    Log log;
};

TEST_F(AnalyticsTest, RecordsAnEventWithItsParameters) {
    Analytics analytics(dir, log);
    EXPECT_TRUE(analytics.customEvent("BuyItem", {{"item", "2"}}));
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].name, "BuyItem");
    EXPECT_EQ(analytics.events()[0].parameters, (Params{{"item", "2"}}));
    EXPECT_EQ(analytics.queuedCount(), 1u);
}

// An event sent while disabled is dropped, not held back: after enabling again there is one event,
// not two. Flushing an empty queue does not create the file either.
TEST_F(AnalyticsTest, DisabledIgnoresEvents) {
    Analytics analytics(dir, log);
    analytics.setEnabled(false);
    EXPECT_FALSE(analytics.customEvent("Death", {{"level", "1"}}));
    EXPECT_TRUE(analytics.events().empty());
    analytics.flush();
    EXPECT_FALSE(fs::exists(analytics.file()));

    analytics.setEnabled(true);
    EXPECT_TRUE(analytics.customEvent("Death", {{"level", "1"}}));
    EXPECT_EQ(analytics.events().size(), 1u);
}

TEST_F(AnalyticsTest, FlushWritesJsonLinesThatParseBack) {
    Analytics analytics(dir, log);
    // Each text needs care in JSON: quotes, a backslash, characters beyond ASCII, control
    // characters. An unescaped "\n" in "Lines" would break its record in two and give six lines
    // for five events.
    const std::vector<hb::AnalyticsEvent> sent = {
        {"LevelStart", {{"level", "1"}}},
        {"Say \"boo\"", {{"quote", "he said \"run\""}, {"slash", "C:\\save"}}},
        {"Unicode", {{"text", "ночь 🌙 夜"}}},
        {"Lines", {{"multi", "one\ntwo\r\tthree"}}},
        {"NoParams", {}},
    };
    for (const auto& e : sent) analytics.customEvent(e.name, e.parameters);
    analytics.flush();

    EXPECT_EQ(analytics.flushCount(), 1);
    EXPECT_EQ(analytics.queuedCount(), 0u);
    std::vector<json> lines = readLines(dir / Analytics::kFileName);
    ASSERT_EQ(lines.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(lines[i]["event"], sent[i].name);
        // An event without parameters must give {} rather than null, since converting anything but
        // an object to a map throws.
        ASSERT_TRUE(lines[i]["params"].is_object()) << i;
        EXPECT_EQ(lines[i]["params"].get<Params>(), sent[i].parameters);
        // Numbers start at 1 in a new folder, so the event at index 0 has seq 1.
        EXPECT_EQ(lines[i]["seq"], i + 1);
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(AnalyticsTest, SecondFlushAppends) {
    Analytics analytics(dir, log);
    analytics.customEvent("A", {{"n", "1"}});
    analytics.customEvent("B", {{"n", "2"}});
    analytics.flush();
    analytics.flush();  // nothing queued: nothing written twice
    analytics.customEvent("C", {{"n", "3"}});
    analytics.flush();

    std::vector<json> lines = readLines(dir / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "A");
    EXPECT_EQ(lines[1]["event"], "B");
    EXPECT_EQ(lines[2]["event"], "C");
    EXPECT_EQ(lines[2]["seq"], 3);
    // The flush that had nothing to write is counted too: three calls, three counted.
    EXPECT_EQ(analytics.flushCount(), 3);
    // Flushing empties the queue but not the list of events, which keeps everything recorded by
    // this object.
    EXPECT_EQ(analytics.events().size(), 3u);
}

TEST_F(AnalyticsTest, TextThatIsNotUtf8IsStillWritten) {
    Analytics analytics(dir, log);
    // The byte ff never occurs in UTF-8, and c3 opens a two-byte character whose second byte is
    // absent. The library's dump throws on such text by default. Only the value's being a string
    // is checked, not what stands in for the bad byte.
    analytics.customEvent("Bad\xff", {{"value", "\xc3"}});
    analytics.flush();
    std::vector<json> lines = readLines(dir / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0]["params"]["value"].is_string());
    EXPECT_EQ(analytics.queuedCount(), 0u);
}

TEST_F(AnalyticsTest, UnwritableFolderKeepsTheQueueForTheNextFlush) {
    // A plain file where the folder should be fails even for root.
    fs::path blocker = dir / "blocker";
    std::ofstream(blocker) << "not a folder";
    Analytics analytics(blocker / "data", log);
    analytics.customEvent("A", {{"n", "1"}});
    analytics.flush();
    analytics.customEvent("B", {{"n", "2"}});
    analytics.flush();

    // Each failed flush logs one error and leaves its events queued, so after two flushes both A
    // and B are waiting.
    EXPECT_EQ(errors(), 2);
    EXPECT_TRUE(log.contains("could not write " + analytics.file().string()));
    EXPECT_EQ(analytics.queuedCount(), 2u);

    // With the blocker gone the same object recovers: the next flush makes the folder and writes
    // both events in the order they were sent, with no further error.
    fs::remove(blocker);
    analytics.flush();
    EXPECT_EQ(analytics.queuedCount(), 0u);
    std::vector<json> lines = readLines(analytics.file());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "A");
    EXPECT_EQ(lines[1]["event"], "B");
    EXPECT_EQ(errors(), 2);
}

// Rewrites of a run that was killed before their rename leave temp files: the next
// start removes them and keeps the queue as it is.
TEST_F(AnalyticsTest, TempFilesOfAKilledRewriteAreRemovedAtStart) {
    const std::string line = R"({"event":"a","params":{},"installation":"00000000000000000000000000000000","seq":1})"
                             "\n";
    // A finished line from an earlier run, which the cleanup must leave alone. The temp files
    // below cover both names that are rewritten, the queue's and the id file's.
    std::ofstream(dir / Analytics::kFileName, std::ios::binary) << line;
    for (const char* name : {"analytics.jsonl.rewrite-99999-1", "analytics-id.json.rewrite-99999-2"})
        std::ofstream(dir / name) << "half";
    Analytics analytics(dir, log);
    EXPECT_FALSE(fs::exists(dir / "analytics.jsonl.rewrite-99999-1"));
    EXPECT_FALSE(fs::exists(dir / "analytics-id.json.rewrite-99999-2"));
    std::vector<json> lines = readLines(dir / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "a");
}

// The numbers go on across runs under one installation id; a damaged id file starts a
// new installation (one warning), so no two events ever share a name.
TEST_F(AnalyticsTest, EventNumbersGoOnAcrossRunsAndADamagedIdFileStartsAnew) {
    std::string installation;
    std::uint64_t last = 0;
    {
        // The first object is gone before the second is built, so the id and the next number can
        // only come from the folder.
        Analytics first(dir, log);
        first.customEvent("A", {});
        first.customEvent("B", {});
        first.flush();
        installation = first.installation();
        EXPECT_EQ(installation.size(), 32u);
    }
    {
        Analytics second(dir, log);
        second.customEvent("C", {});
        second.flush();
        std::vector<json> lines = readLines(dir / Analytics::kFileName);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2]["installation"], installation);
        // Numbers must grow across runs but need not be consecutive, so a gap is allowed here.
        EXPECT_GT(lines[2]["seq"].get<std::uint64_t>(), lines[1]["seq"].get<std::uint64_t>());
        last = lines[2]["seq"];
    }
    // The closing brace is absent, so the file does not parse. Numbering then starts again at 1,
    // which is sound only because the installation id changes with it: the pair of the two stays
    // unique.
    std::ofstream(dir / Analytics::kIdFileName, std::ios::trunc) << "{\"installation\": 7";
    Analytics third(dir, log);
    third.customEvent("D", {});
    third.flush();
    std::vector<json> lines = readLines(dir / Analytics::kFileName);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[3]["installation"], installation);
    EXPECT_EQ(lines[3]["seq"], 1);
    EXPECT_GT(last, 0u);
    // All three runs share one log, so a total of one also shows that the two healthy starts gave
    // no warning.
    int warnings = 0;
    for (const auto& l : log.lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    EXPECT_TRUE(log.contains("is damaged"));
}

// Without a folder, flush still empties the queue and logs nothing, as this is not a failure. The
// check on the bare file name makes sure that nothing landed in the working directory.
TEST_F(AnalyticsTest, EmptyDataFolderKeepsEverythingInMemory) {
    Analytics analytics({}, log);
    EXPECT_TRUE(analytics.file().empty());
    analytics.customEvent("A", {{"n", "1"}});
    analytics.flush();
    EXPECT_EQ(analytics.queuedCount(), 0u);
    EXPECT_EQ(analytics.events().size(), 1u);
    EXPECT_FALSE(fs::exists(Analytics::kFileName));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
