// Each of the five levels of the shipped gameplay scene played from its first task to its
// complete panel by input alone, as a person plays it: the mouse to look, W to walk, E to
// open doors, pick up, use and put down, with real ray casts, physics, doors, story
// triggers and the task logic, headless at fixed steps. A level is a row of the table:
// the route and the actions of each of its tasks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <variant>

#include "interaction/doors.h"
#include "interaction/interaction_manager.h"
#include "interaction/inventory.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/render/camera_effects.h"
#include "platform/render/mesh.h"
#include "platform/render/renderers.h"
#include "platform/services/analytics.h"
#include "staging/ragdoll_switch.h"
#include "staging/story_triggers.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

// Walk to a point of the floor the player is on (x, z).
struct Walk {
    float x, z;
};
// Open the door whose frame is House/<frame>, from where the player stands.
struct Door {
    const char* frame;
};
// Aim at the object at `path` and press interact; `label` is what the reticle offers.
struct Use {
    const char* path;
    const char* label;
};
using Step = std::variant<Walk, Door, Use>;

struct LevelCase {
    int level;
    std::vector<Step> steps;
    int tasks;  // the HUD must move on after each Use that finishes a task
};

const std::vector<Step> kUpToTheLanding = {Walk{7.0f, 4.4f}, Walk{7.0f, 9.3f}, Walk{5.6f, 9.3f}, Walk{5.6f, 7.0f}};
const std::vector<Step> kDownToTheHall = {Walk{5.6f, 7.0f}, Walk{5.6f, 9.3f}, Walk{7.0f, 9.3f}, Walk{7.0f, 4.4f}};
const std::vector<Step> kIntoTheBedroom = {Walk{6.5f, 4.5f}, Door{"Doors/BedroomDoorFrame"}, Walk{9.0f, 4.5f},
                                           Walk{9.4f, 6.2f}};
const std::vector<Step> kToTheKitchenTable = {Walk{5.5f, 2.7f}, Walk{3.2f, 2.65f}, Walk{2.25f, 4.6f}, Walk{2.25f, 5.9f},
                                              Walk{2.9f, 6.4f}};
const std::vector<Step> kIntoTheStorage = {Walk{7.0f, 9.3f}, Door{"StorageDoorFrame"}, Walk{8.4f, 9.3f},
                                           Walk{9.3f, 6.1f}};
const std::vector<Step> kIntoTheWashroom = {Walk{6.6f, 1.75f}, Door{"Doors/WashroomDoorFrame"}, Walk{8.6f, 1.9f},
                                            Walk{10.4f, 2.2f}};

