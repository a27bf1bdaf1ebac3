/*
 * Registers the physics enum, the joint limits record and the collider, controller, body and joint
 * components with the registry under the names given here.
 */
#include "platform/data/registry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace hb {

void registerPhysicsTypes(Registry& r) {
    // These numbers match the enumerators' order in ForceMode, so inserting one there means
    // renumbering this list too.
    r.enumeration<ForceMode>("ForceMode", {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}});
    r.record<JointLimits>("JointLimits");
    r.component<BoxCollider>("BoxCollider");
    r.component<SphereCollider>("SphereCollider");
    r.component<CapsuleCollider>("CapsuleCollider");
    r.component<MeshCollider>("MeshCollider");
    r.component<CharacterController>("CharacterController");
    r.component<Rigidbody>("Rigidbody");
    r.component<HingeJoint>("HingeJoint");
    r.component<ConeTwistJoint>("ConeTwistJoint");
    r.component<FixedJoint>("FixedJoint");
}

}  // namespace hb
