// Pointer hits and clicks: a click reaches the right control through anchored
// rectangles on a scaled canvas; what is drawn on top (later in the hierarchy, a
// panel's background, a canvas with a higher sorting order) takes the hit; alpha
// groups, inactive, disabled and non-interactable elements; sliders, toggles, touch
// controls feeding input; automation clicks by path with their reasons.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/elements.h"
#include "platform/window/window.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Drives scripted mouse and touch input, or direct clicks, into scenes built from JSON and checks
// which control reacts. Input is queued first and takes effect when frames run; the control hit
// then calls its handlers by operation name, and these land in a probe component that records each
// call for the test to compare. The probe type has to be registered before a scene that names it
// is built. Three fixtures share this pattern: a layered HUD, a set of sliders, toggles and touch
// controls, and the HUD again for clicks by path.
class UiClickProbe : public Component {
public:
    // Kept in call order, so tests can check sequence as well as count. The fixture's click()
    // empties this list before each click, while levels and switches gather up through the whole
    // test.
    std::vector<std::string> clicks;
    std::vector<float> levels;
    std::vector<bool> switches;
    void Clicked(std::string which) { clicks.push_back(std::move(which)); }
    void Level(float v) { levels.push_back(v); }
    void Switched(bool on) { switches.push_back(on); }
    // Stands for a faulty handler; the text is what the test later looks for in the log.
    void Explode() { throw std::runtime_error("boom"); }
    // The strings are the names that scene data gives as "op" and that a test writes into a
    // handler's operation, so renaming one here means changing those too.
    static void reflect(TypeBuilder<UiClickProbe>& t) {
        t.op("Clicked", &UiClickProbe::Clicked)
            .op("Level", &UiClickProbe::Level)
            .op("Switched", &UiClickProbe::Switched)
            .op("Explode", &UiClickProbe::Explode);
    }
};

// `probe`: "@probe" in the fixture's own build, "@Probe" (its path) from a later one.
std::string clickTo(const char* which, const char* probe = "@probe") {
    // Gives one component object without a comma around it, so the scene text has to supply the
    // comma before it. Both arguments go in unescaped and must be plain text; `which` comes back
    // as the entry in the probe's clicks.
    return std::string(R"({"type": "Button", "fields": {"onClick": [{"target": ")") + probe +
           R"(", "component": "UiClickProbe", "op": "Clicked", "arg": ")" + which + R"("}]}})";
}

// Screen 2560 x 1440, canvas made for 1280 x 720: one canvas unit is two pixels.
// In pixels: Pause (2320..2520, 1300..1400), Left (20..420, 620..820), the panel's
// background (200..2360, 200..1240) over Left's right part, Retry (980..1580, 280..440)
// with its label on top, Next (1880..2280, 280..440).
std::string hudScene() {
    return std::string(R"({"objects": [
  {"id": "probe", "name": "Probe", "components": [{"type": "UiClickProbe"}]},
  {"id": "canvas", "name": "Canvas", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}],
   "children": [
    {"name": "HUD", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [
      {"name": "Pause", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                              "anchoredPosition": [-20, -20], "sizeDelta": [100, 50]}},
         {"type": "Image"}, )") +
           clickTo("Pause") + R"(]},
      {"name": "Left", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "pivot": [0, 0.5],
                                              "anchoredPosition": [10, 0], "sizeDelta": [200, 100]}},
         )" +
           clickTo("Left") + R"(]}
     ]},
    {"id": "panel", "name": "Panel", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-200, -200]}},
       {"type": "Image"}, {"type": "CanvasGroup"}],
     "children": [
      {"name": "Retry", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                              "anchoredPosition": [0, 40], "sizeDelta": [300, 80]}},
         {"type": "Image"}, )" +
           clickTo("Retry") + R"(],
       "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
           {"type": "Text", "fields": {"text": "Retry"}}]}]},
      {"name": "Next", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                              "anchoredPosition": [-40, 40], "sizeDelta": [200, 80]}},
         )" +
           clickTo("Next") + R"(]}
     ]}
   ]}
]})";
}

class UiPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs for every test, and again for each case of the click path table, on one
        // process-wide registry, so registering the same type repeatedly has to be possible.
        Registry::global().component<UiClickProbe>("UiClickProbe");
        engine.screen().setSize(2560, 1440);
        test::buildScene(engine, hudScene());
        // Points into the world, so it has to be fetched again whenever the world is cleared and
        // rebuilt.
        probe = engine.world().find("Probe")->getComponent<UiClickProbe>();
        engine.runFrames(1);
    }

public:
    GameObject& object(const char* path) { return *engine.world().findByPath(path); }
    template <class T>
    T& component(const char* path) {
        return *object(path).getComponent<T>();
    }
    // A mouse press held for one frame at a screen point, as a player clicks.
    std::vector<std::string> click(glm::vec2 at) {
        probe->clicks.clear();
        engine.input().scripted().setPointer(at);
        engine.input().scripted().tap(Control::mouse(0));
        engine.runFrames(2);
        return probe->clicks;
    }

    Engine engine{test::quietOptions()};
    UiClickProbe* probe = nullptr;
};

using Clicks = std::vector<std::string>;

// All cases share one scene, since a click leaves nothing behind that changes the next one. The
// points at x 2321 and 2319 lie one pixel to either side of Pause's left edge at 2320.
TEST_F(UiPointerTest, AClickReachesTheControlUnderItThroughAnchoredRectangles) {
    struct Case {
        glm::vec2 at;
        Clicks expected;
    };
    const Case cases[] = {
        {{2400, 1350}, {"Pause"}},  // anchored to the top-right corner
        {{2321, 1301}, {"Pause"}},  // just inside its minimum corner
        {{2319, 1350}, {}},         // just outside
        {{100, 720}, {"Left"}},     // anchored to the left edge, outside the panel
        {{300, 720}, {}},           // Left, under the panel's background: the background takes it
        {{1280, 360}, {"Retry"}},   // on Retry's label, which leaves the click to the button
        {{2000, 300}, {"Next"}},    // a control without a picture still takes clicks
        {{1280, 720}, {}},          // the panel's background
        {{50, 50}, {}},             // nothing there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at (" << c.at.x << ", " << c.at.y << ")");
        EXPECT_EQ(click(c.at), c.expected);
    }
}

TEST_F(UiPointerTest, APanelThatIsInactiveOrLetsPointersThroughUncoversWhatIsBehind) {
    object("Canvas/Panel").setActive(false);
    EXPECT_EQ(click({300, 720}), Clicks{"Left"});
    EXPECT_EQ(click({1280, 360}), Clicks{}) << "an inactive panel's buttons take nothing";

    object("Canvas/Panel").setActive(true);
    // The setting reaches the panel's children as well: Retry stops taking clicks along with the
    // background, and nothing of the HUD lies behind it at that point.
    component<CanvasGroup>("Canvas/Panel").blocksRaycasts = false;
    EXPECT_EQ(click({300, 720}), Clicks{"Left"});
    EXPECT_EQ(click({1280, 360}), Clicks{});

    // A non-interactable group still catches hits: nothing behind it gets them either.
    component<CanvasGroup>("Canvas/Panel").blocksRaycasts = true;
    // At (300, 720) the background still takes the hit, so Left gets nothing, unlike with
    // blocksRaycasts off.
    component<CanvasGroup>("Canvas/Panel").interactable = false;
    EXPECT_EQ(click({1280, 360}), Clicks{});
    EXPECT_EQ(click({300, 720}), Clicks{});
    EXPECT_FALSE(component<Button>("Canvas/Panel/Retry").click()) << "code clicks obey the group too";
}

