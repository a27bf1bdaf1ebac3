// Placements are cached per element: a change anywhere above an element (a parent's
// size or scale, the screen, a new parent) must show in its next rectangle, as must its
// own fields, with no call to tell the UI about it.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/window/window.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// The element fills a panel that itself fills the canvas less a margin, so a change to the screen,
// the panel or the element moves its rectangle. "Other" is a fixed 100 by 100 box in the corner,
// the later parent.
TEST(UiPlacementCacheTest, ChangesAboveAnElementReachItsNextRectangle) {
    Engine engine(test::quietOptions());
    World& world = engine.world();
    GameObject& canvasObject = world.createObject("Canvas");
    Canvas* canvas = canvasObject.addComponent<Canvas>();
    canvas->scaleWithScreenSize = false;  // one unit a pixel
    GameObject& panel = world.createObject("Panel", &canvasObject);
    auto* prt = panel.addComponent<RectTransform>();
    prt->anchorMin = {0, 0};
    prt->anchorMax = {1, 1};
    prt->sizeDelta = {-200, -200};
    GameObject& other = world.createObject("Other", &canvasObject);
    auto* ort = other.addComponent<RectTransform>();
    ort->anchorMin = ort->anchorMax = {0, 0};
    ort->pivot = {0, 0};
    ort->sizeDelta = {100, 100};
    GameObject& element = world.createObject("Element", &panel);
    auto* rt = element.addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    engine.screen().setSize(1280, 720);
    // A missing rectangle becomes one of -1s, which no step expects, so it fails the comparison.
    const auto rect = [&] { return rt->worldRect().value_or(Rect{-1, -1, -1, -1}); };

    struct Step {
        const char* change;
        std::function<void()> apply;
        Rect expected;
    };
    // The changes add up, so their order matters. At first the panel is 1280 - 200 = 1080 wide,
    // starting at 100.
    const Step steps[] = {
        {"nothing yet", [] {}, {100, 100, 1080, 520}},
        {"the parent's size",
         [&] {
             prt->sizeDelta = {-400, -200};
         },
         {200, 100, 880, 520}},
        {"the parent's scale",
         [&] {
             // Scaling works about the pivot in the middle: 880 halves to 440 around x = 640, so
             // the left edge is 420.
             panel.transform().setLocalScale({0.5f, 1, 1});
         },
         {420, 100, 440, 520}},
        {"the screen", [&] { engine.screen().setSize(640, 480); }, {260, 100, 120, 280}},
        {"its own size",
         [&] {
             // The panel is now 640 - 400 = 240 units wide; the element's 260 halve to 130 around
             // x = 320, starting at 255.
             rt->sizeDelta = {20, 0};
         },
         {255, 100, 130, 280}},
        {"a new parent", [&] { element.transform().setParent(&other.transform(), false); }, {-10, 0, 120, 100}},
        {"the screen again", [&] { engine.screen().setSize(1280, 720); }, {-10, 0, 120, 100}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.change);
        s.apply();
        EXPECT_EQ(rect(), s.expected);
        EXPECT_EQ(rect(), s.expected) << "asked twice, the cache answers the same";
    }
}

}  // namespace
}  // namespace hb
