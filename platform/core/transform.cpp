/*
 * Keeps an object's pose as position, rotation and scale relative to its parent, and works out
 * world values by walking up the parent links on each request, with no cached matrix. World
 * setters convert their argument into the parent's space, store it as local values and end in
 * touch(). The first touch() lists the transform with the World, which resets the mark when the
 * list is taken. setParent() keeps parent_ and the parent's children_ in step and informs the
 * owner once links and values are final.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace hb {

// Acting on a vector, this product turns about Z first, then X, then Y. eulerFromQuat() reads its
// angles out of the same product, so the two must change together.
glm::quat quatFromEuler(const glm::vec3& d) {
    const glm::vec3 r = glm::radians(d);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 eulerFromQuat(const glm::quat& qIn) {
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[col][row]
    float sx = -m[2][1];
    // Rounding can leave the sine slightly outside [-1, 1], where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With X near 90 or -90 degrees, Y and Z turn about the same axis and only their
        // combination can be read. Z becomes 0 and Y takes the whole turn: (90, 50, 20) comes back
        // as (90, 30, 0).
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    // Brings an angle into [0, 360): -30 becomes 330. Values such as 359.9997 become 0, so
    // rounding noise just below zero does not read as a full turn.
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        if (deg >= 359.9995f) deg = 0;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }
void Transform::setLocalEulerAngles(const glm::vec3& d) {
    localRotation_ = quatFromEuler(d);
    touch();
}

// touch() calls this only while changed_ is false, so a transform is listed once however often it
// moves before the list is taken.
void Transform::noteChanged() {
    changed_ = true;
    owner_->world().transformChanged(*this);
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                  glm::scale(glm::mat4(1), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * m : m;
}

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->localToWorldMatrix() * glm::vec4(localPosition_, 1)) : localPosition_;
}

void Transform::setPosition(const glm::vec3& world) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(world, 1)) : world;
    touch();
}

glm::quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    touch();
}

void Transform::setPoseWithoutNotice(const glm::vec3& position, const glm::quat& rotation) {
    // Under a parent the world pose has to be converted, so the ordinary setters do the work and
    // list the transform.
    if (parent_) {
        setPosition(position);
        setRotation(rotation);
        return;
    }
    localPosition_ = position;
    localRotation_ = glm::normalize(rotation);
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }
void Transform::setEulerAngles(const glm::vec3& d) { setRotation(quatFromEuler(d)); }

// Multiplies axis by axis and ignores the rotations between levels, so it is only approximate when
// a rotated child sits under an unevenly scaled parent.
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

glm::vec3 Transform::transformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1));
}

void Transform::rotate(const glm::vec3& eulerDegrees) {
    localRotation_ = glm::normalize(localRotation_ * quatFromEuler(eulerDegrees));
    touch();
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    // quatLookAtLH looks down +Z, the engine's forward.
    setRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a cycle
    // The world pose must be read before the links change, because these getters go through
    // parent_.
    const glm::vec3 p = position();
    const glm::quat r = rotation();
    const glm::vec3 s = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // Divides the new parent's scale out per axis: world scale 6 under a parent of 2 gives
        // local 3. An axis where the parent's scale is 0 keeps the world value instead of dividing
        // by zero.
        localScale_ =
            glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
    }
    touch();
    owner_->parentChanged();
}

// Takes the first child with a matching name at each level and never backtracks: for "a/b", a
// second child "a" is not tried if the first has no "b". An empty path returns this transform.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_)
            if (c->owner_->name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

}  // namespace hb
