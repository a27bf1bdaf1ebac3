// Household props on tiny scenes: the toilet's cool-downs, the card scanner and its
// sliding door, the radio, and props whose parts are missing.
#include "interaction/household_props.h"

#include <gtest/gtest.h>

#include "interaction/inventory.h"
#include "platform/physics/collider.h"
#include "platform/render/light.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

class PropsTest : public InteractionFixture {
protected:
    // P must be the type the scene text gives that object, since the pointer is dereferenced
    // unchecked.
    template <class P>
    P& prop(const std::string& path) {
        return *object(path).getComponent<P>();
    }
    VeskInventoryManagerScript& inventory() {
        return *engine.world().findObjectOfType<VeskInventoryManagerScript>(true);
    }
};

// The controller declares the parameters the scripts use but has just an idle state, so no
// animation runs and no event fires. A test that needs the event of an animation has to call its
// handler itself.
const char* toilet = R"({"id": "toilet", "name": "toiletRoot", "position": [3, 0, 3], "components": [
    {"type": "Animator", "fields": {"controller": {"parameters": [{"name": "PressToiletHandle", "type": "Trigger"},
        {"name": "PutSeatUp", "type": "Trigger"}, {"name": "PutSeatDown", "type": "Trigger"}, {"name": "MoveSeatDown", "type": "Bool"}],
        "defaultState": "Idle", "states": [{"name": "Idle"}]}}},
    {"type": "DemoToiletScript"}],
  "children": [
    {"name": "Handle", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "playOnAwake": false}},
        {"type": "DemoToiletFlushScript", "fields": {"interactionString": "Flush"}}]},
    {"name": "Seat", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "DemoToiletSeatScript", "fields": {"interactionString": "Lift seat", "toiletSeatUp": "game/cue", "toiletSeatDown": "game/menu_music"}}]}]})";

TEST_F(PropsTest, TheToiletFlushesAgainOnlyAfterItsCoolDown) {
    buildRoom(toilet);
    auto& flush = prop<DemoToiletFlushScript>("toiletRoot/Handle");
    AudioSource& sound = *object("toiletRoot/Handle").getComponent<AudioSource>();
    flush.activate();
    EXPECT_TRUE(sound.isPlaying());
    // Stopped by hand, so that isPlaying() afterwards tells only what the next use did.
    sound.stop();
    // The two waits bracket the cool-down: a use at 1.4 s is refused, and one at 1.4 + 0.15 = 1.55
    // s is accepted. This also shows that the refused use did not start the wait again.
    engine.runSeconds(1.4);
    flush.activate();  // too soon: nothing, not even a sound
    EXPECT_FALSE(sound.isPlaying());
    engine.runSeconds(0.15);
    flush.activate();
    EXPECT_TRUE(sound.isPlaying());
}

TEST_F(PropsTest, TheSeatMovesAgainAfterHalfASecondAndItsLabelFollowsTheAnimation) {
    buildRoom(toilet);
    auto& seat = prop<DemoToiletSeatScript>("toiletRoot/Seat");
    auto& root = prop<DemoToiletScript>("toiletRoot");
    seat.activate();
    EXPECT_EQ(seat.interactionString, "Put seat down");
    // Called by hand because the idle controller never fires it. With the seat reported as up,
    // only the cool-down is left to hold back the next use.
    root.setSeatState(1);  // the lifting animation's event
    seat.activate();       // within 0.5 s: ignored
    EXPECT_EQ(seat.interactionString, "Put seat down");
    // Just past the half second, so the same call that was ignored now lowers the seat.
    engine.runSeconds(0.55);
    seat.activate();
    EXPECT_EQ(seat.interactionString, "Lift seat");
    // The label alone could change without the right sound, so the clip is checked too.
    EXPECT_EQ(object("toiletRoot/Seat").getComponent<AudioSource>()->clip, seat.toiletSeatDown);
}

// A sliding double door 4 m ahead with its scanner; the player starts outside its zone.
const char* slidingDoor = R"({"name": "SlidingDoor", "position": [0, 0, 4], "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}}, {"type": "DemoSlidingDoorScript"}],
  "children": [
    {"name": "doubleSlidingDoor", "children": [
        {"name": "DoorA", "position": [0, 1, -0.5]}, {"name": "DoorB", "position": [0, 1, 0.5]},
        {"name": "StatusLight", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]}]},
    {"name": "WalkBlocker", "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 2, 2]}}]},
    {"name": "Scanner", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "DemoDoorCardScannerScript", "fields": {"interactionString": "Scan", "doorUnlockFailure": "game/cue", "doorUnlockSuccess": "game/menu_music"}}],
      "children": [{"name": "StatusLightSource", "components": [{"type": "Light"}]}]}]})";

