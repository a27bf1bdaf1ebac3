// Focus navigation: arrow keys and gamepad buttons move between the controls a click
// could reach; Return or "Submit" presses the focused one.
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// Three buttons in a row, a toggle and a slider below; a panel that covers the row.
const char* scene = R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}], "children": [
  {"name": "A", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-300, 100], "sizeDelta": [200, 80]}},
                               {"type": "Button"}]},
  {"name": "B", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [200, 80]}},
                               {"type": "Button"}]},
  {"name": "Off", "active": false, "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [150, 100]}},
                               {"type": "Button"}]},
  {"name": "D", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [300, 100], "sizeDelta": [200, 80]}},
                               {"type": "Button"}]},
  {"name": "T", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -50], "sizeDelta": [200, 80]}},
                               {"type": "Toggle", "fields": {"isOn": false}}]},
  {"name": "S", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [400, 40]}},
                               {"type": "Slider", "fields": {"minValue": 0, "maxValue": 10, "value": 5}}]},
  {"name": "Cover", "active": false, "components": [
     {"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [1000, 120]}}, {"type": "Image"}]}]}]})";

// Each test gets a fresh engine with the scene built and one frame run, so no focus or switched
// state carries over. tap() feeds one scripted control and runs one frame, so the caller can read
// the new focus straight away through focused().
class UiFocusTest : public ::testing::Test {
protected:
    UiFocusTest() {
        buildScene(engine, scene);
        engine.runFrames(1);
    }
    void tap(const Control& c) {
        engine.input().scripted().tap(c);
        engine.runFrames(1);
    }
    // With no focus the pointer is null; "none" stands in for it so that this state compares like
    // any other name.
    std::string focused() {
        Selectable* s = engine.ui().focused();
        return s ? s->gameObject().name() : "none";
    }
    Engine engine{quietOptions()};
};

TEST_F(UiFocusTest, ArrowsAndGamepadMoveToTheNearestReachableControl) {
    EXPECT_EQ(focused(), "none");  // nothing until a navigation key is used
    // The steps build on one another: each starts from the focus the last one left. Down from D,
    // at (300, 100), finds T at (0, -50) before S at (0, -200); Up from T finds B straight above,
    // not A or D, which lie 300 to the sides.
    struct Step {
        Control control;
        const char* expected;
    } steps[] = {
        {Control::key(key::RightArrow), "A"},  // the first move: the top-left control
        {Control::key(key::RightArrow), "B"},
        {Control::button("Gamepad Right"), "D"},  // the switched-off one is skipped
        {Control::key(key::RightArrow), "D"},     // nothing further: the focus stays
        {Control::key(key::DownArrow), "T"},
        {Control::key(key::DownArrow), "S"},
        {Control::button("Gamepad Up"), "T"},
        {Control::key(key::UpArrow), "B"},
    };
    for (const Step& s : steps) {
        tap(s.control);
        EXPECT_EQ(focused(), s.expected);
    }
}

TEST_F(UiFocusTest, SubmitPressesButtonsFlipsTogglesAndSlidersStep) {
    int clicks = 0;
    engine.world().findByPath("C/A")->getComponent<Button>()->addListener([&] { ++clicks; });
    // The first navigation key gives the focus to the top-left control whatever its direction, so
    // Down lands on A here and not on T. Both presses that follow then count on A.
    tap(Control::key(key::DownArrow));
    tap(Control::key(key::Return));
    tap(Control::button("Submit"));
    EXPECT_EQ(clicks, 2);
    tap(Control::key(key::DownArrow));  // A → T
    ASSERT_EQ(focused(), "T");
    tap(Control::key(key::Return));
    EXPECT_TRUE(engine.world().findByPath("C/T")->getComponent<Toggle>()->isOn);
    tap(Control::key(key::DownArrow));
    // On a focused slider, Right changes the value instead of moving the focus: 5 becomes 6 in the
    // range 0 to 10, and S keeps the focus.
    tap(Control::key(key::RightArrow));
    EXPECT_FLOAT_EQ(engine.world().findByPath("C/S")->getComponent<Slider>()->value, 6);
    EXPECT_EQ(focused(), "S");
}

TEST_F(UiFocusTest, ACoveredFocusStartsAgainOnWhatIsReachable) {
    tap(Control::key(key::RightArrow));
    ASSERT_EQ(focused(), "A");
    // The cover is 1000 by 120 around the row's centre, so it reaches past the three buttons on
    // all sides, 60 against their 40 in height. T, 150 lower, stays clear of it.
    engine.world().findByPath("C/Cover")->setActive(true);
    tap(Control::key(key::RightArrow));
    EXPECT_EQ(focused(), "T");  // the row is covered: the top-left reachable one
    // The focus has already left A. Return must now reach T, whose listener counts one change.
    engine.world().findByPath("C/A")->getComponent<Button>()->interactable = false;
    int clicks = 0;
    engine.world().findByPath("C/T")->getComponent<Toggle>()->addListener([&](bool) { ++clicks; });
    tap(Control::key(key::Return));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace hb::test
