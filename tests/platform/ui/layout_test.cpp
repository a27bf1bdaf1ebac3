// UI layout: rectangles from anchors, pivot, anchored position, size and local scale;
// the canvas scaling with the screen; native size; the screen's safe area; alpha groups.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/ui/elements.h"
#include "platform/window/window.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Checks layout by changing anchors, scales, screen size or groups and reading the result straight
// back; no test here runs a frame, so rectangles, scale factors and group states have to follow
// the current field values. The fixture builds a Canvas, Panel, Element chain in the engine's
// world, and most tests vary the element and compare its rectangle in screen pixels, with y
// growing upwards. The remaining tests drive the screen's safe area, or load a separate hierarchy
// from JSON to show that the same fields arrive through scene data.
class UiLayoutTest : public ::testing::Test {
protected:
    // A canvas with one stretched panel inset by 100 canvas units, and an element in it.
    void SetUp() override {
        canvasObject = &world.createObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
        panel = &world.createObject("Panel", canvasObject);
        auto* prt = panel->addComponent<RectTransform>();
        prt->anchorMin = {0, 0};
        prt->anchorMax = {1, 1};
        // With the anchors on opposite corners the size is added to the anchored span: 1280 - 200
        // = 1080 wide and 720 - 200 = 520 high.
        prt->sizeDelta = {-200, -200};
        element = &world.createObject("Element", panel);
        rt = element->addComponent<RectTransform>();
    }
    // No expected rectangle equals the fallback, so an element that has no rectangle fails the
    // comparison instead of passing for an empty one.
    Rect screenRect() const { return rt->worldRect().value_or(Rect{-1, -1, -1, -1}); }

    // Declared before `world`, which is a reference taken from it during initialisation; members
    // initialise in declaration order.
    Engine engine{test::quietOptions()};
    World& world = engine.world();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* element = nullptr;
    RectTransform* rt = nullptr;
};

TEST_F(UiLayoutTest, AnElementIsPlacedByItsAnchorsPivotPositionSizeAndScale) {
    // Screen and reference 1280 x 720: the panel spans (100, 100)..(1180, 620) in pixels.
    struct Case {
        const char* label;
        glm::vec2 anchorMin, anchorMax, pivot, position, size;
        glm::vec2 scale;
        Rect expected;
    };
    // Top-right traced: the anchor is the panel corner (1180, 620), the position moves the pivot
    // to (1170, 600), and taking off the size gives (1070, 550). A negative scale mirrors across
    // the pivot, x 640 back to 540, yet the rectangle keeps a positive width. Zero scale keeps its
    // place with no area, while a negative size gives the all-zero rectangle.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {1, 1}, {590, 335, 100, 50}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {1, 1}, {110, 120, 100, 50}},
        {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {1, 1}, {1070, 550, 100, 50}},
        {"stretched across", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1}, {100, 100, 1080, 520}},
        {"stretched with insets", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 60}, {1, 1}, {120, 110, 1040, 60}},
        {"scaled about its pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {2, 0.5f},
         {640, 360, 200, 25}},
        {"mirrored", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {-1, 1}, {540, 360, 100, 50}},
        {"scaled to nothing", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0, 0}, {640, 360, 0, 0}},
        {"negative size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, 50}, {1, 1}, {0, 0, 0, 0}},
    };
    // Each case writes all six inputs, so nothing carries over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.size;
        element->transform().setLocalScale({c.scale, 1});
        EXPECT_EQ(screenRect(), c.expected);
    }
}

TEST_F(UiLayoutTest, ScaleAndObjectsWithoutARectangleCarryDownTheHierarchy) {
    panel->transform().setLocalScale({0.5f, 0.5f, 1});
    rt->anchorMin = rt->anchorMax = {1, 1};
    // The pivot sits on the panel's corner and the element inherits the half scale, so 100 units
    // become 50 pixels and the minimum corner is (910 - 50, 490 - 50) = (860, 440).
    rt->pivot = {1, 1};
    rt->sizeDelta = {100, 100};
    // The panel (1080 x 520) scaled by half about its centre (640, 360): corner (910, 490).
    EXPECT_EQ(screenRect(), (Rect{860, 440, 50, 50}));
    // A plain object in between passes its parent's rectangle through.
    GameObject& holder = world.createObject("Holder", panel);
    element->transform().setParent(&holder.transform(), false);
    EXPECT_EQ(screenRect(), (Rect{860, 440, 50, 50}));
    // The canvas lookup also climbs past the object that has no rectangle.
    EXPECT_EQ(rt->canvas(), canvas);
    element->transform().setParent(nullptr, false);
    EXPECT_FALSE(rt->worldRect().has_value()) << "not under a canvas";
}

TEST_F(UiLayoutTest, TheCanvasScalesALayoutMadeForItsReferenceToTheScreen) {
    struct Case {
        int width, height;
        float match;
        float factor;
    };
    // The 0.5 row has ratios 1920 / 1280 = 1.5 and 720 / 720 = 1. Their geometric blend is about
    // 1.2247, where a plain average would give 1.25.
    const Case cases[] = {
        {1280, 720, 0, 1},
        {2560, 1440, 0, 2},
        {1920, 720, 0, 1.5f},                // matching the width
        {1920, 720, 1, 1},                   // matching the height
        {1920, 720, 0.5f, std::sqrt(1.5f)},  // the geometric blend
        {640, 720, 0, 0.5f},
    };
    rt->sizeDelta = {100, 40};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " match " << c.match);
        engine.screen().setSize(c.width, c.height);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5);
        const Rect r = screenRect();
        EXPECT_NEAR(r.width, 100 * c.factor, 1e-3);
        EXPECT_NEAR(r.height, 40 * c.factor, 1e-3);
        // The panel's inset is equal on opposite sides, so the element stays at the screen's
        // centre whatever the factor.
        EXPECT_NEAR(r.center().x, c.width / 2.0f, 1e-3);
        EXPECT_NEAR(r.center().y, c.height / 2.0f, 1e-3);
    }
    // The last case left a factor of 0.5 in force, so reading 1 here shows that the screen size no
    // longer counts.
    canvas->scaleWithScreenSize = false;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1);
}

