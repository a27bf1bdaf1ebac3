// The front end's screens fit phone and desktop shapes: at 16:9, 19.5:9 (with notches
// eating into both sides) and 4:3, every control a player can reach and every text
// lies inside the safe area, and no two reachable controls overlap.
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"
#include "platform/ui/ui.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

// One screen to test: its size in pixels, and the part of it, in the same pixel coordinates, that
// controls and texts must stay within.
struct Shape {
    const char* name;
    int width, height;
    Rect safe;
};
// The notched shape loses 132 pixels at each side and 63 at one end of its height, so its safe
// area runs from x 132 to 2208 and from y 0 to 1017. The first entry is also the shape checkScreen
// goes back to when it is done.
const Shape shapes[] = {
    {"16:9", 1920, 1080, {0, 0, 1920, 1080}},
    {"19.5:9 with notches", 2340, 1080, {132, 0, 2340 - 2 * 132, 1080 - 63}},
    {"4:3", 1024, 768, {0, 0, 1024, 768}},
};

class LayoutTest : public FrontendFixture {
protected:
    // A new screen shape: the screens' safe-area panels follow within the frame.
    void applyShape(const Shape& s) {
        engine.screen().setSize(s.width, s.height);
        engine.screen().setSafeArea(s.safe);
        engine.runFrames(1);
    }
    // Allows half a pixel beyond each edge for rounding: against a right edge of 2208, a rectangle
    // ending at 2208.4 passes and one ending at 2208.6 fails.
    static bool inside(const Rect& r, const Rect& area) {
        const float e = 0.5f;
        return r.x >= area.x - e && r.y >= area.y - e && r.x + r.width <= area.x + area.width + e &&
               r.y + r.height <= area.y + area.height + e;
    }
    // Counts only an overlap of more than half a pixel on both axes, so neighbours may touch: with
    // one control spanning x 0 to 100 and the next starting at 100, 100 < 99.5 is false and they
    // are apart.
    static bool overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
               b.y < a.y + a.height - 0.5f;
    }
    // Checks what is on screen now at every shape; `expectControls` reachable at least.
    void checkScreen(const std::string& state, std::size_t expectControls) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(state + " at " + s.name);
            applyShape(s);
            // Asked again after each resize, because the rectangles compared below must belong to
            // the shape just applied.
            const std::vector<Selectable*> controls = engine.ui().reachableControls();
            // A lower bound, so a screen may gain controls without breaking the test; 0 asks for
            // none, but those found are still checked.
            EXPECT_GE(controls.size(), expectControls);
            std::vector<std::pair<std::string, Rect>> rects;
            for (Selectable* c : controls) {
                const Rect r = *c->gameObject().getComponent<RectTransform>()->worldRect();
                EXPECT_TRUE(inside(r, s.safe)) << c->gameObject().path() << " leaves the safe area";
                // Each control is compared with the ones before it, so every pair is tested once
                // and none against itself.
                for (const auto& [other, o] : rects)
                    EXPECT_FALSE(overlap(r, o)) << c->gameObject().path() << " overlaps " << other;
                rects.emplace_back(c->gameObject().path(), r);
            }
            // Texts are held to the safe area only, not to overlaps, since a label normally lies
            // on its own button. Hidden and empty ones draw nothing and are skipped.
            for (Text* t : engine.world().findObjectsOfType<Text>()) {
                if (!t->gameObject().activeInHierarchy() || t->text.empty()) continue;
                const RectTransform* rt = t->gameObject().getComponent<RectTransform>();
                ASSERT_NE(rt, nullptr) << t->gameObject().path() << " has no rectangle";
                const auto r = rt->worldRect();
                ASSERT_TRUE(r.has_value()) << t->gameObject().path() << " is not under a canvas";
                EXPECT_TRUE(inside(*r, s.safe)) << t->gameObject().path() << " leaves the safe area";
            }
        }
        // Back to 16:9, so the clicks that lead to the next state happen on the same shape every
        // time.
        applyShape(shapes[0]);
    }
};

TEST_F(LayoutTest, SplashFits) {
    startAt(sceneBuild::Splash);
    engine.runSeconds(2.5);
    checkScreen("splash", 0);
}

// Walks one visit from a fresh install: no keys are preset, so the policy and the consent question
// come first. Each click opens the state checked next, so the order matters.
TEST_F(LayoutTest, EveryMainMenuStateFits) {
    startAt(sceneBuild::MainMenu);
    engine.runFrames(2);
    checkScreen("privacy policy", 2);
    click(menu::PolicyAccept);
    checkScreen("consent question", 3);
    click(menu::Consent + "/Box/ShowPrivacy");
    checkScreen("consent explained", 1);
    click("MenuCanvas/ConsentPrivacy/Box/Ok");
    click(menu::ConsentAccept);
    checkScreen("main state", 5);
    click(menu::Settings);
    checkScreen("settings", 6);
    click(menu::SettingsOk);
    click(menu::Exit);
    checkScreen("exit confirmation", 2);
    click(menu::ExitPanel + "/Box/No");
    // Switched on directly, so the layout check does not depend on the conditions under which the
    // offer appears.
    object(menu::RateUsPopup).setActive(true);
    checkScreen("rate-us offer", 2);
    click(menu::RateUsPopup + "/Box/NotNow");
    click(menu::Play);
    checkScreen("loading", 0);
}

// These screens are instantiated one at a time with no scene loaded, so only the screen's own
// controls and texts are measured.
TEST_F(LayoutTest, SelectionStoreAndTutorialScreensFit) {
    const std::pair<const char*, std::size_t> screens[] = {{"ModeSelectionScreen", 4},
                                                           {"LevelSelectionScreen", 2},
                                                           {"VehicleSelectionScreen", 4},
                                                           {"StoreScreen", 3},
                                                           {"TutorialScreens", 0}};
    for (const auto& [name, controls] : screens) {
        SCOPED_TRACE(name);
        GameObject* root = engine.instantiate(name);
        ASSERT_NE(root, nullptr);
        engine.runSeconds(1.1);
        checkScreen(name, controls);
        // Removed, with a frame to settle, before the next screen is made; otherwise the controls
        // of both would be counted and compared with each other.
        engine.world().destroy(*root);
        engine.runFrames(1);
    }
}

}  // namespace
}  // namespace hb::test
