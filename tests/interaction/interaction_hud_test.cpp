// The HUD and view controls of the interaction manager: the label's scale animation, the
// reticle switches, camera zoom with its mouse sensitivity, the journal viewer and the
// audio-diary title with its skip and fade.
#include <gtest/gtest.h>

#include "gameplay/game_logic.h"
#include "interaction/journal.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// These tests need a room with the player, since the helpers reach the HUD, the mouse look and the
// camera through it. Input is scripted first and takes effect in the frames run afterwards, so a
// check right after a press needs at least one frame in between.
class InteractionHudTest : public InteractionFixture {
protected:
    // The lookup is done anew on each call, from the full path below the player, so no reference
    // into an earlier room is kept.
    GameObject& hud(const std::string& name) { return object("Player/VeskInteractionManager/InteractionHUD/" + name); }
    // One axis is read as the measure of the label's scale.
    float labelScale() { return hud("InteractionTextLabel").transform().localScale().x; }
    MouseLook& look() { return object("Player").getComponent<FirstPersonController>()->mouseLook; }
    Camera& camera() { return *Camera::main(engine.world()); }
    bool imageOn(const std::string& name) { return hud(name).getComponent<Image>()->enabled(); }
};

// The label moves a quarter of the remaining way in each frame, both up and down. The steps count
// frames and not seconds, so the test counts frames too.
TEST_F(InteractionHudTest, TheLabelGrowsWhileOfferedAndShrinksOtherwise) {
    buildRoom(floatingPickup("Cup", 1.0f));
    EXPECT_LT(labelScale(), 0.5f) << "starts hidden";
    // After n frames 0.75 to the power n of the gap is left. For 30 frames that is about 0.0002,
    // well inside the 0.01 allowed here and on the way down.
    engine.runFrames(30);
    EXPECT_GT(labelScale(), 0.99f);
    object("Cup").setActive(false);
    engine.runFrames(1);
    EXPECT_NEAR(labelScale(), 0.75f, 0.01f) << "a quarter of the way down each frame";
    engine.runFrames(30);
    EXPECT_LT(labelScale(), 0.01f);
}

// The two switches cover the reticle picture and the label, and the grab button does not depend on
// them. The test calls activateReticle and deactivateReticle itself, so that nothing but these
// calls can explain the result.
TEST_F(InteractionHudTest, ASwitchedOffReticleAndLabelAreNeverChanged) {
    buildRoom(floatingPickup("Cup", 1.0f));
    // The button starts inactive, so finding it active later is proof that activateReticle
    // switched it on. The manager reaches it through GameLogic::Instance, which is why that is set
    // here by hand.
    GameObject& grab = engine.world().createObject("GrabButton");
    grab.setActive(false);
    auto* logic = engine.world().createObject("Logic").addComponent<GameLogic>();
    logic->GrabBtn1 = &grab;
    GameLogic::Instance = logic;
    auto& m = manager();
    // The text is emptied after the room is built, so a text found later must come from the call
    // under test.
    hud("InteractionTextLabel").getComponent<Text>()->text.clear();
    m.reticleEnabled = false;
    m.interactionTextEnabled = false;
    auto* reticle = hud("Reticle").getComponent<Image>();
    reticle->sprite = nullptr;
    // A real sprite is needed here: the reticle's own is null, and if the active one were null
    // too, a forbidden write would go unnoticed.
    m.activeReticle = std::make_shared<Sprite>();
    // The grab button is a touch control: it follows on a device with a touch screen.
    engine.input().scripted().touchBegin(3, {10, 10});
    engine.input().scripted().touchEnd(3);
    engine.runFrames(1);
    m.activateReticle("Take");
    EXPECT_EQ(reticle->sprite, nullptr);
    EXPECT_EQ(hud("InteractionTextLabel").getComponent<Text>()->text, "");
    EXPECT_TRUE(object("GrabButton").activeSelf()) << "the grab button still follows";
    m.deactivateReticle();
    EXPECT_FALSE(object("GrabButton").activeSelf());
}

// The two effects of the zoom have different timing. The sensitivity jumps between 2 and 1.5 in
// one frame, while the field of view covers a tenth of its remaining way to 24 in each frame.
TEST_F(InteractionHudTest, ZoomNarrowsTheViewAndSlowsTheMouseWhileTheSecondaryButtonIsHeld) {
    buildRoom("");
    const float fov = camera().fieldOfView;
    engine.input().scripted().press(Control::mouse(1));
    engine.runFrames(1);
    EXPECT_TRUE(manager().cameraZoomedIn);
    EXPECT_FLOAT_EQ(look().XSensitivity, 1.5f);
    // From a view of 60 degrees, for example, the first frame would give 60 + (24 - 60) * 0.1 =
    // 56.4.
    EXPECT_NEAR(camera().fieldOfView, fov + (24 - fov) * 0.1f, 1e-3f);
    // After 60 more frames less than 0.2 percent of the gap is left. From 60 degrees that is about
    // 0.06, just inside the tolerance of 0.1, so far fewer frames would not do.
    engine.runFrames(60);
    EXPECT_NEAR(camera().fieldOfView, 24, 0.1f);
    engine.input().scripted().release(Control::mouse(1));
    engine.runFrames(1);
    EXPECT_FALSE(manager().cameraZoomedIn);
    EXPECT_FLOAT_EQ(look().XSensitivity, 2) << "restored at once";
    engine.runFrames(60);
    EXPECT_NEAR(camera().fieldOfView, fov, 0.1f);
}

