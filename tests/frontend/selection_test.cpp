// The mode and level screens: open and locked buttons, the saved choices, bad saved numbers.
#include "frontend/selection.h"

#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// Builds the mode and level screens, from the content templates or from small JSON scenes written
// in the test, and checks which buttons are open, which keys are stored and what is logged. Saved
// preferences are the input: a test writes them first, then creates the screen and runs a frame so
// that the components read them. The assertions go back to the same preferences and to the object
// tree, which is reached by fixed path names. Two tests stop earlier and look only at the faults
// that the scene loader returns.
class SelectionTest : public FrontendFixture {
protected:
    // The level screen template in a scene of its own (build index 4: its back is 3, next 5).
    void openLevels(const std::map<std::string, int>& keys) {
        // These keys join the ones already stored, so a second call within one test adds to the
        // first. They must be written before the screen exists, because it picks its page and
        // opens its buttons from them.
        for (const auto& [k, v] : keys) engine.prefs().setInt(k, v);
        // A failed ASSERT leaves only this helper; the calling test would go on and then look for
        // objects that are not there.
        ASSERT_NE(engine.instantiate("LevelSelectionScreen"), nullptr);
        engine.runFrames(1);
    }
    // Button names count from 1 but stored keys count from 0: level(2, 1) is the button whose key
    // is levels_(2, 0).
    std::string level(int mode, int k) {
        return "LevelSelectionScreen/SafeArea/Mode" + std::to_string(mode) + "Page/Levels/Level" + std::to_string(k);
    }
    levelManager& manager() { return *object("LevelSelectionScreen/LevelManager").getComponent<levelManager>(); }
};

TEST_F(SelectionTest, FirstVisitOfAModeOpensItsFirstLevelOnly) {
    // Only the mode is stored. The level key checked next must therefore be written by the screen
    // itself.
    openLevels({{keys::SceneNumber, 2}});
    EXPECT_EQ(key(keys::levels_(2, 0)), 1);
    EXPECT_TRUE(active("LevelSelectionScreen/SafeArea/Mode2Page"));
    EXPECT_FALSE(active("LevelSelectionScreen/SafeArea/Mode0Page"));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(object(level(2, k)).getComponent<Button>()->interactable, k == 1);
        EXPECT_EQ(active(level(2, k) + "/Lock"), k != 1);
    }
}

TEST_F(SelectionTest, OnlyAStoredOneOpensALevel) {
    // Index 1 holds 1 and opens the second button. Index 2 holds 2, which must not pass as "open".
    openLevels({{keys::SceneNumber, 0}, {keys::levels_(0, 1), 1}, {keys::levels_(0, 2), 2}});
    EXPECT_TRUE(object(level(0, 2)).getComponent<Button>()->interactable);
    EXPECT_FALSE(object(level(0, 3)).getComponent<Button>()->interactable);  // 2 is not 1
}

TEST_F(SelectionTest, TheLevelsPlayedSoFarAreOpen) {
    struct Case {
        int completed;  // "Level_Completed": the count of open levels the gameplay keeps
        // The completed count held between 1 and the five buttons of the page: 0 still opens one
        // level, 9 opens five.
        int open;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}};  // growing: the keys of each stay true
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        // Only the screen is removed, at once, so that the paths below find the new one. The
        // preferences stay: if 5 came before 0, the five stored keys would still open every button
        // in the second pass.
        if (GameObject* old = engine.world().findByPath("LevelSelectionScreen")) engine.world().destroyNow(*old);
        openLevels({{keys::SceneNumber, 1}, {keys::Level_Completed, c.completed}});
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(object(level(1, k)).getComponent<Button>()->interactable, k <= c.open) << k;
            EXPECT_EQ(active(level(1, k) + "/Lock"), k > c.open) << k;
        }
        // The count is turned into level keys. With 3 completed, levels_(1, 2) is 1 and levels_(1,
        // 3) is absent; with 9, nothing is stored for index 5, which has no button.
        EXPECT_EQ(key(keys::levels_(1, c.open - 1)), 1);
        EXPECT_FALSE(has(keys::levels_(1, c.open)));
    }
}

