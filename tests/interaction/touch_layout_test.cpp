// The shipped HUD on a phone, played through touch events: upright (390 x 844) and on
// its side (844 x 390), with a phone's notch and home-bar insets, the stick, GRAB, pause,
// settings and full screen are all within the safe area, big enough for a thumb and
// apart; a thumb on the stick walks while a second finger looks around; the full-screen
// button switches the window at the press. A desktop without touches sees none of them,
// and the closed journal's unseen buttons keep no finger from looking around.
#include <cmath>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/touch_joystick.h"
#include "platform/ui/ui.h"
#include "platform/window/window.h"
#include "tests/interaction/play_by_input.h"

namespace hb::test {
namespace {

struct Phone {
    const char* name;
    int width, height;
    Rect safe;  // origin at the bottom left
};
// A notched phone's insets: 47 px at the notch's edge, 34 for the home bar upright, 21
// on its side.
const Phone phones[] = {
    {"upright 390x844", 390, 844, {0, 34, 390, 844 - 34 - 47}},
    {"on its side 844x390", 844, 390, {47, 21, 844 - 2 * 47, 390 - 21}},
};
// The smallest control a thumb hits reliably, in pixels of a 390-wide phone screen.
constexpr float kThumb = 40;

const char* const kControls[] = {"Stick", "GrabBtn1", "PauseButton", "SettingButton", "FullScreenButton"};

class TouchLayoutTest : public PlayByInput {
protected:
    static constexpr const char* kArea = "HUD/SafeArea/";

