// Web requests against a server on loopback: results arrive at a later frame on the
// main thread, every failure is a result of its own kind, and the frame never waits.
#include "platform/net/http.h"

#include <future>

#include "tests/platform/net/loopback.h"

namespace hb::test {
namespace {

// A loopback server with one route for each kind of answer, and an engine with networking on.
// Tests start a request and step frames until its result is there; the server answers
// independently of those frames.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(64 * 1024, 'x'), "text/plain");
        });
        // Redirects to itself, so following it ends only when the client's own limit on redirects
        // is reached.
        s.Get("/loop",
              [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.url("/loop")); });
        s.Get("/to-file",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        s.Get("/hop",
              [this](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.url("/text")); });
        s.Get("/icon.png",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(pngBytes(8, 4), "image/png"); });
        // Half of a valid picture: the header is intact, so the failure has to come from decoding
        // the pixel data.
        s.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
            std::string png = pngBytes(8, 8);
            png.resize(png.size() / 2);
            res.set_content(png, "image/png");
        });
        // Only the header claims this size and no such pixels are sent, so the refusal must rest
        // on the claimed width and height.
        s.Get("/huge.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngHeaderClaiming(10000, 10000), "image/png");
        });
        s.Get("/square.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngHeaderClaiming(600, 600), "image/png");
        });
        s.Get("/icon.jpg",
              [](const httplib::Request&, httplib::Response& res) { res.set_content(jpegBytes(6, 3), "image/jpeg"); });
        // A copy of the future: the server's thread may outlive this fixture's members.
        s.Get("/slow", [held = release](const httplib::Request&, httplib::Response& res) {
            // Waits for the test to let go, but 10 s at most, so a test that does not release it
            // cannot hold the server for good. That is still far longer than the 300 ms time-out
            // used below.
            held.wait_for(std::chrono::seconds(10));
            res.set_content("late", "text/plain");
        });
        server.start();
    }

    ~HttpTest() override {
        // Lets a held answer go, so the server stops at once.
        try {
            // A test may have released it already, and setting a promise twice throws; that is the
            // one case the catch is for. The body runs before the members are destroyed, so the
            // server is still there to finish its answer.
            releaseSlow.set_value();
        } catch (const std::future_error&) {
        }
    }

    // Takes a request just started, before any frame has run. If the result does not come within
    // the frames allowed, it returns an empty one, so the test reports the failure and goes on
    // instead of reading an unfinished request.
    HttpResult fetch(HttpRequest request) {
        EXPECT_FALSE(request.done()) << "a result must never arrive inside the call";
        EXPECT_TRUE(stepUntil(engine, [&] { return request.done(); }));
        return request.done() ? request.result() : HttpResult{};
    }

    LoopbackServer server;
    std::promise<void> releaseSlow;
    // Must follow `releaseSlow`, from which it is made. It is shared because the route keeps a
    // copy and each request waits on it.
    std::shared_future<void> release = releaseSlow.get_future().share();
    Engine engine{networkOptions()};
};

TEST_F(HttpTest, TextArrivesAtALaterFrameWithItsStatus) {
    HttpResult ok = fetch(engine.http().get(server.url("/text")));
    EXPECT_TRUE(ok.ok());
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, "hello");

    HttpResult missing = fetch(engine.http().get(server.url("/missing")));
    // A 404 is a finished exchange, so there is no transport error; only `ok()` turns false
    // because of the status.
    EXPECT_EQ(missing.error, HttpError::None);
    EXPECT_EQ(missing.status, 404);
    EXPECT_FALSE(missing.ok());

    HttpResult redirected = fetch(engine.http().get(server.url("/hop")));
    EXPECT_TRUE(redirected.ok());
    EXPECT_EQ(redirected.body, "hello");
}

TEST_F(HttpTest, EveryFailureIsAResultOfItsOwnKind) {
    HttpLimits small;
    // 1 KiB against the 64 KiB that /big sends.
    small.maxBodyBytes = 1024;
    HttpLimits quick;
    // Short enough to run out while /slow is still holding its answer.
    quick.totalTimeoutMs = 300;
    struct Case {
        const char* what;
        std::string url;
        HttpLimits limits;
        HttpError expected;
    };
    // Empty limits mean the defaults. The bad addresses at the end go through `fetch` like the
    // rest, which also checks that even they do not fail inside the call.
    const Case cases[] = {
        {"body over the cap", server.url("/big"), small, HttpError::TooLarge},
        {"redirect loop", server.url("/loop"), {}, HttpError::TooManyRedirects},
        {"redirect to a file", server.url("/to-file"), {}, HttpError::BadUrl},
        {"unreachable port", "http://127.0.0.1:" + std::to_string(unusedPort()) + "/", {}, HttpError::Connect},
        {"whole-request time-out", server.url("/slow"), quick, HttpError::Timeout},
        {"file scheme", "file:///etc/passwd", {}, HttpError::BadUrl},
        {"ftp scheme", "ftp://127.0.0.1/x", {}, HttpError::BadUrl},
        {"no host", "http:///x", {}, HttpError::BadUrl},
        {"a space inside", server.url("/te xt"), {}, HttpError::BadUrl},
    };
    for (const Case& c : cases) {
        HttpResult r = fetch(engine.http().get(c.url, c.limits));
        EXPECT_EQ(r.error, c.expected) << c.what << ": " << httpErrorName(r.error) << " " << r.message;
        EXPECT_FALSE(r.ok()) << c.what;
        // Besides its kind, each failure must carry a text that says what went wrong.
        EXPECT_FALSE(r.message.empty()) << c.what;
    }
    EXPECT_EQ(server.hits("/loop"), 4) << "the first request and three redirects";
    // Finished requests must leave the client's list, failed ones included.
    EXPECT_EQ(engine.http().pending(), 0u);
}