std::vector<Step> route(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

const std::vector<Step> kNursery = route({kUpToTheLanding, {Door{"Doors/NurseryDoorFrame"}, Walk{3.4f, 7.0f}}});

std::vector<LevelCase> levelCases() {
    return {
        {0,
         route({{Walk{5.5f, 2.7f}, Walk{3.3f, 2.6f}, Walk{2.8f, 3.3f}, Use{"Baby", "Pick up the baby"}},
                {Walk{4.0f, 2.7f}, Walk{5.8f, 3.2f}},
                kIntoTheBedroom,
                {Use{"TaskObjects/Bed", "Put the baby down"}}}),
         2},
        {1,
         route({kNursery,
                {Walk{2.6f, 7.2f}, Use{"Baby", "Pick up the baby"}},
                {Walk{3.6f, 7.0f}},
                kDownToTheHall,
                kIntoTheBedroom,
                {Use{"TaskObjects/Bed", "Put the baby down"}, Walk{9.0f, 4.5f}, Walk{6.0f, 4.5f}},
                kToTheKitchenTable,
                {Use{"TaskObjects/Key", "Take the key card"}}}),
         3},
        {2,
         route(
             {kIntoTheBedroom,
              {Walk{8.8f, 7.0f}, Use{"TaskObjects/Nappy", "Take the clean frock"}, Walk{9.0f, 4.5f}, Walk{6.5f, 4.4f}},
              kNursery,
              {Walk{2.7f, 7.0f}, Walk{3.0f, 8.7f}, Use{"Baby", "Change the Frock"}, Use{"Baby", "Pick up the baby"},
               Walk{3.0f, 7.0f}, Door{"Doors/NurseryDoorFrame"}},
              kDownToTheHall,
              kIntoTheWashroom,
              {Use{"TaskObjects/Washroom", "Put the baby down"}}}),
         4},
        {3,
         route({{Walk{5.5f, 2.7f}, Walk{3.4f, 2.3f}, Walk{3.3f, 1.6f}, Use{"Baby", "Pick up the baby"},
                 Walk{4.0f, 2.7f}, Walk{5.8f, 2.4f}},
                kIntoTheWashroom,
                {Use{"TaskObjects/Washroom", "Put the baby down"}, Walk{8.6f, 1.9f}, Walk{6.0f, 2.0f}},
                kToTheKitchenTable,  // the mid-level cutscene plays on the way in
                {Use{"TaskObjects/Key", "Take the key card"}, Walk{2.25f, 5.9f}, Walk{2.25f, 4.6f}, Walk{3.2f, 2.65f},
                 Walk{5.5f, 2.7f}},
                {Walk{7.0f, 4.4f}, Walk{7.0f, 9.3f}},
                kIntoTheStorage,
                {Use{"TaskObjects/Hammer", "Take the hammer"}, Walk{8.4f, 9.3f}, Walk{6.5f, 9.3f}, Walk{5.6f, 9.3f},
                 Walk{5.6f, 7.0f}, Door{"Doors/NurseryDoorFrame"}},
                {Walk{3.4f, 7.0f}, Walk{3.0f, 8.7f}, Use{"Baby", "Give Hammer to Doll"}}}),
         5},
        {4,
         route({kNursery,
                {Walk{2.7f, 5.3f}, Use{"TaskObjects/ChillBoy", "Wind the music box"}, Walk{3.4f, 7.0f}},
                kDownToTheHall,
                {Walk{5.5f, 2.7f}, Walk{3.2f, 2.65f}, Walk{2.25f, 4.6f}, Walk{2.25f, 5.9f}, Walk{2.9f, 6.4f},
                 Use{"TaskObjects/Key", "Take the key card"}, Walk{2.25f, 5.9f}, Walk{2.25f, 4.6f}, Walk{3.2f, 2.65f},
                 Walk{5.5f, 2.7f}},
                {Walk{7.0f, 4.4f}, Walk{7.0f, 9.3f}},
                kIntoTheStorage,
                // The storage door slammed behind the player: the key card opens it again.
                {Use{"TaskObjects/Hammer", "Take the hammer"}, Walk{8.6f, 8.6f}, Door{"StorageDoorFrame"},
                 Walk{8.2f, 9.4f}, Walk{6.5f, 9.3f}, Walk{5.6f, 9.3f}, Walk{5.6f, 7.0f}},
                {Walk{3.4f, 7.0f}, Walk{2.6f, 7.3f}, Use{"Baby", "Give Hammer to Doll"},
                 Use{"Baby", "Pick up the baby"}, Walk{3.4f, 7.0f}},
                kDownToTheHall,
                kIntoTheBedroom,
                {Use{"TaskObjects/Bed", "Put the baby down"}}}),
         6},
    };
}

class LevelsByInputTest : public GameplayFixture, public ::testing::WithParamInterface<LevelCase> {
protected:
    Transform& eye() { return Camera::main(engine.world())->transform(); }
    FirstPersonController& walker() { return *object("Player").getComponent<FirstPersonController>(); }
    std::string label() { return engine.world().find("InteractionTextLabel")->getComponent<Text>()->text; }
    glm::vec3 at(const std::string& path) { return object(path).transform().position(); }
    std::string where() {
        const glm::vec3 p = object("Player").transform().position();
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
    }
    // A cutscene takes the controls away; a player waits for them to come back.
    void waitForControls() {
        for (int frame = 0; frame < 900 && !object("Player").activeSelf(); ++frame) engine.runFrames(1);
    }

    // Moves the mouse, frame by frame as a hand would, until the centre of view is on `point`.
    bool aimAt(const glm::vec3& point, bool levelOnly = false) {
        for (int frame = 0; frame < 600; ++frame) {
            waitForControls();
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float pitch =
                levelOnly ? 0 : glm::degrees(std::atan2(local.y, glm::length(glm::vec2(local.x, local.z))));
            if (std::abs(yaw) < 0.3f && std::abs(pitch) < 0.3f) return true;
            const MouseLook& look = walker().mouseLook;
            const float scale = engine.input().pointerAxisScale();
            engine.input().scripted().movePointer(
                {std::clamp(0.7f * yaw / (scale * look.XSensitivity), -60.0f, 60.0f),
                 std::clamp(0.7f * pitch / (scale * look.YSensitivity), -60.0f, 60.0f)});
            engine.runFrames(1);
        }
        return false;
    }
    // Holds W, steering with the mouse, until the player stands within 0.3 m of the point.
    void walkTo(const Walk& w) {
        const glm::vec2 goal(w.x, w.z);
        auto distance = [&] {
            const glm::vec3 p = object("Player").transform().position();
            return glm::length(goal - glm::vec2(p.x, p.z));
        };
        aimAt({w.x, eye().position().y, w.z}, true);
        engine.input().scripted().press(key::W);
        for (int frame = 0; frame < 1500 && distance() > 0.3f; ++frame) {
            if (!object("Player").activeSelf()) {
                engine.input().scripted().release(key::W);
                waitForControls();
                engine.input().scripted().press(key::W);
            }
            const glm::vec3 local =
                glm::inverse(eye().rotation()) * (glm::vec3(w.x, eye().position().y, w.z) - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            engine.input().scripted().movePointer(
                {std::clamp(0.5f * yaw / (0.1f * walker().mouseLook.XSensitivity), -30.0f, 30.0f), 0});
            engine.runFrames(1);
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(2);
        EXPECT_LE(distance(), 0.5f) << "walking to " << w.x << ", " << w.z << " stopped at " << where();
    }
    void interact() {
        engine.input().scripted().tap(key::E);
        engine.runFrames(2);
    }
    void openDoor(const Door& d) {
        const std::string frame = std::string("House/") + d.frame;
        DoorBase* door = nullptr;
        for (Transform* t : object(frame).transform().children())
            if ((door = t->gameObject().getComponent<DoorBase>())) break;
        ASSERT_NE(door, nullptr) << frame;
        if (door->isCabinetOpen()) return;
        ASSERT_TRUE(aimAt(at(frame) + glm::vec3(0, 1.1f, 0))) << frame;
        EXPECT_EQ(label(), "Open Door") << frame << " from " << where();
        interact();
        engine.runSeconds(1.3);
        EXPECT_TRUE(door->isCabinetOpen()) << frame << " from " << where();
    }
    // Plays the steps in order, up to `uses` interactions (all when negative); returns the
    // number of tasks finished on the way.
    int play(const std::vector<Step>& steps, int uses = -1) {
        int finished = 0;
        for (const Step& step : steps) {
            if (const auto* w = std::get_if<Walk>(&step)) walkTo(*w);
            if (const auto* d = std::get_if<Door>(&step)) openDoor(*d);
            if (const auto* u = std::get_if<Use>(&step)) {
                if (uses-- == 0) break;
                const int before = logic().nextTaskIndex;
                const bool won = logic().LevelWin;
                use(*u);
                if (logic().nextTaskIndex > before || (logic().LevelWin && !won)) ++finished;
            }
            if (HasFatalFailure() || mgr().gameStatus != GameStatus::GamePlaying) break;
        }
        return finished;
    }
    void use(const Use& u) {
        const glm::vec3 target = at(u.path) + glm::vec3(0, 0.03f, 0);
        ASSERT_TRUE(aimAt(target)) << u.path;
        EXPECT_EQ(label(), u.label) << u.path << " at " << target.x << ", " << target.y << ", " << target.z << " from "
                                    << where();
        interact();
        engine.runSeconds(1.2);  // a put-back reports one second later
    }
};

TEST_P(LevelsByInputTest, FromTheFirstTaskToTheCompletePanel) {
    const LevelCase& c = GetParam();
    playToTasks(c.level);
    engine.runSeconds(0.5);  // the player and the baby settle
    EXPECT_EQ(play(c.steps), c.tasks);
    EXPECT_TRUE(logic().LevelWin);
    engine.runSeconds(6);  // the closing cutscene, then the panel
    EXPECT_EQ(mgr().gameStatus, GameStatus::LevelComplete);
    EXPECT_TRUE(active(c.level < 4 ? "Dialogs/LevelCompletePanel" : "Dialogs/LastLevelCompletePanel"));
    EXPECT_EQ(key(keys::Level_Number), c.level + 1);
    EXPECT_EQ(key(keys::Level_Completed), c.level + 2);
    std::string reported;
    for (const auto& e : engine.analytics().events())
        if (e.name == "GamePlay" && e.parameters.count("LevelCompleted")) reported = e.parameters.at("LevelCompleted");
    EXPECT_EQ(reported, "=" + std::to_string(c.level));
    RecordProperty("seconds", int(engine.time().time()));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsByInputTest, ::testing::ValuesIn(levelCases()),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The scares the levels stage on the way, reached by input as in the table above.
TEST_F(LevelsByInputTest, OnTheLandingOfLevelOneTheStingMovesTheNurseryChair) {
    playToTasks(1);
    play(kUpToTheLanding);
    EXPECT_EQ(at("Levels/Level1/NurseryChair"), at("Levels/Level1/NurseryChairMoved"));
    EXPECT_TRUE(object("Levels/Level1/LandingSting").getComponent<ChangingPlaceTrigger>()->isDone);
}

TEST_F(LevelsByInputTest, TheNurseryDoorSlamsBehindThePlayerAndTheHallLampFlickersOnTheWayToTheBath) {
    playToTasks(2);
    engine.runSeconds(0.5);
    play(levelCases()[2].steps, 1);  // the frock from the bedroom, up to the baby in the nursery
    engine.runSeconds(1.2);
    EXPECT_FALSE(object("House/Doors/NurseryDoorFrame/NurseryDoor").getComponent<DoorBase>()->isCabinetOpen());
    EXPECT_FALSE(object("Player/FirstPersonCharacter").getComponent<ScreenDistortion>()->enabled());  // 0.4 s only
    EXPECT_TRUE(active("House/Lamps/HallLamp"));
    play({Use{"Baby", "Change the Frock"}, Use{"Baby", "Pick up the baby"}});
    EXPECT_EQ(logic().nextTaskIndex, 3);  // carrying the baby to the bath
    EXPECT_FALSE(active("House/Lamps/HallLamp"));
    EXPECT_TRUE(active("Levels/Level2/Indication/Marker3/Scares/HallLampFlickers/Flicker"));
}

TEST_F(LevelsByInputTest, TheShippedDollBreathesOnItsBonesAndHangsLimpWhenPickedUp) {
    playToTasks(0);
    // The mesh's skin and the scene's bones are one skeleton.
    auto* doll = object("Baby/DollMesh").getComponent<SkinnedMeshRenderer>();
    ASSERT_TRUE(doll && doll->sharedMesh);
    EXPECT_GE(doll->sharedMesh->vertexCount(), 3000);
    EXPECT_GE(doll->bones.size(), 15u);
    EXPECT_EQ(doll->sharedMesh->bindposes.size(), doll->bones.size());
    for (const auto& bone : doll->bones) EXPECT_TRUE(bone.get());
    // Every track of every clip the baby and the cutscenes' dolls play lands on an object.
    std::set<std::string> clips;
    for (Animator* a : engine.world().findObjectsOfType<Animator>(true)) {
        if (!a->controller) continue;
        for (const auto& state : a->controller->states)
            if (state.clip)
                for (const auto& t : state.clip->tracks) {
                    if (t.path.rfind("DollMesh/", 0) == 0 || t.path.rfind("root", 0) == 0) clips.insert(state.name);
                    EXPECT_TRUE(a->gameObject().transform().find(t.path))
                        << a->gameObject().name() << " " << state.name << ": " << t.path;
                }
    }
    EXPECT_GE(clips.size(), 6u) << ::testing::PrintToString(clips);
    // Lying, it breathes: its belly rises and falls.
    Transform& spine = object("Baby/DollMesh/root/hips/spine").transform();
    float low = 10, high = 0;
    for (int i = 0; i < 120; ++i) {
        engine.runFrames(1);
        low = std::min(low, spine.localScale().z);
        high = std::max(high, spine.localScale().z);
    }
    EXPECT_GT(high - low, 0.05f);
    // Picked up by input, the ragdoll's bodies take it over, the second one pinned.
    play({Walk{5.5f, 2.7f}, Walk{3.3f, 2.6f}, Walk{2.8f, 3.3f}, Use{"Baby", "Pick up the baby"}});
    const auto& bodies = object("Baby").getComponent<ragdollSwitch>()->ragDollRigidBodies;
    ASSERT_GE(bodies.size(), 2u);
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i]->isKinematic(), i == 1) << i;
}

TEST_F(LevelsByInputTest, InLevelThreeTheBabyWatchesThePlayer) {
    playToTasks(3);
    GameObject& head = object("Baby/DollMesh/root/hips/spine/chest/neck/head");
    EXPECT_TRUE(head.activeSelf());
    play({Walk{5.5f, 2.7f}, Walk{3.4f, 2.3f}});
    engine.runSeconds(1);
    const glm::vec3 toEye = glm::normalize(eye().position() - head.transform().position());
    EXPECT_GT(glm::dot(head.transform().rotation() * glm::vec3(0, 0, 1), toEye), 0.95f)
        << "the face turns to the player";
}

TEST_F(LevelsByInputTest, InLevelOneCarryingTheBabyKeepsTheFindTheBabyCuePaused) {
    buildScene(
        engine,
        R"({"objects": [{"name": "Sounds", "components": [{"type": "SoundsManager", "fields": {"findCryingBaby": "@find"}}],
        "children": [{"id": "find", "name": "Find", "components": [{"type": "AudioSource", "fields": {"clip": "game/cue", "loop": true, "playOnAwake": false}}]}]}]})");
    playToTasks(1);
    engine.runSeconds(0.5);
    auto* find = object("Sounds/Find").getComponent<AudioSource>();
    play(levelCases()[1].steps, 1);  // up to the baby, picked up
    ASSERT_EQ(engine.world().findObjectOfType<VeskInteractionManagerScript>(true)->currentHeldObject.get(),
              &object("Baby"));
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
