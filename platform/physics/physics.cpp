/*
 * Keeps a Bullet world in step with scene components. Components register records for colliders,
 * bodies and joints; edits mark these dirty, and flush rebuilds them, colliders before the bodies
 * they are parts of. A step first syncs moved transforms into Bullet, then simulates, writes the
 * poses of awake dynamic bodies back to their transforms, and finally handles contacts. Records
 * are owned by vectors of unique pointers, while components, queues and Bullet's user pointers
 * refer to them by raw address, so removal must clear each of those references.
 */
#include "platform/physics/physics.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"

namespace hb {

// Null when the ray hit nothing or the hit names no object.
Transform* RaycastHit::transform() const { return gameObject ? &gameObject->transform() : nullptr; }

namespace detail {

namespace {
constexpr float kMinSize = 1e-4f;

glm::vec3 absScale(const glm::vec3& s) { return glm::max(glm::abs(s), glm::vec3(kMinSize)); }

// Bullet's damping keeps (1 - d)^dt of the velocity per step; drag keeps 1 / (1 + drag·dt).
float dampingFor(float drag, float dt) {
    // Solves (1 - d)^dt = 1 / (1 + drag·dt) for d. With drag 1 and dt 0.02, d is 1 - 1.02^-50,
    // about 0.63, and 0.37^0.02 gives back 1 / 1.02. The early return also keeps the division by
    // dt defined.
    if (drag <= 0 || dt <= 0) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

void expandedAabb(const btCollisionObject& o, btVector3& mn, btVector3& mx) {
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    // Widened by Bullet's contact threshold, so that bodies resting against the object, not just
    // those overlapping it, fall within the box.
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    mn -= margin;
    mx += margin;
}

// Planes of the convex hull of `points`, outward, for exact ray tests.
std::vector<glm::vec4> hullPlanes(const std::vector<btVector3>& points) {
    std::vector<glm::vec4> planes;
    // An empty result tells makeShape that the points enclose no volume; fewer than four can never
    // do so.
    if (points.size() < 4) return planes;
    btConvexHullComputer hull;
    hull.compute(&points[0].x(), sizeof(btVector3), int(points.size()), 0, 0);
    if (hull.vertices.size() < 4) return planes;
    btVector3 centroid(0, 0, 0);
    for (int i = 0; i < hull.vertices.size(); ++i) centroid += hull.vertices[i];
    centroid /= btScalar(hull.vertices.size());
    for (int f = 0; f < hull.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3& a = hull.vertices[first->getSourceVertex()];
        // Sums the cross products of a triangle fan around the face's first vertex. The sum stays
        // usable when some triangles of the fan are slivers, where a single cross product might
        // vanish.
        btVector3 n(0, 0, 0);
        for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e != first; e = e->getNextEdgeOfFace()) {
            const btVector3& b = hull.vertices[e->getSourceVertex()];
            const btVector3& c = hull.vertices[e->getTargetVertex()];
            n += (b - a).cross(c - a);
        }
        // A face of almost no area has no reliable normal and would add a false plane.
        if (n.length2() < 1e-12f) continue;
        n.normalize();
        // The centroid lies inside the hull, so a normal pointing towards it is turned round. Each
        // plane is stored as (n, d), with n·p = d on the face and n·p < d inside.
        if (n.dot(centroid - a) > 0) n = -n;
        planes.emplace_back(n.x(), n.y(), n.z(), n.dot(a));
    }
    return planes;
}
}  // namespace

// ---------------------------------------------------------------- records

void BodyState::noteWritten(const Transform& t) {
    // Records the local pose and the parent, so that bodyMoved can tell a transform the simulation
    // wrote from one that other code has moved since.
    written = true;
    writtenParent = t.parent();
    writtenPosition = t.localPosition();
    writtenRotation = t.localRotation();
    writtenScale = t.localScale();
}

void BodyState::writeBack() {
    const btTransform& t = body->getWorldTransform();
    Transform& tr = rigidbody->transform();
    // A root body without children or colliders of its own that follow it: the move
    // would only come back to the next sync as the pose written here.
    const ObjectWatch* w = impl->watchOf(rigidbody->gameObject());
    if (!tr.parent() && tr.children().empty() && (!w || w->colliders.empty())) {
        tr.setPoseWithoutNotice(toGlm(t.getOrigin()), toGlm(t.getRotation()));
    } else {
        tr.setPosition(toGlm(t.getOrigin()));
        tr.setRotation(toGlm(t.getRotation()));
    }
    // Must follow the writes above: without it the next sync would take this pose for a teleport
    // by the user.
    noteWritten(tr);
    pose = t;
    // Keeps the velocities of the last two writes, and velocityStep tells which step the newer
    // pair belongs to.
    previousVelocity = currentVelocity;
    previousAngular = currentAngular;
    currentVelocity = toGlm(body->getLinearVelocity());
    currentAngular = toGlm(body->getAngularVelocity());
    velocityStep = impl->steps;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // Each side must accept the other's group, which is Bullet's default rule. A body without
    // parts has group 0 and is refused here.
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
        return false;
    const auto* sa =
        static_cast<const SimObject*>(static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* sb =
        static_cast<const SimObject*>(static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    // An object without a record of ours has no layer or body to judge by, so the groups alone
    // decide.
    if (!sa || !sb) return true;
    return impl_.mayPair(*sa, *sb);
}

bool PhysicsImpl::mayPair(const SimObject& a, const SimObject& b) const {
    // The null test matters: two objects that both lack a body are not parts of the same one.
    if (a.body && a.body == b.body) return false;  // a body's own parts and triggers
    // anyIgnored spares the layer lookup in the common case of no ignored layers.
    if (anyIgnored && !layersTouch(a.layer, b.layer)) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;  // kinematic and static solids neither push nor report
}

// ---------------------------------------------------------------- lifetime

PhysicsImpl::PhysicsImpl(Physics& o) : owner(o), world(o.world()) {
    dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Static proxies keep their bounds; moved ones are updated when they move.
    dynamics.setForceUpdateAllAabbs(false);
    // From here on Bullet asks the filter before it creates an overlapping pair, so a pair refused
    // there never reaches the contact code.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&PhysicsImpl::nearCallback);
}

PhysicsImpl::~PhysicsImpl() {
    // Components outlive this only when the world outlives its physics: let them go quietly.
    for (auto& j : joints) {
        // Joints go first because their constraints refer to the bodies, and bodies last because
        // unbuilding a collider may still take its body out of the world. Clearing state_ makes
        // later callbacks of the components return early.
        unbuildJoint(*j);
        j->joint->state_ = nullptr;
    }
    for (auto& c : colliders) {
        unbuildCollider(*c);
        c->collider->state_ = nullptr;
    }
    for (auto& b : bodies) {
        takeOutOfWorld(*b);
        b->rigidbody->state_ = nullptr;
    }
}

ColliderState* PhysicsImpl::stateOf(Collider& c) const { return c.state_; }

void PhysicsImpl::markDirty(ColliderState& cs) {
    // The flag keeps a record in the queue once, however many setters run before the next flush.
    if (!cs.dirty) {
        cs.dirty = true;
        dirtyColliders.push_back(&cs);
    }
    dirty = true;
}

void PhysicsImpl::markDirty(BodyState& bs) {
    if (!bs.dirty) {
        // The velocity lives in the mirror fields until the body is rebuilt.
        Rigidbody& rb = *bs.rigidbody;
        // Only a dynamic body in the world has a velocity of its own to save. Later marks skip
        // this block, so a value put in the mirror meanwhile is kept for rebuildBody.
        if (bs.inWorld && !rb.isKinematic() && bs.body && bs.sim.dynamic) {
            rb.velocity_ = toGlm(bs.body->getLinearVelocity());
            rb.angularVelocity_ = toGlm(bs.body->getAngularVelocity());
        }
        bs.dirty = true;
        dirtyBodies.push_back(&bs);
    }
    dirty = true;
}

void PhysicsImpl::markSubtreeDirty(GameObject& root) {
    for (Collider* c : root.getComponentsInChildren<Collider>(false))
        if (c->state_) markDirty(*c->state_);
}

void PhysicsImpl::addCollider(Collider& c) {
    if (c.state_) return;
    // The record lives on the heap, so its address holds while the colliders vector grows;
    // c.state_, the queues and the Bullet user pointer depend on that.
    auto cs = std::make_unique<ColliderState>();
    cs->collider = &c;
    cs->sim.collider = cs.get();
    cs->index = colliders.size();
    c.state_ = cs.get();
    colliders.push_back(std::move(cs));
    markDirty(*c.state_);
}

void PhysicsImpl::removeCollider(Collider& c, bool destroyed) {
    ColliderState* cs = c.state_;
    if (!cs) return;
    // Pairs are ended first, while the collider still has its record and its Bullet object.
    endPairsOf(c, destroyed);
    unbuildCollider(*cs);
    // A pointer left in the queue would dangle at the next flush.
    if (cs->dirty) std::erase(dirtyColliders, cs);
    const std::size_t i = cs->index;
    c.state_ = nullptr;
    // Fills the gap with the last record: removing index 1 of five moves record 4 into slot 1 and
    // renumbers it. For the last record the swap is with itself.
    colliders[i].swap(colliders.back());
    colliders[i]->index = i;
    colliders.pop_back();
}

void PhysicsImpl::colliderChanged(Collider& c) {
    if (c.state_) markDirty(*c.state_);
}

void PhysicsImpl::addBody(Rigidbody& rb) {
    if (rb.state_) return;
    auto bs = std::make_unique<BodyState>();
    bs->impl = this;
    bs->rigidbody = &rb;
    bs->sim.kind = SimKind::Body;
    bs->sim.body = bs.get();
    bs->index = bodies.size();
    rb.state_ = bs.get();
    // Needs rb.state_ set and the body counted before the colliders are rebuilt, since
    // attachmentFor finds bodies through this count.
    countBody(*bs, 1);
    bodies.push_back(std::move(bs));
    markDirty(*rb.state_);
    // Colliders on it and below it may move with it now.
    markSubtreeDirty(rb.gameObject());
}

void PhysicsImpl::removeBody(Rigidbody& rb) {
    BodyState* bs = rb.state_;
    if (!bs) return;
    // A body already marked dirty has its velocity in the mirror fields; reading Bullet again
    // could overwrite a newer value.
    if (bs->inWorld && bs->body && !rb.isKinematic() && !bs->dirty) {
        rb.velocity_ = toGlm(bs->body->getLinearVelocity());
        rb.angularVelocity_ = toGlm(bs->body->getAngularVelocity());
    }
    // Walks a copy, because unbuildJoint erases from bs->joints.
    for (JointState* j : std::vector<JointState*>(bs->joints)) unbuildJoint(*j);
    takeOutOfWorld(*bs);
    // Its colliders become static, or move with a body further up.
    for (ColliderState* part : std::exchange(bs->parts, {})) {
        unbuildCollider(*part);
        markDirty(*part);
    }
    // What still refers to the body now are its triggers, which have collision objects of their
    // own and are not in parts.
    for (auto& c : colliders)
        if (c->body == bs) {
            unbuildCollider(*c);
            markDirty(*c);
        }
    unwatch(*bs);
    // Runs while rb.state_ is still set; countBody relies on it to leave out the body that is
    // going.
    countBody(*bs, -1);
    if (bs->partsMoved) std::erase(reshapedBodies, bs);
    std::erase(targets, bs);
    if (bs->dirty) std::erase(dirtyBodies, bs);
    const std::size_t i = bs->index;
    rb.state_ = nullptr;
    bodies[i].swap(bodies.back());
    bodies[i]->index = i;
    bodies.pop_back();
}

void PhysicsImpl::bodyChanged(Rigidbody& rb) {
    if (rb.state_) markDirty(*rb.state_);
}

void PhysicsImpl::addJoint(Joint& j) {
    if (j.state_) return;
    auto js = std::make_unique<JointState>();
    js->joint = &j;
    js->index = joints.size();
    j.state_ = js.get();
    joints.push_back(std::move(js));
    jointsDirty = true;
}

void PhysicsImpl::removeJoint(Joint& j) {
    JointState* js = j.state_;
    if (!js) return;
    unbuildJoint(*js);
    const std::size_t i = js->index;
    j.state_ = nullptr;
    joints[i].swap(joints.back());
    joints[i]->index = i;
    joints.pop_back();
}

void PhysicsImpl::jointChanged(Joint& j) {
    if (!j.state_) return;
    // The constraint goes at once, and the next syncTransforms forms a new one with the new
    // settings, taking the poses of that moment as its reference.
    unbuildJoint(*j.state_);
    jointsDirty = true;
}

// ---------------------------------------------------------------- building

BodyState* PhysicsImpl::attachmentFor(Collider& c) const {
    // Gives the same answer as Collider::attachedRigidbody, but reads a per-object count of live
    // bodies first. An object without one costs a lookup rather than a search of its components.
    for (GameObject* o = &c.gameObject(); o; o = o->parentObject()) {
        const ObjectWatch* w = watchOf(*o);
        if (!w || !w->bodiesOn) continue;
        if (w->bodiesOn == 1) return w->onlyBody;
        for (const auto& component : o->components())  // the first of several, as they are listed
            if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->state_) return rb->state_;
    }
    return nullptr;
}

// Keeps the number of live bodies on an object and, when it is exactly one, a direct pointer to
// it. With two bodies, removing one brings the count from 2 to 1, and the scan finds the survivor.
// With more than one the pointer stays null and attachmentFor goes by component order.
void PhysicsImpl::countBody(BodyState& bs, int change) {
    const GameObject& o = bs.rigidbody->gameObject();
    ObjectWatch& w = watchFor(o);
    w.bodiesOn += change;
    w.onlyBody = nullptr;
    if (w.bodiesOn == 1) {
        if (change > 0) {
            w.onlyBody = &bs;
        } else {
            for (const auto& component : o.components())
                if (auto* rb = dynamic_cast<Rigidbody*>(component.get()); rb && rb->state_ && rb->state_ != &bs)
                    w.onlyBody = rb->state_;
        }
    }
    dropWatch(o);
}

void PhysicsImpl::removePart(BodyState& bs, ColliderState& cs) {
    // The parts keep their order: it is the order of the compound's children.
    if (cs.part >= bs.parts.size() || bs.parts[cs.part] != &cs) return;
    bs.parts.erase(bs.parts.begin() + std::ptrdiff_t(cs.part));
    // part doubles as the child index in the compound. With parts A, B and C, removing B leaves C
    // at index 1.
    for (std::size_t i = cs.part; i < bs.parts.size(); ++i) bs.parts[i]->part = i;
}

// World pose of a collider's shape. Scale is not part of the pose, since makeShape has already put
// it into the dimensions; here it only stretches the centre offset. An unrotated collider at (5,
// 0, 0) with centre (0, 1, 0) and scale 2 sits at (5, 2, 0).
btTransform PhysicsImpl::shapeFrame(const Collider& c, const glm::vec3& scale) const {
    const Transform& t = c.transform();
    if (c.shape() == ColliderShape::Character)  // always upright
        return btTransform(btQuaternion::getIdentity(), toBt(t.position() + c.center() * scale));
    const glm::quat r = t.rotation();
    const glm::vec3 centre = t.position() + r * (c.center() * scale);
    return btTransform(toBt(r), toBt(centre));
}

template <class Make>
std::shared_ptr<btCollisionShape> PhysicsImpl::sharedShape(const ShapeKey& key, Make make) {
    // The cache holds weak references, so colliders of equal dimensions share one Bullet shape and
    // the shape dies with its last user.
    auto& slot = shapeCache[key];
    if (auto shape = slot.lock()) return shape;
    std::shared_ptr<btCollisionShape> shape = make();
    slot = shape;
    // Expired entries are swept only when the map has grown well past the colliders: with 100 of
    // them, above 456 entries. The entry just filled survives, as shape still holds it.
    if (shapeCache.size() > 256 + 2 * colliders.size())
        std::erase_if(shapeCache, [](const auto& kv) { return kv.second.expired(); });
    return shape;
}

// Builds the Bullet shape and the matching data for exact ray tests from the same dimensions, so
// both describe one solid. The scale is baked into the sizes, so a change of scale means a new
// shape.
void PhysicsImpl::makeShape(ColliderState& cs, const glm::vec3& scale) {
    const Collider& c = *cs.collider;
    const glm::vec3 s = absScale(scale);
    // The raw scale is kept, not the adjusted one: later checks compare it directly with
    // lossyScale.
    cs.bakedScale = scale;
    RayShape& ray = cs.ray;
    ray = RayShape{};
    ray.kind = c.shape();
    switch (c.shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            // Bullet takes half extents: size (1, 2, 1) at scale (2, 1, 1) gives (1, 1, 0.5).
            ray.half = glm::max(glm::abs(box.size()) * s * 0.5f, glm::vec3(kMinSize));
            cs.shape = sharedShape({ColliderShape::Box, 0, ray.half.x, ray.half.y, ray.half.z},
                                   [&] { return std::make_shared<btBoxShape>(toBt(ray.half)); });
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 3,
            // 2) becomes 1.5.
            ray.radius = std::max(std::abs(sphere.radius()) * std::max({s.x, s.y, s.z}), kMinSize);
            cs.shape = sharedShape({ColliderShape::Sphere, 0, ray.radius, 0, 0},
                                   [&] { return std::make_shared<btSphereShape>(ray.radius); });
            break;
        }
        case ColliderShape::Capsule:
        case ColliderShape::Character: {
            int axis = 1;
            float radius = 0, height = 0;
            if (c.shape() == ColliderShape::Capsule) {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                axis = cap.direction();
                radius = cap.radius();
                height = cap.height();
            } else {
                const auto& cc = static_cast<const CharacterController&>(c);
                radius = cc.radius();
                height = cc.height();
            }
            // The larger scale of the two axes across the capsule widens its radius; the scale
            // along it applies to the height.
            const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
            ray.axis = axis;
            ray.radius = std::max(std::abs(radius) * across, kMinSize);
            // Half the distance between the cap centres. Radius 0.5 and height 2 at scale 1 give
            // 0.5, so Bullet gets a segment of 1. Height 0.8 would give -0.1, which is raised to 0
            // and leaves a sphere.
            ray.halfSegment = std::max(std::abs(height) * s[axis] * 0.5f - ray.radius, 0.0f);
            const float segment = 2 * ray.halfSegment;
            cs.shape = sharedShape({ColliderShape::Capsule, axis, ray.radius, segment, 0},
                                   [&]() -> std::shared_ptr<btCollisionShape> {
                                       if (axis == 0) return std::make_shared<btCapsuleShapeX>(ray.radius, segment);
                                       if (axis == 2) return std::make_shared<btCapsuleShapeZ>(ray.radius, segment);
                                       return std::make_shared<btCapsuleShape>(ray.radius, segment);
                                   });
            break;
        }
        case ColliderShape::Mesh: {
            const auto& mesh = static_cast<const MeshCollider&>(c);
            std::vector<btVector3> points;
            points.reserve(mesh.vertices().size());
            // Uses the signed scale, unlike the symmetric shapes: a negative axis has to mirror
            // the mesh.
            for (const glm::vec3& v : mesh.vertices()) points.push_back(toBt(v * scale));
            ray.planes = hullPlanes(points);
            // A closed solid needs at least four faces. Fewer means no vertices, or points that
            // lie together, in a line or in a plane.
            if (ray.planes.size() < 4) {
                if (mesh.vertices().empty())
                    world.log().warning("MeshCollider on \"" + c.gameObject().path() +
                                        "\": mesh without vertices, using a unit box");
                else
                    world.log().warning("MeshCollider on \"" + c.gameObject().path() +
                                        "\": its vertices span no volume, using their box");
                glm::vec3 lo(-0.5f), hi(0.5f);
                if (!points.empty()) {
                    lo = hi = toGlm(points.front());
                    for (const btVector3& p : points) {
                        lo = glm::min(lo, toGlm(p));
                        hi = glm::max(hi, toGlm(p));
                    }
                }
                const glm::vec3 mid = (lo + hi) * 0.5f;
                // Gives a flat mesh some thickness: a quad in the XZ plane has no height, so its
                // half height becomes 0.0001.
                const glm::vec3 half = glm::max((hi - lo) * 0.5f, glm::vec3(kMinSize));
                points.clear();
                // The three bits of i choose the signs of a corner: i = 5 is +x, -y, +z.
                for (int i = 0; i < 8; ++i)
                    points.push_back(toBt(mid + half * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1)));
                ray.planes = hullPlanes(points);
            }
            // Bullet rounds a hull outwards by its margin: shrink it by as much first.
            btConvexHullComputer shrunk;
            const btScalar margin = 0.04f;
            const btScalar shrinkBy =
                shrunk.compute(&points[0].x(), sizeof(btVector3), int(points.size()), margin, 0.5f);
            auto hull = std::make_shared<btConvexHullShape>();
            // The margin is set to the amount really shrunk, which may be less than asked for on a
            // thin hull, so that the rounded surface ends where the mesh does. If shrinking fails,
            // the original points are used with a very thin margin.
            if (shrinkBy > 0 && shrunk.vertices.size() >= 4) {
                for (int i = 0; i < shrunk.vertices.size(); ++i) hull->addPoint(shrunk.vertices[i], false);
                hull->setMargin(shrinkBy);
            } else {
                for (const btVector3& p : points) hull->addPoint(p, false);
                hull->setMargin(0.001f);
            }
            // The points were added without updating the bounds, so these are computed once for
            // all of them.
            hull->recalcLocalAabb();
            cs.shape = std::move(hull);
            break;
        }
    }
}

ObjectWatch* PhysicsImpl::watchOf(const GameObject& o) const {
    const SlotId id = o.id();
    if (id.index >= watches.size()) return nullptr;
    ObjectWatch* w = watches[id.index].get();
    // Slot indices are reused. A differing generation means the record belongs to an earlier
    // object in this slot and must not be returned.
    return w && w->generation == id.generation ? w : nullptr;
}

ObjectWatch& PhysicsImpl::watchFor(const GameObject& o) {
    const SlotId id = o.id();
    if (id.index >= watches.size()) watches.resize(id.index + 1);
    auto& w = watches[id.index];
    // A record left by an earlier object in the slot is replaced, not reused.
    if (!w || w->generation != id.generation) {
        w = std::make_unique<ObjectWatch>();
        w->generation = id.generation;
    }
    return *w;
}

void PhysicsImpl::dropWatch(const GameObject& o) {
    ObjectWatch* w = watchOf(o);
    // The record may go only when no collider, watched body or body count needs it.
    if (w && w->colliders.empty() && !w->body && !w->bodiesOn) watches[o.id().index].reset();
}

void PhysicsImpl::watch(ColliderState& cs) {
    if (cs.watched) return;
    cs.watched = true;
    watchFor(cs.collider->gameObject()).colliders.push_back(&cs);
}

void PhysicsImpl::unwatch(ColliderState& cs) {
    if (!cs.watched) return;
    cs.watched = false;
    // Also leaves the queue of moved colliders, which would otherwise keep a pointer to a record
    // about to be freed.
    if (cs.moved) {
        cs.moved = false;
        std::erase(movedColliders, &cs);
    }
    const GameObject& o = cs.collider->gameObject();
    if (ObjectWatch* w = watchOf(o)) {
        std::erase(w->colliders, &cs);
        dropWatch(o);
    }
}

void PhysicsImpl::watch(BodyState& bs) {
    if (bs.watched) return;
    bs.watched = true;
    watchFor(bs.rigidbody->gameObject()).body = &bs;
}

void PhysicsImpl::unwatch(BodyState& bs) {
    if (!bs.watched) return;
    bs.watched = false;
    if (bs.moved) {
        bs.moved = false;
        std::erase(movedBodies, &bs);
    }
    const GameObject& o = bs.rigidbody->gameObject();
    if (ObjectWatch* w = watchOf(o)) {
        if (w->body == &bs) w->body = nullptr;
        dropWatch(o);
    }
}

void PhysicsImpl::noteMoved(GameObject& top) {
    // The object and everything below it moved.
    visiting.clear();
    // Walks the subtree with an explicit stack kept between calls, which saves allocations and
    // recursion. Objects without a record are still passed through, since their descendants may
    // have one. The moved flags prevent double entries when both a parent and its child are
    // reported.
    visiting.push_back(&top);
    while (!visiting.empty()) {
        GameObject* o = visiting.back();
        visiting.pop_back();
        if (ObjectWatch* w = watchOf(*o)) {
            for (ColliderState* cs : w->colliders)
                if (!cs->moved) {
                    cs->moved = true;
                    movedColliders.push_back(cs);
                }
            if (w->body && !w->body->moved) {
                w->body->moved = true;
                movedBodies.push_back(w->body);
            }
        }
        for (Transform* c : o->transform().children()) visiting.push_back(&c->gameObject());
    }
}

bool PhysicsImpl::anyBodySleeping() const {
    for (const auto& b : bodies)
        if (b->inWorld && b->body && !b->body->isActive()) return true;
    return false;
}

// Wakes dynamic bodies near an object that appears, moves or goes. Bullet does not test sleeping
// bodies against static changes, so a box asleep on a removed floor would otherwise hang in the
// air.
void PhysicsImpl::wakeAround(const btCollisionObject& o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            // The upcast gives null for plain collision objects, such as static colliders and
            // triggers.
            if (btRigidBody* rb = btRigidBody::upcast(obj))
                if (!rb->isStaticOrKinematicObject()) rb->activate();
            return true;
        }
    } waker;
    btVector3 mn, mx;
    expandedAabb(o, mn, mx);
    broadphase.aabbTest(mn, mx, waker);
}