    void usePhone(const Phone& p) {
        engine.screen().setSize(p.width, p.height);
        engine.screen().setSafeArea(p.safe);
        engine.runFrames(1);
    }
    // The device has shown it has a touch screen: one tap on the look area.
    void touchOnce() {
        const glm::vec2 at = engine.screen().size() * glm::vec2(0.6f, 0.5f);
        engine.input().scripted().touchBegin(7, at);
        engine.runFrames(1);
        engine.input().scripted().touchEnd(7);
        engine.runFrames(1);
    }
    Rect rectOf(const std::string& name) {
        const auto r = object(kArea + name).getComponent<RectTransform>()->worldRect();
        EXPECT_TRUE(r.has_value()) << name;
        return r.value_or(Rect{});
    }
    static glm::vec2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static bool inside(const Rect& r, const Rect& area) {
        const float e = 0.5f;
        return r.x >= area.x - e && r.y >= area.y - e && r.x + r.width <= area.x + area.width + e &&
               r.y + r.height <= area.y + area.height + e;
    }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
               b.y < a.y + a.height - 0.5f;
    }
    float yaw() { return glm::degrees(glm::eulerAngles(body().rotation()).y); }
};

TEST_F(TouchLayoutTest, EveryControlFitsAPhoneUprightAndOnItsSide) {
    playToTasks(0);
    for (const char* c : {"Stick", "FullScreenButton"})
        EXPECT_FALSE(object(kArea + std::string(c)).activeSelf()) << c << " shows on a desktop that saw no touch";
    touchOnce();
    for (const Phone& p : phones) {
        SCOPED_TRACE(p.name);
        usePhone(p);
        hands().activateReticle("Pick Up");  // GRAB shows while something is offered
        const std::vector<Selectable*> reachable = engine.ui().reachableControls();
        for (const char* name : kControls) {
            SCOPED_TRACE(name);
            GameObject& o = object(kArea + std::string(name));
            EXPECT_NE(
                std::find_if(reachable.begin(), reachable.end(), [&](Selectable* s) { return &s->gameObject() == &o; }),
                reachable.end())
                << "cannot be pressed";
            const Rect r = rectOf(name);
            EXPECT_GE(std::min(r.width, r.height), kThumb);
            const UiHit hit = engine.ui().hitTest(centre(r));
            EXPECT_TRUE(hit.accepted && hit.receiver && &hit.receiver->gameObject() == &o)
                << "a tap at its centre goes to " << (hit.target ? hit.target->gameObject().path() : "nothing");
        }
        std::vector<std::pair<std::string, Rect>> seen;
        for (Selectable* s : reachable) {
            const Rect r = *s->gameObject().getComponent<RectTransform>()->worldRect();
            EXPECT_TRUE(inside(r, p.safe)) << s->gameObject().path() << " leaves the safe area";
            for (const auto& [other, o] : seen)
                EXPECT_FALSE(overlap(r, o)) << s->gameObject().path() << " overlaps " << other;
            seen.emplace_back(s->gameObject().path(), r);
        }
        for (Text* t : engine.world().findObjectsOfType<Text>()) {
            if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
            const auto r = t->gameObject().getComponent<RectTransform>()->worldRect();
            ASSERT_TRUE(r.has_value()) << t->gameObject().path();
            EXPECT_TRUE(inside(*r, p.safe)) << t->gameObject().path() << " leaves the safe area";
        }
    }
}

TEST_F(TouchLayoutTest, AThumbOnTheStickWalksWhileASecondFingerLooks) {
    playToTasks(0);
    for (const Phone& p : phones) {
        SCOPED_TRACE(p.name);
        usePhone(p);
        touchOnce();
        const Rect stick = rectOf("Stick");
        const glm::vec3 from = body().position();
        const float yawBefore = yaw();
        auto& touch = engine.input().scripted();
        // The left thumb pushes the stick straight up (forward), past its range.
        touch.touchBegin(0, centre(stick));
        engine.runFrames(1);
        touch.touchMove(0, centre(stick) + glm::vec2(0, stick.height));
        // The right thumb drags across the look area.
        glm::vec2 look = p.safe.size() * glm::vec2(0.75f, 0.55f) + glm::vec2(p.safe.x, p.safe.y);
        touch.touchBegin(1, look);
        engine.runFrames(1);
        EXPECT_GT(engine.input().getAxis("Vertical"), 0.99f);
        EXPECT_NEAR(engine.input().getAxis("Horizontal"), 0, 0.01f);
        for (int frame = 0; frame < 30; ++frame) {
            look.x += 4;
            touch.touchMove(1, look);
            engine.runFrames(1);
        }
        EXPECT_GT(std::abs(yaw() - yawBefore), 5) << "the second finger did not turn the view";
        for (int frame = 0; frame < 30; ++frame) engine.runFrames(1);
        const glm::vec3 walked = body().position() - from;
        EXPECT_GT(std::hypot(walked.x, walked.z), 0.5f) << "the stick did not walk";
        // The knob shows the push; letting go stops the walk.
        const auto& knob = object(kArea + std::string("Stick/Knob")).getComponent<RectTransform>()->anchoredPosition;
        EXPECT_GT(knob.y, 60);
        touch.touchEnd(0);
        touch.touchEnd(1);
        engine.runFrames(2);
        EXPECT_EQ(engine.input().getAxis("Vertical"), 0);
        EXPECT_EQ(knob, glm::vec2(0));
    }
}

TEST_F(TouchLayoutTest, AFingerWhereTheClosedJournalsButtonsWaitLooksAround) {
    playToTasks(0);
    usePhone(phones[1]);
    touchOnce();
    auto& touch = engine.input().scripted();
    for (const char* name : {"PreviousButton", "NextButton", "CloseButton"}) {
        SCOPED_TRACE(name);
        GameObject& button = object(std::string("Player/VeskInteractionManager/InteractionHUD/") + name);
        const glm::vec2 at = centre(*button.getComponent<RectTransform>()->worldRect());
        const UiHit hit = engine.ui().hitTest(at);
        EXPECT_FALSE(hit.receiver && &hit.receiver->gameObject() == &button) << "the unseen button takes the tap";
        const float before = yaw();
        touch.touchBegin(2, at);
        engine.runFrames(1);
        for (int frame = 0; frame < 20; ++frame) {
            touch.touchMove(2, at + glm::vec2(4.0f * float(frame + 1), 0));
            engine.runFrames(1);
        }
        touch.touchEnd(2);
        engine.runFrames(1);
        EXPECT_GT(std::abs(yaw() - before), 3) << "the finger did not look around";
    }
}

TEST_F(TouchLayoutTest, TheFullScreenButtonSwitchesTheWindowAtThePress) {
    playToTasks(0);
    usePhone(phones[0]);
    touchOnce();
    ASSERT_FALSE(engine.window().fullscreen());
    auto& touch = engine.input().scripted();
    for (const bool expected : {true, false}) {
        touch.touchBegin(3, centre(rectOf("FullScreenButton")));
        engine.runFrames(1);
        EXPECT_EQ(engine.window().fullscreen(), expected) << "not switched while the finger is down";
        touch.touchEnd(3);
        engine.runFrames(1);
        EXPECT_EQ(engine.window().fullscreen(), expected) << "the release switched it back";
    }
    EXPECT_EQ(mgr().gameStatus, GameStatus::GamePlaying) << "the tap reached the game behind the button";
}

}  // namespace
}  // namespace hb::test
