// Input scripts: every fault of a script is found before anything plays and names its
// line; a script's events land at their frames through the input service; a session
// recorded from a device replays to the same input, frame by frame.
#include "platform/input/input_script.h"

#include <fstream>
#include <sstream>

#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/input/key_names.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

// Puts each bad line behind the same valid opening lines and compares the whole message, so the
// file name, the line number and the wording must all match.
TEST(InputScriptReadTest, EveryFaultNamesItsLine) {
    Log log;
    Input input(log);
    struct Case {
        const char* line;
        const char* error;
    };
    // The last good event is at frame 2, so a row at frame 3 passes the order check and fails for
    // its own reason, while frame 1 fails on order. The huge numbers catch narrowing: 4294967296
    // is 2^32 and would wrap to button 0 in 32 bits, 18446744073709551615 does not fit a signed
    // 64-bit integer, and 1e300 and 1e39 are finite as doubles but too large for a float.
    const Case cases[] = {
        {"{\"frame\": 2, \"key\": \"E\"", "not valid JSON"},
        {"[1, 2]", "a line must be one JSON object"},
        {"{\"key\": \"E\", \"down\": true}", "\"frame\" must be a whole number"},
        {"{\"frame\": 0, \"key\": \"E\", \"down\": true}", "\"frame\" counts from 1"},
        {"{\"frame\": 1, \"key\": \"E\", \"down\": true}", "frame 1 comes after frame 2"},
        {"{\"frame\": 3, \"key\": \"Jump\", \"down\": true}", "unknown key \"Jump\""},
        {"{\"frame\": 3, \"key\": \"e\", \"down\": true}", "unknown key \"e\""},
        {"{\"frame\": 3, \"key\": \"E\"}", "\"down\" is missing"},
        {"{\"frame\": 3, \"mouse\": 3, \"down\": true}", "\"mouse\" must be the button 0, 1 or 2"},
        {"{\"frame\": 3, \"mouse\": 4294967296, \"down\": true}", "\"mouse\" must be the button 0, 1 or 2"},
        {"{\"frame\": 18446744073709551615, \"key\": \"E\", \"down\": true}", "\"frame\" is too large"},
        {"{\"frame\": 3, \"touch\": -4294967296, \"phase\": \"ended\"}",
         "\"touch\" must be a finger number from 0 to 1000"},
        {"{\"frame\": 3, \"axis\": \"Horizontal\", \"value\": 1e300}", "\"value\" must be a finite number"},
        {"{\"frame\": 3, \"move\": [1e39, 0]}", "\"move\" must be [x, y]"},
        {"{\"frame\": 3, \"button\": \"Gamepad Dance\", \"down\": true}", "unknown button \"Gamepad Dance\""},
        {"{\"frame\": 3, \"axis\": \"Sideways\", \"value\": 1}", "unknown axis \"Sideways\""},
        {"{\"frame\": 3, \"axis\": \"Horizontal\", \"value\": \"1\"}", "\"value\" must be a number"},
        {"{\"frame\": 3, \"pointer\": [1]}", "\"pointer\" must be [x, y]"},
        {"{\"frame\": 3, \"touch\": 0, \"phase\": \"began\"}", "a touch that begins or moves needs \"at\": [x, y]"},
        {"{\"frame\": 3, \"touch\": 0, \"phase\": \"lifted\"}", "\"phase\" must be \"began\", \"moved\" or \"ended\""},
        {"{\"frame\": 3, \"key\": \"E\", \"down\": true, \"click\": [1, 2]}", "one event a line"},
        {"{\"frame\": 3}", "no event on the line"},
        {"{\"frame\": 3, \"jump\": true}", "unknown field \"jump\""},
        {"{\"frame\": 3, \"pointer\": [[[[[[[[[1]]]]]]]]]}", "nested too deeply"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Two good lines, a comment and a blank line before the faulty one: it is line 5.
        const std::string text = std::string("{\"frame\": 1, \"key\": \"W\", \"down\": true}\n# comment\n\n") +
                                 "{\"frame\": 2, \"axis\": \"Horizontal\", \"value\": 0.5}\n" + c.line + "\n";
        // Fresh for each row. Two valid events precede the fault, so an empty list afterwards
        // shows that they were dropped too.
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(readInputScript(text, "s.jsonl", input, events, error));
        EXPECT_EQ(error, std::string("s.jsonl:5: ") + c.error);
        EXPECT_TRUE(events.empty()) << "nothing of a faulty script is kept";
    }
}

TEST(InputScriptReadTest, KeyNamesRoundTrip) {
    // Codes without a name are skipped; a code that has one must come back from it unchanged, so
    // two codes cannot share a name.
    for (int code = 0; code < key::Count; ++code) {
        if (const std::string name = keyNameOf(code); !name.empty()) {
            EXPECT_EQ(keyCodeOf(name), code) << name;
        }
    }
    EXPECT_EQ(keyCodeOf("E"), key::E);
    EXPECT_EQ(keyCodeOf("LeftShift"), key::LeftShift);
    // Relies on the function key codes being consecutive: F12 is eleven after F1.
    EXPECT_EQ(keyCodeOf("F12"), key::F1 + 11);
    // F16, a zero-padded number and an empty name must give no code at all.
    EXPECT_FALSE(keyCodeOf("F16"));
    EXPECT_FALSE(keyCodeOf("F01"));
    EXPECT_FALSE(keyCodeOf(""));
}

// A device that replays hand-written samples, as a window would report them.
class FakeDevice final : public InputBackend {
public:
    // Must be set before the first pump, since calling an empty std::function throws.
    std::function<void(long, InputSample&)> events;
    long frame = 0;
    // Counts before calling, so the first pump is frame 1, the same numbering as in scripts.
    void pump(InputSample& s) override { events(++frame, s); }
};

// What game code sees in one frame, for comparison.
std::string frameState(const Input& in) {
    std::ostringstream s;
    s << in.getKey(key::W) << in.getKeyDown(key::E) << in.getKeyUp(key::E) << in.getMouseButtonDown(0)
      << in.getMouseButtonUp(0) << in.getButton("Gamepad Interact") << " " << in.getAxis("Horizontal") << " "
      << in.getAxis("Mouse X") << " " << in.mousePosition().x << "," << in.mousePosition().y << " "
      << in.touches().size();
    for (const auto& t : in.touches())
        s << " t" << t.fingerId << "@" << t.position.x << (t.began ? "b" : "") << (t.ended ? "e" : "");
    return s.str();
}

TEST(InputScriptPlayTest, ARecordedSessionReplaysFrameByFrame) {
    test::TempDir dir;
    const std::string file = (dir.path() / "session.jsonl").string();
    // The sample keeps its contents between frames: frame 9 moves the touch that frame 8 added.
    // Frame 12 has no event, so the comparison also covers the release edges of frame 11 coming to
    // an end.
    const auto device = [](long f, InputSample& s) {
        if (f == 2) s.key(key::W).press();
        if (f == 3) s.key(key::E).press(), s.key(key::E).release();  // a tap inside one frame
        if (f == 4) s.mouseDelta += glm::vec2(12, 0);                // mouse look: no position change
        if (f == 5) s.mousePosition = {300, 200}, s.mouseDelta += glm::vec2(300, 200);
        if (f == 5) s.mouseButtons[0].press();
        if (f == 6) s.mouseButtons[0].release(), s.button("Gamepad Interact").press();
        if (f == 7) s.axis("Horizontal") = -0.25f;
        if (f == 8) s.touches.push_back({1, {50, 60}, {0, 0}, true, false});
        if (f == 9) s.touches[0].delta = glm::vec2(10, 0), s.touches[0].position = {60, 60};
        if (f == 10) s.touches[0].ended = true, s.key(key::W).release();
        if (f == 11) s.button("Gamepad Interact").release(), s.axis("Horizontal") = 0;
    };
    std::vector<std::string> live;
    {
        // The inner scope destroys the input, and with it the recorder, before the file is opened
        // for reading below.
        Log log;
        Input input(log);
        auto fake = std::make_unique<FakeDevice>();
        fake->events = device;
        input.setBackend(std::make_unique<InputRecorder>(std::move(fake), file));
        for (int f = 0; f < 12; ++f) {
            input.beginFrame();
            live.push_back(frameState(input));
        }
    }
    std::ifstream in(file);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Log log;
    Input input(log);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(readInputScript(text, file, input, events, error)) << error << "\n" << text;
    input.setBackend(std::make_unique<InputScriptBackend>(std::move(events), nullptr));
    for (int f = 0; f < 12; ++f) {
        input.beginFrame();
        // The loop counts from 0 and the script from 1, so index 1 holds the state of script frame
        // 2, the first with an event.
        EXPECT_EQ(frameState(input), live[std::size_t(f)]) << "frame " << f + 1 << "\n" << text;
    }
    // The cast holds because this backend type was installed above. Twelve frames have been played
    // and the last event is at frame 11, so nothing may be left.
    EXPECT_TRUE(static_cast<InputScriptBackend*>(input.backend())->finished());
}

TEST(InputScriptPlayTest, AClickIsADownAndUpInItsFrameWhereItPoints) {
    Log log;
    Input input(log);
    std::vector<ScriptEvent> events;
    std::string error;
    // The click sits at frame 2 so that frame 1 can show that it does not fire early.
    ASSERT_TRUE(readInputScript("{\"frame\": 2, \"click\": [640, 360]}\n", "c", input, events, error)) << error;
    input.setBackend(std::make_unique<InputScriptBackend>(std::move(events), nullptr));
    input.beginFrame();
    EXPECT_FALSE(input.getMouseButtonDown(0));
    input.beginFrame();
    EXPECT_TRUE(input.getMouseButtonDown(0));
    EXPECT_TRUE(input.getMouseButtonUp(0));
    // Pressed and released within the frame, so both edges are seen but the button does not count
    // as held.
    EXPECT_FALSE(input.getMouseButton(0));
    EXPECT_EQ(input.mousePosition(), glm::vec2(640, 360));
}

}  // namespace
}  // namespace hb
