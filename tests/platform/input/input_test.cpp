// The input service: pressed / held / released edges from the scripted source, axes,
// unknown names, touches standing in for the mouse, several sources on one control.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// One reading of a control, in the order down, held, up that the brace initialisers below rely on.
// The defaulted comparison lets a test check all three with one EXPECT_EQ.
struct Edges {
    bool down, held, up;
    bool operator==(const Edges&) const = default;
};

// GoogleTest prints failed values through this. It has to live in the same namespace as Edges to
// be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{down " << e.down << ", held " << e.held << ", up " << e.up << "}";
}

class InputEdgesTest : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are bound from it in declaration order.
    Engine engine{test::quietOptions()};
    Input& input = engine.input();
    ScriptedInput& script = input.scripted();
};

// Every kind of control reads the same way.
struct ControlCase {
    const char* label;
    // What the script presses; the reader beside it must query the same control, or the edges
    // never show.
    Control control;
    std::function<Edges(const Input&)> read;
};

// A new kind of control needs only a row here: the press test walks the table and knows nothing of
// the kinds.
const ControlCase kControls[] = {
    {"key E", Control::key(key::E),
     [](const Input& in) {
         return Edges{in.getKeyDown(key::E), in.getKey(key::E), in.getKeyUp(key::E)};
     }},
    {"left shift", Control::key(key::LeftShift),
     [](const Input& in) {
         return Edges{in.getKeyDown(key::LeftShift), in.getKey(key::LeftShift), in.getKeyUp(key::LeftShift)};
     }},
    {"mouse 1", Control::mouse(1),
     [](const Input& in) {
         return Edges{in.getMouseButtonDown(1), in.getMouseButton(1), in.getMouseButtonUp(1)};
     }},
    {"Gamepad Interact", Control::button("Gamepad Interact"),
     [](const Input& in) {
         return Edges{in.getButtonDown("Gamepad Interact"), in.getButton("Gamepad Interact"),
                      in.getButtonUp("Gamepad Interact")};
     }},
};

TEST_F(InputEdgesTest, PressIsDownForOneFrameThenHeldUntilReleasedForOneFrame) {
    // All rows run on one engine. Each ends on a frame with no edge and nothing held, so the next
    // starts from rest.
    for (const auto& c : kControls) {
        SCOPED_TRACE(c.label);
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{false, false, false}));
        script.press(c.control);
        EXPECT_EQ(c.read(input), (Edges{false, false, false})) << "takes effect at the next frame start";
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{true, true, false}));
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{false, true, false}));
        script.press(c.control);  // already held: no second press
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{false, true, false}));
        script.release(c.control);
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{false, false, true}));
        engine.runFrames(1);
        EXPECT_EQ(c.read(input), (Edges{false, false, false}));
    }
}

TEST_F(InputEdgesTest, PressAndReleaseBetweenTwoFramesIsDownAndUpInOneFrameNeverHeld) {
    // No frame runs between the two calls, so a source that kept only the final state would lose
    // the tap. Both edges must survive to the next frame start.
    script.press(key::X);
    script.release(key::X);
    engine.runFrames(1);
    EXPECT_TRUE(input.getKeyDown(key::X));
    EXPECT_TRUE(input.getKeyUp(key::X));
    EXPECT_FALSE(input.getKey(key::X));
    engine.runFrames(1);
    EXPECT_FALSE(input.getKeyDown(key::X));
    EXPECT_FALSE(input.getKeyUp(key::X));
}

TEST_F(InputEdgesTest, HoldKeepsAControlForExactlyThatManyFrames) {
    for (int frames : {1, 3}) {
        SCOPED_TRACE(frames);
        script.hold(Control::button("Gamepad Close"), frames);
        int held = 0, downs = 0, ups = 0;
        // Three frames more than the hold leave room for the release edge and for any wrong extra
        // press to show. With 3, six frames run: held in three of them, with one down and one up
        // in total.
        for (int i = 0; i < frames + 3; ++i) {
            engine.runFrames(1);
            // The bools add up as 0 or 1, so each sum is the number of frames in which the state
            // was seen.
            held += input.getButton("Gamepad Close");
            downs += input.getButtonDown("Gamepad Close");
            ups += input.getButtonUp("Gamepad Close");
        }
        EXPECT_EQ(held, frames);
        EXPECT_EQ(downs, 1);
        EXPECT_EQ(ups, 1);
    }
}

