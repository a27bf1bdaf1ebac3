// A level whose task could never be finished is a content fault, named with the file, the
// object and the field: a task object that is missing, that can never be switched on,
// that carries another tag than the one its report needs, or that stays inactive while
// its level plays, and an objective that nothing reports.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

using ::testing::UnorderedElementsAre;

// Builds scenes from JSON text through the engine's scene loader and compares the whole list of
// build errors with the expected messages. One test uses the small scene below, the other the
// shipped gameplay scene with one task entry cleared in memory. The messages may come in any
// order, but one too many or too few fails the test. No frame is run and no level is started, so
// the faults have to be found by the build alone.
class LevelTaskCheckTest : public GameplayFixture {};

// Five levels over one task list; every level but the first has one broken task.
const char* kScene = R"({"objects": [
  {"name": "Logic", "components": [{"type": "GameLogic", "fields": {
     "taskArray": ["@baby", "@bed", null, "@chill", "@baby", "@frock", null, "@baby", "@key", "@stairs"],
     "Levels": [
       {"textValue": ["pick up", "put down"], "AssignTask": ["HaveDoll", "DollPlacedOnBed"], "Indication": "@m0"},
       {"textValue": ["bath"], "AssignTask": ["DollPlacedInWashroom"], "Indication": "@m1"},
       {"textValue": ["the frock"], "AssignTask": ["GetCloth"], "Indication": "@m2"},
       {"textValue": ["the music box", "the key"], "AssignTask": ["ChillScene", "FindKey"], "Indication": "@m3"},
       {"textValue": ["downstairs"], "AssignTask": ["isDownStairs"], "Indication": "@m4"}]}}]},
  {"id": "baby", "name": "Baby", "tag": "baby", "components": [{"type": "BoxCollider"}]},
  {"id": "bed", "name": "Bed", "tag": "BedPutBack", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
  {"id": "chill", "name": "MusicBox", "tag": "chillBoy"},
  {"id": "frock", "name": "Frock", "tag": "Untagged", "components": [{"type": "BoxCollider"}]},
  {"id": "stairs", "name": "Stairs", "components": [{"type": "BoxCollider"}]},
  {"name": "Levels", "children": [
    {"name": "Level0", "active": false, "children": [{"id": "m0", "name": "Indication", "children": [{"name": "M0"}, {"name": "M1"}]}]},
    {"name": "Level1", "active": false, "children": [{"id": "m1", "name": "Indication", "children": [{"name": "M0"}]}]},
    {"name": "Level2", "active": false, "children": [{"id": "m2", "name": "Indication", "children": [{"name": "M0"}]}]},
    {"name": "Level3", "active": false, "children": [{"id": "m3", "name": "Indication", "children": [{"name": "M0"}, {"name": "M1"}]}]},
    {"name": "Level4", "active": false, "children": [{"id": "m4", "name": "Indication", "children": [{"name": "M0"}]},
      {"name": "Props", "children": [{"id": "key", "name": "Key", "components": [{"type": "BoxCollider"}]}]}]}]}
]})";

// An objective's number is its index in taskArray: DollPlacedInWashroom looks at entry 2, which is
// null, and GetCloth at entry 5, the frock with the wrong tag. Levels[0] must give no message,
// since the baby and the bed carry the tags and colliders its two tasks need. Levels[3] gives two,
// one for each of its tasks.
TEST_F(LevelTaskCheckTest, ATaskThatCouldNeverBeFinishedIsAFaultWithFileObjectAndField) {
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), kScene, "levels.json");
    EXPECT_FALSE(r.ok);
    // Each message reads file, object, field, reason. An object at the root is given by its name,
    // as 'Frock', and a nested one by its full path, as 'Levels/Level4/Props/Key'. The key is not
    // inactive itself: its ancestor Level4 is, and that level is not the one playing when
    // Levels[3] asks for the key.
    EXPECT_THAT(r.errors, UnorderedElementsAre("levels.json: Logic: GameLogic.Levels[1].AssignTask[0]: objective "
                                               "DollPlacedInWashroom has no task object at "
                                               "taskArray[2]",
                                               "levels.json: Logic: GameLogic.Levels[2].AssignTask[0]: objective "
                                               "GetCloth: its task object 'Frock' is tagged "
                                               "\"Untagged\", but only an object tagged \"nappy\" reports it",
                                               "levels.json: Logic: GameLogic.Levels[3].AssignTask[0]: objective "
                                               "ChillScene: its task object 'MusicBox' has "
                                               "neither an interactable nor a box collider to switch on",
                                               "levels.json: Logic: GameLogic.Levels[3].AssignTask[1]: objective "
                                               "FindKey: its task object 'Levels/Level4/Props/Key' "
                                               "stays inactive while the level plays ('Levels/Level4' is inactive)",
                                               "levels.json: Logic: GameLogic.Levels[4].AssignTask[0]: objective "
                                               "isDownStairs: nothing reports it, so the level "
                                               "would never get past it"));
}

// One cleared entry has to give three messages, because three levels include FindKey, and each
// message must point to that level's own position for the task: 2, 2 and 1.
TEST_F(LevelTaskCheckTest, TheContentCheckNamesABrokenLevelOfTheShippedScene) {
    // The shipped scene with the key card of the levels removed from its task list.
    std::ifstream file(engine.options().contentDir / "scenes" / "gameplay.json");
    // Only this copy in memory is changed, never the shipped file. If the file cannot be read,
    // parse throws and the test fails here.
    nlohmann::json scene = nlohmann::json::parse(file);
    // Objects without an id get the default "" and are passed over. GameLogic has to be the first
    // component of the object with the id "logic", and entry 8 is the one FindKey looks at.
    for (auto& o : scene["objects"])
        if (o.value("id", "") == "logic") o["components"][0]["fields"]["taskArray"][8] = nullptr;
    // The name given here is only the prefix of the messages; the text comes from the changed
    // copy.
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), scene.dump(), "gameplay.json");
    EXPECT_FALSE(r.ok);
    // As the list must match exactly, this also shows that the rest of the shipped scene builds
    // without any message.
    EXPECT_THAT(
        r.errors,
        UnorderedElementsAre(
            "gameplay.json: GameLogic: GameLogic.Levels[1].AssignTask[2]: objective FindKey has no task object at "
            "taskArray[8]",
            "gameplay.json: GameLogic: GameLogic.Levels[3].AssignTask[2]: objective FindKey has no task object at "
            "taskArray[8]",
            "gameplay.json: GameLogic: GameLogic.Levels[4].AssignTask[1]: objective FindKey has no task object at "
            "taskArray[8]"));
}

}  // namespace
}  // namespace hb::test