TEST_F(UiLayoutTest, SetNativeSizeMakesTheRectangleThePicturesSize) {
    auto* image = element->addComponent<Image>();
    rt->anchorMin = {0, 0};
    // Stretched on purpose: a size of 320 would then be added to the panel's 1080, so the anchors
    // must collapse to one point before the size can be the picture's own.
    rt->anchorMax = {1, 1};
    image->SetNativeSize();  // no sprite: nothing changes
    EXPECT_EQ(rt->anchorMax, glm::vec2(1, 1));
    image->sprite = std::make_shared<Sprite>(Sprite{"title", 320, 64});
    image->SetNativeSize();
    EXPECT_EQ(rt->anchorMax, glm::vec2(0, 0));
    EXPECT_EQ(rt->sizeDelta, glm::vec2(320, 64));
    EXPECT_EQ(rt->size().value(), glm::vec2(320, 64));
    EXPECT_EQ(image->nativeSize, glm::vec2(320, 64));
}

TEST_F(UiLayoutTest, TheScreenKeepsItsSafeAreaInsideAndResetsItOnANewSize) {
    Screen& screen = engine.screen();
    screen.setSize(2340, 1080);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 2340, 1080}));
    screen.setSafeArea({80, 0, 2200, 1080});
    EXPECT_EQ(screen.safeArea(), (Rect{80, 0, 2200, 1080}));
    // Clipped edge by edge: x -10..4990 becomes 0..2340, and y 50..2050 becomes 50..1080, which is
    // 1030 high.
    screen.setSafeArea({-10, 50, 5000, 2000});
    EXPECT_EQ(screen.safeArea(), (Rect{0, 50, 2340, 1030}));
    // The earlier area is dropped, not clipped to the new size; otherwise y would still start at
    // 50.
    screen.setSize(1080, 2340);
    EXPECT_EQ(screen.safeArea(), (Rect{0, 0, 1080, 2340}));
    // Zero and negative sizes are both raised to 1.
    screen.setSize(0, -5);
    EXPECT_EQ(screen.width(), 1);
    EXPECT_EQ(screen.height(), 1);
}

TEST_F(UiLayoutTest, AlphaGroupsMultiplyAndCanStartAfresh) {
    auto* outer = panel->addComponent<CanvasGroup>();
    auto* inner = element->addComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.4f;
    outer->interactable = false;
    GroupState s = groupStateOf(*element);
    // 0.5 * 0.4 = 0.2. The flags combine differently: one group that is not interactable is enough
    // to switch off everything below it.
    EXPECT_FLOAT_EQ(s.alpha, 0.2f);
    EXPECT_FALSE(s.interactable);
    EXPECT_TRUE(s.blocksRaycasts);
    inner->ignoreParentGroups = true;
    s = groupStateOf(*element);
    EXPECT_FLOAT_EQ(s.alpha, 0.4f);
    EXPECT_TRUE(s.interactable);
    // Has to be undone first, or the 0.4 below would come from ignoring the parent and not from
    // the parent being disabled.
    inner->ignoreParentGroups = false;
    outer->setEnabled(false);
    EXPECT_FLOAT_EQ(groupStateOf(*element).alpha, 0.4f) << "a disabled group counts for nothing";
}

TEST_F(UiLayoutTest, UiTypesReadFromSceneData) {
    test::buildScene(engine, R"({"objects": [
      {"name": "Menu", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080], "matchWidthOrHeight": 1}}],
       "children": [{"name": "Title", "components": [
          {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "sizeDelta": [600, 120]}},
          {"type": "Text", "fields": {"text": "Hushabye", "alignment": "MiddleCenter", "fontSize": 48, "color": [1, 0, 0, 1]}},
          {"type": "CanvasGroup", "fields": {"alpha": 0.5, "blocksRaycasts": false}}]}]}
    ]})");
    GameObject* title = world.findByPath("Menu/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getComponent<Text>()->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(enumName(TextAnchor::MiddleCenter), "MiddleCenter");
    // 1280 x 720 against 1920 x 1080 matching the height: two thirds.
    const Rect r = title->getComponent<RectTransform>()->worldRect().value();
    // 600 * 720 / 1080 = 400.
    EXPECT_NEAR(r.width, 400, 1e-3);
    // Anchor and pivot are both at the top, so the upper edge meets the top of the screen.
    EXPECT_NEAR(r.y + r.height, 720, 1e-3);
    EXPECT_FLOAT_EQ(groupStateOf(*title).alpha, 0.5f);

    // The unknown enum name and the one-number pivot sit in different components, and both are
    // reported: loading does not stop at the first error.
    const BuildResult bad = engine.sceneLoader().buildText(world, R"({"objects": [
      {"name": "Broken", "components": [{"type": "Text", "fields": {"alignment": "Sideways"}},
                                        {"type": "RectTransform", "fields": {"pivot": [0.5]}}]}]})",
                                                           "bad.json");
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.errors.size(), 2u);
}

}  // namespace
}  // namespace hb