// What a component sees in its update: the edge lasts one frame, also across a physics
// step and with time frozen.
class EdgeCounter : public Component {
public:
    int downs = 0, ups = 0, heldFrames = 0;
    void update() override {
        // The same service the test scripts through its fixture, read here from inside the frame,
        // not after it.
        Input& in = engine().input();
        downs += in.getKeyDown(key::E);
        ups += in.getKeyUp(key::E);
        heldFrames += in.getKey(key::E);
    }
    // Nothing to reflect: the test reads the counters directly from the component.
    static void reflect(TypeBuilder<EdgeCounter>&) {}
};

TEST_F(InputEdgesTest, UpdateSeesOneDownAndOneUpPerPressEvenWithTimeFrozen) {
    // The type is registered before an object is given the component.
    Registry::global().component<EdgeCounter>("EdgeCounter");
    auto* counter = engine.world().createObject("Counter").addComponent<EdgeCounter>();
    // With the scale at 0 game time stands still, but updates still run and the edges must still
    // advance by frame.
    engine.time().setTimeScale(0);
    script.hold(key::E, 4);
    // Longer than the hold of 4, so the release falls inside the run and a repeated edge would be
    // counted.
    engine.runFrames(10);
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 1);
    EXPECT_EQ(counter->heldFrames, 4);
}

// A second source (the window) and the script holding one key: held while either holds.
class HeldByHand : public InputBackend {
public:
    // Each call in order, as visible then locked, so a test can look at the latest state sent.
    std::vector<std::pair<bool, bool>> cursorCalls;
    bool pressE = false, releaseE = false;
    void pump(InputSample& s) override {
        // Reading the flag also clears it: setting it once gives one press in the next pump and
        // not one in every frame.
        if (std::exchange(pressE, false)) s.key(key::E).press();
        if (std::exchange(releaseE, false)) s.key(key::E).release();
    }
    void setCursor(bool visible, bool locked) override { cursorCalls.emplace_back(visible, locked); }
};

TEST_F(InputEdgesTest, AControlHeldByTwoSourcesIsReleasedWhenTheLastLetsGo) {
    auto hand = std::make_unique<HeldByHand>();
    // Kept because ownership moves to the input on the next line; the pointer is good only while
    // this backend stays installed.
    HeldByHand* h = hand.get();
    input.setBackend(std::move(hand));
    h->pressE = true;
    engine.runFrames(1);
    EXPECT_TRUE(input.getKeyDown(key::E));
    // Now both sources hold E. The hand lets go first and the key must stay held with no up edge;
    // the up edge comes only when the script lets go as well.
    script.press(key::E);
    engine.runFrames(1);
    EXPECT_FALSE(input.getKeyDown(key::E)) << "already held: no new press";
    h->releaseE = true;
    engine.runFrames(1);
    EXPECT_TRUE(input.getKey(key::E));
    EXPECT_FALSE(input.getKeyUp(key::E));
    script.release(key::E);
    engine.runFrames(1);
    EXPECT_TRUE(input.getKeyUp(key::E));
    EXPECT_FALSE(input.getKey(key::E));
}

TEST_F(InputEdgesTest, CursorStateReachesTheBackend) {
    auto hand = std::make_unique<HeldByHand>();
    HeldByHand* h = hand.get();
    input.setBackend(std::move(hand));
    EXPECT_TRUE(input.cursorVisible());
    input.setCursorVisible(false);
    input.setCursorLocked(true);
    EXPECT_FALSE(input.cursorVisible());
    EXPECT_TRUE(input.cursorLocked());
    // Guards the call to back, which is undefined on an empty vector.
    ASSERT_FALSE(h->cursorCalls.empty());
    // Only the last call is compared, since the two setters may each report a state on the way. It
    // must carry both settings together.
    EXPECT_EQ(h->cursorCalls.back(), (std::pair<bool, bool>{false, true}));
}

// Adds nothing to the fixture; the name groups the axis tests.
class InputAxesTest : public InputEdgesTest {};