// Places a collider in one of three ways. A solid one under a body becomes part of that body's
// shape and gets no object of its own. One without a body becomes a static object. A trigger under
// a body, or a character, becomes a kinematic object that is moved along by the sync.
void PhysicsImpl::buildCollider(ColliderState& cs) {
    Collider& c = *cs.collider;
    Transform& t = c.transform();
    const glm::vec3 scale = t.lossyScale();
    makeShape(cs, scale);
    const bool character = c.shape() == ColliderShape::Character;
    BodyState* bs = character ? nullptr : attachmentFor(c);
    cs.sim = SimObject{};
    cs.sim.collider = &cs;
    cs.sim.layer = c.gameObject().layer();
    cs.sim.trigger = !character && c.isTrigger();
    cs.body = bs;
    cs.built = true;
    cs.moved = false;  // built where its object is now; a move noted before is taken
    if (bs && !cs.sim.trigger) {
        // A solid part of the body's shape; on a child object it may move within the body.
        cs.sim.kind = SimKind::Body;
        cs.sim.body = bs;
        // The body's shape is about to change, so it must not be in the world meanwhile;
        // rebuildBody puts it back later in the same flush.
        takeOutOfWorld(*bs);
        cs.part = bs->parts.size();
        bs->parts.push_back(&cs);
        markDirty(*bs);
        // A collider on the body's own object moves exactly with the body, whose own watch covers
        // it. One on a child object can shift within the body and needs its own.
        if (&t != &bs->rigidbody->transform()) watch(cs);
        return;
    }
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape.get());
    obj->setUserPointer(&cs.sim);
    const btTransform frame = shapeFrame(c, scale);
    obj->setWorldTransform(frame);
    obj->setInterpolationWorldTransform(frame);
    const int noResponse = cs.sim.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (!bs && !character) {
        cs.sim.kind = SimKind::Static;
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | noResponse);
        // Marked asleep, so that a static object never keeps a pair active by itself.
        obj->setActivationState(ISLAND_SLEEPING);
        btVector3 mn, mx;
        expandedAabb(*obj, mn, mx);
        // Statics go straight to the broadphase and not through dynamics, so Bullet's list of
        // collision objects does not contain them; the quiet test in step counts on this.
        obj->setBroadphaseHandle(createStaticProxy(*obj, mn, mx));
    } else {
        cs.sim.kind = character ? SimKind::Character : SimKind::Follower;
        cs.sim.body = bs;
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | noResponse);
        // A kinematic object is moved from outside, so it must not fall asleep and miss contacts.
        obj->forceActivationState(DISABLE_DEACTIVATION);
        dynamics.addCollisionObject(obj.get(), GroupMoving, -1);
    }
    if (cs.sim.trigger) ++triggerObjects;
    cs.object = std::move(obj);
    watch(cs);
}

