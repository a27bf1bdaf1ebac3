// Replays: a script that walks the player into a "LevelFail" volume fails the level, the
// recording of that run replays to the same end, and two replays give one digest.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/run_digest.h"
#include "gameplay/game_manager.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/input/input_script.h"
#include "tests/platform/test_support.h"
#include "tests/shipped_content_types.h"

namespace hb::test {
namespace {

// A floor, the player and, four metres ahead of it, a pit that fails the level.
constexpr const char* kPitScene = R"({"objects": [
    {"id": "mgr", "name": "GameManager", "components": [{"type": "gameManager", "fields": {
        "StoryTxt": ["", "", "", "", ""], "levelArray": ["@l0", "@l1", "@l2", "@l3", "@l4"]}}]},
    {"name": "Levels", "children": [{"id": "l0", "name": "L0"}, {"id": "l1", "name": "L1"}, {"id": "l2", "name": "L2"},
                                    {"id": "l3", "name": "L3"}, {"id": "l4", "name": "L4"}]},
    {"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 0.2, 20]}}]},
    {"template": "Player", "name": "Player", "tag": "Player", "position": [0, 0.05, 0], "components": [{"type": "CheckTriggers"}]},
    {"name": "Pit", "tag": "LevelFail", "position": [0, 0.5, 4],
     "components": [{"type": "BoxCollider", "fields": {"size": [4, 1, 1], "isTrigger": true}}]}]})";

struct ReplayRun {
    std::string digest;
    bool failed = false;
    glm::vec3 player{0};  // the walker is no rigid body: the digest does not see it
};

// Plays `script` in a fresh engine on the pit scene; writes its input to `record` if given.
ReplayRun play(const std::string& script, const std::filesystem::path& record = {}) {
    test::registerShippedContentTypes();
    TempDir data;
    ReplayRun run;
    Engine engine(quietOptions(data.path()));
    for (const auto& f : engine.loadContent()) ADD_FAILURE() << f;
    buildScene(engine, kPitScene);
    engine.runFrames(1);
    gameManager* mgr = engine.world().findObjectOfType<gameManager>(true);
    if (!mgr) {
        ADD_FAILURE() << "no mission manager";
        return run;
    }
    mgr->gameStatus = GameStatus::GamePlaying;  // as after the story's OK

    std::vector<ScriptEvent> events;
    std::string error;
    if (!readInputScript(script, "walk.jsonl", engine.input(), events, error)) {
        ADD_FAILURE() << error;
        return run;
    }
    engine.input().setBackend(std::make_unique<InputScriptBackend>(std::move(events), engine.input().releaseBackend()));
    if (!record.empty())
        engine.input().setBackend(std::make_unique<InputRecorder>(engine.input().releaseBackend(), record.string()));
    engine.runFrames(200);
    run.failed = mgr->gameStatus == GameStatus::GameOver;
    run.player = engine.world().findByPath("Player")->transform().position();
    run.digest = app::runDigest(engine);
    return run;
}

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplayTest, WalkingIntoTheFailVolumeFailsAndTheRecordingReplaysToOneDigest) {
    TempDir scratch;
    const auto recording = scratch.path() / "recorded.jsonl";
    const ReplayRun first = play(
        "{\"frame\": 10, \"key\": \"W\", \"down\": true}\n"
        "{\"frame\": 40, \"move\": [3, 0]}\n"
        "{\"frame\": 150, \"key\": \"W\", \"down\": false}\n",
        recording);
    EXPECT_TRUE(first.failed) << "the player walked into the pit";
    const std::string recorded = readAll(recording);
    ASSERT_NE(recorded.find("\"key\": \"W\""), std::string::npos) << recorded;

    const ReplayRun again = play(recorded), third = play(recorded);
    EXPECT_TRUE(again.failed);
    EXPECT_EQ(again.digest, first.digest);
    EXPECT_EQ(third.digest, again.digest);
    EXPECT_EQ(again.player, first.player);
    EXPECT_EQ(third.player, again.player);
    EXPECT_GT(first.player.z, 3.0f);

    // Standing still is not failing.
    const ReplayRun still = play("{\"frame\": 40, \"move\": [3, 0]}\n");
    EXPECT_FALSE(still.failed);
    EXPECT_LT(still.player.z, 0.5f);
}

}  // namespace
}  // namespace hb::test
