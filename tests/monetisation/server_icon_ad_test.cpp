// The cross-promotion list and its icons against a server on loopback: the list read
// as JSON, icons decoded under a cap, failures retried at a growing pace, clicks.
#include "monetisation/server_icon_ad.h"

#include "monetisation/monetisation_types.h"
#include "platform/data/settings.h"
#include "tests/platform/net/loopback.h"

namespace hb::test {
namespace {

// Runs the cross-promotion fetcher against an HTTP server on loopback and checks the entries,
// icons, log and request counts that result. SetUp registers the routes: a list whose body and
// status a test chooses with serveList, and fixed answers for good, corrupt, oversized and missing
// pictures. start() builds a scene whose fetcher points at one of them, and the test then steps
// the engine until settled() holds, or for a given time when the pace of retries is what matters.
// The reader and the click are also tested on their own, without a fetcher.
class ServerIconAdTest : public ::testing::Test {
protected:
    ServerIconAdTest() { registerMonetisationTypes(); }

    void serveList(std::string body, int status = 200) {
        listBody = std::move(body);
        listStatus = status;
    }
    void SetUp() override {
        auto& s = server.server();
        s.Get("/list", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex);
            res.status = listStatus;
            res.set_content(listBody, "application/json");
        });
        s.Get("/icon.png",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(pngBytes(16, 16), "image/png"); });
        s.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
            // The body opens with the PNG signature, so it looks like a picture until it is
            // decoded.
            res.set_content("\x89PNG\r\n\x1a\nbroken", "image/png");
        });
        s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            // The header alone claims the size. Decoded at 4 bytes a pixel, 10000 by 10000 would
            // take 400 MB, so the picture has to be refused on its header.
            res.set_content(pngHeaderClaiming(10000, 10000), "image/png");
        });
        s.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        s.Get("/hit", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // The blanks and two brackets come to 12 bytes over the cap. The text is still a valid
            // empty array, so its size is the one reason for it to fail.
            res.set_content("[" + std::string(ServerIconAD::kMaxListBytes + 10, ' ') + "]", "application/json");
        });
        server.start();
    }
    // Builds into the current engine and returns the static instance. The reference is good for as
    // long as that engine lives, so a test that replaces the engine has to call this again.
    ServerIconAD& start(const std::string& path = "/list") {
        buildScene(
            *engine,
            R"({"objects": [{"name": "Promo", "components": [{"type": "ServerIconAD", "fields": {"fetchURL": ")" +
                server.url(path) + R"("}}]}]})");
        return *ServerIconAD::serverAdInstance;
    }
    // The extra text goes in unquoted after the last key, so it must begin with a comma and be
    // valid JSON.
    std::string entry(int id, const std::string& image, bool active = true, const std::string& extra = "") {
        return R"({"id": )" + std::to_string(id) + R"(, "bundle_id": "com.other.app)" + std::to_string(id) +
               R"(", "image_url": "x", "active": )" + (active ? "true" : "false") + R"(, "image_link": ")" +
               server.url(image) + R"(", "hit_link": ")" + server.url("/hit") + "\"" + extra + "}";
    }
    // Both halves are needed: the list may be in while its icons are still loading, and no request
    // is pending either during the wait between two tries.
    bool settled(ServerIconAD& s) { return s.adsFetched && engine->http().pending() == 0; }

    LoopbackServer server;
    std::mutex mutex;
    std::string listBody = "[]";
    int listStatus = 200;
    // Held by pointer so that a test can swap in a new engine half way. Being declared after the
    // server, it is destroyed before it.
    std::unique_ptr<Engine> engine = std::make_unique<Engine>(networkOptions());
};