void PhysicsImpl::unbuildCollider(ColliderState& cs) {
    if (!cs.built) return;
    cs.built = false;
    unwatch(cs);
    if (cs.object) {
        btCollisionObject* obj = cs.object.get();
        if (cs.sim.trigger) --triggerObjects;
        // Comes before the removal, while the object still has the bounds that show who rests on
        // it. The scan for sleepers avoids a broadphase query when nobody needs waking.
        if (!bodies.empty() && anyBodySleeping()) wakeAround(*obj);
        if (cs.sim.kind == SimKind::Static) {
            if (btBroadphaseProxy* proxy = obj->getBroadphaseHandle()) {
                dropStaticProxy(proxy);
                obj->setBroadphaseHandle(nullptr);
            }
        } else {
            dynamics.removeCollisionObject(obj);
        }
        // The collision object goes before the shape it points to, which is released at the end.
        cs.object.reset();
    } else if (cs.body) {
        BodyState& bs = *cs.body;
        // The compound holds a plain pointer to this part's shape. Out of the world, nothing reads
        // it until rebuildBody makes a new compound.
        takeOutOfWorld(bs);
        removePart(bs, cs);
        markDirty(bs);
    }
    cs.body = nullptr;
    cs.shape.reset();
}

void PhysicsImpl::takeOutOfWorld(BodyState& bs) {
    if (!bs.inWorld) return;
    dynamics.removeRigidBody(bs.body.get());
    bs.inWorld = false;
}

