// The shipped gameplay scene's first-play help: the interaction tips on the story panel
// (one "Got it" after another), the walking and looking hints for ten seconds once the
// player has the controls; each once per installation, as its saved key says.
#include "gameplay/saved_keys.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

const std::string Tips = "Story/InteractionTips/Tips";
const std::string Walk = "HUD/SafeArea/Tutorials/WalkHint/WalkHint";
const std::string Look = "HUD/SafeArea/Tutorials/LookHint/LookHint";

class FirstPlayTutorialsTest : public GameplayFixture {};

TEST_F(FirstPlayTutorialsTest, ShownOnTheFirstPlayUntilSeen) {
    loadLevel(0);
    engine.runFrames(1);
    ASSERT_TRUE(runUntilStory());
    EXPECT_FALSE(active(Tips));
    engine.runSeconds(1.1);
    ASSERT_TRUE(active(Tips + "/Tip0"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(active(Tips + "/Tip" + std::to_string(i)));
        ASSERT_TRUE(engine.ui().clickPath(Tips + "/Tip" + std::to_string(i) + "/GotIt").clicked);
        engine.runFrames(1);
    }
    EXPECT_FALSE(active(Tips));
    EXPECT_EQ(key(keys::Demo), 1);

    // The story hands over 3 s after its last letter: the controls and the hints.
    for (int frame = 0; frame < 60 * 20 && !active("HUD"); ++frame) engine.runFrames(1);
    engine.runFrames(3);
    ASSERT_TRUE(active("HUD"));
    EXPECT_TRUE(active(Walk));
    EXPECT_TRUE(active(Look));
    EXPECT_EQ(key(keys::CarTutorial), 0) << "written when the hint has been up its ten seconds";
    engine.runSeconds(10.1);
    EXPECT_FALSE(active(Walk));
    EXPECT_FALSE(active(Look));
    EXPECT_EQ(key(keys::CarTutorial), 1);
    EXPECT_EQ(key(keys::RoboTutorial), 1);
}

TEST_F(FirstPlayTutorialsTest, SeenOnceThenNeverAgain) {
    loadGameplay({{keys::FirstPlay, 1},
                  {keys::Level_Number, 0},
                  {keys::Level_Completed, 1},
                  {keys::Demo, 1},
                  {keys::CarTutorial, 1},
                  {keys::RoboTutorial, 1}});
    engine.runFrames(1);
    ASSERT_TRUE(runUntilStory());
    engine.runSeconds(1.5);
    EXPECT_FALSE(active(Tips));
    runUntilPlaying();
    ASSERT_TRUE(active("HUD"));
    EXPECT_FALSE(active(Walk));
    EXPECT_FALSE(active(Look));
}

}  // namespace
}  // namespace hb::test
