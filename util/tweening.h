// Tweening — swings its object's local rotation between a rest pose and a turned pose.
//
// From 1 s after start, every 6 s, GoToSecondPos turns the object to SecondPosition
// over 2 s (the short way, back-out ease: it overshoots slightly and settles); 3 s after
// that turn ends, GoToFirstPos turns it back to FistPosition the same way. A call while
// a turn runs is ignored, so with these timings one full swing takes 12 s. StopMove ends
// the cycle for good: a turn in progress is paused where it is and nothing more is
// scheduled.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Tweening : public Component {
public:
    Handle<GameObject> MovingObj;
    bool IsTweeining = false;
    bool IsKill = false;
    glm::vec3 FistPosition{0, 0, 0};
    glm::vec3 SecondPosition{0, 0, 0};

    static constexpr float kTurnSeconds = 2;
    static constexpr float kFirstTurnAfter = 1;
    static constexpr float kRepeatEvery = 6;
    static constexpr float kReturnAfter = 3;

    void start() override;
    void GoToSecondPos();
    void GoToFirstPos();
    void StopMove();

    static void reflect(TypeBuilder<Tweening>& t);

private:
    // Starts a turn to `pose`; when it ends, turnedOut runs if `outward`, else turnedBack.
    bool turnTo(const glm::vec3& pose, bool outward);
    void turnedOut();
    void turnedBack();
};

}  // namespace hb
