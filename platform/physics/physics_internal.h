// The Bullet side of the physics service; internal to platform/physics.
//
// Every collider, body and joint that is in the simulation has a state record here.
// Additions and changes only mark records dirty; flush() builds them, in the order they
// were marked, before every step and query (so a scene load builds each object once, in
// file order). Removals take effect at once.
// Static colliders are bare broadphase proxies: they are not in Bullet's object array, so
// the per-step passes over that array (bounds, islands) never visit them.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>
#include <compare>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/transform.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/static_proxies.h"

namespace hb::detail {

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

// Broadphase groups: statics never pair with statics.
enum FilterGroup : int { GroupDynamic = 1, GroupStatic = 2, GroupMoving = 4 };

enum class SimKind : std::uint8_t { Static, Body, Follower, Character };

struct BodyState;
struct ColliderState;
struct JointState;

// What follows one scene object: its colliders with objects of their own (static,
// trigger, controller) or on a child of their body, and its body. It also counts the
// Rigidbodies on the object, so that a collider finds the body it belongs to by walking
// up its parents, never through an object's list of components (which a damaged scene
// may make thousands long).
struct ObjectWatch {
    std::uint32_t generation = 0;
    std::vector<ColliderState*> colliders;
    BodyState* body = nullptr;
    int bodiesOn = 0;               // Rigidbodies of the object in the simulation
    BodyState* onlyBody = nullptr;  // when that is one
};

// What every Bullet object of ours points back to.
struct SimObject {
    SimKind kind = SimKind::Static;
    bool trigger = false;
    bool dynamic = false;
    int layer = 0;
    ColliderState* collider = nullptr;  // own objects
    BodyState* body = nullptr;          // bodies, and the body a follower moves with
};

// Shape data for exact ray tests, in the shape's own frame (scale applied).
struct RayShape {
    ColliderShape kind = ColliderShape::Box;
    glm::vec3 half{0.5f};
    float radius = 0.5f;
    float halfSegment = 0;  // capsule: half the distance between the cap centres
    int axis = 1;
    std::vector<glm::vec4> planes;  // hull: n·x <= w
};

struct ColliderState {
    Collider* collider = nullptr;
    SimObject sim;
    std::shared_ptr<btCollisionShape> shape;         // primitives of the same size share one
    std::unique_ptr<btCollisionObject> object;       // own object (not for body parts)
    BodyState* body = nullptr;                       // the body this is a part of (solid) or follows (trigger)
    std::size_t part = 0;                            // part: its place in body->parts and the compound
    btTransform local = btTransform::getIdentity();  // part: shape frame in the body's frame
    RayShape ray;
    glm::vec3 bakedScale{1};
    bool built = false;
    bool dirty = false;
    bool watched = false;
    bool moved = false;                // its transform (or a parent's) changed: follow at the next sync
    std::size_t index = 0;             // in PhysicsImpl::colliders
    std::vector<std::uint32_t> pairs;  // the contact pairs it is in (PhysicsImpl::pairPool)
    btCollisionObject* simObject() const;
};

struct BodyState {
    PhysicsImpl* impl = nullptr;
    Rigidbody* rigidbody = nullptr;
    SimObject sim;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    btEmptyShape empty;
    std::vector<ColliderState*> parts;
    std::vector<JointState*> joints;
    btTransform pose = btTransform::getIdentity();  // where the body was put or last written
    glm::vec3 bakedScale{1};
    // Velocities at the end of the last two steps the body was awake in: a contact of
    // this step is judged by the velocity the body came in with.
    glm::vec3 currentVelocity{0}, currentAngular{0};
    glm::vec3 previousVelocity{0}, previousAngular{0};
    std::uint64_t velocityStep = 0;
    // The pose the simulation last wrote to the transform: seeing it again is no teleport.
    const Transform* writtenParent = nullptr;
    glm::vec3 writtenPosition{0};
    glm::quat writtenRotation{1, 0, 0, 0};
    glm::vec3 writtenScale{1};
    bool written = false;
    bool watched = false;
    bool moved = false;
    bool inWorld = false;
    bool dirty = false;
    bool hasTargetPosition = false;
    bool hasTargetRotation = false;
    bool partsMoved = false;  // parts moved within it in this sync: its bounds are due
    glm::vec3 targetPosition{0};
    glm::quat targetRotation{1, 0, 0, 0};
    std::size_t index = 0;

