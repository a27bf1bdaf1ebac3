// Analytics delivery to a collector on loopback: the queue file is the truth, a line
// leaves it only after a 2xx, failures and offline spells wait longer each time, and
// the queue keeps its bound.
#include "platform/net/analytics_delivery.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"
#include "platform/services/analytics_queue.h"
#include "tests/platform/net/loopback.h"

namespace hb::test {
namespace {

namespace fs = std::filesystem;

// Runs a real collector beside the engine under test. The request handler fills the counters and
// lists below on the server's side while the test steps frames, so both sides take `mutex` around
// them; the helpers return copies for that reason.
class AnalyticsDeliveryTest : public ::testing::Test {
protected:
    AnalyticsDeliveryTest() {
        collector.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            ++posts;
            largestBody = std::max(largestBody, req.body.size());
            // A refused post is counted but its lines are not recorded, so `received` and `kept`
            // hold only what the collector accepted.
            if (failing) {
                res.status = 500;
                return;
            }
            std::istringstream in(req.body);
            std::string line;
            // The body is one JSON event per line. Each must carry `seq` and `params`, since the
            // lookups below do not create missing keys on a const value.
            while (std::getline(in, line)) {
                if (line.empty()) continue;
                const auto j = nlohmann::json::parse(line);
                received.push_back(j["seq"].get<int>());
                // Takes the first parameter's value, which is enough because the tests send one
                // parameter per event.
                const std::string payload = j["params"].empty() ? "" : j["params"].begin().value().get<std::string>();
                kept.push_back({j.value("installation", ""), j["seq"].get<std::uint64_t>(), payload});
            }
            // Comes after the lines were recorded: the collector has them while the sender must
            // assume it does not. Each broken answer uses up one count, after which answers are
            // whole again.
            if (answersToBreak > 0) {
                // The batch is kept, but its answer never arrives whole: the connection
                // ends inside the body.
                --answersToBreak;
                res.set_chunked_content_provider("text/plain", [](std::size_t, httplib::DataSink&) { return false; });
                return;
            }
            res.status = 200;
        });
        collector.start();
    }

    // The waits double from 1 s up to 8 s, which is where the expected numbers of attempts in the
    // tests come from. The small default batch makes a handful of events need several posts.
    void deliverTo(const std::string& url, std::size_t batch = 3, std::size_t bound = 1000) {
        AnalyticsDeliverySettings s;
        s.collectorURL = url;
        s.batchSize = batch;
        s.maxQueuedLines = bound;
        s.retryMin = 1;
        s.retryMax = 8;
        engine.analyticsDelivery().configure(s);
    }
    // Payloads count from "=0" while the sequence numbers the tests check start at 1. The flush at
    // the end puts the events in the queue file, where `fileLines` can see them.
    void send(int n) {
        for (int i = 0; i < n; ++i)
            engine.analytics().customEvent("GamePlay", {{"LevelCompleted", "=" + std::to_string(i)}});
        engine.analytics().flush();
    }
    // Reads the file anew on each call. A file that cannot be opened gives no lines, so an empty
    // result does not tell a drained queue from a missing file.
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

    struct Kept {
        std::string installation;
        std::uint64_t seq;
        std::string payload;
    };
    // What a collector that drops repeats by (installation, seq) keeps: every payload
    // once, or the test fails. `repeats` counts the copies it dropped.
    std::map<std::string, std::string> deduplicated(int* repeats = nullptr) {
        // The lock is held to the end and the mutex is not recursive, so a caller must have
        // released it first.
        std::lock_guard lock(mutex);
        std::map<std::string, std::string> byId;
        int dropped = 0;
        for (const Kept& k : kept) {
            EXPECT_EQ(k.installation.size(), 32u);
            const std::string id = k.installation + "/" + std::to_string(k.seq);
            // `emplace` leaves an existing entry alone, so the first copy stays and a later one is
            // only compared with it. The same id with the same payload is a harmless repeat; with
            // another payload it would be a lost event.
            auto [it, fresh] = byId.emplace(id, k.payload);
            if (!fresh) {
                ++dropped;
                EXPECT_EQ(it->second, k.payload)
                    << "two events under one id " << id << ": the collector would lose one";
            }
        }
        // The check in the other direction: one payload under two ids. It works only if the test
        // gives every event a payload of its own.
        std::map<std::string, int> payloads;
        for (const auto& [id, payload] : byId)
            EXPECT_EQ(++payloads[payload], 1)
                << "\"" << payload << "\" arrived under two ids: a repeat nobody can drop";
        if (repeats) *repeats = dropped;
        return byId;
    }
    // Drops the ids, so that what arrived can be compared with the set of payloads sent, whatever
    // the order.
    static std::set<std::string> payloadsOf(const std::map<std::string, std::string>& byId) {
        std::set<std::string> out;
        for (const auto& [id, payload] : byId) out.insert(payload);
        return out;
    }
    // Flushes after each event, so events from different engines reach the shared file in the
    // order of the calls.
    void sendFrom(Engine& e, const std::string& payload) {
        e.analytics().customEvent("GamePlay", {{"LevelCompleted", payload}});
        e.analytics().flush();
    }

