// Screen layout helpers: panels that slide in from an edge, a child that switches on
// late, and panels kept inside the screen's safe area (with a simulated notch).
#include "platform/data/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/screen.h"
#include "tests/util/util_test_support.h"
#include "util/lazy_load.h"
#include "util/safe_area.h"
#include "util/ui_slide_in.h"

namespace hb {
namespace {

// Scenes are built from JSON text, so a panel built active is enabled, and pushed off screen,
// before panel() returns. Later changes of position come from running frames or calling the window
// operations.
class SlideInTest : public test::UtilFixture {
protected:
    // A panel resting at (50, 80) under a canvas, on the default 1280 × 720 screen.
    void panel(const char* type, float smooth, bool active = true) {
        build(std::string(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "active": )") +
              (active ? "true" : "false") + R"(, "components": [
                {"type": "RectTransform", "fields": {"anchoredPosition": [50, 80]}},
                {"type": "UI_SlideIn", "fields": {"slideType": ")" +
              type + R"(", "smooth": )" + std::to_string(smooth) + R"(}}]}
        ]}]})");
    }
    glm::vec2 at() { return object("Canvas/Panel").getComponent<RectTransform>()->anchoredPosition; }
    UI_SlideIn& slide() { return *object("Canvas/Panel").getComponent<UI_SlideIn>(); }
};

// The first position is checked before a frame has run, which pins the jump off screen to the
// enabling itself.
TEST_F(SlideInTest, EachEdgeStartsOneScreenAwayAndGlidesBackAlongTheSmoothStep) {
    struct Case {
        const char* type;
        glm::vec2 offScreen;
    };
    // smooth 0.5 is 3·0.25 − 2·0.125 = 0.5 of the remaining way a frame.
    for (const Case& c : {Case{"FromBottom", {50, 80 - 720}}, Case{"FromTop", {50, 80 + 720}},
                          Case{"FromLeft", {50 - 1280, 80}}, Case{"FromRight", {50 + 1280, 80}}}) {
        SCOPED_TRACE(c.type);
        panel(c.type, 0.5f);
        EXPECT_EQ(at(), c.offScreen);
        const glm::vec2 rest{50, 80};
        // FromBottom starts at y = 80 − 720 = −640. Halving the gap each frame puts it at −280,
        // −100 and −10, still short of 80 after three frames.
        for (float share : {0.5f, 0.25f, 0.125f}) {
            engine.runFrames(1);
            const glm::vec2 expected = rest + (c.offScreen - rest) * share;
            EXPECT_NEAR(at().x, expected.x, 1e-3f);
            EXPECT_NEAR(at().y, expected.y, 1e-3f);
        }
        // The next case builds Canvas/Panel again. Clearing first leaves a single object on that
        // path for at() to find.
        engine.world().clear();
    }
}

// The ends of the smooth step: 3·1 − 2·1 = 1 covers the whole way in one frame, while 0 gives a
// share of 0, so the panel stays where enabling put it however long it runs.
TEST_F(SlideInTest, SmoothOneArrivesInAFrameAndSmoothZeroNeverMoves) {
    panel("FromBottom", 1);
    engine.runFrames(1);
    EXPECT_EQ(at(), glm::vec2(50, 80));
    engine.world().clear();
    panel("FromBottom", 0);
    engine.runSeconds(2);
    EXPECT_EQ(at(), glm::vec2(50, 80 - 720));
}

// The push is added to the current position, not to the resting one. With no frame between the
// calls nothing glides back, so x goes from 50 to −1230, then −2510, and OpenWindow adds a third
// push to −3790. The panel is built inactive so that the build does not count as an enabling.
TEST_F(SlideInTest, EnablingTwiceWithoutWaitingPushesItTwoScreensAway) {
    panel("FromLeft", 0, false);
    GameObject& p = object("Canvas/Panel");
    p.setActive(true);
    p.setActive(false);
    p.setActive(true);
    EXPECT_EQ(at(), glm::vec2(50 - 2 * 1280, 80));
    slide().OpenWindow();
    EXPECT_EQ(at(), glm::vec2(50 - 3 * 1280, 80));
}