// Retry has an Image and Next has none, which is the difference tested here: a picture keeps
// covering when its button is off, while a bare control drops out of the hit test.
TEST_F(UiPointerTest, NonInteractableOrDisabledControlsDoNothingButTheirPicturesStillCover) {
    component<Button>("Canvas/Panel/Retry").interactable = false;
    EXPECT_EQ(click({1280, 360}), Clicks{});
    component<Button>("Canvas/Panel/Retry").interactable = true;
    component<Button>("Canvas/Panel/Retry").setEnabled(false);
    EXPECT_EQ(click({1280, 360}), Clicks{});
    component<Button>("Canvas/Panel/Retry").setEnabled(true);
    // Shows that the empty results before came from the two switches and not from a button left
    // unusable.
    EXPECT_EQ(click({1280, 360}), Clicks{"Retry"});

    // Without a picture, a control that takes nothing lets the click reach the panel.
    component<Button>("Canvas/Panel/Next").interactable = false;
    EXPECT_EQ(click({2000, 300}), Clicks{});
    // An empty click list would look the same if Next had swallowed the hit, so the hit test is
    // asked directly which component was the target.
    EXPECT_EQ(engine.ui().hitTest({2000, 300}).target, object("Canvas/Panel").getComponent<Image>());
}

TEST_F(UiPointerTest, TheLaterSiblingAndTheHigherSortingOrderAreOnTop) {
    test::buildScene(engine, R"({"objects": [
      {"name": "Popup", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720], "sortingOrder": 5}}],
       "children": [
        {"name": "Under", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}}, )" +
                                 clickTo("Under", "@Probe") + R"(]},
        {"name": "Over", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [100, 100], "anchoredPosition": [50, 0]}}, )" +
                                 clickTo("Over", "@Probe") + R"(]}]}
    ]})");
    // Under: 1180..1380, Over: 1280..1480 (pixels, x), both over the first canvas's panel.
    EXPECT_EQ(click({1250, 720}), Clicks{"Under"});
    EXPECT_EQ(click({1300, 720}), Clicks{"Over"});
    object("Popup").getComponent<Canvas>()->sortingOrder = -1;
    EXPECT_EQ(click({1300, 720}), Clicks{}) << "now below the first canvas's panel";
    object("Popup").getComponent<Canvas>()->setEnabled(false);
    object("Canvas/Panel").setActive(false);
    EXPECT_EQ(click({1300, 720}), Clicks{}) << "a disabled canvas takes nothing";
}

