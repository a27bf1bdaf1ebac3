// CameraController — a chase camera that follows its target from an offset and looks at
// a point near it.
//
// At start it registers itself as `Static` and jumps to the target's point for
// `followPosition` in the target's own axes. Every physics step (FollowCamera) it glides
// towards the follow point by followSpeed × step time and turns to the look point:
// offsets are in the target's axes while useRotation is on, in world axes otherwise;
// with tiltWithSlopes it turns smoothly (followSpeed × 0.05 a step) and keeps the
// target's up, else it looks straight at the point with world up. Without a target it
// logs one warning and leaves the camera where it is.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Camera;

class CameraController : public Component {
public:
    Handle<GameObject> target;
    glm::vec3 lookAtOffset{0, 0, 0};
    glm::vec3 followPosition{0, 2, -5};
    bool useRotation = true;
    bool tiltWithSlopes = false;
    float followSpeed = 5;

    // The last started instance.
    static inline Handle<CameraController> Static;

    void start() override;
    void fixedUpdate() override;

    // Places the camera at the follow offset from the target at once, rotation (0, 0, 0).
    void SetMiningPosition();
    // One smoothing step of the current step time.
    void FollowCamera();

    const glm::vec3& goalPosition() const { return goalPos; }
    const glm::vec3& lookPosition() const { return finalLookPos; }

    static void reflect(TypeBuilder<CameraController>& t);

private:
    Transform* targetTransform();

    glm::vec3 goalPos{0, 0, 0};
    glm::vec3 finalLookPos{0, 0, 0};
    Handle<Camera> _camera;
    glm::quat goalRot{1, 0, 0, 0};
    bool warned_ = false;
};

}  // namespace hb