    // Members are destroyed in reverse order: the engine, declared last, goes first, while its
    // folder and the collector still exist. It also needs `dir` to be built before it.
    TempDir dir;
    LoopbackServer collector;
    std::mutex mutex;
    std::vector<int> received;
    std::vector<Kept> kept;
    std::size_t largestBody = 0;
    int answersToBreak = 0;
    int posts = 0;
    bool failing = false;
    Engine engine{networkOptions(dir.path())};
};

TEST_F(AnalyticsDeliveryTest, OfflineThenBackDeliversEveryLineOnce) {
    engine.device().forceReachability(Reachability::NotReachable);
    deliverTo(collector.url("/collect"));
    send(7);
    // Checks fall at about 0, 1, 3, 7 and 15 s, so about five failures in 20 s; the bounds below
    // allow for one more or a few less.
    stepSeconds(engine, 20);
    EXPECT_EQ(postCount(), 0) << "nothing leaves while offline";
    EXPECT_EQ(fileLines().size(), 7u);
    EXPECT_GT(engine.analyticsDelivery().failuresInARow(), 1);
    EXPECT_LE(engine.analyticsDelivery().failuresInARow(), 6) << "offline checks are spaced, not made every frame";

    engine.device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    send(2);
    ASSERT_TRUE(stepUntil(
        engine, [&] { return fileLines().empty(); }, 2000));
    // Goes on for a while after the queue is empty, so that a repeated post would show in the
    // counts below.
    stepSeconds(engine, 2);
    EXPECT_EQ(seqs(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "each line once, oldest first";
    EXPECT_EQ(postCount(), 3) << "three batches of at most three lines";
    EXPECT_EQ(engine.analyticsDelivery().linesDelivered(), 9u);
}

TEST_F(AnalyticsDeliveryTest, ACollectorErrorKeepsTheLinesAndRetriesLater) {
    setFailing(true);
    deliverTo(collector.url("/collect"));
    send(2);
    // Posts are due at about 0, 1, 3, 7 and 15 s, five within this span.
    stepSeconds(engine, 16);
    const int attempts = postCount();
    EXPECT_GE(attempts, 3);
    EXPECT_LE(attempts, 6) << "waits of 1, 2, 4, 8 s: spaced, not a loop";
    EXPECT_EQ(fileLines().size(), 2u);
    EXPECT_TRUE(engine.log().contains("analytics: delivery to " + collector.url("/collect") + " failed (status 500)"));

    setFailing(false);
    ASSERT_TRUE(stepUntil(
        engine, [&] { return fileLines().empty(); }, 60 * 20));
    // The failed posts recorded nothing, so this shows the lines arriving once, with the numbers
    // they had from the start.
    EXPECT_EQ(seqs(), (std::vector<int>{1, 2}));
}

// The back-off is wall-clock time: a headless run that steps frames eight times as fast
// as a window posts to a failing collector no more often in a minute.
TEST_F(AnalyticsDeliveryTest, AHeadlessRunPostsToAFailingCollectorNoMoreOftenThanAWindow) {
    setFailing(true);
    int posted[2] = {};
    const double paces[2] = {60, 480};  // a window's frames a second; an unpaced run's
    for (int run = 0; run < 2; ++run) {
        // A fresh folder and engine for each pace, so the second run inherits neither queued lines
        // nor a grown wait.
        TempDir data;
        Engine e(networkOptions(data.path()));
        AnalyticsDeliverySettings s;
        s.collectorURL = collector.url("/collect");
        s.retryMin = 1;
        s.retryMax = 8;
        e.analyticsDelivery().configure(s);
        e.analytics().customEvent("GamePlay", {{"LevelCompleted", "=1"}});
        e.analytics().flush();
        // The collector and its counter are shared by both runs, so each run counts from where it
        // began.
        const int before = postCount();
        // The span is given in game seconds, worked out so that each run steps 60 * pace frames:
        // 3,600 at 60 a second and 28,800 at 480. Both then last 60 s of wall clock, which the
        // next line confirms before the counts are compared.
        stepSeconds(e, 60 * paces[run] * e.frameDelta(), paces[run]);
        ASSERT_NEAR(e.wallClock().now(), 60, 0.1);
        posted[run] = postCount() - before;
    }
    // Posted at 0, 1, 3, 7, 15, 23, 31, 39, 47 and 55 s of the minute.
    EXPECT_GE(posted[0], 9);
    EXPECT_LE(posted[0], 11);
    EXPECT_LE(posted[1], posted[0]) << "the headless run's frames ran eight times as fast";
}

// The collector keeps a batch and its answer is lost: the batch goes again, under the
// same ids, so the collector drops the repeat; nothing is lost. The numbers go on
// after a restart.
TEST_F(AnalyticsDeliveryTest, ALostAnswerSendsTheBatchAgainUnderTheSameIds) {
    {
        std::lock_guard lock(mutex);
        answersToBreak = 2;
    }
    TempDir data;
    AnalyticsDeliverySettings s;
    s.collectorURL = collector.url("/collect");
    s.batchSize = 3;
    s.retryMin = 1;
    s.retryMax = 8;
    auto run = std::make_unique<Engine>(networkOptions(data.path()));
    run->analyticsDelivery().configure(s);
    // `file_size` reports a failure as the largest value, not 0, so a missing file does not count
    // as settled. `run` is captured by reference, so the same check serves the second engine after
    // the restart.
    auto settled = [&] {
        std::error_code ec;
        return fs::file_size(run->analytics().file(), ec) == 0 && !run->analyticsDelivery().inFlight();
    };
    for (int i = 0; i < 7; ++i) sendFrom(*run, "first-" + std::to_string(i));
    ASSERT_TRUE(stepUntil(*run, settled, 60 * 40));
    EXPECT_TRUE(
        run->log().contains("analytics: delivery to " + collector.url("/collect") + " failed (network failure"));
    int repeats = 0;
    auto byId = deduplicated(&repeats);
    // Each of the two broken answers makes three kept lines go out again, which gives six.
    EXPECT_EQ(repeats, 6) << "two batches of three sent twice";
    EXPECT_EQ(byId.size(), 7u);
    std::uint64_t lastSeq = 0;
    std::string installation;
    {
        // Locked in a block of its own: the collector needs the mutex to take the next run's post.
        std::lock_guard lock(mutex);
        for (const Kept& k : kept) lastSeq = std::max(lastSeq, k.seq);
        installation = kept.front().installation;
    }

    // The next run on the folder: the same installation, numbers beyond the last run's.
    run.reset();
    run = std::make_unique<Engine>(networkOptions(data.path()));
    run->analyticsDelivery().configure(s);
    sendFrom(*run, "second-0");
    ASSERT_TRUE(stepUntil(*run, settled, 600));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(kept.back().installation, installation);
        // A number used again under the same installation would look like a repeat to the
        // collector, and the new event would be dropped.
        EXPECT_GT(kept.back().seq, lastSeq);
    }
    EXPECT_EQ(deduplicated().size(), 8u);
}

// Two copies on one data folder (the second saves no preferences): the owner of the
// folder delivers both copies' events, each once under an id of its own.
TEST_F(AnalyticsDeliveryTest, TwoCopiesOnOneFolderDeliverEachEventOnce) {
    Engine second(networkOptions(dir.path()));
    // The fixture's engine opened the folder first and holds the lock; the rest of the test rests
    // on that.
    ASSERT_FALSE(second.prefs().holdsFolderLock());
    deliverTo(collector.url("/collect"));
    // The same settings, so that if the second copy sends nothing it is because it does not own
    // the folder, not because it lacks a collector.
    second.analyticsDelivery().configure(engine.analyticsDelivery().settings());
    std::set<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        // Every third event comes from the second copy: i = 0, 3, ... 39, so 14 of the 40. Both
        // engines step a frame after each event, which mixes appends with deliveries.
        Engine& from = i % 3 == 0 ? second : engine;
        const std::string payload = std::string(&from == &second ? "second-" : "first-") + std::to_string(i);
        sendFrom(from, payload);
        sent.insert(payload);
        frameAt(engine, engine.frameDelta());
        frameAt(second, second.frameDelta());
    }
    ASSERT_TRUE(stepUntil(
        engine,
        [&] {
            // `stepUntil` steps only the owner, so the second copy is stepped here to give it the
            // chance to post wrongly.
            frameAt(second, second.frameDelta());
            return fileLines().empty() && !engine.analyticsDelivery().inFlight();
        },
        60 * 20));
    EXPECT_EQ(second.analyticsDelivery().batchesSent(), 0u);
    EXPECT_TRUE(second.log().contains("another copy of the game owns the data folder"));
    int repeats = 0;
    EXPECT_EQ(payloadsOf(deduplicated(&repeats)), sent);
    EXPECT_EQ(repeats, 0);
}

