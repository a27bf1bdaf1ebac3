#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_internal.h"

namespace hb {

namespace detail {

namespace {
constexpr float kGap = 0.001f;  // kept between the capsule and what it stops at
// Straight up or down, the capsule passes what it touches at a slant of less than about
// 6 degrees from the move's line: where two walls meet flush, the upper one's edge at the
// height of the capsule's rounded top gives a normal a few degrees off the horizontal, and
// stopping there held a player who walked up the stairs along the wall (the step up and
// the ramp's slide both rise). Across, only what the move runs into stops it.
constexpr float kVerticalGraze = 0.1f;
constexpr float kAcrossGraze = 1e-4f;

// The defaults describe a free path: the whole distance travelled and nothing hit. A part of -1
// means the hit carried no triangle index.
struct Sweep {
    bool hit = false;
    float fraction = 1;
    glm::vec3 normal{0};
    glm::vec3 point{0};
    const btCollisionObject* object = nullptr;
    int part = -1;
};

// Shared by the sweep and the overlap test, so both agree on what is solid. Objects without a
// SimObject, triggers and bodies with no parts never block. The layer lookup is skipped while no
// layer pair is ignored.
bool blocks(const PhysicsImpl& impl, const btCollisionObject* obj, const btCollisionObject* self, int layer) {
    if (obj == self) return false;
    const auto* s = static_cast<const SimObject*>(obj->getUserPointer());
    if (!s || s->trigger) return false;
    if (s->kind == SimKind::Body && s->body->parts.empty()) return false;
    return !impl.anyIgnored || impl.layersTouch(layer, s->layer);
}

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    // A contact whose normal leans less than `graze` (a cosine) against the move is one
    // the capsule slides past, not one that stops it.
    SweepCallback(const PhysicsImpl& impl, const btCollisionObject* self, int layer, const btVector3& from,
                  const btVector3& to, float graze)
        : ClosestConvexResultCallback(from, to),
          impl_(impl),
          self_(self),
          layer_(layer),
          dir_((to - from).normalized()),
          graze_(graze) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(impl_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, layer_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching something while moving away from it or along it does not stop the move.
        if (n.dot(dir_) >= -graze_) return 1;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int part = -1;

private:
    const PhysicsImpl& impl_;
    const btCollisionObject* self_;
    int layer_;
    btVector3 dir_;
    float graze_;
};

// Finds the deepest overlap and the push that undoes it. Shallower contacts are left for the
// caller's next pass, since one push often clears several and adding them up could overshoot.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCallback(const PhysicsImpl& impl, const btCollisionObject* self, int layer)
        : impl_(impl), self_(self), layer_(layer) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocks(impl_, static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, layer_);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        // Bullet's normal points from the second object towards the first. The capsule can be
        // either one, so the sign is flipped when it is the second, and the push always leads away
        // from the obstacle.
        const btVector3 out = w0->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        if (depth > deepest) {
            deepest = depth;
            push = toGlm(out) * depth;
        }
        return 0;
    }
    float deepest = 0;
    glm::vec3 push{0};

private:
    const PhysicsImpl& impl_;
    const btCollisionObject* self_;
    int layer_;
};
}  // namespace

