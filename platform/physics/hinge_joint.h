// HingeJoint — holds its object's Rigidbody to another body (or to the world) so that
// they only turn about one axis through one point.
//
// `anchor` and `axis` are in the object's local space; the connected body keeps the same
// world point and axis from the moment the joint forms. With no connected body the hinge
// holds to the world. The joint forms at the next step once both bodies are in the
// simulation, and lets go while either is out of it. Joined bodies do not collide.
// Limits are in degrees from the pose at which the joint formed.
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
}

struct JointLimits {
    float min = 0;
    float max = 0;
    static void reflect(TypeBuilder<JointLimits>& t);
};

class HingeJoint : public Component {
public:
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    const glm::vec3& anchor() const { return anchor_; }
    void setAnchor(const glm::vec3& anchor);
    const glm::vec3& axis() const { return axis_; }
    void setAxis(const glm::vec3& axis);
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool use);
    const JointLimits& limits() const { return limits_; }
    void setLimits(const JointLimits& limits);
    // Current angle in degrees (0 while the joint is not formed).
    float angle() const;
    bool isFormed() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<HingeJoint>& t);

private:
    friend struct detail::PhysicsImpl;
    void changed();

    Handle<Rigidbody> connectedBody_;
    glm::vec3 anchor_{0};
    glm::vec3 axis_{1, 0, 0};
    bool useLimits_ = false;
    JointLimits limits_;
    detail::JointState* state_ = nullptr;
};

}  // namespace hb
