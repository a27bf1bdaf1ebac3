// The splash's typed text and its scene change, and the silent typing effect.
#include "frontend/splash.h"

#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

class SplashTest : public FrontendFixture {
protected:
    Text& typed() { return *object("SplashCanvas/SafeArea/SplashText").getComponent<Text>(); }
    AudioSource& clickSound() { return *object("SplashCanvas/SafeArea/SplashText").getComponent<AudioSource>(); }
};

TEST_F(SplashTest, TypesItsTwoLinesLetterByLetterThenLoadsTheMenu) {
    startAt(sceneBuild::Splash);
    engine.runFrames(1);
    EXPECT_EQ(typed().text, "");
    engine.runSeconds(0.21);
    EXPECT_EQ(typed().text, " ");
    EXPECT_TRUE(clickSound().isPlaying());
    // The last of 20 characters 0.2 + 19 × 0.1 s after start.
    engine.runSeconds(2.1 - 0.23 - 0.05);
    EXPECT_EQ(typed().text, " LOADING\nPLEASE WAI");
    engine.runSeconds(0.1);
    EXPECT_EQ(typed().text, " LOADING\nPLEASE WAIT");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), sceneBuild::Splash);
    engine.runSeconds(1.0);
    EXPECT_EQ(engine.scenes().activeSceneName(), sceneBuild::MainMenuName);
}

TEST_F(SplashTest, AShortSceneTimeLeavesWithTheTextUnfinished) {
    const char* scene = R"({"objects": [{"id": "t", "name": "T", "components": [
        {"type": "Text"}, {"type": "Splash", "fields": {"textComp": "@t", "SceneTime": 1, "letterPause": 0.1}}]}]})";
    // Built by hand, the scene has no build index (-1): the next one is index 0.
    engine.scenes().setBuildList({{0, "scenes/splash.json", "next"}});
    buildScene(engine, scene);
    engine.runSeconds(0.99);
    Text* t = engine.world().findByPath("T")->getComponent<Text>();
    EXPECT_EQ(t->text, " LOADING");  // 8 letters by 0.9 s
    engine.runSeconds(0.05);
    EXPECT_EQ(engine.scenes().activeSceneName(), "next");
}

TEST_F(SplashTest, TextTyperTypesSilentlyAndAnEmptyTextClearsTheElement) {
    struct Case {
        const char* text;
        std::vector<std::string> steps;  // the element after each 0.1 s
    } cases[] = {
        {"", {"", ""}}, {"Hé!", {"H", "Hé", "Hé!", "Hé!"}},  // whole characters, never half of one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string scene =
            R"({"objects": [{"name": "T", "components": [{"type": "Text", "fields": {"text": "old"}},
            {"type": "TextTyper", "fields": {"objective_text": ")" +
            std::string(c.text) + R"("}}]}]})";
        Engine e{quietOptions()};
        buildScene(e, scene);
        Text* t = e.world().findByPath("T")->getComponent<Text>();
        e.runFrames(1);
        for (const auto& step : c.steps) {
            EXPECT_EQ(t->text, step);
            e.runSeconds(0.1);
        }
    }
}

// Long frames (a slow machine's first ones) type every letter due at once: the whole
// text is on screen before the menu loads, whatever the frame rate.
TEST_F(SplashTest, LongFramesStillTypeTheWholeTextBeforeTheSceneChanges) {
    engine.setFrameDelta(0.15f);
    startAt(sceneBuild::Splash);
    std::string last;
    for (int frame = 0; frame < 40 && engine.scenes().activeSceneIndex() == sceneBuild::Splash; ++frame) {
        last = typed().text;
        engine.runFrames(1);
    }
    EXPECT_EQ(last, " LOADING\nPLEASE WAIT");
    EXPECT_EQ(engine.scenes().activeSceneName(), sceneBuild::MainMenuName);
}

}  // namespace
}  // namespace hb::test