// A target slows the mouse at once, but losing it gives the speed back in halves, unlike the end
// of a zoom: 1.5 goes to 1.75, then 1.875, and so on towards 2.
TEST_F(InteractionHudTest, TheMouseSlowsOnATargetAndEasesBackWithout) {
    buildRoom(floatingPickup("Cup", 1.0f));
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(look().XSensitivity, 1.5f);
    object("Cup").setActive(false);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(look().XSensitivity, 1.75f) << "half way back each frame";
    engine.runFrames(20);
    EXPECT_NEAR(look().XSensitivity, 2, 1e-3f);
}

// Opening hands the controls over to the viewer, with movement and look off and the cursor on.
// Page turns stop at both ends, and the sound is played just when the page really changes, which
// is how the test tells a turn from a refused one.
TEST_F(InteractionHudTest, AJournalOpensItsPagesAndTurnsThemWithinBounds) {
    engine.assets().add<AudioClip>("turn", makeToneClip("turn", 0.5f, 440, 0.2f, 8000));
    buildRoom(
        R"({"name": "Notes", "position": [0, 1.6, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.05]}},
        {"type": "VeskInteractableJournalScript", "fields": {"interactionString": "Read the notes", "postReadInteractionString": "Read them again"}}]})");
    auto* notes = object("Notes").getComponent<VeskInteractableJournalScript>();
    // Two pages are enough to reach both ends with one turn. They are separate sprite objects, so
    // comparing pointers shows which page is on display.
    notes->journalPages = {std::make_shared<Sprite>(), std::make_shared<Sprite>()};
    auto& m = manager();
    m.journalPageTurn = engine.assets().get<AudioClip>("turn");
    EXPECT_FALSE(imageOn("JournalPage")) << "closed at start";
    // The view ray has to find the journal in one frame before the key can open it in the next.
    engine.runFrames(1);
    EXPECT_EQ(hud("MouseLMBHelperText").getComponent<Text>()->text, "Read");
    engine.input().scripted().tap(101);
    engine.runFrames(1);
    EXPECT_EQ(m.currentJournal.get(), &object("Notes"));
    EXPECT_TRUE(imageOn("JournalPage"));
    EXPECT_TRUE(imageOn("CloseButton"));
    EXPECT_FALSE(object("Player").getComponent<FirstPersonController>()->movementEnabled);
    EXPECT_FALSE(m.isMouseLookEnabled());
    EXPECT_TRUE(engine.input().cursorVisible());
    EXPECT_FALSE(object("Notes").getComponent<BoxCollider>()->enabled()) << "the view ray passes while it is open";
    EXPECT_EQ(hud("JournalPage").getComponent<Image>()->sprite, notes->journalPages[0]);
    auto* sfx = object("Player/VeskJournalSFX").getComponent<AudioSource>();
    m.previousJournalPage();
    EXPECT_FALSE(sfx->isPlaying()) << "already on the first page";
    m.nextJournalPage();
    EXPECT_TRUE(sfx->isPlaying());
    // The sound of the first turn is stopped so that the next check speaks for the second call
    // alone.
    sfx->stop();
    m.nextJournalPage();
    EXPECT_FALSE(sfx->isPlaying()) << "already on the last page";
    EXPECT_EQ(hud("JournalPage").getComponent<Image>()->sprite, notes->journalPages[1]);
    // Closing undoes the takeover and passes through the journal itself, which takes its post-read
    // label and switches its collider back on.
    m.closeJournal(true);
    EXPECT_FALSE(imageOn("JournalPage"));
    EXPECT_TRUE(m.isMouseLookEnabled());
    EXPECT_FALSE(engine.input().cursorVisible());
    EXPECT_EQ(notes->interactionString, "Read them again");
    EXPECT_TRUE(object("Notes").getComponent<BoxCollider>()->enabled());
}

// The report comes when the journal is opened. The journal sits at eye height in front of the
// player, so one frame is enough to aim at it.
TEST_F(InteractionHudTest, AJournalWithoutPagesIsReported) {
    buildRoom(
        R"({"name": "Blank", "position": [0, 1.6, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.05]}},
        {"type": "VeskInteractableJournalScript", "fields": {"interactionString": "Read"}}]})");
    engine.runFrames(1);
    engine.input().scripted().tap(101);
    engine.runFrames(1);
    EXPECT_EQ(logged("Journal 'Blank' opened, but was assigned no pages. Assign page pictures to its journalPages."),
              1);
}

