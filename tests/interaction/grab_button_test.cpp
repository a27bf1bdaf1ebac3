// The on-screen grab button of the shipped gameplay HUD: shown while something is
// offered, and a finger on it is the interact input, also while another finger walks.
#include <gtest/gtest.h>

#include "gameplay/game_logic.h"
#include "interaction/interaction_manager.h"
#include "platform/input/input.h"
#include "platform/ui/touch_button.h"
#include "platform/ui/ui.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {
namespace {

class GrabButtonTest : public GameplayFixture {
protected:
    // A screen point whose press goes to the grab button, found through the real hit test.
    bool pointOn(GameObject& button, glm::vec2& out) {
        const glm::vec2 size = engine.ui().screen().size();
        for (float y = 4; y < size.y; y += 8)
            for (float x = 4; x < size.x; x += 8) {
                const UiHit hit = engine.ui().hitTest({x, y});
                if (hit.accepted && hit.receiver && &hit.receiver->gameObject() == &button) {
                    out = {x, y};
                    return true;
                }
            }
        return false;
    }
};

TEST_F(GrabButtonTest, AFingerOnTheShownGrabButtonIsTheInteractInput) {
    playToTasks(2);
    GameObject* grab = logic().GrabBtn1.get();
    ASSERT_NE(grab, nullptr);
    auto* button = grab->getComponent<TouchButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->buttonName, "Gamepad Interact");

    auto* manager = engine.world().findObjectOfType<VeskInteractionManagerScript>(true);
    ASSERT_NE(manager, nullptr);
    glm::vec2 at;
    manager->deactivateReticle();
    EXPECT_FALSE(pointOn(*grab, at)) << "a hidden grab button takes no press";

    // One finger walks; the other grabs.
    const glm::vec2 centre = engine.ui().screen().size() * 0.5f;
    engine.input().scripted().touchBegin(0, centre);
    engine.runFrames(1);
    manager->activateReticle("Pick Up");
    ASSERT_TRUE(pointOn(*grab, at));
    engine.input().scripted().touchBegin(1, at);
    engine.runFrames(1);
    EXPECT_TRUE(engine.input().getButtonDown("Gamepad Interact"));
    EXPECT_FALSE(engine.input().getMouseButtonDown(0)) << "the second finger is not the mouse";

    // Hidden while held (nothing offered any more): it lets go at once.
    manager->deactivateReticle();
    engine.runFrames(1);
    EXPECT_FALSE(engine.input().getButton("Gamepad Interact"));
    engine.input().scripted().touchEnd(1);
    engine.input().scripted().touchEnd(0);
    engine.runFrames(1);
}

}  // namespace
}  // namespace hb::test
