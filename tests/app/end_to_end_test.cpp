// The built game, run as a player's automation would: a headless level and the
// content check.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Starts the built game through the shell and inspects what it leaves behind: exit code, merged
// output and the files in its data folder. The first test plays a chosen level for six seconds,
// then reads the analytics queue and the preferences. The second runs the content check with no
// content folder given.
struct GameRun {
    int exitCode = -1;
    std::string output;
};

GameRun runGame(const std::string& arguments, const test::TempDir& dir) {
    const auto out = dir.path() / "output.txt";
    const std::string command = std::string("'") + HB_APP_PATH + "' " + arguments + " > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    GameRun r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

TEST(GameAppEndToEndTest, PlaysTheChosenLevelHeadlessAndQueuesItsStartEvent) {
    test::TempDir dir;
    const GameRun r =
        runGame("--headless --data-dir '" + dir.path().string() + "' --scene 2 --level 3 --seconds 6", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;

    std::ifstream queue(dir.path() / "analytics.jsonl");
    std::vector<nlohmann::json> events;
    // The queue holds one JSON value per line; a line that does not parse throws and fails the
    // test.
    for (std::string line; std::getline(queue, line);) events.push_back(nlohmann::json::parse(line));
    // This must stop the test on a mismatch, since events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["event"], "GamePlay");
    EXPECT_EQ(events[0]["params"], (nlohmann::json{{"GamePlayStartWithLevel", "=3"}}));

    std::ifstream prefsFile(dir.path() / "preferences.json");
    const auto prefs = nlohmann::json::parse(prefsFile);
    EXPECT_EQ(prefs["ints"]["Level_Number"], 3);
    EXPECT_EQ(prefs["ints"]["FirstPlay"], 1);
    std::size_t startupLines = 0;
    // Counts the occurrences by searching again one character after each hit, to prove that the
    // startup line is printed exactly once.
    for (std::size_t at = r.output.find("Initialize on Startup"); at != std::string::npos;
         at = r.output.find("Initialize on Startup", at + 1))
        ++startupLines;
    EXPECT_EQ(startupLines, 1u) << r.output;
    EXPECT_NE(r.output.find("scene \"Gameplay\""), std::string::npos) << r.output;
}

TEST(GameAppEndToEndTest, TheShippedContentPassesTheContentCheck) {
    test::TempDir dir;
    const GameRun r = runGame("--check-content", dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The leading comma and space matter: a bare "0 fault(s)" would also be found in "10
    // fault(s)".
    EXPECT_NE(r.output.find(", 0 fault(s)"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace hb
