// A door pressed again and again, by input: wherever the presses leave it, it comes to
// rest fully open or fully shut, and its label offers what pressing it would do.
#include <gtest/gtest.h>

#include "interaction/doors.h"
#include "platform/input/input.h"
#include "platform/render/renderers.h"
#include "tests/interaction/play_by_input.h"

namespace hb::test {
namespace {

class DoorSpamTest : public PlayByInput {};

TEST_F(DoorSpamTest, ADoorPressedAgainAndAgainRestsOpenOrShutAndSaysSo) {
    playToTasks(2);
    engine.runSeconds(0.3);
    const std::string handle = "House/Doors/BedroomDoorFrame/BedroomDoor/Handle";
    GameObject& leaf = object("House/Doors/BedroomDoorFrame/BedroomDoor");
    DoorScript& door = *leaf.getComponent<DoorScript>();
    standAndLook({6.4f, 0.1f, 5.0f}, object(handle).transform().position() + glm::vec3(0, 1.0f, 0));
    const glm::quat shut = leaf.transform().localRotation();
    const auto aim = [&] { lookAt(object(handle).getComponent<Renderer>()->bounds().center); };
    press(kInteract);
    engine.runSeconds(3);
    ASSERT_TRUE(door.isCabinetOpen());
    const glm::quat open = leaf.transform().localRotation();
    aim();
    press(kInteract);
    engine.runSeconds(3);
    ASSERT_FALSE(door.isCabinetOpen());
    // Presses a few frames to most of a swing apart, two to seven of them.
    for (int gap : {1, 3, 8, 20, 30, 45}) {
        for (int presses : {2, 3, 4, 7}) {
            aim();
            for (int i = 0; i < presses; ++i) {
                engine.input().scripted().tap(kInteract);
                engine.runFrames(gap);
            }
            engine.runSeconds(3);
            const glm::quat now = leaf.transform().localRotation();
            const bool isShut = std::abs(glm::dot(now, shut)) > 0.9999f,
                       isOpen = std::abs(glm::dot(now, open)) > 0.9999f;
            const std::string offer = object(handle).getComponent<VeskInteractableBaseScript>()->interactionString;
            EXPECT_TRUE(isShut || isOpen) << gap << " " << presses;
            EXPECT_EQ(offer, door.isCabinetOpen() ? "Close Door" : "Open Door") << gap << " " << presses;
            EXPECT_EQ(door.isCabinetOpen(), isOpen);
        }
    }
}

}  // namespace
}  // namespace hb::test
