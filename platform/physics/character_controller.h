// CharacterController — an upright capsule moved by code that collides and slides.
//
// move(motion) moves the object by `motion` (world space) at once: the capsule stops at
// solid colliders (triggers and ignored layers are passed through), slides along them,
// climbs steps up to stepOffset, does not walk up slopes steeper than slopeLimit, and
// reports what it touched (CollisionFlags and hits()). It is a collider too: triggers see
// it enter and leave, and dynamic bodies bump into it. It ignores the object's rotation.
// Moves shorter than minMoveDistance are skipped.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/physics/collider.h"

namespace hb {

enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) | int(b)); }
inline CollisionFlags operator&(CollisionFlags a, CollisionFlags b) { return CollisionFlags(int(a) & int(b)); }
inline CollisionFlags operator~(CollisionFlags a) { return CollisionFlags(~int(a) & 7); }
inline bool any(CollisionFlags f) { return f != CollisionFlags::None; }

// One contact of the last move. Kept until the next move, so it holds handles: a collider
// or object destroyed since reads as null.
struct ControllerColliderHit {
    Handle<Collider> collider;
    Handle<GameObject> gameObject;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    glm::vec3 moveDirection{0};
    float moveLength = 0;
};

class CharacterController : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    float height() const { return height_; }
    void setHeight(float height);
    float slopeLimit() const { return slopeLimit_; }
    void setSlopeLimit(float degrees) { slopeLimit_ = degrees; }
    float stepOffset() const { return stepOffset_; }
    void setStepOffset(float metres) { stepOffset_ = metres < 0 ? 0 : metres; }
    float skinWidth() const { return skinWidth_; }
    float minMoveDistance() const { return minMoveDistance_; }

    CollisionFlags move(const glm::vec3& motion);
    // Moves at `speed` (metres per second, y ignored) for this frame, with gravity.
    // True when grounded afterwards.
    bool simpleMove(const glm::vec3& speed);

    bool isGrounded() const { return (flags_ & CollisionFlags::Below) != CollisionFlags::None; }
    CollisionFlags collisionFlags() const { return flags_; }
    // What the last move touched, in order.
    const std::vector<ControllerColliderHit>& hits() const { return hits_; }
    // Velocity of the last move.
    const glm::vec3& velocity() const { return velocity_; }

    ColliderShape shape() const override { return ColliderShape::Character; }
    static void reflect(TypeBuilder<CharacterController>& t);

private:
    friend struct detail::PhysicsImpl;
    float slopeLimit_ = 45;
    float stepOffset_ = 0.3f;
    float skinWidth_ = 0.08f;
    float minMoveDistance_ = 0.001f;
    float radius_ = 0.5f;
    float height_ = 2;
    CollisionFlags flags_ = CollisionFlags::None;
    std::vector<ControllerColliderHit> hits_;
    glm::vec3 velocity_{0};
    float fallSpeed_ = 0;  // simpleMove's gravity
};

}  // namespace hb
