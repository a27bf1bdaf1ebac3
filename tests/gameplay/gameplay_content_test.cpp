// Scene-data faults of the gameplay scene: the content check reports them at load, and
// a bad level index or short lists that get past it are logged at run time, never read
// past.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "monetisation/monetisation_types.h"
#include "platform/physics/physics.h"
#include "platform/render/renderers.h"
#include "platform/services/analytics.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

using ::testing::UnorderedElementsAre;

// Tests two lines of defence against bad level data. First the content check runs over the shipped
// scenes and over a deliberately broken scene text, where faults must come back as messages and
// leave no objects behind. Then scenes that passed the check get an impossible level index or
// lists cut short after loading, and the running game must log the gap and carry on. The run-time
// tests let the story's 3 s pass first, because the level's records are looked up when it is set
// up.
class GameplayContentTest : public GameplayFixture {};

TEST_F(GameplayContentTest, TheShippedContentHasNoFault) {
    // Needed before the check, which would otherwise meet component types it does not know.
    registerMonetisationTypes();  // the ad services template
    EXPECT_THAT(engine.checkContent(), ::testing::IsEmpty());
    // The scene constants and the loaded content must agree on index and name, since scenes are
    // loaded by index.
    ASSERT_NE(engine.scenes().entry(sceneBuild::MainMenu), nullptr);
    EXPECT_EQ(engine.scenes().entry(sceneBuild::MainMenu)->name, sceneBuild::MainMenuName);
    ASSERT_NE(engine.scenes().entry(sceneBuild::Gameplay), nullptr);
    EXPECT_EQ(engine.scenes().entry(sceneBuild::Gameplay)->name, sceneBuild::GameplayName);
}

// Every list a level indexes is too short somewhere.
const char* kBrokenScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "gameManager", "fields": {
     "StoryTxt": ["a", "b", "c", "d"],
     "levelArray": ["@l0", "@l1", "@l2", "@l3", null]}}]},
  {"name": "Logic", "components": [{"type": "GameLogic", "fields": {
     "taskArray": ["@baby"],
     "Levels": [
       {"textValue": ["pick up", "put down"], "AssignTask": ["HaveDoll"], "Indication": "@two"},
       {"textValue": ["find the key"], "AssignTask": ["FindKey"], "Indication": "@two"},
       {"textValue": ["a", "b", "c"], "AssignTask": ["HaveDoll", "HaveDoll", "HaveDoll"], "Indication": "@two"},
       {"textValue": [], "AssignTask": []}]}}]},
  {"id": "baby", "name": "Baby", "tag": "baby", "components": [{"type": "BoxCollider"}]},
  {"id": "two", "name": "Markers", "children": [{"name": "M0"}, {"name": "M1"}]},
  {"id": "l0", "name": "L0"}, {"id": "l1", "name": "L1"}, {"id": "l2", "name": "L2"}, {"id": "l3", "name": "L3"}
]})";

TEST_F(GameplayContentTest, ABrokenSceneReportsEachFaultWithFileObjectAndField) {
    const std::size_t before = engine.world().objectCount();
    BuildResult r = engine.sceneLoader().buildText(engine.world(), kBrokenScene, "broken.json");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(
        r.errors,
        UnorderedElementsAre(
            "broken.json: Managers: gameManager.StoryTxt: holds 4 story text(s); each level index 0 to 4 needs one",
            "broken.json: Managers: gameManager.levelArray[4]: the level root is not set",
            "broken.json: Logic: GameLogic.Levels: holds 4 record(s); each level index 0 to 4 needs one",
            "broken.json: Logic: GameLogic.Levels[0].AssignTask: holds 1 objective(s) for 2 task(s) in textValue",
            "broken.json: Logic: GameLogic.Levels[1].AssignTask[0]: objective FindKey has no task object at "
            "taskArray[8]",
            "broken.json: Logic: GameLogic.Levels[2].Indication: has 2 marker child(ren) for 3 task(s)",
            "broken.json: Logic: GameLogic.Levels[3].textValue: the level has no task"));
    EXPECT_EQ(engine.world().objectCount(), before);  // nothing of the faulty build is left
}

