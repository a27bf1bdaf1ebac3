// FirstPersonController — the player's walker: moves its CharacterController with the
// named axes "Horizontal" and "Vertical" (keys, on-screen joystick, gamepad) and turns
// with mouse look: "Mouse X" (or "Gamepad Look X" while the mouse reads 0) turns the
// object about the world up axis, "Mouse Y" (or the negated "Gamepad Look Y") tilts the
// head object, clamped between MinimumX and MaximumX degrees.
//
// Walking runs per physics step, looking per frame. With movementEnabled off the walker
// stands still (no gravity either); with mouseLookEnabled off the view does not turn.
// A rotation set from code (a cutscene placing the player) is kept: looking goes on
// from there. The head is `camera`, or the first child when it is not set.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class CharacterController;

struct MouseLook {
    float XSensitivity = 2;
    float YSensitivity = 2;
    bool clampVerticalRotation = true;
    float MinimumX = -90;
    float MaximumX = 90;
    bool smooth = false;
    float smoothTime = 5;
    static void reflect(TypeBuilder<MouseLook>& t);
};

class FirstPersonController : public Component {
public:
    float walkSpeed = 5;            // metres per second at full axis
    float gravityMultiplier = 2;    // times the world's gravity while airborne
    float stickToGroundForce = 10;  // downward speed kept while grounded
    MouseLook mouseLook;
    bool mouseLookEnabled = true;
    bool movementEnabled = true;
    Handle<GameObject> camera;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    static void reflect(TypeBuilder<FirstPersonController>& t);

private:
    GameObject* head() const;
    float axis(const char* name, const char* fallback, float fallbackSign) const;
    void captureHead(const glm::quat& local);
    glm::quat bodyTarget_{1, 0, 0, 0};
    glm::quat headRest_{1, 0, 0, 0};  // the head's rotation without its tilt
    float pitch_ = 0;                 // the tilt about the head's X axis, degrees
    glm::quat bodySet_{1, 0, 0, 0};   // what this component last gave the transforms
    glm::quat headSet_{1, 0, 0, 0};
    float fallSpeed_ = 0;
    bool captured_ = false;
};

}  // namespace hb