// A redirect may only stay on the host and port it came from: a server (or anyone on
// its path) cannot send the game to another machine or a local service.
TEST_F(HttpTest, ARedirectToAnotherHostOrPortIsRefusedUnfollowed) {
    // The routes added below refer to this server, so it has to live until both fetches are done;
    // `fetch` waits for each result.
    LoopbackServer other;
    other.server().Get(
        "/secret", [](const httplib::Request&, httplib::Response& res) { res.set_content("secret", "text/plain"); });
    other.start();
    server.server().Get("/to-other-port", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect(other.url("/secret"));
    });
    server.server().Get("/to-other-host", [&](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("http://localhost:" + std::to_string(other.port()) + "/secret");
    });
    for (const char* path : {"/to-other-port", "/to-other-host"}) {
        HttpResult r = fetch(engine.http().get(server.url(path)));
        EXPECT_EQ(r.error, HttpError::RedirectRefused) << path << ": " << httpErrorName(r.error) << " " << r.message;
        // The message names the refused target, so a log shows where the server tried to send the
        // game.
        EXPECT_NE(r.message.find("/secret"), std::string::npos) << r.message;
        EXPECT_TRUE(r.body.empty()) << path;
    }
    // An error alone would not prove this: the client could have followed the redirect and then
    // thrown the answer away.
    EXPECT_EQ(other.hits("/secret"), 0) << "the other service was never asked";
    // A post follows no redirect at all: its 3xx is its answer.
    server.server().Post(
        "/moved", [&](const httplib::Request&, httplib::Response& res) { res.set_redirect(server.url("/text")); });
    HttpResult posted = fetch(engine.http().post(server.url("/moved"), "x", "text/plain"));
    EXPECT_EQ(posted.error, HttpError::None);
    // The redirect's own status comes back as a plain result with no error, and the count below
    // shows that its target was not asked.
    EXPECT_EQ(posted.status, 302);
    EXPECT_EQ(server.hits("/text"), 0);
}

TEST(HttpRedirectRule, OnlyTheSameHostAndPortOrAnUpgradeToHttps) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"http://a.example/list", "http://a.example/other", true},
        {"http://a.example/list", "http://A.EXAMPLE:80/other", true},
        {"http://a.example/list", "https://a.example/list", true},
        {"https://a.example/list", "https://a.example:443/v2/list", true},
        {"https://a.example/list", "http://a.example/list", false},
        {"http://a.example/list", "http://b.example/list", false},
        {"http://a.example/list", "http://a.example.evil.example/list", false},
        {"http://a.example/list", "http://a.example@b.example/list", false},
        {"http://a.example/list", "http://a.example:8080/list", false},
        {"http://a.example:8080/list", "https://a.example:8080/list", false},
        {"http://127.0.0.1:8000/list", "http://127.0.0.1:6379/", false},
        {"http://127.0.0.1:8000/list", "http://localhost:8000/list", false},
        {"http://127.0.0.1:8000/list", "http://[::1]:8000/list", false},
        {"http://a.example/list", "not an address", false},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_EQ(Http::redirectAllowed(c.from, c.to, why), c.allowed) << c.from << " -> " << c.to;
        // A reason is given exactly when the redirect is refused. `why` is new for each case, so
        // no text is left over from the one before.
        EXPECT_EQ(why.empty(), c.allowed) << c.from << " -> " << c.to << ": " << why;
    }
}