// Unlike 5, which creation turns back to 0, a 7 is kept as it is. The lookups by level then have
// to cope with it.
TEST_F(GameplayContentTest, ALevelIndexOutsideTheFiveLevelsIsLoggedAndNotCorrected) {
    loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, 7}, {keys::Level_Completed, 1}});
    EXPECT_EQ(key(keys::Level_Number), 7);
    EXPECT_TRUE(engine.log().contains("Level_Number 7 names no level"));
    // Goes past the story's 3 s, so both the story text and the task record have been asked for.
    engine.runSeconds(4);
    for (int level = 0; level < sceneBuild::LevelCount; ++level)
        EXPECT_FALSE(active("Levels/Level" + std::to_string(level)));
    EXPECT_EQ(mgr().objective_text, "");
    EXPECT_TRUE(engine.log().contains("level index 7 has no story text"));
    EXPECT_TRUE(engine.log().contains("level index 7 has no task record"));
    EXPECT_FALSE(active("Player"));  // the level was not set up
    EXPECT_EQ(engine.analytics().events().front().parameters.at("GamePlayStartWithLevel"), "=7");
}

TEST_F(GameplayContentTest, ShortListsThatGetPastTheCheckAreLoggedAndNeverReadPast) {
    loadLevel(3);
    // As a record edited after its check: fewer objectives, texts and markers than tasks.
    Activities& level = logic().Levels[3];
    level.AssignTask.resize(1);
    object("Levels/Level3/Indication/Marker4").transform().setParent(nullptr);
    mgr().StoryTxt.resize(2);
    engine.runSeconds(3.2);
    EXPECT_TRUE(engine.log().contains("level index 3 has no story text"));
    for (int i = 0; i < 4; ++i) {
        logic().doneWithGetHammer();
        engine.runFrames(2);
    }
    EXPECT_EQ(logic().nextTaskIndex, 4);
    EXPECT_TRUE(engine.log().contains("task 1 of level 3 has no objective in AssignTask"));
    EXPECT_TRUE(engine.log().contains("task 4 of level 3 has no marker under Indication"));
    EXPECT_EQ(text("HUD/SafeArea/Task_3").text, "Give the hammer to the baby in the nursery");
    level.textValue.resize(3);  // the current task now has no text
    logic().NextTaskAssignText(4);
    EXPECT_TRUE(engine.log().contains("task 4 of level 3 has no text in textValue"));
    EXPECT_EQ(text("HUD/SafeArea/Task_3").text, "Give the hammer to the baby in the nursery");
}

// Every task tells the player where to go, and its marker is a beacon seen from across a
// room (at 5 m, about 20 pixels tall in a 720-pixel view of 60 degrees).
TEST_F(GameplayContentTest, EveryTaskSaysWhereToGoAndItsMarkerIsSeenFromAcrossARoom) {
    loadLevel(0);
    const char* places[] = {"living room", "bedroom", "ground floor", "nursery", "kitchen", "washroom", "storage room"};
    for (std::size_t l = 0; l < logic().Levels.size(); ++l) {
        const Activities& level = logic().Levels[l];
        for (std::size_t t = 0; t < level.textValue.size(); ++t) {
            const std::string& task = level.textValue[t];
            EXPECT_TRUE(std::any_of(std::begin(places), std::end(places),
                                    [&](const char* p) { return task.find(p) != std::string::npos; }))
                << "level " << l << " task " << t << ": \"" << task << "\" says nowhere";
            ASSERT_TRUE(level.Indication);
            GameObject* beacon =
                engine.world().findByPath(level.Indication->path() + "/Marker" + std::to_string(t) + "/Beacon");
            ASSERT_NE(beacon, nullptr) << "level " << l << " task " << t;
            const float pixels = beacon->transform().lossyScale().y / (2 * 5 * std::tan(glm::radians(30.0f))) * 720;
            EXPECT_GE(pixels, 18) << "level " << l << " task " << t;
        }
    }
}

// The doll figures of the cutscenes stand or lie on something, never in mid-air.
TEST_F(GameplayContentTest, NoCutSceneDollFloats) {
    loadLevel(0);
    engine.runFrames(1);
    int dolls = 0;
    for (Renderer* r : engine.world().findObjectsOfType<Renderer>(true)) {
        GameObject* o = &r->gameObject();
        if (o->name() != "Doll") continue;
        ++dolls;
        const Bounds b = r->bounds();
        // The first surface under a point a metre above its lowest point is no lower than
        // that point (a doll in the bath lies below the tub's closed rim).
        RaycastHit hit;
        const bool any = engine.physics().raycast({b.center.x, b.min().y + 1, b.center.z}, {0, -1, 0}, hit, 3);
        EXPECT_TRUE(any && hit.point.y > b.min().y - 0.1f) << o->path() << " floats at " << b.min().y;
    }
    EXPECT_GE(dolls, 5);
}

}  // namespace
}  // namespace hb::test