TEST_F(ServerIconAdTest, TheListWithItsIconsInServerOrder) {
    // The entry in the middle has no picture to fetch. It keeps its place in the list, so a failed
    // icon does not shift the ones after it.
    serveList("[" + entry(1, "/icon.png") + ", " + entry(3, "/gone.png") + ",\n " + entry(5, "/icon.png") + "]\n");
    ServerIconAD& s = start();
    ASSERT_TRUE(stepUntil(*engine, [&] { return settled(s); }));
    stepSeconds(*engine, 0.1);
    ASSERT_EQ(s.fetchedAds.size(), 3u);
    EXPECT_EQ(s.fetchedAds[0].id, 1);
    EXPECT_EQ(s.fetchedAds[1].id, 3);
    EXPECT_EQ(s.fetchedAds[2].bundle_id, "com.other.app5");
    EXPECT_TRUE(s.fetchedAds[0].ready);
    EXPECT_FALSE(s.fetchedAds[1].ready) << "its icon failed: never ready this run";
    EXPECT_TRUE(s.fetchedAds[2].ready);
    ASSERT_NE(s.fetchedAds[0].spriteRunTime, nullptr);
    EXPECT_EQ(s.fetchedAds[0].spriteRunTime->width, 16);
    EXPECT_EQ(s.fetchedAds[0].spriteRunTime->pixelsPerUnit, 100);
    EXPECT_EQ(server.hits("/list"), 1);
    // Two entries name the same picture, and each one fetches it for itself.
    EXPECT_EQ(server.hits("/icon.png"), 2);

    buildScene(*engine,
               R"({"objects": [{"name": "Promo2", "components": [{"type": "ServerIconAD", "fields": {"fetchURL": ")" +
                   server.url("/list") + R"("}}]}]})");
    // The two seconds leave time for a request that must not come.
    stepSeconds(*engine, 2);
    EXPECT_EQ(engine->world().find("Promo2"), nullptr);
    EXPECT_EQ(server.hits("/list"), 1) << "a second fetcher destroys itself and fetches nothing";
}

TEST_F(ServerIconAdTest, TheListIsReadAsJsonNotSplitAtBraces) {
    // The list holds six elements: an entry, the number 42, a string, an object with just an id,
    // an inactive entry and one with wrongly typed values. The four objects are kept. The log
    // counts positions in the JSON while fetchedAds counts kept entries, so element 5 of the log
    // is fetchedAds[3].
    serveList("[" + entry(1, "/icon.png", true, R"(, "note": "a } inside")") + R"(, 42, "text", {"id": 9}, )" +
              entry(2, "/icon.png", false) + R"(, {"id": "seven", "active": 1}])");
    ServerIconAD& s = start();
    ASSERT_TRUE(stepUntil(*engine, [&] { return settled(s); }));
    ASSERT_EQ(s.fetchedAds.size(), 4u);
    EXPECT_EQ(s.fetchedAds[0].hit_link, server.url("/hit")) << "a brace inside a text value changes nothing";
    EXPECT_EQ(s.fetchedAds[1].id, 9);
    EXPECT_FALSE(s.fetchedAds[1].active) << "missing keys keep their defaults";
    EXPECT_TRUE(s.fetchedAds[1].bundle_id.empty());
    EXPECT_FALSE(s.fetchedAds[2].active);
    EXPECT_EQ(s.fetchedAds[3].id, 0) << "a key of the wrong type keeps its default";
    EXPECT_TRUE(engine->log().contains("ServerIconAD: list element 1 is a number, not an object; skipped"));
    EXPECT_TRUE(engine->log().contains("ServerIconAD: list element 2 is a string, not an object; skipped"));
    EXPECT_TRUE(engine->log().contains("list element 5: key \"id\" has the wrong type (string)"));
}

TEST_F(ServerIconAdTest, AHugeListIsCutToItsBound) {
    std::string body = "[";
    // The ids run from 0 to 199. With a bound of 64, the last 136 entries are dropped, and a
    // single warning has to cover them.
    for (int i = 0; i < 200; ++i) body += (i ? "," : "") + entry(i, "/icon.png");
    serveList(body + "]");
    ServerIconAD& s = start();
    ASSERT_TRUE(stepUntil(
        *engine, [&] { return settled(s); }, 6000));
    EXPECT_EQ(s.fetchedAds.size(), ServerIconAD::kMaxEntries);
    EXPECT_EQ(server.hits("/icon.png"), int(ServerIconAD::kMaxEntries));
    EXPECT_EQ(engine->log().count(LogLevel::Warning,
                                  "ServerIconAD: the list holds more than 64 entries; the rest are skipped"),
              1);
}

