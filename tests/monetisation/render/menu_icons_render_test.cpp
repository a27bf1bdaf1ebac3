// The cross-promotion icons in the shipped main menu, drawn: the list and its pictures
// from a server on loopback, fetched from the splash on, and the menu's four slots showing
// each its own entry's picture on a real OpenGL context (under Xvfb in ./test).
#include <gtest/gtest.h>

#include <cstdlib>

#include "gameplay/saved_keys.h"
#include "monetisation/icon_ads.h"
#include "monetisation/server_icon_ad.h"
#include "platform/data/settings.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_backend.h"
#include "platform/ui/rect_transform.h"
#include "tests/platform/net/loopback.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

// Draws the real main menu with four coloured icons and compares the pixel at the centre of each
// slot with the colour served for that slot's ad. A loopback server hands out the list and one
// solid PNG for each entry, and the engine runs from its first scene to the menu while fetching
// them. A slot's indexOfAd links what is read from the screen to what was served. The list address
// has to be set after the content has loaded and before the first scene starts.
constexpr int kWidth = 640, kHeight = 360;

std::string solidPng(unsigned char r, unsigned char g, unsigned char b) {
    // 32 by 32 pixels of 4 bytes make 4096 bytes; the loop below fills one pixel for each step of
    // 4.
    std::vector<unsigned char> pixels(std::size_t(32 * 32 * 4));
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    std::string out;
    // stb hands the encoded bytes to the callback, possibly in several pieces, so it appends them.
    // The string travels through the context pointer because a plain function pointer cannot carry
    // captures. The last argument is the length of a row, 128 bytes.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
            static_cast<std::string*>(ctx)->append(static_cast<char*>(data), std::size_t(size));
        },
        &out, 32, 32, 4, pixels.data(), 32 * 4);
    return out;
}

struct Colour {
    unsigned char r, g, b;
};
const Colour kColours[] = {{220, 40, 40}, {40, 200, 60}, {40, 80, 220}, {230, 200, 30}};

TEST(MenuIconsRenderTest, TheMenuShowsTheIconsOfTheListFetchedFromTheSplashOn) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: ./test runs the render tests under Xvfb";
    // The final 0 keeps a value that is already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    LoopbackServer server;
    std::string list = "[";
    for (int i = 1; i <= 4; ++i) {
        // The index is captured by value because the handler runs on a later request, when the
        // loop variable is gone.
        server.server().Get("/icon" + std::to_string(i) + ".png", [i](const httplib::Request&, httplib::Response& res) {
            const Colour c = kColours[i - 1];
            res.set_content(solidPng(c.r, c.g, c.b), "image/png");
        });
        list += std::string(i > 1 ? "," : "") + R"({"id": )" + std::to_string(i) + R"(, "bundle_id": "com.other.app)" +
                std::to_string(i) + R"(", "image_url": "", "active": true, "image_link": "http://127.0.0.1:PORT/icon)" +
                std::to_string(i) + R"(.png", "hit_link": "http://127.0.0.1:PORT/hit"})";
    }
    list += "]";
    server.server().Get("/list", [&list, &server](const httplib::Request&, httplib::Response& res) {
        // The routes are registered before the server starts, so the port is filled in while
        // answering. The work is done on a copy, and the loop ends because digits never form the
        // placeholder again.
        std::string body = list;
        for (auto at = body.find("PORT"); at != std::string::npos; at = body.find("PORT"))
            body.replace(at, 4, std::to_string(server.port()));
        res.set_content(body, "application/json");
    });
    server.start();

    test::registerShippedContentTypes();
    TempDir data;
    EngineOptions o = networkOptions(data.path());
    o.headless = false;
    o.window.width = kWidth;
    o.window.height = kHeight;
    o.window.hidden = true;
    o.window.vsync = false;
    o.renderScale = 1;
    Engine engine(o);
    ASSERT_FALSE(engine.headless());
    for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    engine.settings().set("crossPromotion.fetchURL", server.url("/list"));  // after settings.json
    for (const char* k : {keys::Privacy, keys::ConsentSet, keys::FirstTime}) engine.prefs().setInt(k, 1);
    ASSERT_TRUE(engine.scenes().loadFirst(0));
    ASSERT_TRUE(stepUntil(
        engine,
        [&] {
            // The scene is checked first, so slots are not looked at before the menu is up. A menu
            // without slots would pass this condition; the count of 4 at the end rules that out.
            if (engine.scenes().activeSceneName() != "02_MainMenu") return false;
            for (TSIconAds* slot : engine.world().findObjectsOfType<TSIconAds>())
                if (!slot->showingAd) return false;
            return true;
        },
        3000))
        << "the four slots of the menu show their icons";
    EXPECT_EQ(server.hits("/list"), 1) << "one fetch for the run";

    engine.renderer().keepFrames(true);
    engine.runFrames(1);
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(engine.renderer().readPixels(w, h, pixels));
    ASSERT_EQ(w, kWidth);
    int seen = 0;
    for (TSIconAds* slot : engine.world().findObjectsOfType<TSIconAds>()) {
        const auto r = slot->gameObject().getComponent<RectTransform>()->worldRect();
        ASSERT_TRUE(r);
        const int x = int(r->x + r->width / 2), y = int(r->y + r->height / 2);
        // The slot's y and the pixel rows count from opposite edges, hence the flip. With a
        // 640x360 frame, the point (100, 50) lies in row 309, so its red byte is at (309 * 640 +
        // 100) * 4 = 791440.
        const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4;
        // indexOfAd counts from 1, as the served ids do, while the colours count from 0.
        const Colour want = kColours[slot->indexOfAd - 1];
        SCOPED_TRACE(slot->gameObject().path());
        EXPECT_NEAR(pixels[i], want.r, 12);
        EXPECT_NEAR(pixels[i + 1], want.g, 12);
        EXPECT_NEAR(pixels[i + 2], want.b, 12);
        ++seen;
    }
    EXPECT_EQ(seen, 4);
}

}  // namespace
}  // namespace hb::test