    // An awake dynamic body's pose after a step, to its transform.
    void writeBack();
    void noteWritten(const Transform& t);
    bool isWritten(const Transform& t) const {
        return written && t.parent() == writtenParent && t.localPosition() == writtenPosition &&
               t.localRotation() == writtenRotation && t.localScale() == writtenScale;
    }
};

inline btCollisionObject* ColliderState::simObject() const {
    if (object) return object.get();
    if (body && body->body) return body->body.get();
    return nullptr;
}

struct JointState {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyState* a = nullptr;
    BodyState* b = nullptr;
    bool dirty = true;
    std::size_t index = 0;
};

class PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(PhysicsImpl& impl) : impl_(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

private:
    PhysicsImpl& impl_;
};

struct PhysicsImpl {
    explicit PhysicsImpl(Physics& owner);
    ~PhysicsImpl();

    // ------------------------------------------------------------ components call these
    void addCollider(Collider& c);
    void removeCollider(Collider& c, bool destroyed);
    void colliderChanged(Collider& c);
    void addBody(Rigidbody& rb);
    void removeBody(Rigidbody& rb);
    void bodyChanged(Rigidbody& rb);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void jointChanged(Joint& j);
    CollisionFlags moveCharacter(CharacterController& cc, const glm::vec3& motion);

    // ------------------------------------------------------------ the service
    void flush();
    // Static colliders go into the broadphase's tree of fixed proxies (Bullet would insert
    // them among the moving ones, one by one, then migrate and rebalance them over the
    // next hundred steps). Those of one flush are held back and built into a balanced
    // subtree at its end (static_proxies.h).
    btBroadphaseProxy* createStaticProxy(btCollisionObject& obj, const btVector3& mn, const btVector3& mx);
    void dropStaticProxy(btBroadphaseProxy* proxy);
    void syncTransforms();
    void step(float seconds);
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int mask);
    bool layersTouch(int a, int b) const { return !((ignore[std::size_t(a & 31)] >> (b & 31)) & 1u); }
    bool mayPair(const SimObject& a, const SimObject& b) const;
    // The collider of a contact's side: its own, or the body's part of that child index.
    static ColliderState* partAt(const SimObject& s, int childIndex) {
        if (s.kind != SimKind::Body) return s.collider;
        const auto& parts = s.body->parts;
        if (parts.empty()) return nullptr;
        if (childIndex < 0 || std::size_t(childIndex) >= parts.size()) return parts.front();
        return parts[std::size_t(childIndex)];
    }

    Physics& owner;
    World& world;
    // Pools of a size the game's scenes stay well inside (contacts beyond them come from
    // the heap): Bullet's defaults, 4,096 of each, are megabytes written at start.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }
    btDefaultCollisionConfiguration config{poolSizes()};
    // Knows its physics, so that the near callback (a plain function) finds it.
    struct Dispatcher final : btCollisionDispatcher {
        Dispatcher(btCollisionConfiguration* c, PhysicsImpl* i) : btCollisionDispatcher(c), impl(i) {}
        PhysicsImpl* impl;
        bool stepping = false;
    } dispatcher{&config, this};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter{*this};

    std::vector<std::unique_ptr<ColliderState>> colliders;
    int triggerObjects = 0;                    // built trigger colliders: the near callback is ours only while any
    std::vector<btDbvtProxy*> pendingStatics;  // created in this flush, not in the tree yet
    std::vector<std::unique_ptr<ObjectWatch>> watches;  // by object slot index
    std::vector<Handle<GameObject>> changed;
    std::vector<ColliderState*> movedColliders;
    std::vector<BodyState*> movedBodies;
    std::vector<BodyState*> reshapedBodies;  // partsMoved
    std::vector<BodyState*> targets;         // kinematic bodies given movePosition / moveRotation
    std::vector<GameObject*> visiting;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack;  // the boxes a ray cast has yet to look into
    std::vector<std::unique_ptr<BodyState>> bodies;
    struct ShapeKey {
        ColliderShape kind;
        int axis;
        float a, b, c;
        auto operator<=>(const ShapeKey&) const = default;
    };
    std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapeCache;
    template <class Make>
    std::shared_ptr<btCollisionShape> sharedShape(const ShapeKey& key, Make make);
    std::vector<std::unique_ptr<JointState>> joints;
    std::vector<ColliderState*> dirtyColliders;
    std::vector<BodyState*> dirtyBodies;
    bool dirty = false;
    bool jointsDirty = false;
    std::array<std::uint32_t, 32> ignore{};
    bool anyIgnored = false;
    std::uint64_t steps = 0;
    float fixedStep = 0.02f;

