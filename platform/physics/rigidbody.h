// Rigidbody — makes its object (and the colliders on it and below it) move by physics.
//
// A dynamic body falls, collides and writes its pose to its transform after every step;
// moving its transform from code teleports it. A kinematic body follows its transform
// (teleport) or movePosition / moveRotation (moved over the step, so it pushes), and is
// not affected by forces, gravity or contacts. Velocities are in world space, metres and
// radians per second. A body without solid colliders still moves but touches nothing.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

class btRigidBody;

namespace hb {

namespace detail {
struct BodyState;
struct PhysicsImpl;
}  // namespace detail

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float mass);  // raised to 1e-7 kg
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool kinematic);
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool freeze);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    // Length of the velocity.
    float speed() const { return glm::length(velocity()); }

    // At the centre of mass (the object's origin). Force and Acceleration act over the
    // next step; Impulse and VelocityChange change the velocity at once. A kinematic
    // body ignores them.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void addImpulse(const glm::vec3& impulse) { addForce(impulse, ForceMode::Impulse); }
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where to be at the end of the next step.
    void movePosition(const glm::vec3& position);
    void moveRotation(const glm::quat& rotation);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<Rigidbody>& t);

private:
    friend struct detail::PhysicsImpl;
    friend class Collider;
    void changed();
    // The body the simulation has for this one, when it is current (not waiting for a rebuild).
    btRigidBody* live() const;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotation_ = false;
    // Kept while the body is not in the simulation (and handed to it when it joins).
    glm::vec3 velocity_{0};
    glm::vec3 angularVelocity_{0};
    glm::vec3 pendingForce_{0};
    glm::vec3 pendingTorque_{0};
    detail::BodyState* state_ = nullptr;
};

}  // namespace hb