TEST_F(PropsTest, TheScannerWithoutACardBlinksForThreeSecondsAndTheDoorStaysLocked) {
    buildRoom(slidingDoor);
    auto& scanner = prop<DemoDoorCardScannerScript>("SlidingDoor/Scanner");
    Light& light = *object("SlidingDoor/Scanner/StatusLightSource").getComponent<Light>();
    // Red is the locked colour, set before anyone has used the scanner.
    EXPECT_EQ(light.color, glm::vec4(1, 0, 0, 1));
    scanner.activate();
    EXPECT_EQ(scanner.interactionString, "I need a key card");
    // Counts each switch of the light between frames, on to off or off to on. At 60 frames a
    // second 170 frames are about 2.8 s, so the whole count falls inside the three seconds of
    // blinking.
    int changes = 0;
    bool was = light.enabled();
    for (int f = 0; f < 170; ++f) {
        engine.runFrames(1);
        changes += light.enabled() != was;
        was = light.enabled();
    }
    EXPECT_GE(changes, 10);
    // Brings the total to about 3.3 s, past the blinking: the light must end switched on, not
    // stuck in an off phase, and red again.
    engine.runSeconds(0.5);
    EXPECT_TRUE(light.enabled());
    EXPECT_EQ(light.color, glm::vec4(1, 0, 0, 1));
    EXPECT_TRUE(prop<DemoSlidingDoorScript>("SlidingDoor").isDoorLocked());
}

TEST_F(PropsTest, WithACardTheDoorUnlocksASecondLaterOpensNearThePlayerAndReopensWhileClosing) {
    buildRoom(slidingDoor);
    // The card has to be in the inventory before the scanner is used, as the scanner answers at
    // the moment of use.
    inventory().giveInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD, 1);
    auto& door = prop<DemoSlidingDoorScript>("SlidingDoor");
    prop<DemoDoorCardScannerScript>("SlidingDoor/Scanner").activate();
    // The light turns green at once, a second before the door itself unlocks.
    EXPECT_EQ(object("SlidingDoor/Scanner/StatusLightSource").getComponent<Light>()->color, glm::vec4(0, 1, 0, 1));
    // The two waits bracket the delay: still locked at 0.9 s, unlocked at 1.1 s.
    engine.runSeconds(0.9);
    EXPECT_TRUE(door.isDoorLocked());
    engine.runSeconds(0.2);
    EXPECT_FALSE(door.isDoorLocked());
    // Scanning does not use the card up.
    EXPECT_EQ(inventory().hasInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD), 1);
    // Unlocking does not open the door by itself; a player close by is needed as well.
    EXPECT_EQ(door.currentDoorState, DemoSlidingDoorScript::eDoorState::CLOSED);  // the player is 4 m away

    // The door stands at z = 4, so this puts the player 1.5 m from it.
    object("Player").transform().setPosition({0, 0, 2.5f});
    engine.runSeconds(1.5);
    EXPECT_EQ(door.currentDoorState, DemoSlidingDoorScript::eDoorState::OPEN);
    // DoorA starts at 4 - 0.5 = 3.5 and slides 1.2 towards negative z, to 2.3.
    EXPECT_NEAR(object("SlidingDoor/doubleSlidingDoor/DoorA").transform().position().z, 4 - 0.5f - 1.2f, 1e-4);
    // The blocker is what stops the player in the doorway, so it must be off while the door is
    // open.
    EXPECT_FALSE(object("SlidingDoor/WalkBlocker").getComponent<BoxCollider>()->enabled());

    // Six metres away. The door does not shut at once: after 3.05 s it has only begun to close,
    // and the blocker is already back on although the leaves still move.
    object("Player").transform().setPosition({0, 0, -2});
    engine.runSeconds(3.05);
    EXPECT_EQ(door.currentDoorState, DemoSlidingDoorScript::eDoorState::CLOSING);
    EXPECT_TRUE(object("SlidingDoor/WalkBlocker").getComponent<BoxCollider>()->enabled());
    engine.runSeconds(0.2);  // half way shut
    EXPECT_EQ(door.currentDoorState, DemoSlidingDoorScript::eDoorState::CLOSING);
    // Coming back in the middle of the closing must turn the door round within one frame, without
    // passing through CLOSED first.
    object("Player").transform().setPosition({0, 0, 2.5f});
    engine.runFrames(1);
    EXPECT_EQ(door.currentDoorState, DemoSlidingDoorScript::eDoorState::OPENING);
}

TEST_F(PropsTest, TheSimpleRadioTogglesItsSoundAndLabel) {
    // The source starts silent, so the label in the scene has to be the one for turning it on.
    buildRoom(
        R"({"name": "Radio", "components": [{"type": "AudioSource", "fields": {"clip": "game/menu_music", "playOnAwake": false}},
        {"type": "DemoRadioSimpleScript", "fields": {"interactionString": "Turn on simple radio"}}]})");
    auto& radio = prop<DemoRadioSimpleScript>("Radio");
    AudioSource& s = *object("Radio").getComponent<AudioSource>();
    // Sound and label change together in the same call, so no frame needs to run between the
    // checks.
    radio.activate();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(radio.interactionString, "Turn off simple radio");
    radio.activate();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(radio.interactionString, "Turn on simple radio");
}

