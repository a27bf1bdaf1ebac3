/*
 * Runs a back-and-forth turn from timers and a tween callback. A repeating call starts the outward
 * turn, its completion schedules the return, and the return's completion only clears the busy
 * flag. Both directions pass through turnTo, where IsTweeining and IsKill can refuse them.
 */
#include "util/tweening.h"

#include "platform/anim/tweens.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void Tweening::start() {
    MovingObj = Handle<GameObject>(&gameObject());
    invokeRepeating("GoToSecondPos", kFirstTurnAfter, kRepeatEvery);
}

bool Tweening::turnTo(const glm::vec3& pose, bool outward) {
    // A refused call is dropped, not queued. The outward turn runs from 1 s to 3 s and the return
    // from 6 s to 8 s, so the repeat at 7 s is refused and the next swing starts at 13 s.
    if (IsTweeining || IsKill) return false;
    GameObject* moving = MovingObj.get();
    if (!moving) return false;
    // Linked: a turn outliving this component ends without calling back into it.
    world()
        .service<Tweens>()
        ->localRotate(moving->transform(), pose, kTurnSeconds, RotateMode::Fast)
        .setEase(Ease::OutBack)
        .setLink(*this)
        // Small enough for std::function to hold without allocating (a member pointer is not).
        .onComplete([this, outward] { outward ? turnedOut() : turnedBack(); });
    IsTweeining = true;
    return true;
}

void Tweening::GoToSecondPos() { turnTo(SecondPosition, true); }

void Tweening::GoToFirstPos() { turnTo(FistPosition, false); }

void Tweening::turnedOut() {
    // Cleared before the return is scheduled, as turnTo would refuse it while the flag is set.
    IsTweeining = false;
    invoke("GoToFirstPos", kReturnAfter);
}

void Tweening::turnedBack() { IsTweeining = false; }

void Tweening::StopMove() {
    IsKill = true;
    // A paused turn does not complete, so turnedOut cannot schedule a return; cancelInvoke then
    // drops the repeating call and any return already waiting.
    if (GameObject* moving = MovingObj.get()) world().service<Tweens>()->pause(moving->transform());
    cancelInvoke();
}

void Tweening::reflect(TypeBuilder<Tweening>& t) {
    t.field("FistPosition", &Tweening::FistPosition)
        .field("SecondPosition", &Tweening::SecondPosition)
        .op("GoToSecondPos", &Tweening::GoToSecondPos)
        .op("GoToFirstPos", &Tweening::GoToFirstPos)
        .op("StopMove", &Tweening::StopMove);
    // Run-time state, set by code.
    t.codeOnly("MovingObj", &Tweening::MovingObj)
        .codeOnly("IsTweeining", &Tweening::IsTweeining)
        .codeOnly("IsKill", &Tweening::IsKill);
}

}  // namespace hb