// The first half presses on Retry and lets go on Next, and neither may react. The second half
// expects exactly one entry, which relies on the first having left the list empty.
TEST_F(UiPointerTest, AClickNeedsThePressAndTheReleaseOnTheSameControl) {
    auto& script = engine.input().scripted();
    script.setPointer({1280, 360});
    script.press(Control::mouse(0));
    engine.runFrames(1);
    // The move and the release fall in the same frame, so the release has to be judged at the new
    // position.
    script.setPointer({2000, 300});
    script.release(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_TRUE(probe->clicks.empty());

    script.setPointer({1280, 360});
    script.press(Control::mouse(0));
    engine.runFrames(1);
    // A relative move, to x 1290, well inside Retry's 980..1580.
    script.movePointer({10, 0});  // wandering about on the button is still a click
    engine.runFrames(1);
    script.release(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_EQ(probe->clicks, Clicks{"Retry"});
}

// Each finger keeps its own pressed control. The second finger lifts first, so its click is
// recorded first, and the first finger's press survives that.
TEST_F(UiPointerTest, AFingerTapClicksAndFingersPressControlsIndependently) {
    auto& script = engine.input().scripted();
    script.touchBegin(3, {1280, 360});
    script.touchBegin(4, {2000, 300});
    engine.runFrames(1);
    script.touchEnd(4);
    engine.runFrames(1);
    EXPECT_EQ(probe->clicks, Clicks{"Next"});
    script.touchEnd(3);
    engine.runFrames(1);
    EXPECT_EQ(probe->clicks, (Clicks{"Next", "Retry"}));
}

TEST_F(UiPointerTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    component<Button>("Canvas/Panel/Retry").onClick[0].operation = "Explode";
    // Explode takes no argument, so the one meant for Clicked has to be emptied along with the
    // change of operation.
    component<Button>("Canvas/Panel/Retry").onClick[0].arg = {};
    EXPECT_NO_THROW(click({1280, 360}));
    EXPECT_TRUE(engine.log().contains("boom"));
    // A click on another button still works afterwards, so the exception leaves no half-finished
    // press behind.
    EXPECT_EQ(click({2000, 300}), Clicks{"Next"});
}

// The listeners capture local counters by reference, while the button lives as long as the
// fixture's engine. Nothing may click Retry after this body has ended.
TEST_F(UiPointerTest, CodeListenersRunAfterTheDataHandlersAndEndWithTheirOwner) {
    auto& retry = component<Button>("Canvas/Panel/Retry");
    auto& owner = *engine.world().createObject("Owner").addComponent<UiClickProbe>();
    int free = 0, owned = 0;
    retry.addListener([&] {
        // Checks the order from inside the listener: the data handler must already have recorded
        // its click. It holds on the second click too, because click() empties the list first.
        EXPECT_EQ(probe->clicks, Clicks{"Retry"});
        ++free;
    });
    retry.addListener(owner, [&] { ++owned; });
    click({1280, 360});
    EXPECT_EQ(free, 1);
    EXPECT_EQ(owned, 1);
    // From here on `owner` refers to a destroyed component and must not be used; the listener tied
    // to it is dropped, while the one without an owner goes on counting.
    engine.world().destroy(owner.gameObject());
    click({1280, 360});
    EXPECT_EQ(free, 2);
    EXPECT_EQ(owned, 1);
}

// Sliders, toggles and touch controls, on a canvas where a unit is a pixel.
class UiControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::global().component<UiClickProbe>("UiClickProbe");
        // With no anchors given, positions count from the screen's centre at (640, 360), so Volume
        // at (0, 200) is centred on (640, 560). The joystick names "@knob" before the child with
        // that id appears, so references may point forward within one build. The toggle's graphic
        // is its own object's Image.
        test::buildScene(engine, R"({"objects": [
          {"id": "probe", "name": "Probe", "components": [{"type": "UiClickProbe"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Volume", "components": [
               {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [400, 40]}},
               {"type": "Slider", "fields": {"minValue": 0, "maxValue": 2, "value": 5,
                  "onValueChanged": [{"target": "@probe", "component": "UiClickProbe", "op": "Level"}]}}]},
            {"id": "check", "name": "Music", "components": [
               {"type": "RectTransform", "fields": {"anchoredPosition": [0, 100], "sizeDelta": [40, 40]}},
               {"type": "Image"},
               {"type": "Toggle", "fields": {"isOn": true, "graphic": "@check",
                  "onValueChanged": [{"target": "@probe", "component": "UiClickProbe", "op": "Switched"}]}}]},
            {"name": "Grab", "components": [
               {"type": "RectTransform", "fields": {"anchoredPosition": [400, -200], "sizeDelta": [100, 100]}},
               {"type": "Image"}, {"type": "TouchButton", "fields": {"buttonName": "Grab"}}]},
            {"name": "Stick", "components": [
               {"type": "RectTransform", "fields": {"anchoredPosition": [-400, -200], "sizeDelta": [200, 200]}},
               {"type": "TouchJoystick", "fields": {"movementRange": 100, "knob": "@knob"}}],
             "children": [{"id": "knob", "name": "Knob", "components": [{"type": "RectTransform"}]}]}
          ]}
        ]})");
        probe = engine.world().find("Probe")->getComponent<UiClickProbe>();
        engine.runFrames(1);
    }
    // Declared before the two references below, which are bound from it during initialisation.
    Engine engine{test::quietOptions()};
    ScriptedInput& script = engine.input().scripted();
    Input& input = engine.input();
    UiClickProbe* probe = nullptr;
};