TEST_F(ServerIconAdTest, AnEmptyListIsFetchedWithNoIconRequests) {
    serveList("[]");
    // An empty array is a successful answer: adsFetched becomes true, and the fetcher does not
    // treat it as a failure to retry.
    ServerIconAD& s = start();
    ASSERT_TRUE(stepUntil(*engine, [&] { return settled(s); }));
    EXPECT_TRUE(s.fetchedAds.empty());
    EXPECT_EQ(server.hits("/icon.png"), 0);
}

// A failing server is asked again after 1, 2, 3 … 10 s, not in a loop.
TEST_F(ServerIconAdTest, FailuresAreRetriedAtAGrowingPace) {
    // The path lets one case use the fixed oversized answer, for which body and status have no
    // effect. The others go through the list route.
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* path;
    };
    const Case cases[] = {
        {"404 storm", 404, "[]", "/list"},
        {"500 storm", 500, "[]", "/list"},
        {"malformed JSON", 200, "[{\"id\": 1,", "/list"},
        {"not an array", 200, "{\"id\": 1}", "/list"},
        {"body over the cap", 200, "", "/big"},
        {"nested too deep", 200, "[{\"id\": 1, \"hit_link\": " + std::string(20, '[') + std::string(20, ']') + "}]",
         "/list"},
    };
    for (const Case& c : cases) {
        // The old engine goes first and takes its fetcher with it; a new fetcher that finds
        // another one alive destroys itself.
        engine.reset();
        engine = std::make_unique<Engine>(networkOptions());
        serveList(c.body, c.status);
        // The server and its hit counters outlive the engines, so the attempts of a case are the
        // difference from the count at its start.
        const int before = server.hits(c.path);
        ServerIconAD& s = start(c.path);
        stepSeconds(*engine, 30);
        const int attempts = server.hits(c.path) - before;
        // Requests at about 0, 1, 3, 6, 10, 15, 21 and 28 s.
        EXPECT_GE(attempts, 6) << c.what;
        // Eight requests are expected; the bounds leave room for a slow answer or an early one.
        EXPECT_LE(attempts, 9) << c.what;
        EXPECT_FALSE(s.adsFetched) << c.what;
        EXPECT_LE(s.waitTime, 10) << c.what;
        EXPECT_EQ(engine->world().find("Promo"), &s.gameObject()) << c.what << ": the game plays on";

        // The oversized answer is fixed and cannot be mended through serveList.
        if (std::string(c.path) != "/list") continue;
        serveList("[" + entry(1, "/icon.png") + "]");
        // After 30 s the next request is due at about 36 s, so the mended list is picked up on the
        // very next try, well within the limit.
        ASSERT_TRUE(stepUntil(
            *engine, [&] { return settled(s); }, 60 * 15))
            << c.what << ": fetched once the server mends";
        EXPECT_EQ(s.fetchedAds.size(), 1u) << c.what;
    }
}

// The wait after a failure is wall-clock time: a headless run that steps frames eight
// times as fast as a window asks a failing server no more often in a minute.
TEST_F(ServerIconAdTest, AHeadlessRunAsksAFailingServerNoMoreOftenThanAWindow) {
    serveList("[]", 500);
    int asked[2] = {};
    const double paces[2] = {0, 480};  // a window's 60 frames a second; an unpaced run's 480
    for (int run = 0; run < 2; ++run) {
        engine.reset();
        engine = std::make_unique<Engine>(networkOptions());
        const int before = server.hits("/list");
        start();
        // A pace of 0 stands for the window's own rate, 1 / frameDelta, which is 60. Wall-clock
        // seconds times pace times frameDelta gives the game seconds to step: 60 * 60 / 60 = 60 in
        // the first run and 60 * 480 / 60 = 480 in the second.
        const double pace = paces[run] > 0 ? paces[run] : 1 / engine->frameDelta();
        stepSeconds(*engine, 60 * pace * engine->frameDelta(), paces[run]);
        // The two counts can be compared only if both runs covered the same minute of wall-clock
        // time.
        ASSERT_NEAR(engine->wallClock().now(), 60, 0.1);
        asked[run] = server.hits("/list") - before;
    }
    // Asked at 0, 1, 3, 6, 10, 15, 21, 28, 36, 45 and 55 s of the minute.
    EXPECT_GE(asked[0], 10);
    EXPECT_LE(asked[0], 12);
    EXPECT_LE(asked[1], asked[0]) << "the headless run's game time ran eight times as fast";
}

