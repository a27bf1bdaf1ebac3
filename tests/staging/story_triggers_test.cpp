// Story triggers in a small room: the slammed door and its glitch, the moved scare,
// the voice line, the baby made unusable, the demonstration switch; unset references.
#include "staging/story_triggers.h"

#include <gtest/gtest.h>

#include "gameplay/saved_keys.h"
#include "interaction/doors.h"
#include "platform/data/registry.h"
#include "platform/prefs/preferences.h"
#include "platform/render/camera_effects.h"
#include "tests/interaction/interaction_test_support.h"

namespace hb::test {
namespace {

// The one-second Closing clip fires setCabinetClosed at time 1, its very end. The door therefore
// still counts as open while the clip runs, and a test must let more than a second pass before it
// expects isCabinetOpen() to be false.
const char* doorController =
    R"({"parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"}],
    "defaultState": "Open", "states": [
    {"name": "Open", "transitions": [{"to": "Closing", "conditions": [{"parameter": "Close"}]}]},
    {"name": "Closing", "clip": {"length": 1, "events": [{"time": 1, "op": "setCabinetClosed"}]}, "transitions": [{"to": "Closed", "exitTime": 1}]},
    {"name": "Closed"}]})";

// Shared by the plain tests and by the parameterized suites below, which add their case type
// through a second base class. A test builds a room, optionally opens the door, then calls enter()
// to fire the trigger it studies.
class StoryTriggerTest : public InteractionFixture {
protected:
    // A trigger volume around the player's start, inactive until `enter()`.
    std::string volume(const std::string& name, const std::string& tag, const std::string& components) {
        // The box is centred at height 1 with sides of 2, so it spans -1 to 1 in x and z and 0 to
        // 2 in y. The caller's components are pasted after a comma, so the string must hold at
        // least one component object.
        return R"({"id": ")" + name + R"(", "name": ")" + name + R"(", "tag": ")" + tag +
               R"(", "active": false, "position": [0, 1, 0],
            "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "isTrigger": true}}, )" +
               components + "]}";
    }
    // Switching the volume on around a standing player begins the overlap without moving anybody.
    // The two frames give the engine time to report it, so callers can check the results right
    // after this returns.
    void enter(const std::string& name) {
        object(name).setActive(true);
        engine.runFrames(2);
    }
    // The tag goes on the trigger volume, not on the door, which is a plain DoorScript whatever
    // the tag. Door and handle refer to each other by id, and the handle starts with the prompt
    // "Close Door" so that a slam shows as a changed prompt.
    std::string slamRoom(const char* tag = "Untagged") {
        return std::string(R"({"id": "door", "name": "Door", "position": [3, 1, 3], "components": [
            {"type": "Animator", "fields": {"controller": )") +
               doorController + R"(}},
            {"type": "DoorScript", "fields": {"doorOpener": "@handle"}}],
            "children": [{"id": "handle", "name": "Handle", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                {"type": "DoorIntractionScript", "fields": {"interactionString": "Close Door", "cabinet": "@door"}}]}]}, )" +
               volume("Slam", tag, R"({"type": "AudioSource", "fields": {"playOnAwake": false}},
                {"type": "AutoCloseTrigger", "fields": {"cabinet": "@door", "cabinetClose": "game/cue", "PlayerCamera": "@playerHead"}})");
    }
    // The effect sits on the player's camera object, which the trigger reaches through
    // PlayerCamera, so it is read there and not on the volume.
    ScreenDistortion& glitch() { return *object("Player/FirstPersonCharacter").getComponent<ScreenDistortion>(); }
    DoorScript& door() { return *object("Door").getComponent<DoorScript>(); }
};

TEST_F(StoryTriggerTest, TheSlamShutsAnOpenDoorWithASoundAndAGlitchThatEndsAfterFourTenths) {
    buildRoom(slamRoom());
    // The Animator starts in its Open state, but the script counts the door as closed until this
    // call. Without it the trigger would find nothing to slam, which is the first case of
    // NoSlamTest.
    door().setCabinetOpen();
    ASSERT_FALSE(glitch().enabled());
    enter("Slam");
    // The prompt changes as soon as the slam starts, while the door itself counts as closed only
    // once the clip has ended.
    EXPECT_EQ(object("Door/Handle").getComponent<DoorIntractionScript>()->interactionString, "Open Door");
    AudioSource& slam = *object("Slam").getComponent<AudioSource>();
    EXPECT_TRUE(slam.isPlaying());
    EXPECT_EQ(slam.clip, object("Slam").getComponent<AutoCloseTrigger>()->cabinetClose);
    EXPECT_TRUE(glitch().enabled());
    // The checks at 0.33 s and 0.43 s bracket the glitch's 0.4 s from both sides, leaving room for
    // the frames already spent in enter().
    engine.runSeconds(0.33);
    EXPECT_TRUE(glitch().enabled());
    engine.runSeconds(0.1);
    EXPECT_FALSE(glitch().enabled());
    engine.runSeconds(0.7);
    EXPECT_FALSE(door().isCabinetOpen());  // the closing clip has ended
    // The waits add up to 3.33 s here and 3.43 s after the next one, so the trigger must outlive
    // both the glitch and the closing clip and then deactivate itself inside that tenth of a
    // second.
    engine.runSeconds(2.2);
    EXPECT_TRUE(object("Slam").activeSelf());
    engine.runSeconds(0.1);
    EXPECT_FALSE(object("Slam").activeSelf());
}

