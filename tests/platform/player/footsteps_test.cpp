// Footsteps: a step heard every stride walked on the ground, none standing, falling or
// placed by code.
#include "platform/player/footsteps.h"

#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/player/first_person_controller.h"
#include "tests/platform/physics/physics_test_support.h"

namespace hb {
namespace {

using test::buildScene;

class FootstepsTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        buildScene(engine, R"({"objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
            {"name": "Washroom", "tag": "Tiles", "position": [0, -0.5, 20], "components": [{"type": "BoxCollider", "fields": {"size": [10, 1.02, 10]}}]},
            {"name": "Player", "position": [0, 1, 0], "components": [
                {"type": "CharacterController"}, {"type": "FirstPersonController", "fields": {"walkSpeed": 2}}],
             "children": [{"name": "Head", "position": [0, 0.8, 0]},
                          {"name": "Feet", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                                                          {"type": "Footsteps", "fields": {"strideLength": 0.9}}]}]}
        ]})");
        Footsteps& feet = *find("Player/Feet").getComponent<Footsteps>();
        feet.clip = makeToneClip("boards", 2, 90, 0.2f);
        feet.tilesClip = makeToneClip("tiles", 2, 400, 0.2f);
        steps(10);
    }
    // Steps heard over `n` physics steps: each starts the clip from its beginning.
    int stepsHeard(int n) {
        const AudioSource& feet = *find("Player/Feet").getComponent<AudioSource>();
        int heard = 0;
        bool was = feet.isPlaying();
        float last = feet.time();
        for (int i = 0; i < n; ++i) {
            steps(1);
            if (feet.isPlaying() && (!was || feet.time() < last)) ++heard;
            was = feet.isPlaying();
            last = feet.time();
        }
        return heard;
    }
    ScriptedInput& hands() { return engine.input().scripted(); }
};

TEST_F(FootstepsTest, AStepEveryStrideWalkedOnTheGroundAndNoneStandingOrPlaced) {
    EXPECT_EQ(stepsHeard(20), 0) << "standing";
    hands().press(key::W);
    EXPECT_EQ(stepsHeard(50), 2) << "2 m walked, a step every 0.9 m";
    hands().release(key::W);
    EXPECT_EQ(stepsHeard(50), 0) << "stopped";
    // Placed by code (a cutscene) far away, and falling from there: no steps.
    find("Player").transform().setPosition({30, 6, 0});
    EXPECT_EQ(stepsHeard(20), 0);
    hands().press(key::W);
    find("Player").getComponent<FirstPersonController>()->movementEnabled = false;
    EXPECT_EQ(stepsHeard(30), 0) << "movement off";
}

TEST_F(FootstepsTest, TheStepHeardIsTheClipOfTheFloorUnderfoot) {
    const AudioSource& source = *find("Player/Feet").getComponent<AudioSource>();
    Footsteps& feet = *find("Player/Feet").getComponent<Footsteps>();
    hands().press(key::W);
    ASSERT_GT(stepsHeard(50), 0);
    EXPECT_EQ(source.clip->name, "boards") << "the floorboards";
    hands().release(key::W);
    // onto the tiles (their top a hair above the boards, so they are what the feet touch)
    find("Player").transform().setPosition({0, 1, 20});
    steps(20);
    hands().press(key::W);
    ASSERT_GT(stepsHeard(50), 0);
    EXPECT_EQ(source.clip->name, "tiles");
    // tiles without their own clip sound as the boards
    feet.tilesClip = nullptr;
    ASSERT_GT(stepsHeard(50), 0);
    EXPECT_EQ(source.clip->name, "boards");
}

}  // namespace
}  // namespace hb
