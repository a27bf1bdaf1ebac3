// A level of the shipped gameplay scene played from its first task to its closing
// cutscene by input alone: mouse movement to look, the W key to walk, E to interact,
// with real ray casts, physics and the task logic, headless at fixed steps. Level 3 is
// played (levels 0 and 1 first wait for their opening cutscene): pick up the baby, take
// it to the washroom, fetch the hammer, give it to the baby, find the key.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/interaction_manager.h"
#include "platform/audio/audio_source.h"
#include "interaction/inventory.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class LevelPlaythroughTest : public GameplayFixture {
protected:
    Transform& eye() { return Camera::main(engine.world())->transform(); }
    FirstPersonController& walker() { return *object("Player").getComponent<FirstPersonController>(); }
    std::string label() { return engine.world().find("InteractionTextLabel")->getComponent<Text>()->text; }
    VeskInteractionManagerScript& manager() { return *engine.world().findObjectOfType<VeskInteractionManagerScript>(true); }

    // Moves the mouse, frame by frame as a hand would, until the centre of view is on `point`.
    void aimAt(const glm::vec3& point, bool levelOnly = false) {
        for (int frame = 0; frame < 600; ++frame) {
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float pitch = levelOnly ? 0 : glm::degrees(std::atan2(local.y, glm::length(glm::vec2(local.x, local.z))));
            if (std::abs(yaw) < 0.2f && std::abs(pitch) < 0.2f) return;
            const MouseLook& look = walker().mouseLook;
            const float scale = engine.input().pointerAxisScale();
            engine.input().scripted().movePointer(
                {std::clamp(0.7f * yaw / (scale * look.XSensitivity), -60.0f, 60.0f),
                 std::clamp(0.7f * pitch / (scale * look.YSensitivity), -60.0f, 60.0f)});
            engine.runFrames(1);
        }
        ADD_FAILURE() << "could not aim at " << point.x << ", " << point.y << ", " << point.z;
    }
    // Holds W, steering with the mouse, until the player stands within `stop` metres of `point`.
    void walkTo(const glm::vec3& point, float stop) {
        auto distance = [&] {
            const glm::vec3 d = point - object("Player").transform().position();
            return glm::length(glm::vec2(d.x, d.z));
        };
        aimAt({point.x, eye().position().y, point.z}, true);
        engine.input().scripted().press(key::W);
        for (int frame = 0; frame < 1200 && distance() > stop; ++frame) {
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            engine.input().scripted().movePointer({std::clamp(0.5f * yaw / (0.1f * walker().mouseLook.XSensitivity), -30.0f, 30.0f), 0});
            engine.runFrames(1);
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(2);
        EXPECT_LE(distance(), stop + 0.2f) << "walking to " << point.x << ", " << point.z;
    }
    void interact() {
        engine.input().scripted().tap(key::E);
        engine.runFrames(2);
    }
    glm::vec3 at(const std::string& path) { return object(path).transform().position(); }
};

