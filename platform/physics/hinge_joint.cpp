/*
 * Passes joint edits and lifetime events to the simulation and checks loaded joints. Setters store
 * the value and call changed, which drops the current constraint; a later sync forms a new one
 * from the poses of that moment. state_ exists while the joint is registered, its constraint only
 * while the joint is formed.
 */
#include "platform/physics/hinge_joint.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_internal.h"

namespace hb {

namespace {
detail::PhysicsImpl* physicsOf(const Component& c) {
    Physics* p = c.world().service<Physics>();
    return p ? &p->impl() : nullptr;
}
}  // namespace

void JointLimits::reflect(TypeBuilder<JointLimits>& t) {
    t.field("min", &JointLimits::min).field("max", &JointLimits::max);
}

void Joint::changed() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->jointChanged(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    changed();
}

void Joint::setAnchor(const glm::vec3& anchor) {
    anchor_ = anchor;
    changed();
}

void Joint::setAxis(const glm::vec3& axis) {
    axis_ = axis;
    changed();
}

bool Joint::isFormed() const { return state_ && state_->constraint; }

void Joint::onEnable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->addJoint(*this);
}

void Joint::onDisable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeJoint(*this);
}

// Does nothing if onDisable has already removed the record.
void Joint::onDestroy() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeJoint(*this);
}

void Joint::checkCommon(const Joint& j, LoadContext& ctx) {
    if (!j.gameObject().getComponent<Rigidbody>()) ctx.error("a joint needs a Rigidbody on its object");
    // The same limit below which buildJoint falls back to the local X axis.
    if (glm::length(j.axis_) < 1e-6f) ctx.error("axis must not be zero");
}

void HingeJoint::setUseLimits(bool use) {
    useLimits_ = use;
    changed();
}

void HingeJoint::setLimits(const JointLimits& limits) {
    limits_ = limits;
    changed();
}

float HingeJoint::angle() const {
    if (!isFormed()) return 0;
    // The cast holds because buildJoint makes a btHingeConstraint for JointKind::Hinge. Bullet
    // answers in radians.
    return glm::degrees(static_cast<btHingeConstraint*>(state_->constraint.get())->getHingeAngle());
}

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    reflectCommon(t);
    t.field("useLimits", &HingeJoint::useLimits_)
        .field("limits", &HingeJoint::limits_)
        .check([](const HingeJoint& j, LoadContext& ctx) {
            // Equal limits pass. The order matters only while limits are in use.
            if (j.useLimits_ && j.limits_.min > j.limits_.max) ctx.error("limits: min is above max");
        });
}

void ConeTwistJoint::reflect(TypeBuilder<ConeTwistJoint>& t) {
    reflectCommon(t);
    // The spans are plain fields without setters: buildJoint reads them as the joint forms, so a
    // later write does not reach an existing constraint.
    t.field("swingSpan1", &ConeTwistJoint::swingSpan1)
        .field("swingSpan2", &ConeTwistJoint::swingSpan2)
        .field("twistSpan", &ConeTwistJoint::twistSpan)
        .check([](const ConeTwistJoint& j, LoadContext& ctx) {
            if (j.swingSpan1 < 0 || j.swingSpan2 < 0 || j.twistSpan < 0) ctx.error("spans must not be negative");
        });
}

}  // namespace hb