TEST_F(StoryTriggerTest, TheGlitchIsHeldWhileTheGameIsFrozen) {
    buildRoom(slamRoom());
    door().setCabinetOpen();
    enter("Slam");
    // Time stops only after the slam has started the glitch. Two seconds are five times its
    // length, so an effect timed by the real clock would have ended by the check.
    engine.time().setTimeScale(0);
    engine.runSeconds(2);
    EXPECT_TRUE(glitch().enabled());
    engine.time().setTimeScale(1);
    // None of the 0.4 s was used up during the freeze, so 0.45 s of running time is enough to
    // finish it.
    engine.runSeconds(0.45);
    EXPECT_FALSE(glitch().enabled());
}

// A closed door is not slammed; a trigger tagged "LockedDoor" slams only a LockedDoor.
struct NoSlamCase {
    const char* tag;
    // Serves twice: it decides whether the test opens the door first, and it is the door state
    // expected at the end.
    bool doorOpen;
};
class NoSlamTest : public StoryTriggerTest, public ::testing::WithParamInterface<NoSlamCase> {};

TEST_P(NoSlamTest, PlaysNothingAndStaysActive) {
    buildRoom(slamRoom(GetParam().tag));
    if (GetParam().doorOpen) door().setCabinetOpen();
    enter("Slam");
    EXPECT_FALSE(object("Slam").getComponent<AudioSource>()->isPlaying());
    EXPECT_FALSE(glitch().enabled());
    // Four seconds is longer than the 3.43 s within which a slam that fired has removed its
    // trigger, so a late deactivation would be noticed too.
    engine.runSeconds(4);
    EXPECT_TRUE(object("Slam").activeSelf());
    EXPECT_EQ(door().isCabinetOpen(), GetParam().doorOpen);
}

// Each case has a single reason not to slam: in the first only the door is shut, in the second
// only the tag does not match, because the open door is a DoorScript.
INSTANTIATE_TEST_SUITE_P(Doors, NoSlamTest,
                         ::testing::Values(NoSlamCase{"Untagged", false}, NoSlamCase{"LockedDoor", true}),
                         [](const auto& info) {
                             return std::string(info.param.tag) + (info.param.doorOpen ? "Open" : "Closed");
                         });

TEST_F(StoryTriggerTest, TheScareMovesItsObjectOnlyTheFirstTime) {
    buildRoom(
        R"({"id": "doll", "name": "Doll", "position": [5, 0, 5]}, {"id": "place", "name": "Place", "position": [-2, 0, 4]}, )" +
        volume("Scare", "Untagged",
               R"({"type": "ChangingPlaceTrigger", "fields": {"ObjectRefrence": "@doll", "objectPlace": "@place"}})"));
    enter("Scare");
    EXPECT_EQ(object("Doll").transform().position(), glm::vec3(-2, 0, 4));
    EXPECT_TRUE(object("Scare").getComponent<ChangingPlaceTrigger>()->isDone);
    // The doll goes back to its first place so that a second move would be visible.
    object("Doll").transform().setPosition({5, 0, 5});
    // Two frames with the volume off end the first overlap, so the next enter() counts as a new
    // entry. The move is then held back by isDone, which outlasts the deactivation.
    object("Scare").setActive(false);
    engine.runFrames(2);
    enter("Scare");
    EXPECT_EQ(object("Doll").transform().position(), glm::vec3(5, 0, 5));
}

