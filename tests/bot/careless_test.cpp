// The careless bot and the bot's stall limit, headless at fixed steps on the shipped
// content: a seed plays the same twice; a careless bot that cannot finish names its
// seed, the level, the task and its last acts; a bot whose window lost focus counts the
// real seconds the game held towards its stall limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/prefs/preferences.h"
#include "platform/window/window.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

struct BotRun {
    TempDir data;
    Engine engine{quietOptions(data.path())};
    std::vector<std::string> lines;
    BotRun() {
        registerShippedContentTypes();
        for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    }
    // Level 0 straight away, as after the menu.
    void startLevel0() {
        engine.prefs().setInt(keys::FirstPlay, 1);
        engine.prefs().setInt(keys::Level_Number, 0);
        engine.prefs().setInt(keys::Level_Completed, 1);
        ASSERT_TRUE(engine.scenes().loadFirst(sceneBuild::Gameplay));
    }
    Autoplay::State play(Autoplay& bot, long frames) {
        bot.progress = [&](const std::string& l) { lines.push_back(l); };
        for (long i = 0; i < frames; ++i) {
            engine.runFrame(engine.frameDelta());
            if (bot.step() != Autoplay::State::Running) break;
        }
        return bot.state();
    }
};

AutoplayOptions careless(std::uint64_t seed, double stall = 60) {
    AutoplayOptions o;
    o.carelessSeed = seed;
    o.stallSeconds = stall;
    return o;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(CarelessBotTest, ASeedPlaysTheSameTwiceAndAnotherSeedOtherwise) {
    std::vector<std::string> seen[3];
    const std::uint64_t seeds[] = {11, 11, 12};
    for (int i = 0; i < 3; ++i) {
        BotRun run;
        run.startLevel0();
        Autoplay bot(run.engine, careless(seeds[i]));
        run.play(bot, 90 * 60);
        seen[i] = run.lines;
    }
    int acts = 0;
    for (const auto& l : seen[0]) acts += l.rfind("autoplay: careless: ", 0) == 0;
    EXPECT_GE(acts, 5) << joined(seen[0]);
    EXPECT_EQ(joined(seen[0]), joined(seen[1]));
    EXPECT_NE(joined(seen[0]), joined(seen[2]));
}

TEST(CarelessBotTest, ACarelessBotThatCannotFinishNamesItsSeedLevelTaskAndLastActs) {
    BotRun run;
    run.startLevel0();
    // Level 0's baby shut in a box of walls: no way leads to it.
    GameObject* start = run.engine.world().findByPath("Levels/Level0/BabyStart");
    ASSERT_NE(start, nullptr);
    const glm::vec3 at = start->transform().position();
    std::string walls;
    const float d = 0.6f;
    for (const glm::vec3& s :
         {glm::vec3(d, 0, 0), glm::vec3(-d, 0, 0), glm::vec3(0, 0, d), glm::vec3(0, 0, -d), glm::vec3(0, 1.4f, 0)}) {
        const glm::vec3 p = glm::vec3(at.x, 0.7f, at.z) + s;
        const std::string size = s.y != 0 ? "[1.4, 0.1, 1.4]" : s.x == 0 ? "[1.4, 1.4, 0.1]" : "[0.1, 1.4, 1.4]";
        walls += std::string(walls.empty() ? "" : ", ") + R"({"name": "Cage", "position": [)" + std::to_string(p.x) +
                 ", " + std::to_string(p.y) + ", " + std::to_string(p.z) +
                 R"(], "components": [{"type": "BoxCollider", "fields": {"size": )" + size + "}}]}";
    }
    buildScene(run.engine, R"({"objects": [)" + walls + "]}");

    Autoplay bot(run.engine, careless(7, 20));
    EXPECT_EQ(run.play(bot, 200 * 60), Autoplay::State::Failed) << joined(run.lines);
    const std::string& why = bot.error();
    for (const char* says : {"no progress for 20.0 s", "level 0, task 0", "careless seed 7",
                             "its last careless act (level 0, task 0, at "})
        EXPECT_NE(why.find(says), std::string::npos) << says << "\n" << why;
}

TEST(CarelessBotTest, TheStallLimitCountsTheRealSecondsTheGameHeldWhileOutOfFocus) {
    BotRun run;
    run.startLevel0();
    AutoplayOptions o;
    o.stallSeconds = 20;
    Autoplay bot(run.engine, o);
    run.play(bot, 120);  // under way
    auto* window = dynamic_cast<NullWindow*>(&run.engine.window());
    ASSERT_NE(window, nullptr);
    window->setFocused(false);
    const double held = run.engine.time().time();
    // As the game's loop does while away: no frame runs, the real seconds go to the bot.
    Autoplay::State state = Autoplay::State::Running;
    for (int i = 0; i < 25 * 20 && state == Autoplay::State::Running; ++i) {
        run.engine.runFrame(run.engine.frameDelta());
        state = run.engine.window().focused() ? bot.step() : bot.away(0.05);
    }
    EXPECT_EQ(state, Autoplay::State::Failed);
    EXPECT_EQ(run.engine.time().time(), held) << "the game held its time";
    EXPECT_NE(bot.error().find("out of focus"), std::string::npos) << bot.error();
    EXPECT_NE(bot.error().find("level 0"), std::string::npos) << bot.error();
}

}  // namespace
}  // namespace hb::test
