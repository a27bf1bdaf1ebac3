// Analytics delivery to a collector on loopback: the queue file is the truth, a line
// leaves it only after a 2xx, failures and offline spells wait longer each time, and
// the queue keeps its bound.
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/net/analytics_delivery.h"
#include "tests/platform/net/loopback.h"

namespace hb::test {
namespace {

class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    AnalyticsDeliveryTest() {
        collector.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++posts;
            if (failing) {
                res.status = 500;
                return;
            }
            std::istringstream in(req.body);
            std::string line;
            while (std::getline(in, line))
                if (!line.empty()) received.push_back(nlohmann::json::parse(line)["seq"].get<int>());
            res.status = 200;
        });
        collector.start();
    }

    void deliverTo(const std::string& url, std::size_t batch = 3, std::size_t bound = 1000) {
        AnalyticsDeliverySettings s;
        s.collectorURL = url;
        s.batchSize = batch;
        s.maxQueuedLines = bound;
        s.retryMin = 1;
        s.retryMax = 8;
        engine.analyticsDelivery().configure(s);
    }
    void send(int n) {
        for (int i = 0; i < n; ++i) engine.analytics().customEvent("GamePlay", {{"LevelCompleted", "=" + std::to_string(i)}});
        engine.analytics().flush();
    }
    std::vector<std::string> fileLines() {
        std::vector<std::string> lines;
        std::ifstream in(engine.analytics().file());
        std::string l;
        while (std::getline(in, l))
            if (!l.empty()) lines.push_back(l);
        return lines;
    }
    std::vector<int> seqs() {
        std::lock_guard lock(mutex);
        return received;
    }
    int postCount() {
        std::lock_guard lock(mutex);
        return posts;
    }
    void setFailing(bool f) {
        std::lock_guard lock(mutex);
        failing = f;
    }

    TempDir dir;
    LoopbackServer collector;
    std::mutex mutex;
    std::vector<int> received;
    int posts = 0;
    bool failing = false;
    Engine engine{networkOptions(dir.path())};
};

TEST_F(AnalyticsDeliveryTest, OfflineThenBackDeliversEveryLineOnce) {
    engine.device().forceReachability(Reachability::NotReachable);
    deliverTo(collector.url("/collect"));
    send(7);
    stepSeconds(engine, 20);
    EXPECT_EQ(postCount(), 0) << "nothing leaves while offline";
    EXPECT_EQ(fileLines().size(), 7u);
    EXPECT_GT(engine.analyticsDelivery().failuresInARow(), 1);
    EXPECT_LE(engine.analyticsDelivery().failuresInARow(), 6) << "offline checks are spaced, not made every frame";

    engine.device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    send(2);
    ASSERT_TRUE(stepUntil(engine, [&] { return fileLines().empty(); }, 2000));
    stepSeconds(engine, 2);
    EXPECT_EQ(seqs(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "each line once, oldest first";
    EXPECT_EQ(postCount(), 3) << "three batches of at most three lines";
    EXPECT_EQ(engine.analyticsDelivery().linesDelivered(), 9u);
}

TEST_F(AnalyticsDeliveryTest, ACollectorErrorKeepsTheLinesAndRetriesLater) {
    setFailing(true);
    deliverTo(collector.url("/collect"));
    send(2);
    stepSeconds(engine, 16);
    const int attempts = postCount();
    EXPECT_GE(attempts, 3);
    EXPECT_LE(attempts, 6) << "waits of 1, 2, 4, 8 s: spaced, not a loop";
    EXPECT_EQ(fileLines().size(), 2u);
    EXPECT_TRUE(engine.log().contains("analytics: delivery to " + collector.url("/collect") + " failed (status 500)"));

    setFailing(false);
    ASSERT_TRUE(stepUntil(engine, [&] { return fileLines().empty(); }, 60 * 20));
    EXPECT_EQ(seqs(), (std::vector<int>{1, 2}));
}

// The back-off is wall-clock time: a headless run that steps frames eight times as fast
// as a window posts to a failing collector no more often in a minute.
TEST_F(AnalyticsDeliveryTest, AHeadlessRunPostsToAFailingCollectorNoMoreOftenThanAWindow) {
    setFailing(true);
    int posted[2] = {};
    const double paces[2] = {60, 480};  // a window's frames a second; an unpaced run's
    for (int run = 0; run < 2; ++run) {
        TempDir data;
        Engine e(networkOptions(data.path()));
        AnalyticsDeliverySettings s;
        s.collectorURL = collector.url("/collect");
        s.retryMin = 1;
        s.retryMax = 8;
        e.analyticsDelivery().configure(s);
        e.analytics().customEvent("GamePlay", {{"LevelCompleted", "=1"}});
        e.analytics().flush();
        const int before = postCount();
        stepSeconds(e, 60 * paces[run] * e.frameDelta(), paces[run]);
        ASSERT_NEAR(e.wallClock().now(), 60, 0.1);
        posted[run] = postCount() - before;
    }
    // Posted at 0, 1, 3, 7, 15, 23, 31, 39, 47 and 55 s of the minute.
    EXPECT_GE(posted[0], 9);
    EXPECT_LE(posted[0], 11);
    EXPECT_LE(posted[1], posted[0]) << "the headless run's frames ran eight times as fast";
}

TEST_F(AnalyticsDeliveryTest, TheQueueDropsItsOldestLinesAtTheBound) {
    engine.device().forceReachability(Reachability::NotReachable);
    deliverTo(collector.url("/collect"), 3, 5);
    send(8);
    engine.runFrames(1);
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(nlohmann::json::parse(lines.front())["seq"], 4) << "the three oldest went";
    EXPECT_EQ(engine.log().count(LogLevel::Warning,
                                 "analytics: the queue is over its bound of 5 events; dropped the 3 oldest"),
              1);
}

TEST_F(AnalyticsDeliveryTest, WithoutACollectorEverythingStaysLocal) {
    send(3);
    stepSeconds(engine, 3);
    EXPECT_EQ(postCount(), 0);
    EXPECT_EQ(fileLines().size(), 3u);

    deliverTo("file:///tmp/collector");
    stepSeconds(engine, 1);
    EXPECT_EQ(postCount(), 0);
    EXPECT_TRUE(engine.log().contains("is not an http or https address; events stay on this device"));
}

}  // namespace
}  // namespace hb::test
