// Ease — the easing curves of tweens, by fixed number.
//
// The numbers are those of the DOTween-style enumeration that game data and code use
// (OutBack is 27). evaluate(ease, t) maps the linear progress t in 0..1 to the eased
// progress: 0 at t = 0 and 1 at t = 1 for every curve; Back and Elastic curves leave
// 0..1 on the way (overshoot). `overshoot` is the Back overshoot and the Elastic
// amplitude (1.70158 by default), `period` the Elastic period (0: the curve's default).
// Unset eases as OutQuad (the default of tweens); Flash curves blink `overshoot`
// (rounded, at least 1) times towards the end value and come to rest on it;
// INTERNAL_Zero jumps to the end at once; INTERNAL_Custom has no curve here and is linear.
#pragma once

namespace hb {

enum class Ease {
    Unset = 0,
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
    INTERNAL_Zero = 36,
    INTERNAL_Custom = 37,
};

constexpr float kDefaultOvershoot = 1.70158f;

// The ease of a number from data or code; false when no curve has that number.
bool easeFromNumber(int number, Ease& out);
float evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

}  // namespace hb
