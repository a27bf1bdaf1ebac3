// The built game in a window (on the test run's display) from a fresh data folder on a
// device with a network: the bot plays from the splash through level 0 while the desktop
// ad SDK initialises, shows the banner in play and an interstitial behind the loading
// screen and on the complete panel, and the "Interstitial" event of the completion
// reaches the analytics queue on disk.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/platform/test_support.h"

namespace hb {
namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(AdsWindowRunTest, TheBotMeetsTheAdsOfLevelZeroInAWindow) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test runs this under Xvfb";
    test::TempDir data, scratch;
    const auto out = scratch.path() / "output.txt";
    // No list address: nothing to fetch here. Level 0 is complete at about 40 s of game
    // time; the run stops in level 1's opening.
    const std::string command = std::string("ALSOFT_DRIVERS=null '") + HB_APP_PATH + "' --window 480x270 --data-dir '" +
                                data.path().string() + "' --set crossPromotion.fetchURL= --autoplay --frames 3300 > '" +
                                out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string log = readAll(out);
    ASSERT_NE(log.find("window run of scene 0"), std::string::npos) << log;
    EXPECT_NE(log.find("ads: the ad SDK is initialised"), std::string::npos) << log;
    EXPECT_NE(log.find("HandleAdLoaded event received"), std::string::npos) << "the banner" << log;
    EXPECT_NE(log.find("autoplay: level 0 complete"), std::string::npos) << log;
    EXPECT_GE(count(log, "HandleInterstitialOpened event received"), 2) << "the loading screen's and the completion's";
    EXPECT_GE(count(log, "autoplay: clicks \"X\""), 2) << "and the bot closed them";
    const std::string queue = readAll(data.path() / "analytics.jsonl");
    EXPECT_NE(queue.find("\"Interstitial\":\"Level Complete\""), std::string::npos) << queue;
}

}  // namespace
}  // namespace hb