TEST_F(InputAxesTest, MovementAxesFromKeysAndHeldLevelsAreClamped) {
    struct Case {
        const char* label;
        std::vector<int> keys;
        float level;  // "Horizontal" held by a source
        float expected;
    };
    // Keys count as -1 or 1 and are added to the held level, then the sum is clamped: D with 0.5
    // gives 1.5 and reads 1, while A with 0.25 gives -0.75 and is left alone.
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"D", {key::D}, 0, 1},
        {"A", {key::A}, 0, -1},
        {"A and D cancel", {key::A, key::D}, 0, 0},
        {"left arrow", {key::LeftArrow}, 0, -1},
        {"D and a stick at 0.5, clamped", {key::D}, 0.5f, 1},
        {"A and a stick at 0.25", {key::A}, 0.25f, -0.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        for (int k : c.keys) script.press(k);
        script.setAxis("Horizontal", c.level);
        engine.runFrames(1);
        EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), c.expected);
        // Keys and level are both put back and the axis checked at 0, so no row leaks into the
        // next.
        for (int k : c.keys) script.release(k);
        script.setAxis("Horizontal", 0);
        engine.runFrames(1);
        EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0);
    }
    script.press(key::W);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Vertical"), 1);
}

TEST_F(InputAxesTest, MouseAxesAreThisFramesPointerMovementScaledNotClamped) {
    script.setPointer({100, 100});
    // This frame takes up the jump to the starting point, so that it does not count as movement in
    // the frame measured below.
    engine.runFrames(1);
    script.movePointer({30, -10});
    script.movePointer({20, 0});
    engine.runFrames(1);
    // The two moves add up to 50 across and -10 down the axis, and a tenth of each is read: 5 and
    // -1. A clamped axis would have stopped at 1.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 5.0f);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse Y"), -1.0f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(150, 90));
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 0) << "no movement, no value";
    EXPECT_EQ(input.mousePosition(), glm::vec2(150, 90));
}

TEST_F(InputAxesTest, ASetAxisHoldsItsLevelUntilSetAgain) {
    // Set once and read after three frames: a level set by the script stays, unlike one given
    // through feedAxis, which lasts a single frame.
    script.setAxis("Gamepad Look Y", -0.4f);
    engine.runFrames(3);
    EXPECT_FLOAT_EQ(input.getAxis("Gamepad Look Y"), -0.4f);
    script.setAxis("Gamepad Look Y", 0);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Gamepad Look Y"), 0);
}

// Idle frames keep the named states without computing them again: whatever moves them
// after such frames must still be seen at the next frame start, and edges must end.
TEST_F(InputAxesTest, AfterIdleFramesEveryChangeOfANamedStateIsSeenAtTheNextFrameStart) {
    engine.runFrames(3);
    input.feedAxis("Horizontal", 0.5f);  // a touch control, outside the frame listeners
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0.5f);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Horizontal"), 0) << "fed for one frame only";

    // Idle frames come before each change, so that the change meets states that were being kept
    // and not freshly computed.
    engine.runFrames(2);
    input.feedButtonDown("Jump");
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonDown("Jump"));
    // Follows the down edge, not the held state: two frames later the button is still held but
    // this is false again.
    EXPECT_TRUE(input.anyButtonDown());
    engine.runFrames(2);
    EXPECT_TRUE(input.getButton("Jump"));
    EXPECT_FALSE(input.getButtonDown("Jump"));
    EXPECT_FALSE(input.anyButtonDown());
    // A fed button stays held until this call, where a fed axis drops back by itself.
    input.feedButtonUp("Jump");
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonUp("Jump"));
    EXPECT_FALSE(input.getButton("Jump"));
    engine.runFrames(2);
    EXPECT_FALSE(input.getButtonUp("Jump"));

    script.setAxis("Lean", 1.5f);  // held for a name defined later
    engine.runFrames(2);
    // The definition picks up the 1.5 set earlier. The last argument turns clamping on, so it
    // reads 1; defining the name again with false brings back 1.5 without another setAxis, so the
    // stored level itself is not clamped.
    input.defineAxis({"Lean", {}, {}, -1, true});
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Lean"), 1) << "clamped";
    engine.runFrames(2);
    input.defineAxis({"Lean", {}, {}, -1, false});  // the same name again, unclamped
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(input.getAxis("Lean"), 1.5f);
}