TEST_F(LevelPlaythroughTest, LevelThreeFromItsFirstTaskToItsClosingCutScene) {
    playToTasks(3);
    engine.runSeconds(0.5);  // the player and the baby settle on the floor
    ASSERT_EQ(text("HUD/Task_1").text, "Pick up the baby");

    // 1. Pick up the baby.
    aimAt(at("Baby"));
    EXPECT_EQ(label(), "Pick up the baby");
    interact();
    ASSERT_EQ(manager().currentHeldObject.get(), &object("Baby"));
    EXPECT_TRUE(logic().HaveDoll);
    EXPECT_EQ(object("Baby").layer(), engine.world().layerFromName("VeskObjectExamination"));
    EXPECT_EQ(object("Baby/Rig/Head").layer(), engine.world().layerFromName("VeskObjectExamination"));

    // 2. Carry it to the washroom and put it down there.
    walkTo(at("TaskObjects/Washroom"), 2.2f);
    aimAt(at("TaskObjects/Washroom"));
    EXPECT_EQ(label(), "Put the baby down");
    interact();
    EXPECT_EQ(manager().currentHeldObject.get(), nullptr);
    engine.runSeconds(1.2);
    EXPECT_TRUE(logic().DollPlacedInWashRoom);
    EXPECT_EQ(text("HUD/Task_3").text, "Find the hammer");
    const glm::vec3 babyInTub = at("Baby");
    EXPECT_LT(glm::distance(glm::vec2(babyInTub.x, babyInTub.z), glm::vec2(7, 4)), 0.6f) << "lies in the tub";
    EXPECT_GT(babyInTub.y, 0.3f);

    // 3. Fetch the hammer from the floor.
    walkTo(at("TaskObjects/Hammer"), 1.2f);
    aimAt(at("TaskObjects/Hammer"));
    EXPECT_EQ(label(), "Take the hammer");
    interact();
    EXPECT_EQ(manager().currentHeldObject.get(), &object("TaskObjects/Hammer"));
    EXPECT_TRUE(logic().TakeHammer);

    // 4. Give it to the baby.
    walkTo(at("Baby"), 1.8f);
    aimAt(at("Baby"));
    EXPECT_EQ(label(), "Give Hammer to Doll");
    interact();
    EXPECT_TRUE(logic().HammerGiven);
    EXPECT_FALSE(object("TaskObjects/Hammer").activeSelf());
    EXPECT_EQ(text("HUD/Task_3").text, "Find the key");

    // 5. Find the key on its table.
    walkTo(at("TaskObjects/Key"), 1.2f);
    aimAt(at("TaskObjects/Key"));
    EXPECT_EQ(label(), "Take the key");
    interact();
    EXPECT_TRUE(logic().FindKey);
    EXPECT_EQ(engine.world().findObjectOfType<VeskInventoryManagerScript>(true)->hasInventoryItem(
                  VeskInventoryManagerScript::eInventoryItems::KEYCARD),
              1);

    // The closing cutscene takes over and its end completes the level.
    engine.runFrames(2);
    EXPECT_TRUE(logic().LevelWin);
    EXPECT_TRUE(active("Levels/Level3/ClosingCutScene"));
    EXPECT_FALSE(active("Player"));
    engine.runSeconds(3);
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    EXPECT_TRUE(active("Dialogs/LevelCompletePanel"));
    EXPECT_EQ(key(keys::Level_Number), 4);
    EXPECT_EQ(key(keys::Level_Completed), 5);
    bool reported = false;
    for (const auto& e : engine.analytics().events())
        if (e.name == "GamePlay" && e.parameters.count("LevelCompleted")) reported = e.parameters.at("LevelCompleted") == "=3";
    EXPECT_TRUE(reported) << "the level-complete event names level 3";
    RecordProperty("frames", int(engine.time().frameCount()));
}

TEST_F(LevelPlaythroughTest, InLevelOneCarryingTheBabyKeepsTheFindTheBabyCuePaused) {
    buildScene(engine, R"({"objects": [{"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {"findCryingBaby": "@find"}}],
        "children": [{"id": "find", "name": "Find", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "loop": true, "playOnAwake": false}}]}]}]})");
    playToTasks(1);
    engine.runSeconds(0.5);
    auto* find = object("Sounds/Find").getComponent<AudioSource>();
    walkTo(at("Baby"), 1.5f);
    aimAt(at("Baby"));
    interact();
    ASSERT_EQ(manager().currentHeldObject.get(), &object("Baby"));
    for (int i = 0; i < 3; ++i) {
        find->play();
        mgr().CryingSound = true;
        engine.runFrames(1);
        EXPECT_TRUE(find->isPaused()) << "frame " << i;
        EXPECT_FALSE(mgr().CryingSound);
    }
}

}  // namespace
}  // namespace hb::test