CollisionFlags PhysicsImpl::moveCharacter(CharacterController& cc, const glm::vec3& motion) {
    flush();
    cc.hits_.clear();
    Transform& t = cc.transform();
    const float dt = world.time().deltaTime();
    ColliderState* cs = cc.state_;
    if (!cs || !cs->built || !cs->object) {
        // Not in the simulation: nothing to collide with.
        t.setPosition(t.position() + motion);
        cc.velocity_ = dt > 0 ? motion / dt : glm::vec3(0);
        cc.flags_ = CollisionFlags::None;
        return cc.flags_;
    }
    if (glm::length(motion) < cc.minMoveDistance_) {
        cc.velocity_ = glm::vec3(0);
        return cc.flags_;
    }
    btCollisionObject& self = *cs->object;
    const auto* shape = static_cast<const btConvexShape*>(cs->shape.get());
    const int layer = cc.gameObject().layer();
    const glm::vec3 offset = cc.center() * cs->bakedScale;
    const glm::vec3 start = t.position() + offset;
    glm::vec3 pos = start;
    const glm::vec3 moveDir = glm::normalize(motion);
    CollisionFlags flags = CollisionFlags::None;
    const float cosSlope = std::cos(glm::radians(std::clamp(cc.slopeLimit_, 0.0f, 180.0f)));

    auto sweep = [&](const glm::vec3& from, const glm::vec3& to, float graze) {
        Sweep s;
        if (glm::length(to - from) < 1e-7f) return s;
        const btTransform a(btQuaternion::getIdentity(), toBt(from));
        const btTransform b(btQuaternion::getIdentity(), toBt(to));
        SweepCallback cb(*this, &self, layer, a.getOrigin(), b.getOrigin(), graze);
        dynamics.convexSweepTest(shape, a, b, cb, 0);
        if (!cb.hasHit()) return s;
        s.hit = true;
        s.fraction = cb.m_closestHitFraction;
        s.normal = glm::normalize(toGlm(cb.m_hitNormalWorld));
        s.point = toGlm(cb.m_hitPointWorld);
        s.object = cb.m_hitCollisionObject;
        s.part = cb.part;
        return s;
    };
    auto record = [&](const Sweep& s) {
        const auto* sim = static_cast<const SimObject*>(s.object->getUserPointer());
        ColliderState* hitState = sim ? partAt(*sim, s.part) : nullptr;
        if (!hitState) return;
        ControllerColliderHit h;
        h.collider = hitState->collider;
        h.gameObject = &hitState->collider->gameObject();
        h.point = s.point;
        h.normal = s.normal;
        h.moveDirection = moveDir;
        h.moveLength = glm::length(motion);
        cc.hits_.push_back(h);
    };
    // Moves by `delta`, sliding along what it meets. Returns the normals met through flags.
    auto slide = [&](glm::vec3 delta, bool horizontalPass) {
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-6f) return;
            const Sweep s = sweep(pos, pos + delta, kAcrossGraze);
            if (!s.hit) {
                pos += delta;
                return;
            }
            const glm::vec3 dir = delta / len;
            const float travel = std::max(s.fraction * len - kGap, 0.0f);
            pos += dir * travel;
            record(s);
            glm::vec3 n = s.normal;
            if (n.y >= cosSlope)
                flags = flags | CollisionFlags::Below;
            else if (n.y <= -0.7f)
                flags = flags | CollisionFlags::Above;
            else
                flags = flags | CollisionFlags::Sides;
            glm::vec3 rest = dir * (len - travel);
            if (horizontalPass && n.y < cosSlope) {
                // Too steep to walk up: a wall.
                n.y = 0;
                if (glm::length(n) < 1e-6f) return;
                n = glm::normalize(n);
            }
            delta = rest - n * glm::dot(rest, n);
        }
    };
    // Straight up or down. Going down onto ground too steep to stand on slides off it.
    // Returns how far it went and whether it ended on walkable ground.
    auto vertical = [&](float amount, bool& walkable) -> float {
        walkable = false;
        if (amount == 0) return 0;
        const float from = pos.y;
        const Sweep s = sweep(pos, pos + glm::vec3(0, amount, 0), kVerticalGraze);
        if (!s.hit) {
            pos.y += amount;
            return amount;
        }
        const float moved = std::copysign(std::max(s.fraction * std::abs(amount) - kGap, 0.0f), amount);
        pos.y += moved;
        record(s);
        if (amount > 0) {
            flags = flags | CollisionFlags::Above;
        } else if (s.normal.y >= cosSlope) {
            flags = flags | CollisionFlags::Below;
            walkable = true;
        } else {
            flags = flags | CollisionFlags::Sides;
            slide(glm::vec3(0, amount - moved, 0), false);
        }
        return pos.y - from;
    };

    // Out of any overlap first (something moved into the capsule).
    for (int i = 0; i < 4; ++i) {
        self.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
        OverlapCallback overlap(*this, &self, layer);
        dynamics.contactTest(&self, overlap);
        if (overlap.deepest <= 1e-4f) break;
        pos += overlap.push;
    }

    const glm::vec3 horizontal(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f);
    const float down = std::max(-motion.y, 0.0f);
    // Up (with room to step over low obstacles), across, then down again. A step that
    // does not end on walkable ground was no step: the move is made again without it.
    const glm::vec3 before = pos;
    for (float stepUp : {glm::length(horizontal) > 1e-6f ? cc.stepOffset_ : 0.0f, 0.0f}) {
        pos = before;
        flags = CollisionFlags::None;
        cc.hits_.clear();
        bool ceilingIsGround = false;
        const float rose = vertical(up + stepUp, ceilingIsGround);
        if (rose >= up - 1e-6f) flags = flags & ~CollisionFlags::Above;  // only the room for the step was cut short
        const float stepped = std::max(rose - up, 0.0f);
        slide(horizontal, true);
        bool walkable = false;
        vertical(-(down + stepped), walkable);
        if (stepped == 0 || walkable) break;
    }

    self.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(pos)));
    self.setInterpolationWorldTransform(self.getWorldTransform());
    dynamics.updateSingleAabb(&self);
    t.setPosition(pos - offset);
    cc.velocity_ = dt > 0 ? (pos - start) / dt : glm::vec3(0);
    cc.flags_ = flags;
    return flags;
}

}  // namespace detail