TEST_F(HttpTest, ImagesAreDecodedOffTheMainThreadUnderACap) {
    HttpResult icon = fetch(engine.http().getImage(server.url("/icon.png")));
    ASSERT_TRUE(icon.ok()) << icon.message;
    ASSERT_NE(icon.image, nullptr);
    EXPECT_EQ(icon.image->width, 8);
    EXPECT_EQ(icon.image->height, 4);
    // Four bytes for each pixel: 8 * 4 * 4 = 128.
    EXPECT_EQ(icon.image->pixels.size(), 8u * 4 * 4);

    HttpResult corrupt = fetch(engine.http().getImage(server.url("/corrupt.png")));
    EXPECT_EQ(corrupt.error, HttpError::Decode) << corrupt.message;
    // A picture that fails half-way yields no image at all, not a partly filled one.
    EXPECT_EQ(corrupt.image, nullptr);

    HttpResult huge = fetch(engine.http().getImage(server.url("/huge.png")));
    EXPECT_EQ(huge.error, HttpError::Decode);
    EXPECT_NE(huge.message.find("10000x10000"), std::string::npos) << huge.message;

    // A good answer with status 200 whose body is no picture: the download succeeds and decoding
    // fails.
    HttpResult text = fetch(engine.http().getImage(server.url("/text")));
    EXPECT_EQ(text.error, HttpError::Decode);

    // The same decoder as the game's own pictures, with the icon cap: wide enough sides
    // asked for do not lift it.
    HttpLimits wide;
    // 600 is well within 4096 on each side, but 600 * 600 = 360,000 pixels is over the cap of
    // 262,144, so the area decides.
    wide.maxImageWidth = wide.maxImageHeight = 4096;
    HttpResult square = fetch(engine.http().getImage(server.url("/square.png"), wide));
    EXPECT_EQ(square.error, HttpError::Decode);
    EXPECT_NE(square.message.find("over the cap of 262144 pixels"), std::string::npos) << square.message;

    HttpResult jpeg = fetch(engine.http().getImage(server.url("/icon.jpg")));
    ASSERT_TRUE(jpeg.ok()) << jpeg.message;
    EXPECT_EQ(jpeg.image->width, 6);
    EXPECT_EQ(jpeg.image->height, 3);
}

TEST_F(HttpTest, FramesKeepSteppingWhileTheServerTakesItsTime) {
    HttpRequest slow = engine.http().get(server.url("/slow"));
    const auto before = engine.time().frameCount();
    // The server holds its answer until the test lets go: a frame that waited for it
    // would never come back.
    engine.runFrames(600);
    EXPECT_EQ(engine.time().frameCount(), before + 600);
    EXPECT_FALSE(slow.done());
    // Fulfils the promise the route waits on; the destructor then finds it already set.
    releaseSlow.set_value();
    ASSERT_TRUE(stepUntil(engine, [&] { return slow.done(); }));
    EXPECT_EQ(slow.result().body, "late");
}

TEST_F(HttpTest, ARoutineWaitsForItsRequestAndResumesOnTheMainThread) {
    struct Fetcher : Component {
        std::string url, body;
        std::thread::id resumedOn;
        bool finished = false;
        // `r` lives in the routine's own frame and so survives the wait. The code after `co_await`
        // runs when the request is done, and `finished` is set last, so a test that sees it may
        // read the other fields.
        Routine run() {
            HttpRequest r = engine().http().get(url);
            co_await waitFor(r);
            body = r.result().body;
            resumedOn = std::this_thread::get_id();
            finished = true;
        }
    };
    auto* f = engine.world().createObject("F").addComponent<Fetcher>();
    // Set before the routine starts, since `run` reads it when it makes the request.
    f->url = server.url("/text");
    f->startRoutine(f->run());
    ASSERT_TRUE(stepUntil(engine, [&] { return f->finished; }));
    EXPECT_EQ(f->body, "hello");
    // The test steps the frames itself, so its own thread is the main thread the routine must
    // resume on.
    EXPECT_EQ(f->resumedOn, std::this_thread::get_id());
}

TEST_F(HttpTest, PostsSendTheirBody) {
    std::string received, type;
    server.stop();
    LoopbackServer collector;
    collector.server().Post("/events", [&](const httplib::Request& req, httplib::Response& res) {
        // Written on the server's side and read by the test after `fetch` returns; the answer goes
        // out only when this handler has ended, so the values are complete by then.
        received = req.body;
        type = req.get_header_value("Content-Type");
        res.status = 204;
    });
    collector.start();
    HttpResult r = fetch(engine.http().post(collector.url("/events"), "{\"a\":1}\n", "application/x-ndjson"));
    // 204 has no body, yet any such success status counts as ok.
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.status, 204);
    EXPECT_EQ(received, "{\"a\":1}\n");
    EXPECT_EQ(type, "application/x-ndjson");
}

TEST(HttpNullBackend, EndsEveryRequestAsOfflineAtTheNextFrame) {
    Engine engine(quietOptions());
    // Makes sure the quiet options really chose this backend, or the result below would say
    // nothing about it.
    EXPECT_STREQ(engine.http().backendName(), "null");
    HttpRequest r = engine.http().get("http://127.0.0.1:1/");
    // Even with no network to wait for, the result comes at the next frame and not inside the
    // call, so callers see the same order as with a real backend.
    EXPECT_FALSE(r.done());
    engine.runFrames(1);
    ASSERT_TRUE(r.done());
    EXPECT_EQ(r.result().error, HttpError::Offline);
}

}  // namespace
}  // namespace hb::test
