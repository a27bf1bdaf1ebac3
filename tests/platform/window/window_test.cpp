// The window seam as the engine uses it: the null window of headless runs (size, focus,
// close), what the recording null renderer keeps, and the fall-back to a headless run
// when no window can be made.
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio.h"
#include "platform/data/registry.h"
#include "platform/engine/gamepad_settings.h"
#include "platform/render/camera.h"
#include "platform/render/null_render_backend.h"
#include "platform/render/renderers.h"
#include "tests/platform/test_support.h"

namespace hb::test {
namespace {

// The tests drive one headless engine through its null backends: they change the window from
// outside, run frames, then read what the engine, the sound output and the renderer made of it.
class WindowTest : public ::testing::Test {
protected:
    // The cast is unchecked. It holds because the engine runs headless, which
    // HeadlessRunsGetTheNullBackends confirms by the backends' names.
    NullWindow& window() { return static_cast<NullWindow&>(engine.window()); }
    NullRenderBackend& renderer() { return static_cast<NullRenderBackend&>(engine.renderer()); }
    Engine engine{quietOptions()};
};

TEST_F(WindowTest, HeadlessRunsGetTheNullBackends) {
    EXPECT_TRUE(engine.headless());
    EXPECT_STREQ(engine.window().name(), "null");
    EXPECT_STREQ(engine.renderer().name(), "null");
    EXPECT_STREQ(engine.audio().output().name(), "null");
    engine.runFrames(3);
    // One present and one rendered frame for each frame run; the exact count also shows that
    // building the engine presents nothing.
    EXPECT_EQ(window().presented(), 3);
    EXPECT_EQ(renderer().frames(), 3);
}

TEST_F(WindowTest, LosingTheFocusHoldsGameTimeAndSoundUntilItComesBack) {
    GameObject& o = engine.world().createObject("Radio");
    auto* source = o.addComponent<AudioSource>();
    source->clip = makeToneClip("hum", 10, 220, 0.5f);
    source->play();
    engine.runFrames(30);
    // Both clocks are noted before the focus goes. They are compared exactly later, so even one
    // frame's advance while unfocused would fail.
    const double time = engine.time().time();
    const float played = source->time();
    auto& out = static_cast<NullAudioOutput&>(engine.audio().output());
    // Stops the test when the source has no voice, since the next line dereferences it.
    ASSERT_TRUE(out.voice(Audio::voiceOf(*source)));
    EXPECT_TRUE(out.voice(Audio::voiceOf(*source))->running);

    window().setFocused(false);
    // Frames still run and report true without the focus; it is the game's clock that stands
    // still, not the loop.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(engine.runFrame(1.0f / 60));
    EXPECT_EQ(engine.time().time(), time);
    EXPECT_EQ(source->time(), played);
    EXPECT_TRUE(engine.audio().suspended());
    EXPECT_FALSE(out.voice(Audio::voiceOf(*source))->running) << "the device must fall silent at once";
    EXPECT_TRUE(source->isPlaying()) << "the game's own state is left alone";
    EXPECT_TRUE(engine.log().contains("focus lost"));

    window().setFocused(true);
    engine.runFrames(6);
    // Six frames add 6/60 = 0.1 s to the noted time: the 20 frames spent without the focus are not
    // caught up.
    EXPECT_NEAR(engine.time().time(), time + 6.0 / 60, 1e-6);
    EXPECT_FALSE(engine.audio().suspended());
    EXPECT_TRUE(out.voice(Audio::voiceOf(*source))->running);
}

TEST_F(WindowTest, TheCloseButtonEndsTheRunAtTheNextFrame) {
    engine.runFrames(2);
    window().requestClose();
    // False means the run is over. Later runFrames calls then leave the frame count where it was.
    EXPECT_FALSE(engine.runFrame(1.0f / 60));
    const auto frames = engine.time().frameCount();
    engine.runFrames(10);
    EXPECT_EQ(engine.time().frameCount(), frames);
}

TEST_F(WindowTest, AResizeReachesTheScreenAtTheNextFrameWithAWholeSafeArea) {
    // A safe area smaller than the screen, so that the check below can tell it was reset to the
    // whole new size and not kept or clipped.
    engine.screen().setSafeArea({10, 0, 1260, 700});
    window().resize(800, 1200);
    EXPECT_EQ(engine.screen().width(), 1280) << "nothing changes between frames";
    engine.runFrames(1);
    EXPECT_EQ(engine.screen().width(), 800);
    EXPECT_EQ(engine.screen().height(), 1200);
    EXPECT_EQ(engine.screen().safeArea(), (Rect{0, 0, 800, 1200}));
}

TEST_F(WindowTest, TheNullRendererKeepsWhatEachCameraWouldDraw) {
    // The culling masks are bits by layer: 1 takes layer 0 and 2 takes layer 1, so Eye sees the
    // box and Overlay the gun. The inactive object, the disabled renderer and the renderer without
    // a mesh must add no draws.
    buildScene(engine, R"({"objects": [
      {"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"cullingMask": 1}}]},
      {"name": "Overlay", "components": [{"type": "Camera", "fields": {"depth": 1, "cullingMask": 2}}]},
      {"name": "Lamp", "components": [{"type": "Light"}]},
      {"name": "Box", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
        {"type": "MeshRenderer", "fields": {"materials": [{"color": [1, 0, 0]}, {"shader": "Highlight"}]}}]},
      {"name": "Gun", "layer": 1, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]},
      {"name": "Off", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer", "enabled": false}]},
      {"name": "NoMesh", "components": [{"type": "MeshRenderer"}]}]})");
    engine.runFrames(1);
    const auto& views = renderer().views();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].camera->gameObject().name(), "Eye");
    ASSERT_EQ(views[0].draws.size(), 2u) << "the box once per material slot (its highlight too)";
    EXPECT_EQ(views[0].draws[0].renderer->gameObject().name(), "Box");
    EXPECT_EQ(views[0].draws[1].material->shader, "Highlight");
    ASSERT_EQ(views[1].draws.size(), 1u);
    EXPECT_EQ(views[1].draws[0].renderer->gameObject().name(), "Gun");
    EXPECT_EQ(views[1].draws[0].material, nullptr) << "no material: the placeholder";
    EXPECT_EQ(renderer().list().lights.size(), 1u);
    // Switching things on and off shows at the next frame; a destroyed renderer is gone.
    engine.world().findByPath("Hidden")->setActive(true);
    // The box takes both its draws with it and the object switched on adds one, so Eye's count
    // goes from 2 to 1.
    engine.world().destroy(*engine.world().find("Box"));
    engine.runFrames(1);
    ASSERT_EQ(renderer().views()[0].draws.size(), 1u);
    EXPECT_EQ(renderer().views()[0].draws[0].renderer->gameObject().name(), "Hidden");
}

