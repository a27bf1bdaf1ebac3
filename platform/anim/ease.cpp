/*
 * Turns a progress value into an eased one: evaluate clamps t to 0..1 and picks a closed-form
 * curve by the Ease value. Most curves are written inline, while bounce, elastic and flash go to
 * helpers in the unnamed namespace. Nothing is kept between calls, so the result depends on the
 * arguments alone. The parameter s is an overshoot for the back curves, an amplitude for the
 * elastic ones and a blink count for the flash ones; period matters to the elastic curves only.
 */
#include "platform/anim/ease.h"

#include <algorithm>
#include <cmath>

namespace hb {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2;

// Four parabolas that meet at 1: each branch shifts t to the centre of its arc and adds the arc's
// lowest value. At t = 2/2.75 the second arc gives 0.25 + 0.75 = 1, just where the third begins.
float outBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Elastic: amplitude below 1 is raised to 1, as the classic curves do.
float elasticShift(float& amplitude, float period) {
    if (amplitude < 1) {
        amplitude = 1;
        return period / 4;
    }
    // Solves amplitude * sin(s * 2pi / period) = 1, which pins the wave to its start or end value.
    // It needs amplitude >= 1, as asin has no result for arguments above 1. The raised amplitude
    // goes back to the caller through the reference.
    return period / kTwoPi * std::asin(1 / amplitude);
}

float inElastic(float t, float amplitude, float period) {
    // The exact ends are returned early because the decaying power never reaches zero: at t = 0
    // its factor is still 2^-10.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Zero selects a default period, which also keeps the divisions below from dividing by zero.
    if (period == 0) period = 0.3f;
    const float s = elasticShift(amplitude, period);
    t -= 1;
    return -(amplitude * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / period));
}

float outElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period == 0) period = 0.3f;
    const float s = elasticShift(amplitude, period);
    return amplitude * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / period) + 1;
}

float inOutElastic(float t, float amplitude, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (period == 0) period = 0.3f * 1.5f;
    const float s = elasticShift(amplitude, period);
    const float u = 2 * t - 1;  // the two halves, each an elastic curve on doubled time
    // Both halves give 0.5 at u = 0, since the shift makes the amplitude times the sine -1 there.
    if (u < 0) return -0.5f * (amplitude * std::pow(2.0f, 10 * u) * std::sin((u - s) * kTwoPi / period));
    return amplitude * std::pow(2.0f, -10 * u) * std::sin((u - s) * kTwoPi / period) * 0.5f + 1;
}

// Blinks: the value swings to the end and back `n` times, the swings growing, and rests
// on the end. The In/Out/InOut variants shape each swing.
float flash(float t, float overshoot, Ease shape) {
    const int n = std::max(1, int(std::lround(overshoot)));
    const int halfSteps = 2 * n - 1;  // odd: the last half-step ends on the end value
    const float x = t * float(halfSteps);
    // At t = 1, x equals halfSteps; the cap keeps the last step, so local becomes 1 rather than
    // starting another step.
    const int step = std::min(int(x), halfSteps - 1);
    float local = x - float(step);
    switch (shape) {
        case Ease::InFlash:
            local = local * local;
            break;
        case Ease::OutFlash:
            local = 1 - (1 - local) * (1 - local);
            break;
        case Ease::InOutFlash:
            local = local < 0.5f ? 2 * local * local : 1 - 2 * (1 - local) * (1 - local);
            break;
        default:
            break;
    }
    // Steps 2k and 2k + 1 share a weight, so a rise and the fall after it meet at the same peak.
    // With n = 2 the value goes 0 to 0.5, back to 0, then to 1; t = 0.5 lands midway through the
    // fall and gives 0.25 when unshaped.
    const float weight = float(step / 2 + 1) / float(n);  // swing height grows to 1
    return step % 2 == 0 ? local * (step == halfSteps - 1 ? 1.0f : weight) : (1 - local) * weight;
}
}  // namespace

// Checks only the range, both bounds included; on failure `out` keeps its old value.
bool easeFromNumber(int number, Ease& out) {
    if (number < int(Ease::Unset) || number > int(Ease::INTERNAL_Custom)) return false;
    out = Ease(number);
    return true;
}

float evaluate(Ease ease, float t, float s, float period) {
    // The circular curves rely on this clamp: beyond 1, the square root in InCirc would get a
    // negative argument.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Unset:
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::Linear:
        // A custom ease has no curve here and yields plain progress.
        case Ease::INTERNAL_Custom:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1);
        case Ease::InQuad:
            return t * t;
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u + 1;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8 * t * t * t * t;
            const float u = t - 1;
            return 1 - 8 * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16 * t * t * t * t * t;
            const float u = 2 * t - 2;
            return 0.5f * u * u * u * u * u + 1;
        }
        case Ease::InExpo:
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Ease::OutExpo:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            return t < 0.5f ? 0.5f * std::pow(2.0f, 20 * t - 10) : 0.5f * (2 - std::pow(2.0f, -20 * t + 10));
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            const float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1 - std::sqrt(1 - 4 * t * t));
            const float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InElastic:
            return inElastic(t, s, period);
        case Ease::OutElastic:
            return outElastic(t, s, period);
        case Ease::InOutElastic:
            return inOutElastic(t, s, period);
        case Ease::InBack:
            // With a positive s the curve first dips below 0, so callers must accept results
            // outside 0..1: s = 1 and t = 0.25 give -0.03125. OutBack mirrors this above 1.
            return t * t * ((s + 1) * t - s);
        case Ease::OutBack: {
            const float u = t - 1;
            return u * u * ((s + 1) * u + s) + 1;
        }
        case Ease::InOutBack: {
            const float s2 = s * 1.525f;
            if (t < 0.5f) {
                const float u = 2 * t;
                return 0.5f * (u * u * ((s2 + 1) * u - s2));
            }
            const float u = 2 * t - 2;
            return 0.5f * (u * u * ((s2 + 1) * u + s2) + 2);
        }
        case Ease::InBounce:
            // The in-bounce is the out-bounce turned around in both time and value; InOutBounce
            // joins the two at half size, meeting at 0.5.
            return 1 - outBounce(1 - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - outBounce(1 - 2 * t)) * 0.5f : outBounce(2 * t - 1) * 0.5f + 0.5f;
        case Ease::Flash:
        case Ease::InFlash:
        case Ease::OutFlash:
        case Ease::InOutFlash:
            return flash(t, s, ease);
        case Ease::INTERNAL_Zero:
            // The end value holds for the whole range, even at t = 0.
            return 1;
    }
    // Reached only by an Ease value that matches no case above; it then acts as linear.
    return t;
}

}  // namespace hb
