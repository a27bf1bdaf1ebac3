/*
 * Stateless helpers that move a value or rotation towards a goal by a share t. Callers pass rate ×
 * frame time, so clamping t makes a long frame land on the goal instead of overshooting it.
 */
#include "camera/rig_math.h"

#include <algorithm>
#include <cmath>

namespace hb::rig {

float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

float lerpAngle(float a, float b, float t) {
    // fmod leaves a value between -360 and 360, so one correction is enough. From 350 to 10, -340
    // becomes 20, and t = 0.5 returns 360: the result is not wrapped.
    float delta = std::fmod(b - a, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return a + delta * std::clamp(t, 0.0f, 1.0f);
}

glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // A quaternion and its negation are the same rotation; flipping b avoids the long way round.
    const glm::quat to = glm::dot(a, b) < 0 ? -b : b;
    const glm::quat q = a * (1 - t) + to * t;
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : a;
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback) {
    const float len = glm::length(direction);
    // Written as a negated test so that a NaN length also takes the fallback.
    if (!(len > 1e-6f)) return fallback;
    const glm::vec3 d = direction / len;
    glm::vec3 u = glm::length(up) > 1e-6f ? glm::normalize(up) : glm::vec3(0, 1, 0);
    if (glm::length(glm::cross(d, u)) < 1e-6f) return fallback;
    // quatLookAtLH looks down +Z, the engine's forward.
    return glm::normalize(glm::quatLookAtLH(d, u));
}

glm::vec3 pointInAxes(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& offset) {
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    return position + forward * offset.z + up * offset.y + right * offset.x;
}

}  // namespace hb::rig