// The value follows the pointer's share of the width: at x 540 that is 100 of 400 pixels, times
// the range of 2, so 0.5. A press alone is enough to set it.
TEST_F(UiControlsTest, ASliderFollowsThePointerAndHandsEveryChangeToItsHandlers) {
    auto* slider = engine.world().find("Volume")->getComponent<Slider>();
    EXPECT_FLOAT_EQ(slider->value, 2) << "a value set in data is clamped to the range";
    // The slider spans x 440..840 at y 560.
    script.setPointer({540, 560});
    script.press(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(slider->value, 0.5f);
    script.setPointer({2000, 0});  // dragged past the end, even off the slider
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(slider->value, 2);
    script.movePointer({5, 0});  // already at the end: no change, no handler
    engine.runFrames(1);
    script.release(Control::mouse(0));
    engine.runFrames(1);
    // Two entries only: neither the clamping of the loaded 5 to 2 nor the move beyond the end
    // counts as a change to report.
    EXPECT_EQ(probe->levels, (std::vector<float>{0.5f, 2}));
    slider->setValue(-3);
    EXPECT_FLOAT_EQ(slider->value, 0);
    slider->wholeNumbers = true;
    // With whole numbers on, 1.4 is stored as 1.
    slider->setValue(1.4f);
    EXPECT_FLOAT_EQ(slider->value, 1);
}

TEST_F(UiControlsTest, AToggleFlipsOnAClickAndShowsItsGraphicWhileOn) {
    auto* toggle = engine.world().find("Music")->getComponent<Toggle>();
    auto* mark = engine.world().find("Music")->getComponent<Image>();
    EXPECT_TRUE(mark->enabled());
    // Clicks at once without running a frame, so the results can be read on the next line.
    EXPECT_TRUE(engine.ui().clickAt({640, 460}));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(mark->enabled());
    toggle->setIsOn(false);  // no change: no handler
    // Updates the graphic but skips the handlers, so the probe ends with just the one `false` from
    // the click.
    toggle->setIsOnWithoutNotify(true);
    EXPECT_TRUE(mark->enabled());
    EXPECT_EQ(probe->switches, std::vector<bool>{false});
}

TEST_F(UiControlsTest, ATouchButtonHoldsItsNamedButtonWhilePressed) {
    // Grab spans x 990..1090, y 110..210.
    script.touchBegin(1, {1040, 160});
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonDown("Grab")) << "pressed in the frame the finger lands";
    EXPECT_TRUE(input.getButton("Grab"));
    // The press belongs to the finger and not to the place, so the button stays down until this
    // finger lifts.
    script.touchMove(1, {0, 0});  // sliding off keeps it held
    engine.runFrames(1);
    EXPECT_TRUE(input.getButton("Grab"));
    EXPECT_FALSE(input.getButtonDown("Grab"));
    script.touchEnd(1);
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonUp("Grab"));
    EXPECT_FALSE(input.getButton("Grab"));

    // Hidden while held: it lets go at once.
    script.touchBegin(2, {1040, 160});
    engine.runFrames(1);
    // The finger is still down here, so the release has to come from the control being disabled;
    // otherwise the button would stay held with nothing left to let it go.
    engine.world().find("Grab")->getComponent<TouchButton>()->setEnabled(false);
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonUp("Grab"));
    script.touchEnd(2);
    engine.runFrames(2);
    EXPECT_FALSE(input.getButton("Grab"));
    EXPECT_FALSE(engine.log().contains("unknown button"));
}

// The axis is the finger's offset from the centre divided by movementRange: 50 / 100 = 0.5, and
// the knob moves by the same 50 units.
TEST_F(UiControlsTest, AJoystickFeedsTheMovementAxesWhileHeld) {
    auto* knob = engine.world().findByPath("Canvas/Stick/Knob")->getComponent<RectTransform>();
    // The stick's centre is (240, 160).
    script.touchBegin(5, {290, 160});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(50, 0));
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f) << "a finger that stays keeps the value";
    // 400 units below the centre would be -4, so the offset is shortened to length 1, which gives
    // -1.
    script.touchMove(5, {240, -240});  // far below: kept inside the unit circle
    engine.runFrames(1);
    EXPECT_NEAR(input.getAxis("Vertical"), -1, 1e-6);
    EXPECT_NEAR(input.getAxis("Horizontal"), 0, 1e-6);
    script.press(key::D);  // keys add to the stick, clamped
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 1);
    script.release(key::D);
    script.touchEnd(5);
    // One frame after the lift the axis is back at 0 and the knob at the centre, with no gradual
    // return.
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 0);
    EXPECT_EQ(knob->anchoredPosition, glm::vec2(0, 0));
}

// Takes over the HUD scene and its helpers unchanged; its own type is what the arrange functions
// below receive.
class UiClickPathTest : public UiPointerTest {};

