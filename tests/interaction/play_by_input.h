// A player's hands on the shipped gameplay scene: the view turned by mouse motion, the
// walker moved by W, the interact and examine inputs pressed as keys or buttons. Tests of
// what a person does (carrying, throwing, examining) drive the game only through these.
#pragma once

#include <algorithm>
#include <cmath>

#include "interaction/interaction_manager.h"
#include "platform/input/input.h"
#include "platform/input/key_codes.h"
#include "platform/player/first_person_controller.h"
#include "platform/render/camera.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace hb::test {

class PlayByInput : public GameplayFixture {
protected:
    static constexpr int kInteract = 101;  // E
    static constexpr int kExamine = 304;   // left shift

    Transform& eye() { return Camera::main(engine.world())->transform(); }
    Transform& body() { return object("Player").transform(); }
    VeskInteractionManagerScript& hands() {
        auto* m = engine.world().findObjectOfType<VeskInteractionManagerScript>(true);
        EXPECT_NE(m, nullptr);
        return *m;
    }
    GameObject* held() { return hands().currentHeldObject.get(); }
    std::string label() { return text("Player/VeskInteractionManager/InteractionHUD/InteractionTextLabel").text; }

    // One frame of mouse motion turning the view towards `at` (the pitch too unless
    // `level`); returns the angle still to turn, degrees.
    float steer(const glm::vec3& at, bool level = false) {
        const FirstPersonController& walker = *object("Player").getComponent<FirstPersonController>();
        const glm::vec3 local = glm::inverse(eye().rotation()) * (at - eye().position());
        const float yaw = glm::degrees(std::atan2(local.x, local.z));
        const float pitch = level ? 0 : glm::degrees(std::atan2(local.y, std::hypot(local.x, local.z)));
        const float sx = engine.input().pointerAxisScale() * walker.mouseLook.XSensitivity;
        const float sy = engine.input().pointerAxisScale() * walker.mouseLook.YSensitivity;
        engine.input().scripted().movePointer(
            {std::clamp(0.5f * yaw / sx, -40.0f, 40.0f), std::clamp(0.5f * pitch / sy, -40.0f, 40.0f)});
        engine.runFrames(1);
        return std::max(std::abs(yaw), std::abs(pitch));
    }
    // Turns the view onto `at` with the mouse.
    void lookAt(const glm::vec3& at) {
        for (int frame = 0; frame < 240 && steer(at) > 0.3f; ++frame) {
        }
    }
    // Holds W towards `to` (feet), steering with the mouse, for at most `seconds` or until
    // there; returns where the player ended.
    glm::vec3 walkTo(const glm::vec3& to, float seconds = 6) {
        const auto ahead = [&] { return glm::vec3(to.x, eye().position().y, to.z); };
        for (int frame = 0; frame < 120 && steer(ahead(), true) > 1; ++frame) {
        }
        engine.input().scripted().press(key::W);
        for (int frame = 0; frame < int(seconds * 60); ++frame) {
            steer(ahead(), true);
            const glm::vec3 d = to - body().position();
            if (std::hypot(d.x, d.z) < 0.2f) break;
        }
        engine.input().scripted().release(key::W);
        engine.runFrames(10);
        return body().position();
    }
    // Stands the player at `feet` (as a test's starting place), then looks at `at`.
    void standAndLook(const glm::vec3& feet, const glm::vec3& at) {
        body().setPosition(feet);
        engine.runFrames(3);
        lookAt(at);
    }
    void press(int keyCode) {
        engine.input().scripted().tap(keyCode);
        engine.runFrames(2);
    }
    // Looks at the baby and presses E; true when it is then held.
    bool pickUpBaby() {
        lookAt(object("Baby").transform().position());
        press(kInteract);
        return held() == &object("Baby");
    }
};

}  // namespace hb::test