// Smooth 1 makes each glide finish in one frame, so the position after a single frame is the
// target itself. The side panel is the contrast case: the same call leaves it at rest.
TEST_F(SlideInTest, CloseWindowGlidesABottomPanelUpOffScreenAndLeavesASidePanel) {
    panel("FromBottom", 1);
    engine.runFrames(1);
    slide().CloseWindow();
    engine.runFrames(1);
    // The target is y = 720 · 1.25 = 900, set outright rather than added to the resting 80, and x
    // keeps its 50.
    EXPECT_EQ(at(), glm::vec2(50, 720 * 1.25f));
    engine.world().clear();
    panel("FromRight", 1);
    engine.runFrames(1);
    slide().CloseWindow();
    engine.runFrames(1);
    EXPECT_EQ(at(), glm::vec2(50, 80));
}

// Enabling, three frames and an explicit OpenWindow all meet the absent rectangle, yet the log may
// hold just one warning between them.
TEST_F(SlideInTest, WithoutARectangleItWarnsOnce) {
    build(R"({"objects": [{"name": "Loose", "components": [{"type": "UI_SlideIn"}]}]})");
    engine.runFrames(3);
    object("Loose").getComponent<UI_SlideIn>()->OpenWindow();
    int warnings = 0;
    for (const auto& l : engine.log().lines()) warnings += l.level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
}

// Holder starts inactive so that each test chooses the moment of the first enabling. Badge is a
// separate root object, tied to it only by the @go reference.
class LazyLoadTest : public test::UtilFixture {
protected:
    void SetUp() override {
        build(R"({"objects": [
            {"id": "go", "name": "Badge"},
            {"name": "Holder", "active": false, "components": [{"type": "LazyLoad", "fields": {"GO": "@go", "TimeDelay": 0.5}}]}
        ]})");
    }
};

// The two checks at 0.45 s and 0.55 s straddle the 0.5 s delay. Enabling switches the child off at
// once, and deactivating the holder does the same without any frame being run.
TEST_F(LazyLoadTest, TheChildComesOnTimeDelayAfterEachEnabling) {
    EXPECT_TRUE(active("Badge")) << "an inactive holder has not been created yet";
    object("Holder").setActive(true);
    EXPECT_FALSE(active("Badge"));
    engine.runSeconds(0.45);
    EXPECT_FALSE(active("Badge"));
    engine.runSeconds(0.1);
    EXPECT_TRUE(active("Badge"));
    object("Holder").setActive(false);
    EXPECT_FALSE(active("Badge"));
}

// The wait is cut at 0.3 s, and the further second would have covered the remaining 0.2 s had it
// gone on. After the new enabling, 0.45 s is still too early; a wait that kept its earlier 0.3 s
// would have ended by then.
TEST_F(LazyLoadTest, DisabledBeforeTheDelayLeavesTheChildOff) {
    object("Holder").setActive(true);
    engine.runSeconds(0.3);
    object("Holder").setActive(false);
    engine.runSeconds(1);
    EXPECT_FALSE(active("Badge"));
    object("Holder").setActive(true);  // a new enabling waits the whole delay again
    engine.runSeconds(0.45);
    EXPECT_FALSE(active("Badge"));
    engine.runSeconds(0.1);
    EXPECT_TRUE(active("Badge"));
}

class SafeAreaTest : public test::UtilFixture {
protected:
    // A watcher and a stretched panel on a canvas.
    void layout() {
        // Anchors from 0 to 1 with no extra size make the panel fill its canvas, so its rectangle
        // on screen shows directly what the fitting to the safe area did.
        build(R"({"objects": [
            {"name": "Watcher", "components": [{"type": "SafeAreaDetection"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Panel", "components": [
                    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                    {"type": "SafeAreaPanel"}]}]}
        ]})");
    }
    Rect panelOnScreen() { return *object("Canvas/Panel").getComponent<RectTransform>()->worldRect(); }
    static void expectRect(const Rect& got, const Rect& want) {
        EXPECT_NEAR(got.x, want.x, 0.01f);
        EXPECT_NEAR(got.y, want.y, 0.01f);
        EXPECT_NEAR(got.width, want.width, 0.01f);
        EXPECT_NEAR(got.height, want.height, 0.01f);
    }
    // The tolerance widens the outer rectangle on all four sides, so edges that coincide except
    // for float rounding count as inside.
    static bool inside(const Rect& inner, const Rect& outer) {
        const float e = 0.01f;
        return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.max().x <= outer.max().x + e &&
               inner.max().y <= outer.max().y + e;
    }
};