TEST_F(SelectionTest, ChoosingALevelSavesItsIndexAndLockedButtonsDoNothing) {
    // Opens the third button by its key. The first is opened by the screen, and the second stays
    // locked because levels_(1, 1) is not stored.
    openLevels({{keys::SceneNumber, 1}, {keys::levels_(1, 2), 1}});
    const std::string next = "LevelSelectionScreen/SafeArea/Next";
    EXPECT_FALSE(tryClick(next).clicked);  // nothing chosen yet

    const ClickResult locked = tryClick(level(1, 2));
    EXPECT_FALSE(locked.clicked);
    // The reason is checked as well, so that a click refused for another cause, such as a wrong
    // path, does not pass as a locked button.
    EXPECT_NE(locked.reason.find("not interactable"), std::string::npos) << locked.reason;
    EXPECT_FALSE(has(keys::Level_Number));

    click(level(1, 3));
    EXPECT_EQ(key(keys::Level_Number), 2);  // the third button: the gameplay scene plays level index 2
    EXPECT_TRUE(active(level(1, 3) + "/Selected"));
    EXPECT_FALSE(active(level(1, 1) + "/Selected"));
    // A second choice must replace the saved index and also take the mark off the button chosen
    // before.
    click(level(1, 1));
    EXPECT_EQ(key(keys::Level_Number), 0);  // the first level
    EXPECT_FALSE(active(level(1, 3) + "/Selected"));
    EXPECT_TRUE(tryClick(next).clicked);
}

TEST_F(SelectionTest, BadSavedOrPassedNumbersFallBackToTheFirstOpenOneWithAWarning) {
    openLevels({{keys::SceneNumber, 7}});
    EXPECT_TRUE(active("LevelSelectionScreen/SafeArea/Mode0Page"));
    EXPECT_TRUE(object(level(0, 1)).getComponent<Button>()->interactable);
    EXPECT_EQ(key(keys::levels_(0, 0)), 1);
    // The fallback covers the keys too: they are written for mode 0, and none appears under the
    // rejected number 7.
    EXPECT_FALSE(has(keys::levels_(7, 0)));
    EXPECT_TRUE(engine.log().contains("the saved mode 7 is not one of the 3 mode(s)"));

    // levelSetting counts buttons from 1, so each of these must end as button 1, saved as index 0.
    // It is called directly because a locked or absent button cannot be clicked.
    for (int passed : {0, 4, 99}) {  // no such button, a locked one
        SCOPED_TRACE(passed);
        // Without this, the warning from the previous number would satisfy the check for the next
        // one.
        engine.log().clear();
        manager().levelSetting(passed);
        EXPECT_EQ(key(keys::Level_Number), 0);
        EXPECT_TRUE(engine.log().contains("choosing level button 1"));
    }
}

TEST_F(SelectionTest, SingleModeScreenShowsItsOneGroupAndKeysFollowTheSavedMode) {
    // With "Single", the saved mode only picks the key names. It is not an index into the lists,
    // so 2 is valid here although there is just one page and one group.
    engine.prefs().setInt(keys::SceneNumber, 2);
    // Page and G start inactive, so finding them active later proves that levelManager showed
    // them. levelButton has one entry for each of the two buttons.
    buildScene(engine, R"({"objects": [
      {"id": "page", "name": "Page", "active": false},
      {"id": "g", "name": "G", "active": false, "children": [
        {"name": "B0", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]},
        {"name": "B1", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]}]},
      {"name": "M", "components": [{"type": "levelManager", "fields": {
        "gamePlayScenes": "Single", "ModeContainer": ["@page"], "LevelBtnsContainer": ["@g"], "levelButton": [null, null]}}]}]})");
    engine.runFrames(1);
    EXPECT_TRUE(object("Page").activeSelf());
    EXPECT_TRUE(object("G").activeSelf());
    EXPECT_EQ(key(keys::levels_(2, 0)), 1);
    EXPECT_TRUE(object("G/B0").getComponent<Button>()->interactable);
    EXPECT_FALSE(object("G/B1").getComponent<Button>()->interactable);
    EXPECT_FALSE(engine.log().contains("is not one of"));
}