// Another copy appends while the owner rewrites the queue after each answer: every
// line appended meanwhile stays and is delivered.
TEST_F(AnalyticsDeliveryTest, LinesAppendedByAnotherCopyDuringRewritesAreKept) {
    // A long queue makes each rewrite's read-to-rename span long enough to be hit.
    deliverTo(collector.url("/collect"), 50, 100000);
    std::set<std::string> sent;
    for (int i = 0; i < 3000; ++i) {
        engine.analytics().customEvent("GamePlay", {{"LevelCompleted", "first-" + std::to_string(i)}});
        sent.insert("first-" + std::to_string(i));
    }
    engine.analytics().flush();
    std::atomic<bool> done{false};
    std::thread other([&] {
        // The thread has its own log and its own Analytics on the folder, so it meets the engine
        // only through the files. `sent` is left to the main thread, which adds these names after
        // the join.
        Log log;
        log.setEcho(false);
        Analytics copy(dir.path(), log);
        for (int i = 0; i < 300; ++i) {
            copy.customEvent("GamePlay", {{"LevelCompleted", "other-" + std::to_string(i)}});
            copy.flush();
            // Spreads the 300 appends over at least 60 ms, so that they fall among many rewrites.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        done = true;
    });
    // Frames go on while the other copy appends (a frame-bounded loop must not run out first).
    const bool delivered = stepUntil(
        engine,
        [&] {
            // An empty file means nothing while the other copy may still append, and `done` is set
            // only after its last flush. The sleep stretches the budget of 36,000 frames to at
            // least 3.6 s.
            if (!done) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                return false;
            }
            return fileLines().empty() && !engine.analyticsDelivery().inFlight();
        },
        60 * 600);
    // Joined before the assertion: a failed ASSERT returns at once, and destroying a thread that
    // is still joinable ends the whole process.
    other.join();
    ASSERT_TRUE(delivered);
    for (int i = 0; i < 300; ++i) sent.insert("other-" + std::to_string(i));
    EXPECT_EQ(payloadsOf(deduplicated()), sent);
}

