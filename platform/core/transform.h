// Transform — position, rotation and scale of a scene object, local to its parent.
//
// Every GameObject has exactly one. World values are derived from the parent chain on
// demand. setParent() keeps the world pose by default (worldPositionStays) or keeps
// the local values. Rotations are quaternions; Euler angles are in degrees, applied
// Z, then X, then Y (as phone engines do). Units: metres, degrees for Euler angles.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace hb {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    const glm::vec3& localPosition() const { return localPosition_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        touch();
    }
    const glm::quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        touch();
    }
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
        setPosition(p);
        setRotation(q);
    }

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 transformPoint(const glm::vec3& local) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }

    void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
    void rotate(const glm::vec3& eulerDegrees);  // about the local axes
    void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* child(int i) const { return children_.at(std::size_t(i)); }
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'; inactive ones too.
    Transform* find(std::string_view path) const;
    int siblingIndex() const;
    bool isChildOf(const Transform& ancestor) const;
    Transform& root();

    // Set by every change of the local values or of the parent, until the world hands
    // the transform over to a service that follows moved objects (the physics takes
    // them with World::takeChangedTransforms instead of polling every collider).
    bool changed() const { return changed_; }
    // That service's own write of a root's pose (a body's pose after a step): nothing
    // else follows the transform, and the service knows where it put it, so it is not
    // listed as changed. A transform with a parent is written and listed as usual.
    void setPoseWithoutNotice(const glm::vec3& position, const glm::quat& rotation);

private:
    friend class World;
    void touch() {
        if (!changed_) noteChanged();
    }
    void noteChanged();
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1};
    bool changed_ = false;
};

// Euler angles (degrees, Z then X then Y) to a quaternion and back.
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

}  // namespace hb