// The artefact on its trap, with the trap's parts as separate scene objects.
const char* trap =
    R"({"name": "Idol", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}},
        {"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": "DemoIdolPickupScript", "fields": {"interactionString": "Take the idol", "putBackString": "Put it back",
            "stoneScrape": "game/cue", "trapStartSound": "game/menu_music", "trapReleaseSound": "game/gameplay_music"}}]},
    {"name": "TrapTriggerPlate", "position": [0, 0.9, 3], "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
    {"name": "TrapSign", "position": [2, 2, 3]},
    {"name": "TrapLight", "components": [{"type": "Light"}]},
    {"name": "TrapLightBulb", "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]},
    {"name": "TrapBars", "position": [0, 1, 5], "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 0.1]}}]})";

TEST_F(PropsTest, TakingTheArtefactDropsTheBarsAtOnceAndTheyLiftAfterTheSignHasMoved) {
    buildRoom(trap);
    auto& idol = prop<DemoIdolPickupScript>("Idol");
    // The scene places the bars at y = 1, and by the time the room is built they have been lowered
    // by 3. Their scene position is therefore the shut one, and the next check expects them back
    // there.
    EXPECT_EQ(object("TrapBars").transform().position(), glm::vec3(0, -2, 5));  // open until the idol is taken
    // The argument tells whether the artefact is being put back; false here makes this a plain
    // taking.
    idol.doPickupPutdown(false);
    // A single frame is enough because the bars jump to y = 1 rather than slide.
    engine.runFrames(1);
    EXPECT_EQ(object("TrapBars").transform().position(), glm::vec3(0, 1, 5));
    EXPECT_TRUE(object("TrapTriggerPlate").getComponent<AudioSource>()->isPlaying());
    engine.runSeconds(6);  // the plate sinks, the sign moves out, the counter runs
    EXPECT_TRUE(idol.plateDoneMoving);
    // The plate sinks 0.1 from its 0.9 in the scene, and the sign below moves 0.8 along z from 3.
    // Both may stop up to about a centimetre short.
    EXPECT_NEAR(object("TrapTriggerPlate").transform().position().y, 0.8f, 0.011f);
    EXPECT_NEAR(object("TrapSign").transform().position().z, 3.8f, 0.011f);
    EXPECT_TRUE(idol.releaseBars);
    EXPECT_FALSE(object("TrapLight").getComponent<Light>()->enabled());
    // Back near the open height of -2, with 0.1 to spare for the end of the movement.
    EXPECT_LT(object("TrapBars").transform().position().y, -1.9f);
}

TEST_F(PropsTest, TheArtefactsReturnedLabelComesOnlyFromAPutBack) {
    buildRoom(trap);
    auto& idol = prop<DemoIdolPickupScript>("Idol");
    // The calls alternate between taking and letting go, so the order matters. The second lets go
    // with false and leaves the first label; the fourth lets go with true and is the one that
    // brings the label for a returned artefact.
    idol.doPickupPutdown(false);
    idol.doPickupPutdown(false);  // thrown
    EXPECT_EQ(idol.interactionString, "Take the idol");
    idol.doPickupPutdown(false);
    idol.doPickupPutdown(true);
    EXPECT_EQ(idol.interactionString, "It's the artifact I returned. Nearly died for this thing.");
}

// Props whose parts are missing log what is missing and do nothing when used.
struct MissingCase {
    // Also the suffix of the test name, so it may hold only letters, digits and underscores.
    const char* type;
    // The whole message as it is logged. The toilet seat logs the same prefix as the flush handle,
    // so the text does not always name the type under test.
    const char* logged;
};
class MissingPartsTest : public PropsTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPartsTest, LogsAndIgnoresUse) {
    buildRoom(
        std::string(R"({"name": "Lonely", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": ")") +
        GetParam().type + R"(", "fields": {"interactionString": "Use"}}]})");
    // The message must be there as soon as the room is built, before any use, and exactly once.
    EXPECT_EQ(logged(GetParam().logged), 1);
    // Fetched by the shared base class, so that one test body serves all the props listed below.
    auto* prop = object("Lonely").getComponent<VeskInteractableActivateScript>();
    prop->activate();
    // Runs on after the use, so that the updates of a prop with missing parts are exercised as
    // well as its activation.
    engine.runSeconds(2);
    EXPECT_FALSE(object("Lonely").getComponent<AudioSource>()->isPlaying());
}

// The last argument names each case after its component type, so a failure shows which prop it
// was.
INSTANTIATE_TEST_SUITE_P(
    Props, MissingPartsTest,
    ::testing::Values(MissingCase{"DemoToiletFlushScript",
                                  "DemoToiletFlushScript:: Cannot find toilet root object! (needed by 'Lonely')"},
                      MissingCase{"DemoToiletSeatScript",
                                  "DemoToiletFlushScript:: Cannot find toilet root object! (needed by 'Lonely')"},
                      MissingCase{"DemoSwitchActivationScript",
                                  "demoSwitchActivationScript:: Cannot find test switch!"}),
    [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace hb::test
