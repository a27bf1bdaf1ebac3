// Small helpers shared by the camera rigs: clamped interpolation of numbers, angles and
// rotations, and the look rotation of a direction.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace hb::rig {

// Linear interpolation with t clamped to 0..1.
float lerp(float a, float b, float t);
glm::vec3 lerp(const glm::vec3& a, const glm::vec3& b, float t);
// From `a` towards `b` (degrees) the short way round, t clamped to 0..1.
float lerpAngle(float a, float b, float t);
// Component-wise interpolation of unit quaternions (the short way), normalised; t
// clamped to 0..1.
glm::quat nlerp(const glm::quat& a, const glm::quat& b, float t);
// The rotation whose forward is `direction` and whose up leans towards `up`; `fallback`
// when the direction is zero or parallel to `up`.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback);
// The point of `offset` in `frame`'s axes: position + forward·z + up·y + right·x.
glm::vec3 pointInAxes(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& offset);

}  // namespace hb::rig
