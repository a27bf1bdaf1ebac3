/*
 * Passes edits and lifetime events of collider components to the physics implementation. A setter
 * normalises its value, returns early if nothing changes, and otherwise calls shapeChanged, which
 * reports the shape as stale; the rebuild comes later. Enabling creates the simulation's record of
 * the collider, disabling or destroying removes it, and state_ is non-null just while that record
 * exists. The reflect functions bind the fields themselves, so loaded values are judged by the
 * checks beside them instead of being clamped.
 */
#include "platform/physics/collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/physics_internal.h"

namespace hb {

namespace {
constexpr float kMinSize = 1e-4f;
// Null when the world has no Physics service, as after Physics is destroyed; callers then do
// nothing.
detail::PhysicsImpl* physicsOf(const Component& c) {
    Physics* p = c.world().service<Physics>();
    return p ? &p->impl() : nullptr;
}
}  // namespace

void Collider::setIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
    if (center_ == center) return;
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    // Without a record there is nothing to rebuild: the new value stays in the field and is read
    // when the collider is next added and built.
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->colliderChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Characters never join a body; buildCollider makes the same exception.
    if (shape() == ColliderShape::Character) return nullptr;
    // The rule the simulation uses: the nearest body on the way up that is in it.
    for (GameObject* o = &gameObject(); o; o = o->parentObject())
        for (Rigidbody* rb : o->getComponents<Rigidbody>())
            if (rb->state_) return rb;
    return nullptr;
}

void Collider::onEnable() {
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->addCollider(*this);
}

void Collider::onDisable() {
    // Still enabled and active while onDisable runs: the collider is being destroyed.
    const bool destroyed = isActiveAndEnabled();
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeCollider(*this, destroyed);
}

void Collider::onDestroy() {
    // Usually onDisable has already removed the record, and this returns here.
    if (!state_) return;
    if (detail::PhysicsImpl* p = physicsOf(*this)) p->removeCollider(*this, true);
}

void BoxCollider::setSize(const glm::vec3& size) {
    // The sign is dropped and each axis floored, so (-2, 0, 3) is stored as (2, 0.0001, 3).
    const glm::vec3 s = glm::max(glm::abs(size), glm::vec3(kMinSize));
    if (size_ == s) return;
    size_ = s;
    shapeChanged();
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
    reflectCommon(t);
    t.field("size", &BoxCollider::size_).check([](const BoxCollider& c, LoadContext& ctx) {
        // Written as a negated test so that NaN, which fails every comparison, is reported too.
        if (!(c.size_.x > 0 && c.size_.y > 0 && c.size_.z > 0))
            ctx.error("size must be above 0 on every axis, got [" + std::to_string(c.size_.x) + ", " +
                      std::to_string(c.size_.y) + ", " + std::to_string(c.size_.z) + "]");
    });
}

void SphereCollider::setRadius(float radius) {
    const float r = std::max(std::abs(radius), kMinSize);
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
    reflectCommon(t);
    t.field("radius", &SphereCollider::radius_).check([](const SphereCollider& c, LoadContext& ctx) {
        if (!(c.radius_ > 0)) ctx.error("radius must be above 0, got " + std::to_string(c.radius_));
    });
}

void CapsuleCollider::setRadius(float radius) {
    const float r = std::max(std::abs(radius), kMinSize);
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    // No floor here: zero is valid, and makeShape then yields a sphere.
    const float h = std::abs(height);
    if (height_ == h) return;
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // The axis later indexes the scale vector, so it must stay within 0..2; 5 becomes 2.
    const int a = std::clamp(axis, 0, 2);
    if (direction_ == a) return;
    direction_ = a;
    shapeChanged();
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
    reflectCommon(t);
    t.field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_)
        .check([](const CapsuleCollider& c, LoadContext& ctx) {
            if (!(c.radius_ > 0)) ctx.error("radius must be above 0, got " + std::to_string(c.radius_));
            if (!(c.height_ >= 0)) ctx.error("height must not be negative, got " + std::to_string(c.height_));
            if (c.direction_ < 0 || c.direction_ > 2)
                ctx.error("direction must be 0 (X), 1 (Y) or 2 (Z), got " + std::to_string(c.direction_));
        });
}

void MeshCollider::setVertices(std::vector<glm::vec3> vertices) {
    // Vertices are not compared with the old ones, so each call costs a new hull.
    vertices_ = std::move(vertices);
    shapeChanged();
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    reflectCommon(t);
    t.field("vertices", &MeshCollider::vertices_).check([](const MeshCollider& c, LoadContext& ctx) {
        if (c.vertices_.empty()) ctx.error("mesh without vertices");
    });
}

}  // namespace hb