// Makes the Bullet body match the component, its parts and the current transform, then puts it in
// the world. An existing btRigidBody is updated in place and not replaced, so the constraints that
// refer to it stay valid.
void PhysicsImpl::rebuildBody(BodyState& bs) {
    Rigidbody& rb = *bs.rigidbody;
    takeOutOfWorld(bs);
    Transform& t = rb.transform();
    const glm::vec3 scale = t.lossyScale();
    if (scale != bs.bakedScale) {
        // Parts on the body's own object were sized for the old scale.
        bs.bakedScale = scale;
        for (ColliderState* p : bs.parts)
            if (p->bakedScale != p->collider->transform().lossyScale())
                makeShape(*p, p->collider->transform().lossyScale());
    }
    bs.pose = btTransform(toBt(t.rotation()), toBt(t.position()));
    const btTransform inverse = bs.pose.inverse();
    // Placeholder for a body without parts; it is registered with group 0 further down and so
    // touches nothing.
    btCollisionShape* shape = &bs.empty;
    bs.compound.reset();
    // A single centred collider on the body's own object needs no offset, so its shape is used
    // directly without the cost of a compound.
    if (bs.parts.size() == 1 && &bs.parts[0]->collider->gameObject() == &rb.gameObject() &&
        bs.parts[0]->collider->center() == glm::vec3(0)) {
        bs.parts[0]->local.setIdentity();
        shape = bs.parts[0]->shape.get();
    } else if (!bs.parts.empty()) {
        bs.compound = std::make_unique<btCompoundShape>(true, int(bs.parts.size()));
        for (ColliderState* p : bs.parts) {
            // Place of the part in the body's frame: with an unrotated body at (0, 1, 0) and a
            // shape at (0, 3, 0), the part sits at (0, 2, 0).
            p->local = inverse * shapeFrame(*p->collider, p->bakedScale);
            bs.compound->addChildShape(p->local, p->shape.get());
        }
        shape = bs.compound.get();
    }
    const bool kinematic = rb.isKinematic();
    // Bullet reads mass 0 as immovable, which suits a kinematic body. The floor keeps a dynamic
    // one from becoming so by accident.
    const float mass = kinematic ? 0.0f : std::max(rb.mass(), 1e-7f);
    btVector3 inertia(0, 0, 0);
    if (!kinematic) {
        // An empty shape yields no useful inertia, so that of a solid ball is used: 0.4·m·r² with
        // r = 0.5 is 0.1·m.
        if (shape == &bs.empty)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m ball
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!bs.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = bs.pose;
        bs.body = std::make_unique<btRigidBody>(info);
        bs.body->setUserPointer(&bs.sim);
    } else {
        bs.body->setCollisionShape(shape);
        bs.body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *bs.body;
    bs.sim.kind = SimKind::Body;
    bs.sim.body = &bs;
    bs.sim.collider = nullptr;
    bs.sim.trigger = false;
    bs.sim.dynamic = !kinematic;
    bs.sim.layer = rb.gameObject().layer();
    // Given mass 0, Bullet sets the static flag itself. It has to be cleared, or a kinematic body
    // would be missing from the list of non-static bodies that step walks.
    int flags =
        body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setWorldTransform(bs.pose);
    body.setInterpolationWorldTransform(bs.pose);
    body.setDamping(dampingFor(rb.drag(), fixedStep), dampingFor(rb.angularDrag(), fixedStep));
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    if (rb.useGravity() || kinematic) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        // Set before addRigidBody, which otherwise gives the body the world's gravity.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    if (kinematic) {
        // A kinematic body is not driven by forces, so stored velocity and pending forces are
        // dropped and cannot burst out if it turns dynamic later.
        rb.velocity_ = rb.angularVelocity_ = glm::vec3(0);
        rb.pendingForce_ = rb.pendingTorque_ = glm::vec3(0);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(toBt(rb.velocity_));
        body.setAngularVelocity(toBt(rb.angularVelocity_));
        body.clearForces();
        // Forces that were waiting on the component are handed over once and cleared, so that
        // another rebuild does not apply them again.
        if (rb.pendingForce_ != glm::vec3(0)) body.applyCentralForce(toBt(rb.pendingForce_));
        if (rb.pendingTorque_ != glm::vec3(0)) body.applyTorque(toBt(rb.pendingTorque_));
        rb.pendingForce_ = rb.pendingTorque_ = glm::vec3(0);
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    bs.currentVelocity = bs.previousVelocity = rb.velocity_;
    bs.currentAngular = bs.previousAngular = rb.angularVelocity_;
    bs.velocityStep = steps;
    // With group and mask both 0 a body without colliders still falls and moves, but pairs with
    // nothing.
    const int group = bs.parts.empty() ? 0 : kinematic ? GroupMoving : GroupDynamic;
    const int mask = bs.parts.empty() ? 0 : -1;
    dynamics.addRigidBody(&body, group, mask);
    if (kinematic)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else {
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    }
    bs.inWorld = true;
    watch(bs);
    // The pose was just read from the transform, so recording it keeps the next sync from treating
    // it as a move.
    bs.noteWritten(t);
    for (ColliderState* p : bs.parts) confirmPairsOf(*p->collider);
}

void PhysicsImpl::noteChangedTransforms() {
    world.takeChangedTransforms(changed);
    // An object may have been destroyed since it was noted; its handle then gives null.
    for (const Handle<GameObject>& h : changed)
        if (GameObject* o = h.get()) noteMoved(*o);
}

void PhysicsImpl::flush() {
    if (!dirty) return;
    // Cleared before the work, so that marks made while building are noticed at the end.
    dirty = false;
    // Moves are noted before anything is built: what is built now stands where its object
    // is, and is not moved again at the next sync (a scene's statics, built by a query
    // before the first step, stay in the balanced tree they were built into).
    noteChangedTransforms();
    // Colliders first, in the order they changed, then the bodies they are parts of: a
    // scene builds each proxy once, in file order.
    for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
        ColliderState& cs = *dirtyColliders[i];
        cs.dirty = false;
        // Read before unbuildCollider clears it. A first build has no earlier pairs to confirm.
        const bool rebuilt = cs.built;
        unbuildCollider(cs);
        buildCollider(cs);
        if (rebuilt) {
            confirmPairsOf(*cs.collider);
            if (cs.object && anyBodySleeping()) wakeAround(*cs.object);
        }
    }
    dirtyColliders.clear();
    for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
        BodyState& bs = *dirtyBodies[i];
        bs.dirty = false;
        rebuildBody(bs);
    }
    dirtyBodies.clear();
    // Building a solid part marks its body and raises the flag again, so a second pass is normal;
    // it usually finds both queues empty and ends there.
    if (dirty) flush();
    // The new statics enter the tree together, once the building is done. Until then their proxies
    // have no leaf.
    settleStaticProxies(broadphase, pendingStatics);
}

