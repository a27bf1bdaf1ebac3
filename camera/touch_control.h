// TouchControl — the player spins a displayed object about the vertical axis by dragging
// it, with inertia after letting go.
//
// A press of the primary pointer on the object's collider (picked with a ray from the
// main camera) switches the object's idle motion (AutoMoveAndRotate) off and cancels a
// pending re-enable; holding it after that is a drag (holding still grabs the object);
// letting go schedules EnableScript 4 s of game time later. While dragging, the object turns by
// −"Mouse X" × rotationSpeed degrees a frame (times the main camera's up y), smoothed
// over frames; after the drag the turn dies out at lerpSpeed per second. The turn is
// per frame, not scaled by time. Without a main camera the vertical is world up.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class TouchControl : public Component {
public:
    void update() override;
    // Switches the idle motion back on.
    void EnableScript();

    bool dragging() const { return isDragging; }
    const glm::vec3& speed() const { return theSpeed; }

    static void reflect(TypeBuilder<TouchControl>& t);

private:
    void pointerEvents();
    void setIdleMotion(bool on);

    float rotationSpeed = 1;
    float lerpSpeed = 1;
    glm::vec3 theSpeed{0, 0, 0};
    glm::vec3 avgSpeed{0, 0, 0};
    bool isDragging = false;
    bool pressedOnObject_ = false;
};

}  // namespace hb
