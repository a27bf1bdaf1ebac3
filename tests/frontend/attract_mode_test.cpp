// The shipped main menu's attract mode: half a minute without input in its main state
// brings the demonstration (the teaser typed, then "Tap to play", then its pop-up);
// any input starts the half minute again; once finished, it never comes back.
#include "platform/input/input.h"
#include "tests/frontend/frontend_fixture.h"

namespace hb::test {
namespace {

const std::string Layer = "Attract/AttractLayer";

class AttractModeTest : public FrontendFixture {
protected:
    void openMenu(int demo) {
        startAt(sceneBuild::MainMenu,
                {{keys::Privacy, 1}, {keys::ConsentSet, 1}, {keys::FirstTime, 1}, {keys::Demo, demo}});
        engine.runFrames(2);
    }
};

TEST_F(AttractModeTest, LeftAloneTheMenuShowsTheDemonstrationUntilItIsFinished) {
    openMenu(0);
    engine.runSeconds(20);
    EXPECT_FALSE(active(Layer));
    engine.input().scripted().movePointer({5, 0});  // a hand on the mouse: the wait begins again
    engine.runSeconds(20);
    EXPECT_FALSE(active(Layer));
    engine.runSeconds(10.5);
    ASSERT_TRUE(active(Layer));
    EXPECT_TRUE(active(Layer + "/DemoHud"));
    engine.runSeconds(4);
    EXPECT_NE(object(Layer + "/DemoHud/Teaser").getComponent<Text>()->text.find("baby is crying"), std::string::npos);
    click(Layer + "/DemoHud/TapButton");
    engine.runSeconds(1.1);
    EXPECT_TRUE(active(Layer + "/DemoCompletePopup"));
    EXPECT_FALSE(active(Layer + "/DemoHud"));
    click(Layer + "/DemoCompletePopup/Box/Next");
    engine.runFrames(2);
    EXPECT_EQ(key(keys::Demo), 1);
    EXPECT_EQ(engine.scenes().activeSceneName(), "02_MainMenu");
    EXPECT_FALSE(active(Layer));
    engine.runSeconds(40);
    EXPECT_FALSE(active(Layer)) << "finished once: the menu stays";
}

TEST_F(AttractModeTest, NotWhileAPanelIsOpen) {
    openMenu(0);
    click(menu::Settings);
    engine.runSeconds(40);
    EXPECT_FALSE(active(Layer));
}

}  // namespace
}  // namespace hb::test
