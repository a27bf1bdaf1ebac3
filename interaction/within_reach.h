// WithinReach — what the player throws stays where the player can take it again.
//
// The interaction manager hands every thrown object to watch(), with the place it was
// picked up from (where the player stood within reach of it). Once the object has come
// to rest (or after a few seconds, or at once when it falls below the house), step()
// asks whether a player standing around it, on floor the player has stood on before,
// could aim at it within its `interactionDistance` with nothing in between; if no such place exists (under the bed,
// behind furniture, on a high shelf, fallen through a gap), the object is put back down
// where the player can see it: on the floor a pace in front of the player when that
// place is clear, else where it was picked up. A pick-up ends the watch.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace hb {

class Collider;
class Physics;

class WithinReach {
public:
    struct Player {
        glm::vec3 feet{0};
        glm::vec3 forward{0, 0, 1};
        float eyeHeight = 1.6f;
    };
    // Masks of the look ray, and of what a player stands on or is stopped by.
    void setMasks(int lookMask, int solidMask) {
        lookMask_ = lookMask;
        solidMask_ = solidMask;
    }

    // The floor the player stands on now (a collider the walker met from above).
    void stoodOn(Collider& floor);
    void watch(GameObject& object, const glm::vec3& takenFrom);
    void forget(const GameObject& object);
    // Once a frame; returns the object it brought back, if any.
    GameObject* step(Physics& physics, const Player& player, float deltaTime);
    // Whether a player could aim at `object` from some walkable place around it.
    bool reachable(Physics& physics, GameObject& object, float eyeHeight) const;

private:
    struct Watched {
        Handle<GameObject> object;
        glm::vec3 takenFrom{0};
        float still = 0;  // seconds at rest
        float age = 0;    // seconds since the throw
    };
    bool standable(Physics& physics, const glm::vec3& above, float eyeHeight, glm::vec3& feet) const;
    glm::vec3 placeFor(Physics& physics, GameObject& object, const Player& player, const glm::vec3& takenFrom) const;

    int lookMask_ = 0, solidMask_ = 0;
    std::vector<Watched> watched_;
    std::vector<Handle<Collider>> floors_;
};

}  // namespace hb
