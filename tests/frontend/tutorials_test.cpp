// First-run help: the slide sequence, the demo play and its pop-up, the timed hints.
#include "frontend/tutorials.h"

#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// Runs the first-run help against simulated time: the slide overlay, the demo play with its
// closing pop-up, and a hint that hides after a while. spawn() creates the whole template, so
// slides and demo play run side by side in one scene, while two tests build a single component
// from JSON. Slides and demo play share the Demo key: finishing either stores 1, and Retry sets it
// back to 0.
class TutorialsTest : public FrontendFixture {
protected:
    void spawn() {
        // A scene of its own that nothing leaves (the splash's next scene is not listed).
        engine.scenes().setBuildList({{0, "scenes/splash.json", "Demo"}});
        // A scene must be active before the template is added, because Retry loads the active
        // scene again.
        ASSERT_TRUE(engine.scenes().loadFirst(0));
        ASSERT_NE(engine.instantiate("TutorialScreens"), nullptr);
        engine.runFrames(1);
    }
    const std::string root = "TutorialScreens";
    bool slide(int i) { return active(root + "/DemoOverlay/Slide" + std::to_string(i)); }
};

TEST_F(TutorialsTest, SlidesShowOneByOneAndTheCallAfterTheLastClosesForGood) {
    spawn();
    EXPECT_TRUE(active(root + "/DemoOverlay"));
    EXPECT_FALSE(slide(0));
    engine.runSeconds(1.0);
    EXPECT_TRUE(slide(0));
    click(root + "/DemoOverlay/Slide0/Next");
    EXPECT_TRUE(slide(1));
    EXPECT_FALSE(slide(0));
    click(root + "/DemoOverlay/Slide1/Next");
    EXPECT_TRUE(slide(2));  // the last slide
    // Reaching the last slide does not count as finished; the key is stored only by the Next click
    // that follows.
    EXPECT_FALSE(has(keys::Demo));
    click(root + "/DemoOverlay/Slide2/Next");
    EXPECT_FALSE(active(root + "/DemoOverlay"));
    EXPECT_EQ(key(keys::Demo), 1);
}

TEST_F(TutorialsTest, EmptySlideListClosesAtTheFirstCall) {
    // No slide list is given, so the first timed call, about a second after the start, has nothing
    // to show and must close the overlay.
    buildScene(engine, R"({"objects": [{"id": "o", "name": "O", "active": true},
        {"name": "D", "components": [{"type": "Demo", "fields": {"DemoObj": "@o"}}]}]})");
    engine.runSeconds(1.1);
    EXPECT_FALSE(object("O").activeSelf());
    EXPECT_EQ(key(keys::Demo), 1);
}

TEST_F(TutorialsTest, DemoPlayEndsInAPopupThatStopsTheGameAndRetryRunsItAgain) {
    spawn();
    EXPECT_TRUE(active(root + "/DemoHud"));
    EXPECT_FALSE(active(root + "/DemoHud/TapButton"));
    // The tap button is hidden at first. The extra 0.05 s takes the clock past the 3 s mark
    // instead of landing right on it.
    engine.runSeconds(3.05);
    click(root + "/DemoHud/TapButton");
    engine.runSeconds(1.05);
    EXPECT_TRUE(active(root + "/DemoCompletePopup"));
    EXPECT_FALSE(active(root + "/DemoHud"));
    EXPECT_EQ(engine.time().timeScale(), 0.0f);

    // Reloading the same scene leaves its name unchanged, so the load count is what proves that a
    // load took place.
    const int loads = engine.scenes().loadCount();
    click(root + "/DemoCompletePopup/Box/Retry");
    // The pop-up set the time scale to 0. Unless Retry restores it, the reloaded demo's timers
    // would stand still.
    EXPECT_EQ(engine.time().timeScale(), 1.0f);
    EXPECT_EQ(key(keys::Demo), 0);
    EXPECT_EQ(engine.scenes().loadCount(), loads + 1);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Demo");  // the same scene again

    ASSERT_NE(engine.instantiate("TutorialScreens"), nullptr);  // the reloaded scene's help
    engine.runFrames(1);
    EXPECT_TRUE(active(root + "/DemoHud"));  // the demo runs again
    // The old controller went with the old scene, so the instance must now refer to the new one
    // before it is used.
    ASSERT_TRUE(DemoController::instance.alive());
    DemoController::instance->NextBtn();
    EXPECT_EQ(key(keys::Demo), 1);
}

TEST_F(TutorialsTest, TimedHintsShowOnceForTenSecondsAndLeaveOtherValuesAlone) {
    struct Case {
        int saved;  // "CarTutorial"; -1: absent
        bool shownAtStart, shownAt11s;
        int savedAfter;
        // With 2 saved, the hint is tried both on and off: each must stay as the scene set it.
        // With 1 saved it starts on, so the code has to hide it.
        bool hintActiveInScene;  // how the scene sets the overlay
    } cases[] = {
        {-1, true, false, 1, false},
        {1, false, false, 1, true},
        {2, true, true, 2, true},  // neither shown nor hidden by code
        {2, false, false, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        Engine e{quietOptions()};
        if (c.saved >= 0) e.prefs().setInt(keys::CarTutorial, c.saved);
        buildScene(e,
                   std::string(R"({"objects": [{"id": "h", "name": "Hint", "active": )") +
                       (c.hintActiveInScene ? "true" : "false") +
                       R"(}, {"name": "C", "components": [{"type": "CarTutorial", "fields": {"Tutorial": "@h"}}]}]})");
        e.runFrames(2);
        EXPECT_EQ(e.world().findByPath("Hint")->activeSelf(), c.shownAtStart);
        // Together with the two frames before it, this passes the ten-second mark, so a hint that
        // was shown must be hidden by now.
        e.runSeconds(10.0);
        EXPECT_EQ(e.world().findByPath("Hint")->activeSelf(), c.shownAt11s);
        EXPECT_EQ(e.prefs().getInt(keys::CarTutorial), c.savedAfter);
    }
}

}  // namespace
}  // namespace hb::test