// A diary starts by being looked at. Skipping it starts two fades with different clocks: the title
// loses 0.1 in each frame, and the volume loses 0.1 in each tenth of a second.
TEST_F(InteractionHudTest, SkippingADiaryFadesItsVolumeEveryTenthOfASecond) {
    // The clip lasts 30 seconds, far longer than this test runs, so a silent player at the end can
    // only be due to the skip.
    engine.assets().add<AudioClip>("diary", makeToneClip("diary", 30, 300, 0.2f, 8000));
    buildRoom(
        R"({"name": "Tape", "position": [0, 1.6, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.05]}},
        {"type": "VeskInteractableAudioDiaryScript", "fields": {"interactionString": "Tape", "audioDiaryTitle": "Mother", "audioDiaryClip": "diary",
            "postPlaybackInteractionString": "A played tape"}}]})");
    engine.runFrames(1);
    auto* player = object("Player/VeskAudioDiaryPlayer").getComponent<AudioSource>();
    auto* title = hud("AudioDiaryTitleLabel").getComponent<Text>();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(title->text, "Playing 'Mother' - Press 'X' to Skip");
    engine.runFrames(30);
    const float pulse = hud("AudioDiaryTitleLabel").transform().localScale().x;
    EXPECT_GT(pulse, 0.9f);
    EXPECT_LT(pulse, 1.1f);
    engine.input().scripted().tap(key::X);
    engine.runFrames(1);
    // The label changes when the skip is accepted, while the sound is still fading.
    EXPECT_EQ(object("Tape").getComponent<VeskInteractableAudioDiaryScript>()->interactionString, "A played tape");
    // The time falls between the fifth step and the sixth: 1 - 5 * 0.1 = 0.5. The tolerance of
    // 0.11 allows for one step more or less.
    engine.runSeconds(0.55);
    EXPECT_NEAR(player->volume, 0.5f, 0.11f);
    EXPECT_EQ(title->text, "") << "the title faded at 0.1 a frame";
    engine.runSeconds(0.6);
    EXPECT_FALSE(player->isPlaying()) << "stopped at volume 0, ten steps from full";
    // The player still faces the tape during this second, so a diary that ignored hasBeenPlayed
    // would start again.
    engine.runSeconds(1);
    EXPECT_TRUE(object("Tape").getComponent<VeskInteractableAudioDiaryScript>()->hasBeenPlayed);
    EXPECT_FALSE(player->isPlaying()) << "never replayed";
}

// A click or a tap on a HUD control (the pause button, say) presses the control and
// nothing else: what the player holds stays held. The same click beside the controls is
// the interact input and throws it.
TEST_F(InteractionHudTest, ClicksAndTapsOnAHudControlNeverReachTheHeldObject) {
    // The pickup text has no brackets around it, so more objects can be joined on with a comma.
    // The button hangs from the top right corner: 24 in from both edges and 72 wide and high.
    buildRoom(floatingPickup("Cup", 1.0f) + R"(,
        {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 1}}],
         "children": [{"name": "PauseButton", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
                                                 "anchoredPosition": [-24, -24], "sizeDelta": [72, 72]}},
            {"type": "Image"}, {"type": "Button"}]}]})");
    int pressed = 0;
    object("PauseButton").getComponent<Button>()->addListener([&] { ++pressed; });
    interact();
    engine.runFrames(2);
    ASSERT_EQ(manager().currentHeldObject.get(), &object("Cup"));
    // The button spans 24 to 96 from the corner on both axes, so 60 is its middle.
    const glm::vec2 onPause = engine.ui().screen().size() - glm::vec2(60, 60);

    engine.input().scripted().setPointer(onPause);
    engine.input().scripted().tap(Control::mouse(0));
    engine.runFrames(3);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(manager().currentHeldObject.get(), &object("Cup")) << "the click on the button threw the cup";

    // The touch begins and ends in different frames, so that it arrives as a tap with a press and
    // a release.
    engine.input().scripted().touchBegin(0, onPause);
    engine.runFrames(1);
    engine.input().scripted().touchEnd(0);
    engine.runFrames(3);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(manager().currentHeldObject.get(), &object("Cup")) << "the tap on the button threw the cup";

    // A tap in the look area looks; it is not the interact input either (GRAB is).
    engine.input().scripted().touchBegin(0, {200, 200});
    engine.runFrames(1);
    engine.input().scripted().touchEnd(0);
    engine.runFrames(3);
    EXPECT_EQ(manager().currentHeldObject.get(), &object("Cup"));

    // This is the counter-check: the same click away from the button does throw the cup. Without
    // it the earlier checks would also pass if clicks had no effect on a held object.
    engine.input().scripted().setPointer({200, 200});
    engine.input().scripted().tap(Control::mouse(0));
    engine.runFrames(3);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(manager().currentHeldObject.get(), nullptr) << "a click in the view is the interact input";
}

}  // namespace
}  // namespace hb::test