TEST(IconListReader, RefusesDeepJsonUnreadAndReadsFlatListsWhole) {
    std::vector<IconAd> ads;
    std::vector<std::string> warnings;
    std::string why;
    // Brackets nested 100000 deep would take a recursive parser down as many levels, so the depth
    // must be checked before the text is parsed.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(readIconList(deep, ads, warnings, why));
    EXPECT_NE(why.find("deep"), std::string::npos) << why;
    EXPECT_TRUE(ads.empty());

    std::vector<std::string> entryWarnings;
    // The entry is refused as a whole: its id keeps the default 0 although a valid 4 stands before
    // the nested value.
    const IconAd one = IconAd::CreateIconFromJSON(R"({"id": 4, "bundle_id": )" + deep + "}", &entryWarnings);
    EXPECT_EQ(one.id, 0);
    ASSERT_EQ(entryWarnings.size(), 1u);

    // A bundle_id of the wrong type costs the entry just that key, while the 5 is no entry at all
    // and is dropped.
    ASSERT_TRUE(readIconList(R"([{"id": 2, "active": true, "bundle_id": ["x"]}, 5])", ads, warnings, why)) << why;
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0].id, 2);
    EXPECT_TRUE(ads[0].active);
    EXPECT_EQ(warnings.size(), 2u);  // the wrong-typed key and the element that is no object
}

TEST_F(ServerIconAdTest, CorruptAndHugeIconsLeaveTheirEntryNotReady) {
    serveList("[" + entry(1, "/corrupt.png") + "," + entry(2, "/huge.png") + "," + entry(3, "/icon.png") + "]");
    ServerIconAD& s = start();
    ASSERT_TRUE(stepUntil(*engine, [&] { return settled(s); }));
    // Leaves a few more frames after the last answer before the ready flags are read.
    stepSeconds(*engine, 0.1);
    ASSERT_EQ(s.fetchedAds.size(), 3u);
    EXPECT_FALSE(s.fetchedAds[0].ready);
    EXPECT_FALSE(s.fetchedAds[1].ready);
    EXPECT_EQ(s.fetchedAds[1].spriteRunTime, nullptr);
    EXPECT_TRUE(s.fetchedAds[2].ready);
    EXPECT_TRUE(engine->log().contains("the picture is 10000x10000, over the 512x512 cap"));
}

TEST_F(ServerIconAdTest, AnUnreachableServerIsRetriedToo) {
    engine.reset();
    engine = std::make_unique<Engine>(networkOptions());
    // Builds its own scene because start() always points at the running server. Nothing listens on
    // this port, so the failure is a refused connection and not an HTTP status.
    buildScene(
        *engine,
        R"({"objects": [{"name": "Promo", "components": [{"type": "ServerIconAD", "fields": {"fetchURL": "http://127.0.0.1:)" +
            std::to_string(unusedPort()) + R"(/list"}}]}]})");
    stepSeconds(*engine, 12);
    EXPECT_FALSE(ServerIconAD::serverAdInstance->adsFetched);
    EXPECT_TRUE(engine->log().contains("no connection"));
    // Requests fall at about 0, 1, 3, 6 and 10 s, so at 12 s the fetcher is in its wait of 5 s;
    // the bound leaves one step of slack.
    EXPECT_LE(ServerIconAD::serverAdInstance->waitTime, 6);
}