btBroadphaseProxy* PhysicsImpl::createStaticProxy(btCollisionObject& obj, const btVector3& mn, const btVector3& mx) {
    // The mask leaves out the static group, so two statics never form a pair.
    btDbvtProxy* proxy = makeStaticProxy(broadphase, obj, mn, mx, GroupStatic, ~int(GroupStatic));
    pendingStatics.push_back(proxy);
    return proxy;
}

void PhysicsImpl::dropStaticProxy(btBroadphaseProxy* handle) {
    auto* proxy = static_cast<btDbvtProxy*>(handle);
    // A proxy with a leaf is in the tree and may have pairs, so Bullet has to clean up. One
    // without a leaf was never entered and is simply taken off the waiting list and freed.
    if (proxy->leaf) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        return;
    }
    std::erase(pendingStatics, proxy);  // built and taken down within one flush
    freeUnsettledProxy(proxy);
}

// ---------------------------------------------------------------- joints

void PhysicsImpl::buildJoint(JointState& js) {
    // Forms the constraint if both ends are ready, and otherwise returns without a trace;
    // syncTransforms tries again as long as the joint is enabled.
    Joint& j = *js.joint;
    if (js.constraint || !j.isActiveAndEnabled()) return;
    Rigidbody* own = j.gameObject().getComponent<Rigidbody>();
    BodyState* a = own ? own->state_ : nullptr;
    if (!a || !a->inWorld) return;
    BodyState* b = nullptr;
    // A null handle means the world. A handle that is set but has no usable body must return
    // instead, or the joint would be pinned to the world by mistake. A joint from a body to itself
    // is refused too.
    if (!j.connectedBody_.isNull()) {
        Rigidbody* other = j.connectedBody_.get();
        if (!other || !other->state_ || !other->state_->inWorld || other->state_ == a) return;
        b = other->state_;
    }
    // One world frame: origin at the anchor, z along the axis (x for the cone twist, whose
    // twist axis is its frame's x); each body keeps it as is now.
    const Transform& t = j.transform();
    const glm::vec3 pivot = t.transformPoint(j.anchor());
    glm::vec3 axis = t.rotation() * j.axis();
    // Normalising a zero axis would divide by zero, so the object's local X axis takes its place.
    if (glm::length(axis) < 1e-6f) axis = t.rotation() * glm::vec3(1, 0, 0);
    btVector3 z = toBt(glm::normalize(axis)), x, y;
    btPlaneSpace1(z, x, y);
    // btMatrix3x3 takes its values row by row, so x, y and z end up as columns. The cone twist
    // uses the cyclic order z, x, y, which puts the joint axis first and keeps the frame
    // right-handed.
    btMatrix3x3 basis(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    if (j.jointKind() == JointKind::ConeTwist)
        basis = btMatrix3x3(z.x(), x.x(), y.x(), z.y(), x.y(), y.y(), z.z(), x.z(), y.z());
    const btTransform frame(basis, toBt(pivot));
    // The same world frame seen from each body. At this instant both agree, so the joint starts
    // without any error to correct.
    const btTransform inA = a->body->getWorldTransform().inverse() * frame;
    const btTransform inB = b ? b->body->getWorldTransform().inverse() * frame : frame;
    switch (j.jointKind()) {
        case JointKind::Hinge: {
            auto& hinge = static_cast<HingeJoint&>(j);
            std::unique_ptr<btHingeConstraint> c =
                b ? std::make_unique<btHingeConstraint>(*a->body, *b->body, inA, inB, false)
                  : std::make_unique<btHingeConstraint>(*a->body, inA, false);
            // The component keeps degrees, Bullet wants radians: 90 becomes about 1.571.
            if (hinge.useLimits()) c->setLimit(glm::radians(hinge.limits().min), glm::radians(hinge.limits().max));
            js.constraint = std::move(c);
            break;
        }
        case JointKind::ConeTwist: {
            auto& cone = static_cast<ConeTwistJoint&>(j);
            // To the world: Bullet's fixed body, whose frame is the world frame.
            auto c = std::make_unique<btConeTwistConstraint>(*a->body, b ? *b->body : btTypedConstraint::getFixedBody(),
                                                             inA, b ? inB : frame);
            c->setLimit(glm::radians(cone.swingSpan1), glm::radians(cone.swingSpan2), glm::radians(cone.twistSpan));
            js.constraint = std::move(c);
            break;
        }
        case JointKind::Fixed: {
            std::unique_ptr<btFixedConstraint> c;
            if (b) {
                c = std::make_unique<btFixedConstraint>(*a->body, *b->body, inA, inB);
            } else {
                c = std::make_unique<btFixedConstraint>(*a->body, btTypedConstraint::getFixedBody(), inA, frame);
            }
            js.constraint = std::move(c);
            break;
        }
    }
    // The second argument turns off collisions between the two linked bodies.
    dynamics.addConstraint(js.constraint.get(), true);
    js.a = a;
    js.b = b;
    // Listed with both bodies, so that removing either one can find the joint and take it down
    // first.
    a->joints.push_back(&js);
    if (b) b->joints.push_back(&js);
    // A sleeping body would ignore its new constraint.
    a->body->activate(true);
    if (b) b->body->activate(true);
}

void PhysicsImpl::unbuildJoint(JointState& js) {
    if (!js.constraint) return;
    dynamics.removeConstraint(js.constraint.get());
    if (js.a) {
        // Both bodies must forget the joint before its pointers are cleared, and they wake because
        // nothing holds them any longer.
        std::erase(js.a->joints, &js);
        if (js.a->body) js.a->body->activate(true);
    }
    if (js.b) {
        std::erase(js.b->joints, &js);
        if (js.b->body) js.b->body->activate(true);
    }
    js.a = js.b = nullptr;
    js.constraint.reset();
    // Asks for another attempt at the next sync: after a body is removed, a joint that is still
    // enabled forms again once a body is back.
    jointsDirty = true;
}

// ---------------------------------------------------------------- moving

void PhysicsImpl::moveOwnObject(ColliderState& cs) {
    btCollisionObject& obj = *cs.object;
    const btTransform frame = shapeFrame(*cs.collider, cs.bakedScale);
    // Written but not moved (a pose set to what it was): a static keeps its place in the
    // tree of fixed proxies, and nothing around it wakes.
    const btTransform& now = obj.getWorldTransform();
    if (frame.getOrigin() == now.getOrigin() && frame.getBasis()[0] == now.getBasis()[0] &&
        frame.getBasis()[1] == now.getBasis()[1] && frame.getBasis()[2] == now.getBasis()[2])
        return;
    // Asked once, before the move. A static wakes its neighbours at the old place, where something
    // may have rested on it, and again at the new one.
    const bool sleepers = anyBodySleeping();
    if (cs.sim.kind == SimKind::Static && sleepers) wakeAround(obj);
    obj.setWorldTransform(frame);
    obj.setInterpolationWorldTransform(frame);
    if (cs.sim.kind == SimKind::Static) {
        btVector3 mn, mx;
        expandedAabb(obj, mn, mx);
        auto* proxy = static_cast<btDbvtProxy*>(obj.getBroadphaseHandle());
        if (proxy->leaf) {
            // Goes through the broadphase, which moves the leaf in the tree. Without a leaf,
            // storing the bounds is enough, as they are read when the proxy is settled.
            broadphase.setAabb(proxy, mn, mx, &dispatcher);
        } else {  // not in the tree before its flush ends
            proxy->m_aabbMin = mn;
            proxy->m_aabbMax = mx;
        }
        if (sleepers) wakeAround(obj);
    } else {
        dynamics.updateSingleAabb(&obj);
    }
}

void PhysicsImpl::bodyMoved(BodyState& bs) {
    Rigidbody& rb = *bs.rigidbody;
    Transform& t = rb.transform();
    // A dirty body is skipped because its rebuild reads the transform anyway.
    if (!bs.inWorld || bs.dirty || bs.isWritten(t)) return;  // what the simulation wrote itself
    if (t.lossyScale() != bs.bakedScale) {
        // A new scale changes the size of the parts, so moving the body is not enough: their
        // shapes are made again as well.
        for (ColliderState* p : bs.parts) markDirty(*p);
        markDirty(bs);
        return;
    }
    // Moving a transform teleports the body: no velocity comes of it.
    bs.pose = btTransform(toBt(t.rotation()), toBt(t.position()));
    btRigidBody& body = *bs.body;
    // Both transforms are set because Bullet derives a kinematic body's velocity from the
    // difference between them; equal ones give zero.
    body.setWorldTransform(bs.pose);
    body.setInterpolationWorldTransform(bs.pose);
    if (!rb.isKinematic()) body.activate(true);
    dynamics.updateSingleAabb(&body);
    bs.noteWritten(t);
}

void PhysicsImpl::colliderMoved(ColliderState& cs) {
    // A dirty collider is about to be rebuilt at its present place.
    if (!cs.built || cs.dirty) return;
    Collider& c = *cs.collider;
    const Transform& t = c.transform();
    // Moved under another body, or out from under its own: it belongs elsewhere now.
    const bool character = c.shape() == ColliderShape::Character;
    if ((character ? nullptr : attachmentFor(c)) != cs.body || t.lossyScale() != cs.bakedScale) {
        markDirty(cs);
        return;
    }
    if (cs.object) {
        moveOwnObject(cs);
    } else if (cs.body && cs.body->inWorld && cs.body->compound) {
        BodyState& bs = *cs.body;
        // Measured from the body's current pose, which is why syncTransforms handles moved bodies
        // before moved colliders.
        const btTransform local = bs.body->getWorldTransform().inverse() * shapeFrame(c, cs.bakedScale);
        // Moving the whole body reports its children as well, though their place within it stays
        // the same. The tolerance, a micrometre for position, absorbs rounding from the matrix
        // products.
        if (local.getOrigin().distance2(cs.local.getOrigin()) < 1e-12f &&
            local.getRotation().dot(cs.local.getRotation()) > 1 - 1e-7f)
            return;  // the body moved, not the part within it
        cs.local = local;
        // The compound's bounds are measured once for all the parts that moved.
        bs.compound->updateChildTransform(int(cs.part), cs.local, false);
        if (!bs.partsMoved) {
            bs.partsMoved = true;
            reshapedBodies.push_back(&bs);
        }
    }
}

void PhysicsImpl::syncTransforms() {
    // Moves are noted before the queued colliders are built: those are built where their
    // objects are now, so that a scene's objects, placed while it loads, are not moved
    // again one by one in the broadphase.
    noteChangedTransforms();
    flush();
    // Bodies first: a part's place within its body is measured from the body's new pose.
    for (std::size_t i = 0; i < movedBodies.size(); ++i) {
        BodyState& bs = *movedBodies[i];
        bs.moved = false;
        // May only mark records dirty for the flush below, so the queue does not change under the
        // loop.
        bodyMoved(bs);
    }
    movedBodies.clear();
    for (std::size_t i = 0; i < movedColliders.size(); ++i) {
        ColliderState& cs = *movedColliders[i];
        if (!cs.moved) continue;  // built since the move was noted: already where its object is
        cs.moved = false;
        colliderMoved(cs);
    }
    movedColliders.clear();
    for (BodyState* b : reshapedBodies) {
        b->partsMoved = false;
        // One recalculation per body, however many of its parts moved. The body also wakes, since
        // its changed shape may touch something new.
        b->compound->recalculateLocalAabb();
        b->body->activate(true);
        dynamics.updateSingleAabb(b->body.get());
    }
    reshapedBodies.clear();
    if (anyIgnored) {
        // Only layer pairs that ignore each other make a layer change matter to contacts.
        for (auto& c : colliders)
            if (c->built && c->object && c->sim.layer != c->collider->gameObject().layer()) markDirty(*c);
        for (auto& b : bodies)
            if (b->inWorld && b->sim.layer != b->rigidbody->gameObject().layer()) markDirty(*b);
    }
    // Rebuilds what the passes above marked, so that the joints below find their bodies back in
    // the world.
    flush();
    if (jointsDirty) {
        jointsDirty = false;
        for (auto& j : joints) buildJoint(*j);
        // Keeps the flag up while an enabled joint is still waiting for a body, so it is tried at
        // each sync. Once every such joint is formed, the loops are skipped.
        for (auto& j : joints)
            if (!j->constraint && j->joint->isActiveAndEnabled()) jointsDirty = true;
    }
}

void PhysicsImpl::step(float seconds) {
    // Refuses zero, negative and NaN durations alike.
    if (!(seconds > 0)) return;
    // Stored before the sync, because rebuildBody computes damping from it.
    fixedStep = seconds;
    syncTransforms();
    for (BodyState* b : targets) {
        BodyState& bs = *b;
        // A target means something only for a kinematic body in the world; for others it is
        // dropped, and the cleared flags make the loop after the step skip them.
        if (!bs.inWorld || !bs.rigidbody->isKinematic()) {
            bs.hasTargetPosition = bs.hasTargetRotation = false;
            continue;
        }
        // Bullet moves it there over the step, and gives it the velocity of that.
        if (bs.hasTargetPosition) bs.pose.setOrigin(toBt(bs.targetPosition));
        if (bs.hasTargetRotation) bs.pose.setRotation(toBt(bs.targetRotation));
        // Only the world transform changes here, and the interpolation transform keeps the old
        // pose. Bullet's difference of the two is the velocity: 0.1 m in a step of 0.02 s gives 5
        // m/s, which pushes what it touches.
        bs.body->setWorldTransform(bs.pose);
    }
    ++steps;
    touches.clear();
    triggerPairAwake = false;
    dispatcher.stepping = true;
    // With no trigger in the world every pair goes Bullet's way: no call of ours between.
    dispatcher.setNearCallback(triggerObjects > 0 ? &PhysicsImpl::nearCallback
                                                  : &btCollisionDispatcher::defaultNearCallback);
    // With zero substeps allowed, Bullet makes exactly one step of the given length and carries no
    // time over to the next.
    dynamics.stepSimulation(seconds, 0, seconds);
    dispatcher.stepping = false;
    // Bullet's own list of the bodies in the world: a sleeping body costs one flag read
    // of an object the step has just visited, not a walk through our records. Kinematic
    // bodies never sleep, so they count as active here.
    int active = 0;
    // The count compared below includes followers and characters but no statics. Three sleeping
    // bodies and one character make 3 against 4, so the step is not quiet, because the character
    // may have been moved into something.
    const btAlignedObjectArray<btRigidBody*>& inWorld = dynamics.getNonStaticRigidBodies();
    for (int i = 0; i < inWorld.size(); ++i) {
        const btRigidBody& body = *inWorld[i];
        if (!body.isActive()) continue;
        ++active;
        // Kinematic bodies are left out: their transforms lead and Bullet follows.
        if (!body.isStaticOrKinematicObject()) static_cast<SimObject*>(body.getUserPointer())->body->writeBack();
    }
    // Nothing but sleeping dynamic bodies: no pair can have begun or ended.
    quietStep = active == 0 && inWorld.size() == dynamics.getNumCollisionObjects();
    for (BodyState* b : targets) {
        BodyState& bs = *b;
        if (!bs.hasTargetPosition && !bs.hasTargetRotation) continue;
        Transform& t = bs.rigidbody->transform();
        // The exact target is written, not Bullet's copy of it, and noteWritten below keeps the
        // next sync from seeing a teleport.
        if (bs.hasTargetPosition) t.setPosition(bs.targetPosition);
        if (bs.hasTargetRotation) t.setRotation(bs.targetRotation);
        bs.hasTargetPosition = bs.hasTargetRotation = false;
        bs.noteWritten(t);
    }
    targets.clear();
    // Comes after the poses are written, so contact handling meets transforms that already show
    // this step's result.
    processContacts();
    deliver();
}

}  // namespace detail

