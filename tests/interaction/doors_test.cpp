// Doors and cabinets: used through the interaction manager, swung by their animator,
// open only once their animation says so; the locked door and its key card.
#include "interaction/doors.h"

#include <gtest/gtest.h>

#include "gameplay/sounds_manager.h"
#include "interaction/inventory.h"
#include "platform/anim/animator.h"
#include "platform/data/registry.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// A door controller: the open and close triggers swing the leaf for `seconds`; with
// `events` the clips end in setCabinetOpen / setCabinetClosed.
std::string controller(const std::string& open, const std::string& close, bool events) {
    // Returns the JSON text of a one-second clip that turns the leaf about y from `from` to `to`
    // degrees. The event sits at time 1, the very end, so a flag set by `op` changes only once the
    // swing is over. The closing brace is added last, so the text is complete with or without the
    // events part.
    auto clip = [&](int from, int to, const char* op) {
        std::string c =
            R"({"length": 1, "tracks": [{"path": "", "property": "localRotation", "keys": [{"t": 0, "v": [0, )" +
            std::to_string(from) + R"(, 0]}, {"t": 1, "v": [0, )" + std::to_string(to) + R"(, 0]}]}])";
        if (events) c += std::string(R"(, "events": [{"time": 1, "op": ")") + op + R"("}])";
        return c + "}";
    };
    // The states form a ring: Closed, Opening, Open, Closing and back to Closed. An exitTime of 1
    // holds each swing until its clip has played through, and only the Open state has a transition
    // on the close trigger. The trigger names are arguments because the door and the cabinet use
    // different ones.
    return R"({"parameters": [{"name": ")" + open + R"(", "type": "Trigger"}, {"name": ")" + close +
           R"(", "type": "Trigger"}],
        "defaultState": "Closed", "states": [
        {"name": "Closed", "transitions": [{"to": "Opening", "conditions": [{"parameter": ")" +
           open + R"("}]}]},
        {"name": "Opening", "clip": )" +
           clip(0, -90, "setCabinetOpen") + R"(, "transitions": [{"to": "Open", "exitTime": 1}]},
        {"name": "Open", "transitions": [{"to": "Closing", "conditions": [{"parameter": ")" +
           close + R"("}]}]},
        {"name": "Closing", "clip": )" +
           clip(-90, 0, "setCabinetClosed") + R"(, "transitions": [{"to": "Closed", "exitTime": 1}]}]})";
}

// A door 1.5 m ahead of the player, its opener at eye height in the middle of view.
std::string door(const std::string& doorType, const std::string& openerType, const std::string& extra = "",
                 bool events = true) {
    // The door and its opener point at each other by id, "@opener" one way and "@door" the other.
    // `extra` is pasted in right after the last field of the opener, so it must be empty or begin
    // with a comma. The two sounds differ so that a test can tell from the clip whether a use
    // opened or closed the door.
    return R"({"id": "door", "name": "Door", "position": [0, 1.6, 1.5], "components": [
        {"type": "Animator", "fields": {"controller": )" +
           controller("Open", "Close", events) + R"(}},
        {"type": ")" +
           doorType + R"(", "fields": {"doorOpener": "@opener"}}],
      "children": [{"id": "opener", "name": "Handle", "components": [
        {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.1]}},
        {"type": "AudioSource", "fields": {"playOnAwake": false}},
        {"type": ")" +
           openerType + R"(", "fields": {"interactionString": "Open Door", "cabinet": "@door",
            "cabinetOpen": "game/cue", "cabinetClose": "game/menu_music")" +
           extra + "}}]}]}";
}

// The sound manager with its locked-door source, as the persistent scene keeps it.
const char* soundsManager =
    R"({"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {"LockedDoor": "@rattle"}}],
    "children": [{"id": "rattle", "name": "Rattle", "components": [{"type": "AudioSource", "fields": {"clip": "game/menu_music", "playOnAwake": false}}]}]})";

class DoorTest : public InteractionFixture {
protected:
    // D must be the component the room was built with, since the pointer is dereferenced
    // unchecked.
    template <class D>
    D& leaf() {
        return *object("Door").getComponent<D>();
    }
    DoorOpenerBase& opener() { return *object("Door/Handle").getComponent<DoorOpenerBase>(); }
    AudioSource& openerSound() { return *object("Door/Handle").getComponent<AudioSource>(); }
    std::string openerText() {
        // Returned by value, so a text kept by a test does not change with the next use.
        return object("Door/Handle").getComponent<VeskInteractableBaseScript>()->interactionString;
    }
    VeskInventoryManagerScript& inventory() {
        return *engine.world().findObjectOfType<VeskInventoryManagerScript>(true);
    }
};

