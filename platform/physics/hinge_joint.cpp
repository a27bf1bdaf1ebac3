#include "platform/physics/hinge_joint.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"

namespace hb {

namespace {
detail::PhysicsImpl* physicsOf(const Component& c) {
    Physics* p = c.world().service<Physics>();
    return p ? &p->impl() : nullptr;
}
}  // namespace

void JointLimits::reflect(TypeBuilder<JointLimits>& t) { t.field("min", &JointLimits::min).field("max", &JointLimits::max); }

void HingeJoint::changed() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->jointChanged(*this);
}

void HingeJoint::setConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    changed();
}

void HingeJoint::setAnchor(const glm::vec3& anchor) {
    anchor_ = anchor;
    changed();
}

void HingeJoint::setAxis(const glm::vec3& axis) {
    axis_ = axis;
    changed();
}

void HingeJoint::setUseLimits(bool use) {
    useLimits_ = use;
    changed();
}

void HingeJoint::setLimits(const JointLimits& limits) {
    limits_ = limits;
    changed();
}

bool HingeJoint::isFormed() const { return state_ && state_->constraint; }

float HingeJoint::angle() const {
    if (!isFormed()) return 0;
    return glm::degrees(state_->constraint->getHingeAngle());
}

void HingeJoint::onEnable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->addJoint(*this);
}

void HingeJoint::onDisable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeJoint(*this);
}

void HingeJoint::onDestroy() {
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeJoint(*this);
}

void HingeJoint::reflect(TypeBuilder<HingeJoint>& t) {
    t.field("connectedBody", &HingeJoint::connectedBody_)
        .field("anchor", &HingeJoint::anchor_)
        .field("axis", &HingeJoint::axis_)
        .field("useLimits", &HingeJoint::useLimits_)
        .field("limits", &HingeJoint::limits_)
        .check([](const HingeJoint& j, LoadContext& ctx) {
            if (!j.gameObject().getComponent<Rigidbody>()) ctx.error("a hinge joint needs a Rigidbody on its object");
            if (glm::length(j.axis_) < 1e-6f) ctx.error("axis must not be zero");
            if (j.useLimits_ && j.limits_.min > j.limits_.max) ctx.error("limits: min is above max");
        });
}

}  // namespace hb