TEST_F(UiClickPathTest, ClicksAReachableControlAndSaysWhyNotOtherwise) {
    struct Case {
        const char* label;
        std::function<void(UiClickPathTest&)> arrange;
        const char* path;
        const char* reason;  // empty: clicked
    };
    const Case cases[] = {
        {"reachable", nullptr, "Canvas/Panel/Retry", ""},
        {"no such object", nullptr, "Canvas/Panel/Quit", "no object at \"Canvas/Panel/Quit\""},
        {"not a control", nullptr, "Canvas/Panel/Retry/Label", "has no button, toggle, slider or touch control"},
        {"inactive parent", [](UiClickPathTest& t) { t.object("Canvas/Panel").setActive(false); }, "Canvas/Panel/Retry",
         "is inactive (\"Canvas/Panel\" is switched off)"},
        {"not interactable", [](UiClickPathTest& t) { t.component<Button>("Canvas/Panel/Retry").interactable = false; },
         "Canvas/Panel/Retry", "its Button is not interactable"},
        {"disabled", [](UiClickPathTest& t) { t.component<Button>("Canvas/Panel/Retry").setEnabled(false); },
         "Canvas/Panel/Retry", "its Button is disabled"},
        {"group", [](UiClickPathTest& t) { t.component<CanvasGroup>("Canvas/Panel").interactable = false; },
         "Canvas/Panel/Retry", "the alpha group on \"Canvas/Panel\" is not interactable"},
        {"covered", nullptr, "Canvas/HUD/Left", "is covered by \"Canvas/Panel\""},
        {"off screen",
         [](UiClickPathTest& t) {
             t.component<RectTransform>("Canvas/HUD/Pause").anchoredPosition = {500, 0};
         },
         "Canvas/HUD/Pause", "has no area on the screen"},
        {"scaled to nothing",
         [](UiClickPathTest& t) {
             t.object("Canvas/Panel/Next").transform().setLocalScale({0, 0, 0});
         },
         "Canvas/Panel/Next", "has no area on the screen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        engine.world().clear();
        SetUp();
        if (c.arrange) c.arrange(*this);
        // Where a tap would reach it says the same, and clicks nothing.
        const UiReach reach = engine.ui().reach(c.path);
        EXPECT_EQ(reach.control != nullptr, *c.reason == 0) << reach.reason;
        if (*c.reason) {
            EXPECT_NE(reach.reason.find(c.reason), std::string::npos) << reach.reason;
        }
        EXPECT_TRUE(probe->clicks.empty());
        const ClickResult r = engine.ui().clickPath(c.path);
        if (*c.reason == 0) {
            EXPECT_TRUE(r.clicked) << r.reason;
            EXPECT_EQ(probe->clicks, Clicks{"Retry"});
        } else {
            EXPECT_FALSE(r.clicked);
            EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
            EXPECT_TRUE(probe->clicks.empty());
        }
    }
}

TEST_F(UiClickPathTest, ClicksThePartOfAControlThatIsOnScreen) {
    // Half of Pause hangs off the right edge: the reach is the visible half, and the click
    // lands there.
    component<RectTransform>("Canvas/HUD/Pause").anchoredPosition = {30, -20};
    const Rect whole = *component<RectTransform>("Canvas/HUD/Pause").worldRect();
    const UiReach reach = engine.ui().reach("Canvas/HUD/Pause");
    ASSERT_NE(reach.control, nullptr) << reach.reason;
    const float screenRight = float(engine.screen().width());
    EXPECT_EQ(reach.visible, (Rect{whole.x, whole.y, screenRight - whole.x, whole.height}));
    EXPECT_LT(reach.visible.width, whole.width);
    const ClickResult r = engine.ui().clickPath("Canvas/HUD/Pause");
    EXPECT_TRUE(r.clicked) << r.reason;
    EXPECT_EQ(probe->clicks, Clicks{"Pause"});
}

}  // namespace
}  // namespace hb

