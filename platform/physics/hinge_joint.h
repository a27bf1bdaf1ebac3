// Joints — hold an object's Rigidbody to another body (or to the world).
//
// `anchor` and `axis` are in the object's local space; the connected body keeps the same
// world point and axis from the moment the joint forms. With no connected body the joint
// holds to the world. A joint forms at the next step once both bodies are in the
// simulation, and lets go while either is out of it. Joined bodies do not collide.
// Kinds:
//   HingeJoint       turns only about `axis` through `anchor`; limits in degrees from the
//                    pose at which it formed.
//   ConeTwistJoint   a ball joint for ragdoll limbs: the connected body's axis may swing
//                    within a cone (`swingSpan1` about one side axis, `swingSpan2` about
//                    the other, degrees) and twist about `axis` within ±`twistSpan`.
//   FixedJoint       keeps both bodies in the pose they had when it formed.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class Rigidbody;
namespace detail {
struct JointState;
struct PhysicsImpl;
}  // namespace detail

struct JointLimits {
    float min = 0;
    float max = 0;
    static void reflect(TypeBuilder<JointLimits>& t);
};

enum class JointKind { Hinge, ConeTwist, Fixed };

class Joint : public Component {
public:
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& anchor);
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& axis);
    bool isFormed() const;
    virtual JointKind jointKind() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class C>
    static void reflectCommon(TypeBuilder<C>& t) {
        t.field("connectedBody", static_cast<Handle<Rigidbody> C::*>(&Joint::connectedBody_))
            .field("anchor", static_cast<glm::vec3 C::*>(&Joint::anchor_))
            .field("axis", static_cast<glm::vec3 C::*>(&Joint::axis_))
            .check([](const C& j, LoadContext& ctx) { checkCommon(j, ctx); });
    }
    static void checkCommon(const Joint& j, LoadContext& ctx);
    void changed();
    detail::JointState* state_ = nullptr;

private:
    friend struct detail::PhysicsImpl;
    Handle<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0};
    glm::vec3 axis_{1, 0, 0};
};

class HingeJoint : public Joint {
public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool use);
    const JointLimits& limits() const { return limits_; }
    void setLimits(const JointLimits& limits);
    // Current angle in degrees (0 while the joint is not formed).
    float angle() const;
    JointKind jointKind() const override { return JointKind::Hinge; }
    static void reflect(TypeBuilder<HingeJoint>& t);

private:
    bool useLimits_ = false;
    JointLimits limits_;
};

class ConeTwistJoint : public Joint {
public:
    float swingSpan1 = 45;
    float swingSpan2 = 45;
    float twistSpan = 30;
    JointKind jointKind() const override { return JointKind::ConeTwist; }
    static void reflect(TypeBuilder<ConeTwistJoint>& t);
};

class FixedJoint : public Joint {
public:
    JointKind jointKind() const override { return JointKind::Fixed; }
    static void reflect(TypeBuilder<FixedJoint>& t) { reflectCommon(t); }
};

}  // namespace hb
