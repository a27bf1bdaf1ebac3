// Enabler: the end of a closing cutscene completes the level through the mission
// manager, once per mission however often it is shown.
#include "util/enabler.h"

#include <gtest/gtest.h>

#include "tests/gameplay/gameplay_fixture.h"
#include "tests/util/util_test_support.h"

namespace hb {
namespace {

class EnablerTest : public test::GameplayFixture {
protected:
    EnablerTest() { registerUtilTypes(); }

    // An inactive object holding an Enabler, as at the end of a cutscene.
    GameObject& cutsceneEnd() {
        GameObject& end = engine.world().createObject("CutsceneEnd");
        end.setActive(false);
        end.addComponent<Enabler>();
        return end;
    }
};

TEST_F(EnablerTest, EnabledTwiceCompletesTheLevelOnce) {
    playToTasks(0);
    GameObject& end = cutsceneEnd();
    end.setActive(true);
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    EXPECT_TRUE(mgr().IsCompleted);
    engine.runSeconds(1);
    end.setActive(false);
    end.setActive(true);
    engine.runSeconds(1);
    EXPECT_EQ(key(keys::Level_Number), 1);
    EXPECT_EQ(key(keys::Level_Completed), 2);
}

using EnablerAloneTest = test::UtilFixture;

TEST_F(EnablerAloneTest, WithoutAMissionManagerLogsAnErrorAndDoesNothing) {
    build(R"({"objects": [{"name": "End", "components": [{"type": "Enabler"}]}]})");
    engine.runFrames(2);
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(engine.log().contains("Enabler"));
}

}  // namespace
}  // namespace hb