// A damaged folder's queue holds a line far over the cap and one that is no event:
// both are set aside with one warning, never read whole, and the rest is delivered.
TEST_F(AnalyticsDeliveryTest, AnOversizedOrBrokenLineIsSetAsideAndTheRestDelivered) {
    // Left open after "seq": so that a number and a closing brace complete it. The 32 letters
    // stand in the place of an installation id.
    const std::string good = R"({"event":"GamePlay","params":{"LevelCompleted":"=1"},"installation":")" +
                             std::string(32, 'a') + R"(","seq":)";
    std::string text;
    for (int i = 1; i <= 3; ++i) text += good + std::to_string(i) + "}\n";
    // 3 << 20 is 3,145,728 characters in one line, against the cap of 4,096 bytes set below.
    const std::string huge = "{\"event\":\"" + std::string(3 << 20, 'x') + "\"}\n";
    text += huge;
    text += "not an event at all\n";
    for (int i = 4; i <= 5; ++i) text += good + std::to_string(i) + "}\n";
    { std::ofstream(engine.analytics().file(), std::ios::binary) << text; }
    AnalyticsDeliverySettings s;
    s.collectorURL = collector.url("/collect");
    s.batchSize = 50;
    s.maxLineBytes = 4096;
    engine.analyticsDelivery().configure(s);
    ASSERT_TRUE(stepUntil(
        engine, [&] { return fileLines().empty() && !engine.analyticsDelivery().inFlight(); }, 600));
    EXPECT_EQ(seqs(), (std::vector<int>{1, 2, 3, 4, 5}));
    // 50 lines at the cap make 204,800 bytes, far less than the huge line alone.
    EXPECT_LT(largestBody, 4096u * 50) << "the huge line never went out";
    EXPECT_EQ(engine.analyticsDelivery().linesSetAside(), 2u);
    int warnings = 0;
    // `rfind` with position 0 matches only at the start of the text, and each match adds 1 to the
    // count.
    for (const auto& l : engine.log().lines())
        warnings += l.level == LogLevel::Warning && l.text.rfind("analytics: set aside 1 damaged line", 0) == 0;
    EXPECT_EQ(warnings, 2) << "one for the line over the cap (found by the reader), one for the line that is no event "
                              "(found before sending)";
    EXPECT_TRUE(engine.log().contains("1 over the 4096-byte cap"));
    EXPECT_TRUE(engine.log().contains("1 not an event"));
    const fs::path aside = engine.analytics().file().string() + ".set-aside-1";
    ASSERT_TRUE(fs::exists(aside));
    // The first copy is taken before anything is removed, so its size equals that of the whole
    // text written above.
    EXPECT_EQ(fs::file_size(aside), text.size()) << "the file as it was, kept";
    EXPECT_TRUE(fs::exists(engine.analytics().file().string() + ".set-aside-2"));
}

