// Ray casts of the physics service. The broadphase trees give the candidates, nearest
// first; each shape is then intersected exactly, so that a distance compared against a
// reach (an object exactly 2 m away is not "nearer than 2 m") means what it says.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/physics_internal.h"

namespace hb::detail {

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each test: the ray (origin o, unit direction d) in the shape's frame; the entry
// distance t and the outward normal there. A ray that starts inside hits nothing.
bool rayBox(const glm::vec3& o, const glm::vec3& d, const glm::vec3& h, float& t, glm::vec3& n) {
    float enter = -kInf, exit = kInf;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        float s = -1;
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = s;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0) return false;
    t = enter;
    n = glm::vec3(0);
    n[axis] = sign;
    return true;
}

bool raySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float& t, glm::vec3& n) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float k = glm::dot(m, m) - r * r;
    if (k < 0) return false;  // inside
    if (b > 0) return false;  // outside and pointing away
    const float disc = b * b - k;
    if (disc < 0) return false;
    t = std::max(-b - std::sqrt(disc), 0.0f);
    n = glm::normalize(m + d * t);
    return true;
}

// Capsules and hulls are rare next to boxes and spheres: kept out of line, off the path
// every ray takes.
[[gnu::noinline]] bool rayCapsule(const glm::vec3& o, const glm::vec3& d, float r, float hs, int axis, float& t,
                                  glm::vec3& n) {
    glm::vec3 nearest(0);
    nearest[axis] = std::clamp(o[axis], -hs, hs);
    if (glm::dot(o - nearest, o - nearest) < r * r) return false;  // inside
    float best = kInf;
    glm::vec3 o2 = o, d2 = d;
    o2[axis] = 0;
    d2[axis] = 0;
    const float a = glm::dot(d2, d2);
    if (a > 1e-12f) {
        const float b = glm::dot(o2, d2);
        const float c = glm::dot(o2, o2) - r * r;
        const float disc = b * b - a * c;
        if (disc >= 0) {
            const float side = (-b - std::sqrt(disc)) / a;
            const float along = o[axis] + side * d[axis];
            if (side >= 0 && along >= -hs && along <= hs) {
                best = side;
                n = glm::normalize(o2 + d2 * side);
            }
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        glm::vec3 c(0);
        c[axis] = s * hs;
        float tc;
        glm::vec3 nc;
        if (raySphere(o, d, c, r, tc, nc) && tc < best) {
            best = tc;
            n = nc;
        }
    }
    if (best == kInf) return false;
    t = best;
    return true;
}

[[gnu::noinline]] bool rayHull(const glm::vec3& o, const glm::vec3& d, const std::vector<glm::vec4>& planes, float& t,
                               glm::vec3& n) {
    float enter = -kInf, exit = kInf;
    int entered = -1;
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const glm::vec3 pn(planes[i]);
        const float denom = glm::dot(pn, d);
        const float room = planes[i].w - glm::dot(pn, o);
        if (std::abs(denom) < 1e-12f) {
            if (room < 0) return false;
            continue;
        }
        const float at = room / denom;
        if (denom < 0) {
            if (at > enter) {
                enter = at;
                entered = int(i);
            }
        } else {
            exit = std::min(exit, at);
        }
        if (enter > exit) return false;
    }
    if (entered < 0 || enter < 0) return false;
    t = enter;
    n = glm::vec3(planes[std::size_t(entered)]);
    return true;
}

// The nearest hit among the candidates offered to it, and the distance it has to beat.
class RayCaster {
public:
    RayCaster(const glm::vec3& origin, const glm::vec3& dir, float reach, int mask, RaycastHit& hit)
        : origin_(origin), dir_(dir), mask_(unsigned(mask)), reach_(reach), hit_(hit) {}
    bool found() const { return found_; }
    float reach() const { return reach_; }

    void process(const btBroadphaseProxy* proxy) {
        const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* sim = static_cast<const SimObject*>(obj->getUserPointer());
        if (!sim) return;
        if (sim->kind == SimKind::Body) {
            for (ColliderState* part : sim->body->parts) test(*part, obj->getWorldTransform() * part->local);
        } else if (sim->collider) {
            test(*sim->collider, obj->getWorldTransform());
        }
    }

private:
    void test(ColliderState& cs, const btTransform& frame) {
        Collider& c = *cs.collider;
        if (!(mask_ >> unsigned(c.gameObject().layer()) & 1u)) return;
        // Into the shape's frame: v * basis is basisᵀ v.
        const btMatrix3x3& basis = frame.getBasis();
        const glm::vec3 o = toGlm((toBt(origin_) - frame.getOrigin()) * basis);
        const glm::vec3 d = toGlm(toBt(dir_) * basis);
        const RayShape& s = cs.ray;
        float t = 0;
        glm::vec3 n(0);
        bool hit = false;
        switch (s.kind) {
            case ColliderShape::Box:
                hit = rayBox(o, d, s.half, t, n);
                break;
            case ColliderShape::Sphere:
                hit = raySphere(o, d, glm::vec3(0), s.radius, t, n);
                break;
            case ColliderShape::Capsule:
            case ColliderShape::Character:
                hit = rayCapsule(o, d, s.radius, s.halfSegment, s.axis, t, n);
                break;
            case ColliderShape::Mesh:
                hit = rayHull(o, d, s.planes, t, n);
                break;
        }
        if (!hit || t > reach_ || (found_ && t >= hit_.distance)) return;
        found_ = true;
        reach_ = t;
        hit_.collider = &c;
        hit_.gameObject = &c.gameObject();
        hit_.rigidbody = cs.body ? cs.body->rigidbody : nullptr;
        hit_.distance = t;
        hit_.point = origin_ + dir_ * t;
        hit_.normal = glm::normalize(toGlm(basis * toBt(n)));
    }

