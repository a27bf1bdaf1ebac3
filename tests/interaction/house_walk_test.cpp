// The shipped house, walked by input: its walls hold the player in, its doorways and
// stairs let the player through, its doors open under the hand. Headless, fixed steps.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/doors.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class HouseWalkTest : public GameplayFixture {
protected:
    void SetUp() override {
        playToTasks(2);
        engine.runSeconds(0.3);
    }
    Transform& eye() { return Camera::main(engine.world())->transform(); }
    Transform& body() { return object("Player").transform(); }
    // Stands the player at `from` (feet), then holds W towards `to`, steering with the
    // mouse, for `seconds`; returns where the player ended.
    glm::vec3 walk(const glm::vec3& from, const glm::vec3& to, float seconds = 6) {
        body().setPosition(from);
        engine.runFrames(2);
        FirstPersonController& walker = *object("Player").getComponent<FirstPersonController>();
        auto steer = [&] {
            const glm::vec3 local = glm::inverse(eye().rotation()) * (to - eye().position());
            const float yaw = glm::degrees(std::atan2(local.x, local.z));
            const float scale = engine.input().pointerAxisScale() * walker.mouseLook.XSensitivity;
            engine.input().scripted().movePointer({std::clamp(0.5f * yaw / scale, -40.0f, 40.0f), 0});
            engine.runFrames(1);
            return std::abs(yaw);
        };
        for (int frame = 0; frame < 120 && steer() > 0.5f; ++frame) {
        }  // turn on the spot first, as a player lines up with a doorway
        engine.input().scripted().press(key::W);
        const int frames = int(seconds * 60);
        for (int frame = 0; frame < frames; ++frame) {
            steer();
            const glm::vec3 d = to - body().position();
            if (glm::length(glm::vec2(d.x, d.z)) < 0.2f) break;
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(10);
        return body().position();
    }
};

struct WallCase {
    const char* wall;
    glm::vec3 from, towards;
    int axis;     // 0: x, 2: z
    float limit;  // the player's centre stays on the near side of this
};

// Into each kind of wall head on: outer walls, inner walls, a wall with a window, the
// stair rail, the landing rail over the stairwell.
const WallCase kWalls[] = {
    {"hall west (inner)", {6.0f, 0, 4.5f}, {2.0f, 0, 4.5f}, 0, 4.6f},
    {"hall north (outer)", {6.0f, 0, 9.2f}, {6.0f, 0, 14.0f}, 2, 9.9f},
    {"front door (shut)", {6.0f, 0, 1.5f}, {6.0f, 0, -4.0f}, 2, 0.1f},
    {"living room west window", {2.0f, 0, 1.6f}, {-4.0f, 0, 1.6f}, 0, 0.1f},
    {"stair rail from the hall", {5.5f, 0, 7.0f}, {9.0f, 0, 7.0f}, 0, 6.4f},
    {"landing rail over the stairwell", {5.5f, 2.8f, 7.0f}, {9.0f, 2.8f, 7.0f}, 0, 6.4f},
    {"nursery west window", {2.0f, 2.8f, 8.0f}, {-4.0f, 2.8f, 8.0f}, 0, 0.1f},
};

TEST_F(HouseWalkTest, WallsAndRailsHoldThePlayerIn) {
    for (const WallCase& c : kWalls) {
        const glm::vec3 end = walk(c.from + glm::vec3(0, 0.1f, 0), c.towards, 4);
        const bool forwards = c.towards[c.axis] > c.from[c.axis];
        if (forwards)
            EXPECT_LT(end[c.axis], c.limit) << c.wall;
        else
            EXPECT_GT(end[c.axis], c.limit) << c.wall;
        EXPECT_NEAR(end.y, c.from.y, 0.15f) << c.wall << ": still on its floor";
    }
}

TEST_F(HouseWalkTest, TheStairsTakeThePlayerUpAndBackDown) {
    // Up the flight from the hall and onto the landing, then round to the nursery door.
    glm::vec3 end = walk({7.0f, 0.1f, 4.6f}, {7.0f, 0, 9.4f}, 8);
    EXPECT_NEAR(end.y, 2.8f, 0.1f) << "on the landing";
    EXPECT_GT(end.z, 8.9f);
    end = walk(end, {5.2f, 0, 9.4f}, 3);
    end = walk(end, {5.2f, 0, 7.0f}, 3);
    EXPECT_NEAR(end.y, 2.8f, 0.1f);
    EXPECT_NEAR(end.z, 7.0f, 0.3f) << "the landing is walkable past the stairwell";
    // And down again.
    end = walk({7.0f, 2.9f, 9.4f}, {7.0f, 0, 4.0f}, 8);
    EXPECT_NEAR(end.y, 0.0f, 0.1f) << "back in the hall";
    EXPECT_LT(end.z, 5.0f);
}

TEST_F(HouseWalkTest, DoorwaysLetThePlayerThroughAndDoorsOnlyWhenOpen) {
    // The archway into the living room is open.
    glm::vec3 end = walk({6.0f, 0.1f, 2.75f}, {2.8f, 0, 2.75f}, 4);
    EXPECT_LT(end.x, 3.2f) << "walked into the living room";
    // The washroom door holds the player while shut, lets them in once open.
    end = walk({6.0f, 0.1f, 1.75f}, {9.5f, 0, 1.75f}, 3);
    EXPECT_LT(end.x, 7.5f) << "the shut door stops the player";
    auto& opener = *object("House/Doors/WashroomDoorFrame/WashroomDoor/Handle").getComponent<DoorIntractionScript>();
    opener.activate();
    engine.runSeconds(1.2);
    ASSERT_TRUE(object("House/Doors/WashroomDoorFrame/WashroomDoor").getComponent<DoorScript>()->isCabinetOpen());
    end = walk({6.0f, 0.1f, 1.75f}, {9.5f, 0, 1.5f}, 4);
    EXPECT_GT(end.x, 8.5f) << "walked into the washroom";
}

}  // namespace
}  // namespace hb::test
