// Colliders — the shapes a scene object has in the physics world.
//
// A collider joins the simulation while it is enabled and its object is active. It belongs
// to the nearest enabled Rigidbody on its object or above it (its attached body); without
// one it is static. Shapes are sized in the object's local space and follow its scale.
// A trigger collider takes part in no contact: it reports trigger enter / stay / exit.
// Setters take effect at the next step or query; sizes below a tenth of a millimetre are
// raised to it (scene data with a size that is not positive is rejected at load).
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace hb {

class Rigidbody;
namespace detail {
struct ColliderState;
struct PhysicsImpl;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    const glm::vec3& center() const { return center_; }
    void setCenter(const glm::vec3& center);

    // The enabled body this collider moves with, or nullptr (static).
    Rigidbody* attachedRigidbody() const;
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    // Data fields shared by every collider, in the order scene data lists them.
    template <class C>
    static void reflectCommon(TypeBuilder<C>& t) {
        t.field("isTrigger", static_cast<bool C::*>(&Collider::isTrigger_))
            .field("center", static_cast<glm::vec3 C::*>(&Collider::center_));
    }
    // Rebuilds the shape at the next step or query.
    void shapeChanged();

    bool isTrigger_ = false;
    glm::vec3 center_{0};

private:
    friend struct detail::PhysicsImpl;
    detail::ColliderState* state_ = nullptr;
};

class BoxCollider : public Collider {
public:
    const glm::vec3& size() const { return size_; }
    void setSize(const glm::vec3& size);
    ColliderShape shape() const override { return ColliderShape::Box; }
    static void reflect(TypeBuilder<BoxCollider>& t);

private:
    glm::vec3 size_{1};
};

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void reflect(TypeBuilder<SphereCollider>& t);

private:
    float radius_ = 0.5f;
};

// Axis of a capsule: 0 X, 1 Y, 2 Z.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    // End to end, both caps included; below twice the radius the capsule is a sphere.
    float height() const { return height_; }
    void setHeight(float height);
    int direction() const { return direction_; }
    void setDirection(int axis);  // clamped to 0..2
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void reflect(TypeBuilder<CapsuleCollider>& t);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// The convex hull of a mesh's vertices (local space). Without vertices it stands in as a
// unit box and logs a warning; scene data without vertices is rejected at load.
class MeshCollider : public Collider {
public:
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    void setVertices(std::vector<glm::vec3> vertices);
    ColliderShape shape() const override { return ColliderShape::Mesh; }
    static void reflect(TypeBuilder<MeshCollider>& t);

private:
    std::vector<glm::vec3> vertices_;
};

}  // namespace hb
