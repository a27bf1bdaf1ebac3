// Shared helpers of the gameplay tests: the gameplay scene built from the shipped
// content (content/scenes/gameplay.json, build index 2) through the real data path,
// with saved keys preset before the scene is created.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gameplay/game_logic.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/ui/elements.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {

class GameplayFixture : public ::testing::Test {
protected:
    GameplayFixture() {
        test::registerShippedContentTypes();
        auto faults = engine.loadContent();
        for (const auto& f : faults) ADD_FAILURE() << f;
    }

    // Presets the saved keys, then loads the gameplay scene (creation runs inside).
    void loadGameplay(const std::map<std::string, int>& keys = {{keys::FirstPlay, 1}}) {
        for (const auto& [key, value] : keys) engine.prefs().setInt(key, value);
        ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::Gameplay));
    }
    // Loads `level` as a returning player with that level open.
    void loadLevel(int level) {
        loadGameplay({{keys::FirstPlay, 1}, {keys::Level_Number, level}, {keys::Level_Completed, level + 1}});
    }
    // Plays through the opening (levels 0 and 1: until their cutscene ends) up to the HUD.
    void playToTasks(int level) {
        loadLevel(level);
        engine.runFrames(1);
        if (level <= 1) runUntilStory();
        runUntilPlaying();
        ASSERT_EQ(mgr().gameStatus, GameStatus::GamePlaying);
    }
    // The story is typed to its last letter, and the whole of it stays on the panel for
    // 3 s before the level takes over (the hand-over counts from the end of the typing).
    void expectWholeStoryReadableForThreeSeconds(int level) {
        const std::string story = mgr().StoryTxt[std::size_t(level)];
        for (int frame = 0; frame < 60 * 20 && text("Story/StoryText").text != story; ++frame) {
            ASSERT_FALSE(active("HUD")) << "the level took over with \"" << text("Story/StoryText").text << "\" typed";
            engine.runFrames(1);
        }
        ASSERT_EQ(text("Story/StoryText").text, story);
        engine.runSeconds(2.9);
        EXPECT_TRUE(active("Story"));
        EXPECT_EQ(text("Story/StoryText").text, story);
        EXPECT_FALSE(active("HUD"));
        EXPECT_EQ(mgr().gameStatus, GameStatus::Start);
        engine.runSeconds(0.2);
    }
    // Runs frames until the story has been typed and handed over (3 s after its last
    // letter), at most 30 s of game time.
    void runUntilPlaying() {
        for (int frame = 0; frame < 1800 && mgr().gameStatus == GameStatus::Start; ++frame) engine.runFrames(1);
    }

    // Runs frames until the story shows (at most 20 s of game time); false if it never does.
    bool runUntilStory() {
        for (int frame = 0; frame < 1200; ++frame) {
            if (object("Story").activeInHierarchy()) return true;
            engine.runFrames(1);
        }
        ADD_FAILURE() << "the story never showed";
        return false;
    }

    gameManager& mgr() {
        gameManager* m = engine.world().findObjectOfType<gameManager>(true);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    GameLogic& logic() {
        GameLogic* l = engine.world().findObjectOfType<GameLogic>(true);
        EXPECT_NE(l, nullptr);
        return *l;
    }
    GameObject& object(const std::string& path) {
        GameObject* o = engine.world().findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    bool active(const std::string& path) { return object(path).activeInHierarchy(); }
    // A click on the button at `path` through its scene binding, as the player makes
    // it: false when the button cannot take one (its panel is hidden).
    bool press(const std::string& path) {
        Button* b = object(path).getComponent<Button>();
        return b && b->click();
    }
    Text& text(const std::string& path) { return *object(path).getComponent<Text>(); }
    int key(const char* name) { return engine.prefs().getInt(name); }

    Engine engine{quietOptions()};
};

}  // namespace hb::test