// ---------------------------------------------------------------- Physics

Physics::Physics(World& world)
    : world_(world), impl_(std::make_unique<detail::PhysicsImpl>(*this)), self_(std::make_shared<Physics*>(this)) {
    world_.setService<Physics>(this);
    // The hook outlives this (hooks stay with the world): it holds the cell, not the service.
    std::shared_ptr<Physics*> self = self_;
    world_.addHook(FramePhase::PhysicsStep, [self] {
        if (Physics* physics = *self) physics->simulate(physics->world().time().fixedDeltaTime());
    });
    // A scene's colliders go into the broadphase while it loads, in one batch, so that
    // its first step costs what a later one does. As for a query, moves of colliders
    // already built wait for the step.
    world_.addHook(FramePhase::SceneBuilt, [self] {
        if (Physics* physics = *self) physics->impl_->flush();
    });
}

Physics::~Physics() {
    *self_ = nullptr;
    // Another Physics may have been registered since; its entry must stay.
    if (world_.service<Physics>() == this) world_.setService<Physics>(nullptr);
}

glm::vec3 Physics::gravity() const { return detail::toGlm(impl_->dynamics.getGravity()); }

void Physics::setGravity(const glm::vec3& g) {
    impl_->dynamics.setGravity(detail::toBt(g));
    // Sleeping bodies would not notice the new gravity and would go on resting where they are.
    for (auto& b : impl_->bodies)
        if (b->inWorld && b->body && b->body->isActive() == false) b->body->activate();
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return impl_->raycast(origin, direction, hit, maxDistance, layerMask);
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask) {
    RaycastHit hit;
    return impl_->raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    // Layers are bits of a 32-bit row, and a shift outside 0..31 is undefined.
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = impl_->ignore;
    if (ignore) {
        // Both rows are set to keep the table symmetric: ignoring 3 and 5 sets bit 5 in row 3 and
        // bit 3 in row 5, so a lookup works in either order.
        m[std::size_t(a)] |= 1u << b;
        m[std::size_t(b)] |= 1u << a;
    } else {
        m[std::size_t(a)] &= ~(1u << b);
        m[std::size_t(b)] &= ~(1u << a);
    }
    impl_->anyIgnored = std::any_of(m.begin(), m.end(), [](std::uint32_t row) { return row != 0; });
    // Existing pairs were made under the old rule: make them again.
    for (auto& c : impl_->colliders)
        if (c->built && c->object) impl_->colliderChanged(*c->collider);
    // Solid parts have no object of their own and are skipped above; their pairs belong to the
    // body and are made again with it.
    for (auto& body : impl_->bodies) impl_->bodyChanged(*body->rigidbody);
}

bool Physics::getIgnoreLayerCollision(int a, int b) const {
    // Layers out of range cannot be ignored, matching the setter, which does nothing for them.
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !impl_->layersTouch(a, b);
}

void Physics::syncTransforms() { impl_->syncTransforms(); }
void Physics::simulate(float seconds) { impl_->step(seconds); }
int Physics::colliderCount() const { return int(impl_->colliders.size()); }
int Physics::bodyCount() const { return int(impl_->bodies.size()); }

int Physics::awakeBodyCount() const {
    int n = 0;
    // Kinematic bodies never sleep and would always count, so they are left out.
    for (const auto& b : impl_->bodies)
        n += b->inWorld && b->body && b->body->isActive() && !b->rigidbody->isKinematic();
    return n;
}

std::uint64_t Physics::stepCount() const { return impl_->steps; }

}  // namespace hb