TEST_F(ServerIconAdTest, OfflineChecksWaitLongerEachTime) {
    // Set before the fetcher is built, so its very first check already finds no network.
    engine->device().forceReachability(Reachability::NotReachable);
    serveList("[]");
    ServerIconAD& s = start();
    // The waits of 1, 2, 3, 4 and 5 s put the last check at 15 s, and the wait of 6 s that follows
    // runs to 21 s. Stepping to 20.5 s stops just before its end.
    stepSeconds(*engine, 20.5);
    EXPECT_EQ(server.hits("/list"), 0);
    EXPECT_EQ(s.waitTime, 6) << "checks at 0, 1, 3, 6, 10 and 15 s found no network";
    engine->device().forceReachability(Reachability::ReachableViaLocalAreaNetwork);
    // Now at about 20.8 s: a network that comes back does not cut the current wait short.
    stepSeconds(*engine, 0.3);
    EXPECT_EQ(server.hits("/list"), 0) << "the next check is at 21 s";
    ASSERT_TRUE(stepUntil(
        *engine, [&] { return settled(s); }, 120));
    EXPECT_EQ(server.hits("/list"), 1);
}

TEST_F(ServerIconAdTest, AClickOpensTheStorePageAndSendsTheTrackingRequest) {
    IconAd ad = IconAd::CreateIconFromJSON(entry(4, "/icon.png"));
    ad.CallIcon();
    ASSERT_EQ(engine->device().openedUrls().size(), 1u);
    EXPECT_EQ(engine->device().openedUrls()[0], "https://play.google.com/store/apps/details?id=com.other.app4");
    // The store page opens within the click, but the tracking request goes out over HTTP and needs
    // the engine stepped before it arrives.
    ASSERT_TRUE(stepUntil(
        *engine, [&] { return server.hits("/hit") == 1; }, 600));
}

TEST_F(ServerIconAdTest, UnsafeAddressesFromTheServerAreRefused) {
    struct Case {
        const char* what;
        std::string json;
        // The two addresses are judged apart: a refused tracking link still lets the store page
        // open, whereas a refused package name does not.
        bool storeOpened;
        const char* logged;
    };
    const Case cases[] = {
        {"file click tracking", R"({"bundle_id": "com.a", "hit_link": "file:///etc/passwd"})", true, "IconAd"},
        {"javascript click tracking", R"j({"bundle_id": "com.a", "hit_link": "javascript:alert(1)"})j", true, "IconAd"},
        {"a shell in the package", R"({"bundle_id": "com.a; rm -rf ~", "hit_link": "http://127.0.0.1:1/"})", false,
         "store page refused"},
        {"a query in the package", R"({"bundle_id": "com.a&id=evil", "hit_link": ""})", false, "store page refused"},
    };
    // The device keeps its opened addresses over all the cases, so each check compares with a
    // running total: 1, 2, then still 2 for both refused packages.
    int opened = 0;
    for (const Case& c : cases) {
        // Emptied for each case, so that an error found below was logged by this click and not by
        // an earlier one.
        engine->log().clear();
        IconAd::CreateIconFromJSON(c.json).CallIcon();
        if (c.storeOpened) ++opened;
        EXPECT_EQ(engine->device().openedUrls().size(), std::size_t(opened)) << c.what;
        bool errorLogged = false;
        for (const auto& l : engine->log().lines()) errorLogged |= l.level == LogLevel::Error;
        EXPECT_TRUE(errorLogged) << c.what;
    }
    // The package name is one that was accepted above, so the refusal must come from the host
    // setting.
    engine->settings().set("storeHost", "javascript:alert(1)");
    engine->log().clear();
    IconAd::CreateIconFromJSON(R"({"bundle_id": "com.a"})").CallIcon();
    EXPECT_EQ(engine->device().openedUrls().size(), std::size_t(opened));
    EXPECT_TRUE(engine->log().contains("is not http, https or market"));
}

}  // namespace
}  // namespace hb::test