// A negative radius is taken as its size and zero is raised to 0.0001, so the capsule never
// degenerates. An unchanged value returns before shapeChanged().
void CharacterController::setRadius(float radius) {
    const float r = std::max(std::abs(radius), 1e-4f);
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

void CharacterController::setHeight(float height) {
    const float h = std::abs(height);
    if (height_ == h) return;
    height_ = h;
    shapeChanged();
}

CollisionFlags CharacterController::move(const glm::vec3& motion) {
    Physics* physics = world().service<Physics>();
    // Without a physics service, or while inactive, the motion is applied in full with no
    // collision, and old flags and hits are cleared.
    if (!physics || !isActiveAndEnabled()) {
        transform().setPosition(transform().position() + motion);
        flags_ = CollisionFlags::None;
        hits_.clear();
        return flags_;
    }
    return physics->impl().moveCharacter(*this, motion);
}

bool CharacterController::simpleMove(const glm::vec3& speed) {
    const float dt = world().time().deltaTime();
    const Physics* physics = world().service<Physics>();
    const float g = physics ? physics->gravity().y : -9.81f;
    // On the ground the speed restarts at one frame of gravity instead of growing, which keeps
    // pressing the capsule down so the ground is met again. At 60 frames per second that is about
    // -0.16 m/s, a drop of 0.0027 m. In the air it adds up frame by frame.
    fallSpeed_ = isGrounded() ? g * dt : fallSpeed_ + g * dt;
    move(glm::vec3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

void CharacterController::reflect(TypeBuilder<CharacterController>& t) {
    t.field("slopeLimit", &CharacterController::slopeLimit_)
        .field("stepOffset", &CharacterController::stepOffset_)
        .field("skinWidth", &CharacterController::skinWidth_)
        .field("minMoveDistance", &CharacterController::minMoveDistance_)
        .field("center", static_cast<glm::vec3 CharacterController::*>(&CharacterController::center_))
        .field("radius", &CharacterController::radius_)
        .field("height", &CharacterController::height_)
        .check([](const CharacterController& c, LoadContext& ctx) {
            // The tests are written as negated conditions so that NaN, which fails every
            // comparison, is reported as well.
            if (!(c.radius_ > 0)) ctx.error("radius must be above 0, got " + std::to_string(c.radius_));
            if (!(c.height_ >= 0)) ctx.error("height must not be negative, got " + std::to_string(c.height_));
            if (!(c.stepOffset_ >= 0)) ctx.error("stepOffset must not be negative");
            if (!(c.slopeLimit_ >= 0 && c.slopeLimit_ <= 180)) ctx.error("slopeLimit must be from 0 to 180 degrees");
            if (!(c.minMoveDistance_ >= 0)) ctx.error("minMoveDistance must not be negative");
        });
}

}  // namespace hb