TEST_F(StoryTriggerTest, TheVoiceLinePlaysAndItsTriggerGoesThreeSecondsLater) {
    buildRoom(volume("Voice", "Untagged",
                     R"({"type": "AudioSource", "fields": {"clip": "game/menu_music", "playOnAwake": false}},
        {"type": "canYouseeMeSound"})"));
    enter("Voice");
    EXPECT_TRUE(object("Voice").getComponent<AudioSource>()->isPlaying());
    engine.runSeconds(2.9);
    EXPECT_TRUE(object("Voice").activeSelf());
    engine.runSeconds(0.2);
    EXPECT_FALSE(object("Voice").activeSelf());
}

TEST_F(StoryTriggerTest, TheBabyWalkingInCanNoLongerBePickedUpButOtherObjectsCan) {
    buildRoom(floatingPickup("Doll", 3, "baby") + ", " + floatingPickup("Box", 3.5) + ", " +
              R"({"id": "gate", "name": "Gate", "position": [0, 1.6, 6], "components": [
                  {"type": "BoxCollider", "fields": {"size": [3, 1, 0.5], "isTrigger": true}}, {"type": "DisableBaby"}]})");
    // Both objects go to the centre of the gate, so position cannot explain a difference between
    // them; only the "baby" argument can.
    for (const char* name : {"Doll", "Box"}) object(name).transform().setPosition({0, 1.6, 6});
    engine.runFrames(3);
    EXPECT_FALSE(object("Doll").getComponent<VeskInteractableBaseScript>()->enabled());
    EXPECT_TRUE(object("Box").getComponent<VeskInteractableBaseScript>()->enabled());
}

struct DemoCase {
    int demo;
    bool actual, demonstration;
};
class StartOfTheGameTest : public InteractionFixture, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(StartOfTheGameTest, ShowsTheDemonstrationOrTheActualGameByTheSavedKey) {
    // A negative value stands for a key that was never saved, so nothing is written and the
    // component has to fall back on its default.
    if (GetParam().demo >= 0) engine.prefs().setInt(keys::Demo, GetParam().demo);
    buildRoom(R"({"id": "actual", "name": "Actual", "active": false}, {"id": "demo", "name": "Demo", "active": false},
        {"name": "Start", "components": [{"type": "StartOfTheGame", "fields": {"ActualGame": "@actual", "DemoGame": "@demo"}}]})",
              false);
    engine.runFrames(1);
    EXPECT_EQ(object("Actual").activeSelf(), GetParam().actual);
    EXPECT_EQ(object("Demo").activeSelf(), GetParam().demonstration);
}

// A missing key acts like 0, and 2 shows neither object. The names add one because a minus sign is
// not allowed in a test name: -1 becomes Demo0 and 2 becomes Demo3.
INSTANTIATE_TEST_SUITE_P(Keys, StartOfTheGameTest,
                         ::testing::Values(DemoCase{1, true, false}, DemoCase{0, false, true},
                                           DemoCase{-1, false, true}, DemoCase{2, false, false}),
                         [](const auto& info) { return "Demo" + std::to_string(info.param.demo + 1); });

// Triggers whose designer-set references are unset: an error naming the object and the
// field when they fire, nothing dereferenced; the scene data check names the field too.
struct UnsetCase {
    const char* type;
    const char* field;
    const char* fields;  // the others, set
};
class StoryTriggerUnsetTest : public StoryTriggerTest, public ::testing::WithParamInterface<UnsetCase> {};

TEST_P(StoryTriggerUnsetTest, LogsTheObjectAndFieldAndDoesNothingElse) {
    const UnsetCase& c = GetParam();
    buildRoom(R"({"id": "doll", "name": "Doll"}, )" +
              volume("Volume", "Untagged", R"({"type": "AudioSource", "fields": {"playOnAwake": false}})"));
    // Added by code: scene data with the reference unset does not load (checked below).
    const TypeInfo* type = Registry::global().componentType(c.type);
    ASSERT_NE(type, nullptr);
    Component* trigger = object("Volume").addComponent(type->create(), *type->kind);
    // The other reference is filled in, so the field named by the case is the only one left to
    // complain about.
    if (auto* scare = dynamic_cast<ChangingPlaceTrigger*>(trigger)) scare->objectPlace = &object("Doll");
    if (auto* slam = dynamic_cast<AutoCloseTrigger*>(trigger))
        slam->PlayerCamera = &object("Player/FirstPersonCharacter");
    enter("Volume");
    EXPECT_EQ(logged(std::string(c.type) + ":: '" + object("Volume").path() + "': " + c.field + " is not set"), 1);

    // The same gap is now given as scene data. Object X exists only so that "@x" resolves, which
    // leaves the unset field as the single error.
    const BuildResult r = engine.sceneLoader().buildText(
        engine.world(),
        std::string(R"({"objects": [{"id": "x", "name": "X"}, {"name": "Bad", "components": [{"type": ")") + c.type +
            R"(", "fields": {)" + c.fields + "}}]}]}",
        "bad.json");
    // An assertion and not an expectation, because the next line reads the first error.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find(c.field), std::string::npos) << r.errors[0];
}

INSTANTIATE_TEST_SUITE_P(Triggers, StoryTriggerUnsetTest,
                         ::testing::Values(UnsetCase{"ChangingPlaceTrigger", "ObjectRefrence",
                                                     R"("objectPlace": "@x")"},
                                           UnsetCase{"AutoCloseTrigger", "cabinet", R"("PlayerCamera": "@x")"}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace hb::test
