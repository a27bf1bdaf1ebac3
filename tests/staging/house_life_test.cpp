// The house's story items and effects in the shipped gameplay scene, headless at fixed
// steps: the first level's note read by walking to it and pressing the interact key, the
// baby monitor's feeds changed with C, the hall's photograph, the television's static,
// the storage room's swinging lamp and the apparition that comes with the hammer task.
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_index_change.h"
#include "interaction/interaction_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "platform/render/renderers.h"
#include "platform/ui/image.h"
#include "staging/ragdoll_switch.h"
#include "staging/visual_effects.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class HouseLifeTest : public GameplayFixture {
protected:
    Transform& eye() { return Camera::main(engine.world())->transform(); }
    float degreesPerPixel() {
        return engine.input().pointerAxisScale() *
               object("Player").getComponent<FirstPersonController>()->mouseLook.XSensitivity;
    }
    // Holds W and steers with the mouse until the player stands within `stop` m of `point`.
    void walkTo(const glm::vec3& point, float stop) {
        auto distance = [&] {
            const glm::vec3 d = point - object("Player").transform().position();
            return glm::length(glm::vec2(d.x, d.z));
        };
        engine.input().scripted().press(key::W);
        for (int frame = 0; frame < 900 && distance() > stop; ++frame) {
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            engine.input().scripted().movePointer({std::clamp(0.5f * yaw / degreesPerPixel(), -40.0f, 40.0f), 0});
            engine.runFrames(1);
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(10);
    }
    // Turns the view with the mouse until it looks straight at `point`.
    void lookAt(const glm::vec3& point) {
        for (int frame = 0; frame < 240; ++frame) {
            const glm::vec3 local = glm::inverse(eye().rotation()) * (point - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float pitch = glm::degrees(std::atan2(local.y, glm::length(glm::vec2(local.x, local.z))));
            if (std::fabs(yaw) < 0.5f && std::fabs(pitch) < 0.5f) break;
            const float step = 0.5f / degreesPerPixel();
            engine.input().scripted().movePointer(
                {std::clamp(yaw * step, -30.0f, 30.0f), std::clamp(pitch * step, -30.0f, 30.0f)});
            engine.runFrames(1);
        }
        engine.runFrames(2);
    }
    void tap(int key) {
        engine.input().scripted().press(key);
        engine.runFrames(1);
        engine.input().scripted().release(key);
        engine.runFrames(1);
    }
    VeskInteractionManagerScript& manager() {
        return *engine.world().findObjectOfType<VeskInteractionManagerScript>(true);
    }
};

TEST_F(HouseLifeTest, TheSittersNoteIsReadOnTheHallTableAndItsPagesTurn) {
    playToTasks(0);
    const glm::vec3 note = object("Levels/Level0/BabysittersNote").transform().position();
    walkTo(note, 1.0f);
    lookAt(note);
    EXPECT_EQ(text("Player/VeskInteractionManager/InteractionHUD/InteractionTextLabel").text,
              "Read the note left for the sitter");
    tap(key::E);
    ASSERT_EQ(manager().currentJournal.get(), &object("Levels/Level0/BabysittersNote"));
    Image& page = *object("Player/VeskInteractionManager/InteractionHUD/JournalPage").getComponent<Image>();
    EXPECT_TRUE(page.enabled());
    ASSERT_TRUE(page.sprite);
    EXPECT_EQ(page.sprite->name, "journal/babysitter_note_1");
    EXPECT_TRUE(press("Player/VeskInteractionManager/InteractionHUD/NextButton"));
    EXPECT_EQ(page.sprite->name, "journal/babysitter_note_2");
    EXPECT_TRUE(press("Player/VeskInteractionManager/InteractionHUD/CloseButton"));
    engine.runFrames(2);
    EXPECT_FALSE(manager().currentJournal);
    // read once, the note says what it was
    lookAt(note);
    EXPECT_EQ(text("Player/VeskInteractionManager/InteractionHUD/InteractionTextLabel").text,
              "The parents' note: she sleeps in their bed");
}

TEST_F(HouseLifeTest, TheBabyMonitorShowsOneFeedAtATimeAndCChangesIt) {
    playToTasks(2);
    auto shown = [&] {
        std::string on;
        for (const char* feed : {"HouseLife/FeedHall", "HouseLife/FeedKitchen", "HouseLife/FeedBedroom"})
            if (active(feed)) on += on.empty() ? feed : std::string("+") + feed;
        return on;
    };
    EXPECT_EQ(shown(), "HouseLife/FeedHall");
    // every feed draws into the monitor's screen
    for (const char* feed : {"HouseLife/FeedHall", "HouseLife/FeedKitchen", "HouseLife/FeedBedroom"}) {
        Camera& cam = *object(feed).getComponent<Camera>();
        ASSERT_TRUE(cam.targetTexture) << feed;
        EXPECT_EQ(cam.targetTexture,
                  object("HouseLife/BabyMonitor/Screen").getComponent<Renderer>()->sharedMaterial()->mainTexture);
    }
    for (const char* next : {"HouseLife/FeedKitchen", "HouseLife/FeedBedroom", "HouseLife/FeedHall"}) {
        tap(key::C);
        EXPECT_EQ(shown(), next);
    }
}

TEST_F(HouseLifeTest, TheHallPhotographAndTheTelevisionLiveOnTheirOwn) {
    playToTasks(1);
    Material& photo = *object("HouseLife/ChangingPhotograph").getComponent<Renderer>()->material();
    ASSERT_TRUE(photo.mainTexture);
    const std::string name = photo.mainTexture->name;
    EXPECT_TRUE(name == "photo_ada" || name == "photo_margaret" || name == "photo_empty_crib") << name;
    Material& screen = *object("HouseLife/Television/Screen").getComponent<Renderer>()->material();
    const float before = screen.mainTextureOffset.x;
    engine.runSeconds(2);
    EXPECT_NEAR(screen.mainTextureOffset.x - before, 0.025f, 0.0006f);
}

TEST_F(HouseLifeTest, TheHammerTaskSwingsTheStorageLampAndShowsTheApparition) {
    playToTasks(3);
    // the task logic shows a task's marker when the task comes up: here, the hammer's
    object("Levels/Level3/Indication/Marker3").setActive(true);
    engine.runFrames(2);
    const std::string lamp = "Levels/Level3/Indication/Marker3/Scares/SwingingLamp";
    GameObject& bulb = object(lamp + "/Bulb");
    GameObject& rose = object(lamp + "/Rose");
    EXPECT_EQ(bulb.getComponent<HingeJoint>()->connectedBody(), rose.getComponent<Rigidbody>());
    // it starts pulled aside and swings through the point under its rose, on its flex
    float lowest = 10, highest = -10;
    for (int frame = 0; frame < 180; ++frame) {
        engine.runFrames(1);
        const float side = bulb.transform().position().x - rose.transform().position().x;
        lowest = std::min(lowest, side);
        highest = std::max(highest, side);
        EXPECT_NEAR(glm::length(bulb.transform().transformPoint({0, 0.5f, 0}) - rose.transform().position()), 0, 0.03f);
    }
    EXPECT_LT(lowest, -0.1f);
    EXPECT_GT(highest, 0.1f);
    // the doll sits in the corner, opaque: the clock has long passed two seconds
    Material& doll = *object("Levels/Level3/Indication/Marker3/Scares/Apparition").getComponent<Renderer>()->material();
    EXPECT_NEAR(doll.color.a, 0.5 * engine.time().time(), 1e-3);
    EXPECT_GT(doll.color.a, 1.0f);
}

TEST_F(HouseLifeTest, TheBabyGigglesFromItsOwnVoiceWhenLaidDownAgain) {
    loadLevel(1);
    engine.runSeconds(1);
    AudioSource* voice = object("Baby/Voice").getComponent<AudioSource>();
    ASSERT_NE(voice->clip, nullptr) << "the giggle is shipped";
    voice->stop();
    auto* ragdoll = object("Baby").getComponent<ragdollSwitch>();
    ragdoll->ragDollModeOn();  // picked up: the animator leaves its lying state
    engine.runSeconds(0.5);
    EXPECT_FALSE(voice->isPlaying());
    ragdoll->ragDollModeOff();  // laid down: "Lying" again
    engine.runFrames(3);
    auto& out = static_cast<NullAudioOutput&>(engine.audio().output());
    const VoiceState* played = out.voice(Audio::voiceOf(*voice));
    ASSERT_NE(played, nullptr);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_TRUE(played->running);
    EXPECT_GT(played->gain, 0);
}

}  // namespace
}  // namespace hb::test
