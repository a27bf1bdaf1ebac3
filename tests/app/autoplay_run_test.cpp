// The built game played by its bot: from a fresh data folder to the last complete panel
// with exit code 0; the recording of that play replays to the same digest, twice; a bot
// that makes no progress stops with exit code 1 and says where it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Starts the built game through the shell and judges it by its exit code, its printed text and its
// digest line. The helper gathers these three from one run, with stdout and stderr merged into one
// file in the scratch folder. The first test chains runs: the bot's play writes a recording, and
// two scripted runs then read it. The second gives the bot a short stall limit and expects it to
// give up.
struct BotRun {
    int exitCode = -1;
    std::string output;
    std::string digest;
};

BotRun run(const std::string& arguments, const test::TempDir& scratch) {
    const auto out = scratch.path() / "output.txt";
    const std::string command =
        std::string("'") + HB_APP_PATH + "' --headless --offline " + arguments + " > '" + out.string() + "' 2>&1";
    // The call returns once the game has ended, so the output file is complete when it is read.
    const int status = std::system(command.c_str());
    BotRun r;
    // The status is in wait form, not the exit code itself; -1 matches no code that the tests
    // expect.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    if (const auto at = r.output.find("digest "); at != std::string::npos)
        r.digest = r.output.substr(at, r.output.find('\n', at) - at);
    return r;
}

TEST(AutoplayRunTest, PlaysThroughAndItsRecordingReplaysToTheSameDigest) {
    test::TempDir scratch, played, first, second;
    const std::string recording = (scratch.path() / "bot.jsonl").string();
    const BotRun bot =
        run("--data-dir '" + played.path().string() + "' --autoplay --record '" + recording + "' --digest", scratch);
    ASSERT_EQ(bot.exitCode, 0) << bot.output;
    EXPECT_NE(bot.output.find("autoplay: the last level is complete"), std::string::npos) << bot.output;
    // Without this, runs that print no digest would compare equal as empty strings.
    ASSERT_FALSE(bot.digest.empty()) << bot.output;

    // Each replay gets a data folder of its own, so nothing saved by an earlier run can change it.
    const BotRun replays[] = {
        run("--data-dir '" + first.path().string() + "' --script '" + recording + "' --digest", scratch),
        run("--data-dir '" + second.path().string() + "' --script '" + recording + "' --digest", scratch)};
    for (const BotRun& r : replays) {
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.digest, bot.digest) << "the same saved keys, events and bodies as the bot's own run";
    }
    std::ifstream prefs(first.path() / "preferences.json");
    std::stringstream saved;
    saved << prefs.rdbuf();
    EXPECT_NE(saved.str().find("\"Level_Number\": 5"), std::string::npos) << saved.str();
}

TEST(AutoplayRunTest, NoProgressStopsWithExitCodeOneAndWhereItWas) {
    test::TempDir scratch, data;
    const BotRun r = run("--data-dir '" + data.path().string() + "' --autoplay --stall-seconds 1.5", scratch);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("hushabye: autoplay: no progress for 1.5 s: stuck in scene \"00_Splash\""),
              std::string::npos)
        << r.output;
}

}  // namespace
}  // namespace hb
