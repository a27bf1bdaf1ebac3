// Ray — a half-line in world space: an origin and a unit direction.
//
// Cameras hand them out (the ray through a viewport or screen point); ray casts take
// them. `direction` is normalised by whoever makes the ray; getPoint(d) is the point
// at distance d along it.
#pragma once

#include <glm/glm.hpp>

namespace hb {

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};
    glm::vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hb