TEST_F(DoorTest, OpensAndClosesWhenUsedAndCountsAsOpenOnlyOnceItsAnimationSaysSo) {
    buildRoom(door("DoorScript", "DoorIntractionScript"));
    // The label and the sound change with the use itself, while the open flag waits for the event
    // at the end of the clip.
    interact();
    EXPECT_EQ(openerText(), "Close Door");
    EXPECT_TRUE(openerSound().isPlaying());
    EXPECT_EQ(openerSound().clip, opener().cabinetOpen);
    EXPECT_FALSE(leaf<DoorScript>().isCabinetOpen());  // still swinging
    // The swing lasts one second; 1.2 s leaves 0.2 s for the event and the change of state.
    engine.runSeconds(1.2);
    EXPECT_TRUE(leaf<DoorScript>().isCabinetOpen());
    // The last key of the opening clip is -90 degrees and the Open state has no clip, so this also
    // checks that the leaf stays where the swing left it.
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(object("Door").transform().localRotation()).y), -90, 1);

    // The door now counts as open, so the same input takes the closing branch.
    interact();
    EXPECT_EQ(openerText(), "Open Door");
    EXPECT_EQ(openerSound().clip, opener().cabinetClose);
    engine.runSeconds(1.2);
    EXPECT_FALSE(leaf<DoorScript>().isCabinetOpen());
}

TEST_F(DoorTest, ADoorWhoseClipsHaveNoEventsIsNeverOpenAndEveryUseOpensItAgain) {
    // The last argument leaves the events out: the leaf still swings, but no clip calls
    // setCabinetOpen or setCabinetClosed.
    buildRoom(door("DoorScript", "DoorIntractionScript", "", false));
    for (int use = 0; use < 3; ++use) {
        interact();
        engine.runSeconds(1.2);
        EXPECT_FALSE(leaf<DoorScript>().isCabinetOpen());
        // The clip shows which branch the use took. The flag stays false, so each of the three
        // uses picks the opening sound.
        EXPECT_EQ(openerSound().clip, opener().cabinetOpen) << "use " << use;
    }
}

TEST_F(DoorTest, TheCabinetChangesTheTextOfBothItsOpeners) {
    // The openers have no collider, so this test calls activate() on them instead of going through
    // interact(). Both name the same cabinet, and the cabinet names both of them.
    buildRoom(R"({"id": "cab", "name": "Cabinet", "components": [
        {"type": "Animator", "fields": {"controller": )" +
              controller("OpenCabinet", "CloseCabinet", true) + R"(}},
        {"type": "DemoCabinetScript", "fields": {"doorOpenerLeft": "@left", "doorOpenerRight": "@right"}}],
      "children": [
        {"id": "left", "name": "Left", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
            {"type": "DemoCabinetInteractionScript", "fields": {"interactionString": "Open cabinet", "cabinet": "@cab"}}]},
        {"id": "right", "name": "Right", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
            {"type": "DemoCabinetInteractionScript", "fields": {"interactionString": "Open cabinet", "cabinet": "@cab"}}]}]})");
    auto text = [&](const char* side) {
        return object(std::string("Cabinet/") + side).getComponent<VeskInteractableBaseScript>()->interactionString;
    };
    // Only the left opener is used, yet both labels must change, and before the animation has run.
    object("Cabinet/Left").getComponent<DemoCabinetInteractionScript>()->activate();
    EXPECT_EQ(text("Left"), "Close cabinet");
    EXPECT_EQ(text("Right"), "Close cabinet");
    engine.runSeconds(1.2);
    EXPECT_TRUE(object("Cabinet").getComponent<DemoCabinetScript>()->isCabinetOpen());
    // Closing from the other side shows that the openers go by the state of the cabinet and not by
    // one of their own.
    object("Cabinet/Right").getComponent<DemoCabinetInteractionScript>()->activate();
    EXPECT_EQ(text("Left"), "Open cabinet");
    engine.runSeconds(1.2);
    EXPECT_FALSE(object("Cabinet").getComponent<DemoCabinetScript>()->isCabinetOpen());
}