    glm::vec3 origin_, dir_;
    unsigned mask_;
    float reach_;
    RaycastHit& hit_;
    bool found_ = false;
};

// Walks the broadphase trees nearest box first and leaves out every box that begins
// beyond the nearest hit so far. (Bullet's own ray walk visits every box along the whole
// length of the ray, in tree order, however near the first hit is.)
class RayWalk {
public:
    RayWalk(const glm::vec3& origin, const glm::vec3& dir, std::vector<std::pair<const btDbvtNode*, float>>& stack)
        : origin_(toBt(origin)), stack_(stack) {
        for (int i = 0; i < 3; ++i) inverse_[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
        inverse_[3] = 0;
    }

    void walk(const btDbvtNode* root, RayCaster& caster) {
        if (!root) return;
        const float at = entry(root->volume, caster.reach());
        if (at == kInf) return;
        stack_.clear();
        stack_.emplace_back(root, at);
        while (!stack_.empty()) {
            const auto [node, enters] = stack_.back();
            stack_.pop_back();
            if (enters > caster.reach()) continue;  // a nearer hit was found since it was put here
            if (node->isleaf()) {
                caster.process(static_cast<const btBroadphaseProxy*>(node->data));
                continue;
            }
            const float reach = caster.reach();
            const float a = entry(node->childs[0]->volume, reach);
            const float b = entry(node->childs[1]->volume, reach);
            // The nearer child on top, so that it is walked first.
            const int nearer = b < a ? 1 : 0;
            const float first = nearer ? b : a, second = nearer ? a : b;
            if (second != kInf) stack_.emplace_back(node->childs[1 - nearer], second);
            if (first != kInf) stack_.emplace_back(node->childs[nearer], first);
        }
    }

private:
    // Where the ray enters the box (0 when it starts inside), or infinity when it misses
    // it within `reach`.
    float entry(const btDbvtVolume& box, float reach) const {
        const btVector3 a = (box.Mins() - origin_) * inverse_;
        const btVector3 b = (box.Maxs() - origin_) * inverse_;
        btVector3 near = a, far = a;
        near.setMin(b);
        far.setMax(b);
        const float enter = std::max({0.0f, near.x(), near.y(), near.z()});
        const float exit = std::min({reach, far.x(), far.y(), far.z()});
        return enter <= exit ? enter : kInf;
    }

    btVector3 origin_;
    btVector3 inverse_;
    std::vector<std::pair<const btDbvtNode*, float>>& stack_;
};

// How far the ray runs inside the box [lo, hi] (negative: it misses).
float exitDistance(const glm::vec3& o, const glm::vec3& d, const glm::vec3& lo, const glm::vec3& hi) {
    float enter = 0, exit = kInf;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return -1;
            continue;
        }
        float t1 = (lo[i] - o[i]) / d[i], t2 = (hi[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        enter = std::max(enter, t1);
        exit = std::min(exit, t2);
    }
    return enter <= exit ? exit : -1;
}
}  // namespace

bool PhysicsImpl::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                          int mask) {
    hit = RaycastHit{};
    flush();
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length) || !(maxDistance > 0)) return false;
    const glm::vec3 dir = direction / length;
    float reach = maxDistance;
    if (!std::isfinite(reach)) {
        // Nothing lies beyond the bounds of everything in the broadphase.
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        const float out = exitDistance(origin, dir, toGlm(lo), toGlm(hi));
        if (out < 0) return false;
        reach = out + 1;
    }
    RayCaster caster(origin, dir, reach, mask, hit);
    RayWalk walk(origin, dir, rayStack);
    walk.walk(broadphase.m_sets[0].m_root, caster);  // what moves
    walk.walk(broadphase.m_sets[1].m_root, caster);  // what stands
    if (!caster.found()) hit = RaycastHit{};
    return caster.found();
}

}  // namespace hb::detail