TEST_F(SelectionTest, SimpleLevelScreenOpensUpToTheSavedCount) {
    struct Case {
        int saved;  // -100: absent
        // The saved number is the index of the last open level: 2 opens three buttons. 99 stops at
        // the four that exist, and -3 falls back to one.
        int open;
        bool warns;
    } cases[] = {{-100, 1, false}, {2, 3, false}, {99, 4, false}, {-3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Engine e{quietOptions()};
        // Absence needs a marker other than -1 or the like, since negative saved numbers are a
        // case of their own here.
        if (c.saved != -100) e.prefs().setInt(keys::LevelsUnlocked, c.saved);
        buildScene(e, R"({"objects": [
          {"id": "levels", "name": "Levels", "active": false, "children": [
            {"name": "B0", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]},
            {"name": "B1", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]},
            {"name": "B2", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]},
            {"name": "B3", "components": [{"type": "Button"}], "children": [{"name": "Lock"}]}]},
          {"id": "next", "name": "Next", "components": [{"type": "Button"}]},
          {"name": "S", "components": [{"type": "SelectionController", "fields": {
            "LevelContainer": "@levels", "Next": "@next"}}]}]})");
        e.runFrames(1);
        int open = 0;
        for (int k = 0; k < 4; ++k) {
            GameObject* b = e.world().findByPath("Levels/B" + std::to_string(k));
            const bool isOpen = b->getComponent<Button>()->interactable;
            open += isOpen;
            // Child 0 is the Lock, the only child of each button, and it must show exactly when
            // the button is closed.
            EXPECT_EQ(b->transform().child(0)->gameObject().activeSelf(), !isOpen);
        }
        EXPECT_EQ(open, c.open);
        EXPECT_TRUE(e.world().findByPath("Levels")->activeSelf());
        EXPECT_FALSE(e.world().findByPath("Next")->getComponent<Button>()->interactable);
        // Too large a number is cut down silently; only the negative one is logged.
        EXPECT_EQ(e.log().contains("opening the first level"), c.warns);
    }
}

TEST_F(SelectionTest, ModeScreenSavesTheModeMarksItAndMakesPlayUsable) {
    ASSERT_NE(engine.instantiate("ModeSelectionScreen"), nullptr);
    engine.runFrames(1);
    const std::string modes = "ModeSelectionScreen/SafeArea/Modes/";
    EXPECT_FALSE(tryClick("ModeSelectionScreen/SafeArea/Play").clicked);
    // Mode2 goes first so that choosing Mode1 has a stored value to overwrite and a mark to
    // remove.
    click(modes + "Mode2");
    EXPECT_EQ(key(keys::SceneNumber), 2);
    click(modes + "Mode1");
    EXPECT_EQ(key(keys::SceneNumber), 1);
    EXPECT_TRUE(active(modes + "Mode1/Selected"));
    EXPECT_FALSE(active(modes + "Mode2/Selected"));
    EXPECT_TRUE(tryClick("ModeSelectionScreen/SafeArea/Play").clicked);
}

TEST_F(SelectionTest, LevelListsThatDoNotFitTheirButtonsAreContentFaults) {
    // Two mismatches in one component: two mode pages against one button group, and two buttons in
    // that group against one levelButton entry. Both must be reported from a single build.
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
      {"id": "g", "name": "G", "children": [{"name": "B0"}, {"name": "B1"}]},
      {"name": "M", "components": [{"type": "levelManager", "fields": {
        "ModeContainer": ["@g", "@g"], "LevelBtnsContainer": ["@g"], "levelButton": [null]}}]}]})",
                                                         "levels.json");
    // ASSERT, because the lines below index into the list.
    ASSERT_EQ(r.errors.size(), 2u);
    EXPECT_NE(r.errors[0].find("levels.json"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[0].find("LevelBtnsContainer"), std::string::npos) << r.errors[0];
    EXPECT_NE(r.errors[1].find("levelButton"), std::string::npos) << r.errors[1];
}

TEST_F(SelectionTest, AButtonBoundToAMissingOperationIsAContentFault) {
    // The operation name is checked while the scene is built, so the fault shows up without anyone
    // clicking Play.
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), R"({"objects": [
      {"id": "m", "name": "Menu", "components": [{"type": "M_Controller"}]},
      {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "@m", "component": "M_Controller", "op": "PlayButton"}]}}]}]})",
                                                         "menu.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("M_Controller has no operation \"PlayButton\""), std::string::npos) << r.errors[0];
    EXPECT_EQ(M_Controller::instance.get(), nullptr);  // nothing of a faulty build wakes
}

}  // namespace
}  // namespace hb::test