TEST_F(InputAxesTest, UnknownNamesReadAsNothingAndAreLoggedOnce) {
    engine.runFrames(1);
    // Three rounds ask for the same names, and the button is asked for in two ways each round. Six
    // queries must still give one warning for that name.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(input.getButton("Gamepad Jump"));
        EXPECT_FALSE(input.getButtonDown("Gamepad Jump"));
        EXPECT_FLOAT_EQ(input.getAxis("Mouse Z"), 0);
        EXPECT_FALSE(input.getKey(9999));
        EXPECT_FALSE(input.getMouseButton(7));
    }
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "Input: unknown button \"Gamepad Jump\""), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "Input: unknown axis \"Mouse Z\""), 1);
    EXPECT_EQ(engine.log().count(LogLevel::Warning, "Input: unknown key code 9999"), 1);
    // Checks only that the warning is there, not how often.
    EXPECT_TRUE(engine.log().contains("Input: unknown mouse button 7"));
    // A script pressing a name nobody defined does not make it exist.
    script.tap("Gamepad Jump");
    engine.runFrames(1);
    EXPECT_FALSE(input.getButtonDown("Gamepad Jump"));
    input.defineButton("Gamepad Jump");
    // Tapped again after the definition, so the check does not depend on what became of the
    // earlier tap.
    script.tap("Gamepad Jump");
    engine.runFrames(1);
    EXPECT_TRUE(input.getButtonDown("Gamepad Jump"));
}

// Adds nothing to the fixture; the name groups the touch tests.
class InputTouchTest : public InputEdgesTest {};

TEST_F(InputTouchTest, TheFirstFingerStandsInForTheMouseAndItsMovementForMouseXY) {
    // Finger numbers are labels, not positions in the list: finger 7 is found at index 0.
    script.touchBegin(7, {200, 300});
    engine.runFrames(1);
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(input.touches()[0].began);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(200, 300));

    script.touchBegin(8, {900, 100});  // a second finger does not take the mouse over
    script.touchMove(7, {240, 300});
    engine.runFrames(1);
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_TRUE(input.getMouseButton(0));
    EXPECT_FALSE(input.getMouseButtonDown(0));
    // The first finger moved 40 across, and at a tenth of that the axis reads 4, the same scale as
    // for the mouse. The second finger, far away at 900, adds nothing.
    EXPECT_FLOAT_EQ(input.getAxis("Mouse X"), 4.0f);
    EXPECT_EQ(input.mousePosition(), glm::vec2(240, 300));

    script.touchEnd(7);
    engine.runFrames(1);
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.touchCount(), 2) << "an ended touch is reported for its last frame";
    // Finger 7 drops out of the list only now, one frame after it was reported as ended, leaving
    // finger 8.
    engine.runFrames(1);
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_FALSE(input.getMouseButton(0)) << "the remaining finger does not take over mid-touch";
}

TEST_F(InputTouchTest, ATapWithinOneFrameIsAClickAndEveryFingerIsAPointer) {
    script.touchBegin(1, {10, 10});
    // Ended before any frame has run, so the touch must still be reported once, with both edges.
    script.touchEnd(1);
    engine.runFrames(1);
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    EXPECT_FALSE(input.getMouseButton(0));
    // The size is asserted first because both entries are indexed below.
    ASSERT_EQ(input.pointers().size(), 2u);  // the mouse, then the finger
    EXPECT_EQ(input.pointers()[0].id, Input::kMousePointer);
    // The button queries above report a click from the finger, but that simulated press must not
    // show on the mouse pointer, or one tap would arrive through two pointers.
    EXPECT_FALSE(input.pointers()[0].down) << "the mouse pointer is the real mouse only";
    EXPECT_TRUE(input.pointers()[1].down);
    EXPECT_TRUE(input.pointers()[1].up);

    // The next touch lands on the same spot as the first, so the setting is what keeps the button
    // from going down.
    input.setTouchesSimulateMouse(false);
    script.touchBegin(2, {10, 10});
    engine.runFrames(1);
    EXPECT_FALSE(input.getMouseButtonDown(0));
}

}  // namespace
}  // namespace hb
