/*
 * Holds the settings and velocities of a rigid body and keeps them in step with the Bullet body
 * that simulates it. Setters store a value and report the change to the physics service, while
 * velocity, force and sleep calls go through live(), which yields the Bullet body only when it is
 * current. When it is not, velocities and forces collect in the object's own fields until the body
 * joins the simulation. Kinematic bodies refuse velocities and forces and queue target poses
 * instead.
 */
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_internal.h"

namespace hb {

namespace {
// Null when the world has no physics service; callers then skip the physics side and keep only
// their stored values.
detail::PhysicsImpl* physicsOf(const Component& c) {
    Physics* p = c.world().service<Physics>();
    return p ? &p->impl() : nullptr;
}
}  // namespace

// A dirty body is treated as absent, so callers fall back on the stored fields rather than touch a
// Bullet body that is about to be rebuilt.
btRigidBody* Rigidbody::live() const {
    if (!state_ || state_->dirty || !state_->inWorld) return nullptr;
    return state_->body.get();
}

// With no state there is no simulated body to update, and the new value simply waits in its field.
void Rigidbody::changed() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->bodyChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // Raised before the comparison, so setting 0 twice stores 1e-7 once and reports one change.
    // The floor also keeps the division by mass in addForce finite.
    const float m = std::max(mass, 1e-7f);
    if (mass_ == m) return;
    mass_ = m;
    changed();
}

void Rigidbody::setDrag(float drag) {
    if (drag_ == drag) return;
    drag_ = std::max(drag, 0.0f);
    changed();
}

void Rigidbody::setAngularDrag(float drag) {
    if (angularDrag_ == drag) return;
    angularDrag_ = std::max(drag, 0.0f);
    changed();
}

void Rigidbody::setUseGravity(bool use) {
    if (useGravity_ == use) return;
    useGravity_ = use;
    changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    changed();
}

void Rigidbody::setFreezeRotation(bool freeze) {
    if (freezeRotation_ == freeze) return;
    freezeRotation_ = freeze;
    changed();
}

glm::vec3 Rigidbody::velocity() const {
    // The simulation's value wins while the body is live, since steps change it without writing
    // velocity_.
    if (btRigidBody* b = live()) return detail::toGlm(b->getLinearVelocity());
    return velocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = live()) return detail::toGlm(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
    if (isKinematic_) return;
    velocity_ = v;
    if (btRigidBody* b = live()) {
        b->setLinearVelocity(detail::toBt(v));
        // A zero velocity does not wake a sleeping body.
        if (v != glm::vec3(0)) b->activate(true);
        // A contact in the next step is judged by the velocity set now.
        state_->currentVelocity = v;
    }
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
    if (isKinematic_) return;
    angularVelocity_ = w;
    if (btRigidBody* b = live()) {
        b->setAngularVelocity(detail::toBt(w));
        if (w != glm::vec3(0)) b->activate(true);
        state_->currentAngular = w;
    }
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    if (isKinematic_) return;
    const bool immediate = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
    // Turns the input into a force for the two lasting modes and into a velocity change for the
    // two immediate ones. With mass 2, an Acceleration of 10 becomes a force of 20 and an Impulse
    // of 10 becomes 5 m/s.
    const glm::vec3 amount = mode == ForceMode::Acceleration ? force * mass_
                             : mode == ForceMode::Impulse    ? force / mass_
                                                             : force;
    if (btRigidBody* b = live()) {
        if (immediate) {
            b->setLinearVelocity(b->getLinearVelocity() + detail::toBt(amount));
            state_->currentVelocity = detail::toGlm(b->getLinearVelocity());
        } else {
            // Bullet sums applied forces until the step uses them, so several calls before one
            // step add up.
            b->applyCentralForce(detail::toBt(amount));
        }
        b->activate(true);
        return;
    }
    if (immediate)
        velocity_ += amount;
    else
        pendingForce_ += amount;
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    if (isKinematic_) return;
    if (btRigidBody* b = live()) {
        switch (mode) {
            case ForceMode::Force:
                b->applyTorque(detail::toBt(torque));
                break;
            case ForceMode::Impulse:
                b->applyTorqueImpulse(detail::toBt(torque));
                break;
            case ForceMode::Acceleration:
                // Torque is inertia times angular acceleration; Bullet keeps the inverse tensor,
                // so it is inverted back to get the world-space inertia.
                b->applyTorque(b->getInvInertiaTensorWorld().inverse() * detail::toBt(torque));
                break;
            case ForceMode::VelocityChange:
                b->setAngularVelocity(b->getAngularVelocity() + detail::toBt(torque));
                break;
        }
        b->activate(true);
        return;
    }
    // Not in the simulation yet: kept as a torque (or a change of spin) for when it joins.
    if (mode == ForceMode::VelocityChange)
        angularVelocity_ += torque;
    else
        pendingTorque_ += torque;
}

void Rigidbody::movePosition(const glm::vec3& position) {
    if (!isKinematic_ || !state_) {
        transform().setPosition(position);
        return;
    }
    // The two flags also tell whether the body is already queued, so calling both movePosition and
    // moveRotation before a step lists it once. A repeated call only overwrites the target.
    if (!state_->hasTargetPosition && !state_->hasTargetRotation) state_->impl->targets.push_back(state_);
    state_->targetPosition = position;
    state_->hasTargetPosition = true;
}

void Rigidbody::moveRotation(const glm::quat& rotation) {
    if (!isKinematic_ || !state_) {
        transform().setRotation(rotation);
        return;
    }
    if (!state_->hasTargetPosition && !state_->hasTargetRotation) state_->impl->targets.push_back(state_);
    state_->targetRotation = glm::normalize(rotation);
    state_->hasTargetRotation = true;
}

bool Rigidbody::isSleeping() const {
    btRigidBody* b = live();
    // False for a body that is not live or is kinematic, not just for one that is awake.
    return b && !isKinematic_ && !b->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = live()) b->activate(true);
}

void Rigidbody::sleep() {
    btRigidBody* b = live();
    if (!b || isKinematic_) return;
    // Velocities are cleared first so that the body does not resume its old motion when it wakes.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because Bullet's plain setActivationState leaves a body alone when its deactivation
    // is disabled.
    b->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::onEnable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->addBody(*this);
}

void Rigidbody::onDisable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeBody(*this);
}

void Rigidbody::onDestroy() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeBody(*this);
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
    // Fields are bound to the members directly, past the setters and their clamping, so the check
    // below has to reject bad values.
    t.field("mass", &Rigidbody::mass_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("freezeRotation", &Rigidbody::freezeRotation_)
        .check([](const Rigidbody& rb, LoadContext& ctx) {
            // Written as a negated comparison so that NaN fails too.
            if (!(rb.mass_ > 0)) ctx.error("mass must be above 0, got " + std::to_string(rb.mass_));
            if (!(rb.drag_ >= 0) || !(rb.angularDrag_ >= 0)) ctx.error("drag must not be negative");
        });
}

}  // namespace hb