TEST_F(DoorTest, TheLockedDoorRattlesWithoutAKeyCardAndOpensAnyNumberOfTimesWithOne) {
    buildRoom(door("LockedDoor", "IntractionLockedDoor", R"(, "IntractionManager": "@interaction")") + ", " +
              soundsManager);
    // The rattle comes from the sound manager's child, not from the opener's own source, which
    // must stay silent while the door is locked.
    AudioSource& rattle = *object("Sounds/Rattle").getComponent<AudioSource>();

    interact();
    EXPECT_TRUE(rattle.isPlaying());
    engine.runSeconds(0.5);
    // After half a second the source stands near 0.5, well past 0.3. A second use that merely let
    // it play on could not bring the time below this value.
    const float played = rattle.time();
    EXPECT_GT(played, 0.3f);
    interact();  // restarts from the beginning
    EXPECT_LT(rattle.time(), played);
    // Longer than the one-second swing, so a door set moving by either use would count as open by
    // now.
    engine.runSeconds(1.2);
    EXPECT_FALSE(leaf<LockedDoor>().isCabinetOpen());
    EXPECT_FALSE(openerSound().isPlaying());

    inventory().giveInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD, 1);
    // Silenced by hand, so that the check after the rounds can only fail if a use with the card
    // rattled.
    rattle.stop();
    // Each wait lets the clip reach its event, so the next use sees a settled door. The second
    // round shows that the card works beyond the first opening.
    for (int round = 0; round < 2; ++round) {
        interact();
        engine.runSeconds(1.2);
        EXPECT_TRUE(leaf<LockedDoor>().isCabinetOpen()) << "round " << round;
        interact();
        engine.runSeconds(1.2);
        EXPECT_FALSE(leaf<LockedDoor>().isCabinetOpen()) << "round " << round;
    }
    EXPECT_FALSE(rattle.isPlaying());
    EXPECT_EQ(inventory().hasInventoryItem(VeskInventoryManagerScript::eInventoryItems::KEYCARD), 1);  // not used up
}

TEST_F(DoorTest, ALockedDoorWithoutKeyOrSoundManagerDoesNothing) {
    // The room has neither a sound manager nor a card, so the use finds nothing to rattle and no
    // right to open.
    buildRoom(door("LockedDoor", "IntractionLockedDoor", R"(, "IntractionManager": "@interaction")"));
    interact();
    engine.runSeconds(1.2);
    EXPECT_FALSE(leaf<LockedDoor>().isCabinetOpen());
    EXPECT_EQ(openerText(), "Open Door");
    // Only the error level is refused; lines of other levels may appear.
    for (const auto& line : engine.log().lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// Openers whose door object is unset: an error naming the object and field at creation
// (and when scene data is checked); using them does nothing.
struct UnsetCase {
    // Serves as the registered name, as part of the expected message and as the suffix of the test
    // name, so it may hold only letters, digits and underscores.
    const char* type;
};
class DoorUnsetTest : public InteractionFixture, public ::testing::WithParamInterface<UnsetCase> {};

TEST_P(DoorUnsetTest, AnOpenerWithoutItsDoorLogsTheObjectAndFieldAndDoesNothingWhenUsed) {
    buildRoom("");
    GameObject& o = engine.world().createObject("LonelyHandle");
    o.addComponent<AudioSource>();
    const TypeInfo* type = Registry::global().componentType(GetParam().type);
    // Stops the test before the type is dereferenced, should the name not be registered.
    ASSERT_NE(type, nullptr);
    // The cast is unchecked, so each listed type must derive from VeskInteractableActivateScript.
    auto* opener = static_cast<VeskInteractableActivateScript*>(o.addComponent(type->create(), *type->kind));
    engine.runFrames(1);
    // The prefix is the same for all three openers; the actual type shows only in front of
    // ".cabinet". The count of 1 also rules out a repeated message.
    EXPECT_EQ(logged("DemoCabinetInteractionScript:: Cannot find cabinet object! ('LonelyHandle', " +
                     std::string(GetParam().type) + ".cabinet is not set)"),
              1);
    opener->activate();
    engine.runFrames(1);
    EXPECT_FALSE(o.getComponent<AudioSource>()->isPlaying());

    // The same omission in scene text must come back in the result's errors, naming both the file
    // and the field.
    const BuildResult r =
        engine.sceneLoader().buildText(engine.world(), std::string(R"({"objects": [{"name": "Bad", "components": [
        {"type": ")") + GetParam().type + R"(", "fields": {"interactionString": "Open"}}]}]})",
                                       "bad.json");
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors.front().find("bad.json"), std::string::npos) << r.errors.front();
    EXPECT_NE(r.errors.front().find("cabinet"), std::string::npos) << r.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Openers, DoorUnsetTest,
                         ::testing::Values(UnsetCase{"DoorIntractionScript"}, UnsetCase{"IntractionLockedDoor"},
                                           UnsetCase{"DemoCabinetInteractionScript"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace hb::test