TEST(WindowFallbackTest, AWindowThatCannotBeMadeMeansAHeadlessRunAndOneErrorLine) {
    const char* before = std::getenv("SDL_VIDEODRIVER");
    // Copied at once, because setenv may invalidate the pointer getenv returned. Afterwards the
    // pointer serves just to tell a variable that was unset from one set to an empty string.
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    EngineOptions o = quietOptions();
    o.headless = false;
    {
        // The engine lives inside this block, so it is gone before the variable is put back. Keep
        // the checks in here as EXPECT: a failed ASSERT would return early and leave the bad
        // driver name set for later tests.
        Engine engine(o);
        EXPECT_TRUE(engine.headless());
        EXPECT_STREQ(engine.renderer().name(), "null");
        int errors = 0;
        // The comparison adds 1 for an error line and 0 for others.
        for (const auto& line : engine.log().lines()) errors += line.level == LogLevel::Error;
        EXPECT_EQ(errors, 1);
        EXPECT_TRUE(engine.log().contains("window: "));
        EXPECT_TRUE(engine.log().contains("running headless"));
        engine.runFrames(2);  // and it runs
        EXPECT_EQ(engine.time().frameCount(), 2u);
    }
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
}

TEST(GamepadMappingTest, SettingsMapControllerNamesOntoNamedInputsAndSayWhatIsWrong) {
    // One bad entry does not spoil the rest: "b" has an empty target, so it is reported and left
    // out, while "a" is kept. The unknown key gets its own error. The last argument starts each
    // message, and the minus sign stays part of the axis name.
    GamepadMapping m;
    std::vector<std::string> errors;
    readGamepadMapping(Json::parse(R"({"buttons": {"a": "Gamepad Interact", "b": ""},
        "axes": {"-righty": "Gamepad Look Y"}, "deadZone": 0.2, "rumble": true})"),
                       m, errors, "settings.json: gamepad");
    ASSERT_EQ(m.buttons.size(), 1u);
    EXPECT_EQ(m.buttons[0], (std::pair<std::string, std::string>{"a", "Gamepad Interact"}));
    ASSERT_EQ(m.axes.size(), 1u);
    EXPECT_EQ(m.axes[0].first, "-righty");
    EXPECT_FLOAT_EQ(m.deadZone, 0.2f);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "settings.json: gamepad.buttons.b: must name a button or axis");
    EXPECT_EQ(errors[1], "settings.json: gamepad: unknown key \"rumble\"");
}

}  // namespace
}  // namespace hb::test