TEST(QueueLineReader, SplitsPiecesIntoCappedLines) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
        // Counts only lines that were ended by a newline; an overlong tail without one goes into
        // `torn` instead.
        std::size_t oversized;
        // Bytes after the last newline: 2 for "ab\ncd", and all 12 of the overlong tail.
        std::uintmax_t torn;
    };
    const Case cases[] = {
        {"plain", "ab\ncd\n", {"ab", "cd"}, 0, 0},         {"empty lines skipped", "\n\nab\n\n", {"ab"}, 0, 0},
        {"torn tail left out", "ab\ncd", {"ab"}, 0, 2},    {"at the cap", "12345678\n", {"12345678"}, 0, 0},
        {"over the cap", "123456789\nab\n", {"ab"}, 1, 0}, {"over the cap, torn", "ab\n123456789012", {"ab"}, 0, 12},
    };
    for (const Case& c : cases) {
        // The result must not depend on where the reads cut the bytes, so each case is fed byte by
        // byte, in threes and whole. `substr` shortens the last piece by itself.
        for (std::size_t piece : {std::size_t(1), std::size_t(3), c.bytes.size()}) {
            // The cap is 8 bytes without the newline: "12345678" still passes, "123456789" does
            // not.
            QueueLineReader r(8);
            for (std::size_t at = 0; at < c.bytes.size(); at += piece)
                r.feed(std::string_view(c.bytes).substr(at, piece));
            r.end();
            EXPECT_EQ(r.lines, c.lines) << c.what << " in pieces of " << piece;
            EXPECT_EQ(r.oversized, c.oversized) << c.what << " in pieces of " << piece;
            EXPECT_EQ(r.tornBytes, c.torn) << c.what << " in pieces of " << piece;
        }
    }
}

TEST_F(AnalyticsDeliveryTest, TheQueueDropsItsOldestLinesAtTheBound) {
    // Offline, so no line can leave by delivery and the bound alone explains what is gone.
    engine.device().forceReachability(Reachability::NotReachable);
    deliverTo(collector.url("/collect"), 3, 5);
    send(8);
    engine.runFrames(1);
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 5u);
    // Events 1 to 8 against a bound of 5: 1, 2 and 3 are dropped and 4 becomes the first line.
    EXPECT_EQ(nlohmann::json::parse(lines.front())["seq"], 4) << "the three oldest went";
    // One warning for the whole trim, not one for each line dropped.
    EXPECT_EQ(engine.log().count(LogLevel::Warning,
                                 "analytics: the queue is over its bound of 5 events; dropped the 3 oldest"),
              1);
}

TEST_F(AnalyticsDeliveryTest, WithoutACollectorEverythingStaysLocal) {
    // No `deliverTo` before this, so the engine runs with no collector set by the test.
    send(3);
    stepSeconds(engine, 3);
    EXPECT_EQ(postCount(), 0);
    EXPECT_EQ(fileLines().size(), 3u);

    // An address of the wrong kind is refused with a log line, and the queued events stay as they
    // were.
    deliverTo("file:///tmp/collector");
    stepSeconds(engine, 1);
    EXPECT_EQ(postCount(), 0);
    EXPECT_TRUE(engine.log().contains("is not an http or https address; events stay on this device"));
}

}  // namespace
}  // namespace hb::test
