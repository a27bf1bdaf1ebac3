// The autoplay bot end to end, headless at fixed steps, on the shipped content: from a
// fresh data folder through the splash and the menu, every level in order by input
// alone; and a bot on broken content gives up within its bound, naming where it was.
#include "bot/autoplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/game_logic.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/services/analytics.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

// Game seconds a level may take the bot, from its load to its complete panel: the
// opening cutscenes and the story included, with room for detours and doors.
constexpr double kLevelBound = 150;

AutoplayOptions stallAfter(double seconds) {
    AutoplayOptions o;
    o.stallSeconds = seconds;
    return o;
}

class AutoplayTest : public ::testing::Test {
protected:
    AutoplayTest() {
        test::registerShippedContentTypes();
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    }
    // Steps frames until the bot is done or `frames` have run.
    Autoplay::State play(Autoplay& bot, long frames) {
        for (long i = 0; i < frames; ++i) {
            engine.runFrame(engine.frameDelta());
            if (bot.step() != Autoplay::State::Running) break;
        }
        return bot.state();
    }

    TempDir data;
    Engine engine{quietOptions(data.path())};
    std::vector<std::string> lines;
};

struct LevelSeen {
    int level;
    int number;
    int completed;
    double at;
};

TEST_F(AutoplayTest, PlaysEveryLevelInOrderFromAFreshDataFolder) {
    ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::Splash));
    Autoplay bot(engine, stallAfter(60));
    bot.progress = [&](const std::string& l) { lines.push_back(l); };
    std::vector<LevelSeen> seen;
    bot.levelCompleted = [&](int level) {
        seen.push_back({level, engine.prefs().getInt(keys::Level_Number), engine.prefs().getInt(keys::Level_Completed),
                        engine.time().time()});
    };
    const Autoplay::State end = play(bot, long(5 * kLevelBound * 60) + 3600);
    std::string log;
    for (const auto& l : lines) log += l + "\n";
    ASSERT_EQ(end, Autoplay::State::Finished) << bot.error() << "\n" << log;

    // Each level once, in order, its progress saved when its panel shows.
    ASSERT_EQ(seen.size(), 5u) << log;
    double previous = 0;
    for (int level = 0; level < 5; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        EXPECT_EQ(seen[std::size_t(level)].level, level);
        EXPECT_EQ(seen[std::size_t(level)].number, level + 1);
        EXPECT_EQ(seen[std::size_t(level)].completed, level + 2);
        EXPECT_LT(seen[std::size_t(level)].at - previous, kLevelBound);
        previous = seen[std::size_t(level)].at;
    }
    EXPECT_EQ(engine.prefs().getInt(keys::Privacy), 1);
    EXPECT_EQ(engine.prefs().getInt(keys::ConsentSet), 1);

    // The analytics queue: each level's start and then its completion, in order.
    std::vector<std::string> story;
    for (const auto& e : engine.analytics().events())
        for (const auto& [name, value] : e.parameters)
            if (name == "GamePlayStartWithLevel" || name == "LevelCompleted") story.push_back(name + value);
    std::vector<std::string> expected;
    for (int level = 0; level < 5; ++level) {
        expected.push_back("GamePlayStartWithLevel=" + std::to_string(level));
        expected.push_back("LevelCompleted=" + std::to_string(level));
    }
    EXPECT_EQ(story, expected);

    // One progress line per finished task and level, with the game time taken.
    int tasks = 0, levels = 0;
    for (const auto& l : lines) {
        if (l.find(" done in ") != std::string::npos) ++tasks;
        if (l.find(" complete in ") != std::string::npos) ++levels;
    }
    EXPECT_EQ(levels, 5) << log;
    EXPECT_GE(tasks, 5) << log;
}

TEST_F(AutoplayTest, ABotStuckOnBrokenContentGivesUpWithinItsBound) {
    // Level 0's baby shut in a box of walls: no way leads to it.
    engine.prefs().setInt(keys::FirstPlay, 1);
    engine.prefs().setInt(keys::Level_Number, 0);
    engine.prefs().setInt(keys::Level_Completed, 1);
    ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::Gameplay));
    GameObject* start = engine.world().findByPath("Levels/Level0/BabyStart");
    ASSERT_NE(start, nullptr);
    const glm::vec3 at = start->transform().position();
    std::string walls;
    const float d = 0.6f;
    const glm::vec3 sides[] = {{d, 0, 0}, {-d, 0, 0}, {0, 0, d}, {0, 0, -d}, {0, 1.4f, 0}};
    for (const glm::vec3& s : sides) {
        const glm::vec3 p = glm::vec3(at.x, 0.7f, at.z) + s;
        const bool alongX = s.x == 0;
        const std::string size = s.y != 0 ? "[1.4, 0.1, 1.4]" : alongX ? "[1.4, 1.4, 0.1]" : "[0.1, 1.4, 1.4]";
        walls += std::string(walls.empty() ? "" : ", ") + R"({"name": "Cage", "position": [)" + std::to_string(p.x) +
                 ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                 R"(], "components": [{"type": "BoxCollider", "fields": {"size": )" + size + "}}]}";
    }
    buildScene(engine, R"({"objects": [)" + walls + "]}");

    const double bound = 20;
    Autoplay bot(engine, stallAfter(bound));
    bot.progress = [&](const std::string& l) { lines.push_back(l); };
    EXPECT_EQ(play(bot, long((bound + 30) * 60)), Autoplay::State::Failed);
    EXPECT_LE(engine.time().realtimeSinceStartup(), bound + 15) << "gives up within its bound after the last progress";
    const std::string& why = bot.error();
    EXPECT_NE(why.find("no progress for 20.0 s"), std::string::npos) << why;
    const std::string task = engine.world().findObjectOfType<GameLogic>(true)->Levels.at(0).textValue.at(0);
    EXPECT_NE(why.find("level 0, task 0 \"" + task + "\""), std::string::npos) << why;
    EXPECT_NE(why.find("standing at ("), std::string::npos) << why;
}

}  // namespace
}  // namespace hb::test