// The notch takes 5 % of the longer side: 2340 · 0.05 = 117 leaves 2223. In landscape x moves to
// 117; in portrait y stays 0 and only the height shrinks, because y runs upwards and the top is
// the far end.
TEST_F(SafeAreaTest, WithASimulatedNotchThePanelStaysInsideTheSafeAreaOnEveryShape) {
    std::string error;
    ASSERT_TRUE(engine.settings().override(R"(screen={"simulatedNotch": 0.05})", error)) << error;
    for (const auto& e : engine.loadContent()) ADD_FAILURE() << e;
    struct Case {
        const char* shape;
        int width, height;
        Rect safe;  // 5 % of the longer side off the left (landscape) or the top (portrait)
    };
    const Case cases[] = {
        {"16:9", 1920, 1080, {96, 0, 1824, 1080}},
        {"19.5:9", 2340, 1080, {117, 0, 2223, 1080}},
        {"4:3", 1440, 1080, {72, 0, 1368, 1080}},
        {"19.5:9 portrait", 1080, 2340, {0, 0, 1080, 2223}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        engine.screen().setSize(c.width, c.height);
        // Compared before the layout is built, so a wrong safe area shows up apart from a wrong
        // panel. It also shows that the notch follows a size set after the content was loaded.
        EXPECT_EQ(engine.screen().safeArea(), c.safe);
        layout();
        engine.runFrames(1);
        const Rect p = panelOnScreen();
        EXPECT_TRUE(inside(p, c.safe)) << p.x << "," << p.y << " " << p.width << "x" << p.height;
        // Containment alone would also accept a panel shrunk to nothing, so the size has to match
        // as well.
        EXPECT_NEAR(p.width, c.safe.width, 0.01f) << "and fills it";
        EXPECT_NEAR(p.height, c.safe.height, 0.01f);
        engine.world().clear();
    }
}

// One frame after each change is enough for the watcher to notice it and for the panel to be laid
// out again. The safe areas are set by hand here, with no simulated notch.
TEST_F(SafeAreaTest, RotatingTheDeviceRefitsEveryEnabledPanelInTheSameFrame) {
    engine.screen().setSize(2340, 1080);
    engine.screen().setSafeArea({132, 63, 2076, 1017});
    layout();
    engine.runFrames(1);
    expectRect(panelOnScreen(), {132, 63, 2076, 1017});
    // Turned to portrait: the notch is now at the top.
    engine.screen().setSize(1080, 2340);
    // 102 + 2106 = 2208, which leaves 132 of the 2340 free at the top.
    engine.screen().setSafeArea({0, 102, 1080, 2106});
    engine.runFrames(1);
    expectRect(panelOnScreen(), {0, 102, 1080, 2106});
    // A disabled panel no longer listens.
    object("Canvas/Panel").getComponent<SafeAreaPanel>()->setEnabled(false);
    // The height differs from the last one, so a panel that still listened would grow from 2106 to
    // 2200 and fail the check.
    engine.screen().setSafeArea({0, 0, 1080, 2200});
    engine.runFrames(1);
    expectRect(panelOnScreen(), {0, 102, 1080, 2106});
}

// The override succeeds because the text is well formed; the wrong type is found only by
// loadContent, which returns it as a fault. The safe area then stays the whole default screen.
TEST_F(SafeAreaTest, ABadNotchSettingIsAFaultNamingTheKey) {
    std::string error;
    ASSERT_TRUE(engine.settings().override(R"(screen={"simulatedNotch": "wide"})", error));
    const auto faults = engine.loadContent();
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("screen.simulatedNotch"), std::string::npos) << faults[0];
    EXPECT_EQ(engine.screen().safeArea(), (Rect{0, 0, 1280, 720}));
}

}  // namespace
}  // namespace hb
