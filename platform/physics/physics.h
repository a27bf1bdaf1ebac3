// Physics — rigid bodies, colliders, triggers, joints and ray casts, on Bullet.
//
// One Physics per World, registered as its service (world.service<Physics>()). It steps
// once per fixed step of the world (0.02 s of game time), after every fixedUpdate:
//   1. transforms are read: static and kinematic colliders that moved since the last step
//      follow their objects, a dynamic body whose transform code moved is teleported;
//   2. Bullet steps; awake dynamic bodies write their pose back to their transforms;
//   3. trigger enter / stay / exit and collision enter are delivered to the components of
//      both objects (enabled or not, as long as the object is active), at most one event
//      per pair and step. Stay is not sent for sleeping pairs.
// A collider that leaves the simulation (disabled, its object deactivated) ends its
// trigger pairs with an exit at the next step; a destroyed one ends them silently.
// Changing a collider's trigger flag, a body's kinematic flag or a layer re-examines the
// pairs at the next step: pairs that no longer touch get their exit, none go stale.
// Ray casts return the nearest hit of a collider on a layer of the mask (trigger
// colliders included) within the maximum length; a collider that contains the origin is
// not hit. Queries see the poses of the last step; syncTransforms() reads moved
// transforms at once.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <vector>

namespace hb {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
class World;

namespace detail {
struct PhysicsImpl;
}

// Layer masks: bit n stands for layer n.
namespace layers {
inline constexpr int All = -1;
inline constexpr int IgnoreRaycast = 1 << 2;
inline constexpr int DefaultRaycast = ~IgnoreRaycast;
}  // namespace layers

// What a ray cast met. Plain pointers, valid until objects are next destroyed: the end of
// the frame the cast was made in at the earliest (unless code destroys at once with
// World::destroyNow). A result kept longer keeps handles (Handle<Collider>(hit.collider)).
struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Transform* transform() const;
};

struct ContactPoint {
    glm::vec3 point{0};
    glm::vec3 normal{0};  // from the other collider towards this one
    float separation = 0;
};

// What a component learns in onCollisionEnter: the other side and how they met. Valid
// during the callback only; keep handles to what must outlive it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's attached body, if any
    glm::vec3 relativeVelocity{0};     // this side's velocity minus the other's, before the step
    std::vector<ContactPoint> contacts;
    int contactCount() const { return int(contacts.size()); }
};

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    World& world() const { return world_; }

    glm::vec3 gravity() const;
    void setGravity(const glm::vec3& gravity);

    // Nearest hit along `direction` (any length but zero) within `maxDistance`.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = layers::All);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction,
                 float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = layers::All);

    // Layers that never touch: no contacts, no trigger events, no character blocking.
    void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool getIgnoreLayerCollision(int layerA, int layerB) const;

    // Reads moved transforms now instead of at the next step.
    void syncTransforms();

    // One physics step of `seconds` (the world's hook calls it every fixed step).
    void simulate(float seconds);

    // Figures for tests and benchmarks.
    int colliderCount() const;
    int bodyCount() const;
    int awakeBodyCount() const;
    std::uint64_t stepCount() const;

    detail::PhysicsImpl& impl() { return *impl_; }

private:
    World& world_;
    std::unique_ptr<detail::PhysicsImpl> impl_;
    std::shared_ptr<Physics*> self_;  // the frame hook's way back; cleared when this dies
};

// Registers the physics component types and their enumerations.
class Registry;
void registerPhysicsTypes(Registry& registry);

}  // namespace hb