    // ------------------------------------------------------------ contact pairs
    struct Pair {
        Collider* a = nullptr;  // heard first: the trigger, else the older collider
        Collider* b = nullptr;
        std::uint64_t key = 0;
        std::uint64_t seen = 0;
        std::uint32_t generation = 0;
        bool trigger = false;
        bool confirm = false;  // rebuilt since seen: the next step must find it again
        bool live = false;
    };
    static constexpr std::uint32_t kNoPair = ~0u;
    enum class EventKind : std::uint8_t { Enter, Stay, Exit, Collide };
    struct Event {
        EventKind kind;
        std::uint64_t key;
        std::uint32_t generation;
        Handle<Collider> a, b;
        std::uint32_t pair = kNoPair;    // its record while current (not for exits)
        glm::vec3 relative{0};           // Collide: a's velocity minus b's
        std::uint32_t firstContact = 0;  // Collide: contacts as seen from a
        std::uint32_t contactCount = 0;
    };
    // Pairs live in a pool; each collider lists its own, so finding one looks at a few.
    std::vector<Pair> pairPool;
    std::vector<std::uint32_t> freePairs;
    std::uint32_t findPair(const ColliderState& a, const Collider& b) const;
    std::uint32_t addPair(ColliderState& a, ColliderState& b, const Pair& p);
    void erasePair(std::uint32_t id);
    std::vector<Event> events;
    std::vector<ContactPoint> eventContacts;
    std::unordered_map<std::uint64_t, Event> leaving;  // exits of colliders that left
    std::uint32_t nextGeneration = 1;
    bool confirmPending = false;
    int lastManifoldCount = 0;
    // Trigger pairs are only tested for overlap (no contact points) during the step.
    struct Touch {
        ColliderState* a;
        ColliderState* b;
        const SimObject* sa;
        const SimObject* sb;
    };
    std::vector<Touch> touches;
    bool triggerPairAwake = false;
    bool quietStep = false;  // only sleeping bodies in the last step
    // Collision pairs are followed while a component of the world hears collisions begin.
    bool followingCollisions = true;
    bool delivering = false;
    Collision collision;  // reused for every collision event
    std::vector<Handle<Component>> receivers;
    int receiverDepth = 0;

    static std::uint64_t pairKey(const Collider& a, const Collider& b);
    ObjectWatch* watchOf(const GameObject& o) const;  // what follows that object, if anything
    static Rigidbody* bodyOf(const Collider& c);      // the body it is in the simulation with

private:
    ColliderState* stateOf(Collider& c) const;
    void buildCollider(ColliderState& cs);
    void unbuildCollider(ColliderState& cs);
    void makeShape(ColliderState& cs, const glm::vec3& scale);
    void rebuildBody(BodyState& bs);
    void takeOutOfWorld(BodyState& bs);
    void buildJoint(JointState& js);
    void unbuildJoint(JointState& js);
    BodyState* attachmentFor(Collider& c) const;
    void countBody(BodyState& bs, int change);
    ObjectWatch& watchFor(const GameObject& o);
    void dropWatch(const GameObject& o);
    void watch(ColliderState& cs);
    void unwatch(ColliderState& cs);
    void watch(BodyState& bs);
    void unwatch(BodyState& bs);
    void noteMoved(GameObject& o);
    void noteChangedTransforms();
    void colliderMoved(ColliderState& cs);
    void removePart(BodyState& bs, ColliderState& cs);
    void markDirty(ColliderState& cs);
    void markDirty(BodyState& bs);
    void markSubtreeDirty(GameObject& root);
    void moveOwnObject(ColliderState& cs);
    void wakeAround(const btCollisionObject& o);
    void confirmPairsOf(const Collider& c);
    void endPairsOf(Collider& c, bool destroyed);
    btTransform shapeFrame(const Collider& c, const glm::vec3& scale) const;
    void bodyMoved(BodyState& bs);
    void processContacts();
    // `silent`: a collision pair that begins here is noted without an event.
    void notePair(ColliderState& ca, ColliderState& cb, const SimObject& sa, const SimObject& sb, float nearest,
                  const btPersistentManifold* m, unsigned pointMask, bool silent = false);
    void dropCollisionPairs();
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
    void triggerOverlap(const btCollisionObject& a, const btCollisionObject& b);
    bool pairAsleep(const Pair& p) const;
    void deliver();
    void deliverPair(const Event& e);
    void deliverTo(Collider& self, Collider& other, const Event& e, bool flipped);
    void deliverToObject(GameObject& o, Collider& other, const Event& e);
    glm::vec3 velocityAt(const SimObject& s, const glm::vec3& point) const;
    bool anyBodySleeping() const;
};

}  // namespace hb::detail