namespace hb {
namespace {

// What a renderer shows of a control, driven by the pointer and the keys as a player
// drives them: the free cursor over a button highlights it, a held press presses it,
// the arrow keys focus one, and a control that cannot be pressed looks disabled.
TEST_F(UiPointerTest, ControlsLookHoveredPressedFocusedAndDisabled) {
    auto& retry = component<Button>("Canvas/Panel/Retry");
    auto& next = component<Button>("Canvas/Panel/Next");
    EXPECT_EQ(engine.ui().lookOf(retry), ControlLook::Normal);
    engine.input().scripted().setPointer({1280, 360});  // over Retry
    engine.runFrames(1);
    EXPECT_EQ(engine.ui().lookOf(retry), ControlLook::Highlighted);
    EXPECT_EQ(engine.ui().lookOf(next), ControlLook::Normal);
    engine.input().scripted().press(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_EQ(engine.ui().lookOf(retry), ControlLook::Pressed);
    engine.input().scripted().release(Control::mouse(0));
    engine.input().scripted().setPointer({1280, 1000});  // off it, onto the panel
    engine.runFrames(1);
    EXPECT_EQ(engine.ui().lookOf(retry), ControlLook::Normal);

    engine.input().scripted().tap(Control::key(key::RightArrow));
    engine.runFrames(1);
    ASSERT_NE(engine.ui().focused(), nullptr);
    EXPECT_EQ(engine.ui().lookOf(*engine.ui().focused()), ControlLook::Focused);

    next.interactable = false;
    EXPECT_EQ(engine.ui().lookOf(next), ControlLook::Disabled);
}

// A click or a tap on the UI stays there: game code reading the mouse sees nothing of it,
// neither the press nor the movement while it is held; a press beside the UI reaches the
// game. A finger that lands on a control never stands in for the mouse.
TEST_F(UiPointerTest, APressOnTheUiNeverReachesGameCode) {
    Input& in = engine.input();
    struct Seen {
        int downs = 0, ups = 0, heldFrames = 0;
        float moved = 0;
    } seen;
    auto watch = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.runFrames(1);
            seen.downs += in.getMouseButtonDown(0);
            seen.ups += in.getMouseButtonUp(0);
            seen.heldFrames += in.getMouseButton(0);
            seen.moved += std::abs(in.getAxis("Mouse X"));
        }
    };
    // The mouse: a click on Retry is Retry's, and a drag that starts on it turns nothing.
    EXPECT_EQ(click({1280, 360}), Clicks{"Retry"});
    in.scripted().setPointer({1280, 360});
    in.scripted().press(Control::mouse(0));
    watch(1);
    in.scripted().movePointer({300, 0});
    watch(2);
    in.scripted().release(Control::mouse(0));
    watch(2);
    EXPECT_EQ(seen.downs + seen.ups + seen.heldFrames, 0);
    EXPECT_EQ(seen.moved, 0);
    // Beside every element the same press is the game's.
    in.scripted().setPointer({1280, 100});
    in.scripted().tap(Control::mouse(0));
    watch(1);
    EXPECT_EQ(seen.downs, 1);

    // A finger on Pause presses Pause only; a finger in the open looks (the mouse axes).
    seen = {};
    probe->clicks.clear();
    in.scripted().touchBegin(0, {2420, 1350});
    watch(1);
    in.scripted().touchMove(0, {2300, 1350});
    watch(1);
    in.scripted().touchEnd(0);
    watch(2);
    EXPECT_EQ(seen.downs + seen.heldFrames, 0);
    EXPECT_EQ(seen.moved, 0);
    in.scripted().touchBegin(1, {1280, 100});
    watch(1);
    in.scripted().touchMove(1, {1380, 100});
    watch(1);
    in.scripted().touchEnd(1);
    watch(2);
    EXPECT_GT(seen.moved, 0);
    EXPECT_FALSE(in.getPhysicalMouseButtonDown(0));
}

// While the cursor is locked for mouse look it points at nothing: a press goes to the
// game whatever lies at the last pointer position, and no control is hovered.
TEST_F(UiPointerTest, ALockedCursorReachesNoControl) {
    engine.input().scripted().setPointer({1280, 360});
    engine.runFrames(1);
    engine.input().setCursorLocked(true);
    probe->clicks.clear();
    engine.input().scripted().tap(Control::mouse(0));
    engine.runFrames(1);
    EXPECT_TRUE(engine.input().getMouseButtonDown(0));
    engine.runFrames(1);
    EXPECT_TRUE(probe->clicks.empty());
    EXPECT_EQ(engine.ui().hovered(), nullptr);
}

}  // namespace
}  // namespace hb
