// Contact pairs of the physics service: which colliders touch after a step, and the
// trigger and collision events that come of it.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_internal.h"

namespace hb::detail {

namespace {
// Turns the overlaps and contacts of a physics step into events for game components. While Bullet
// steps, nearCallback gathers trigger overlaps in `touches`; processContacts then matches these
// and Bullet's manifolds against the records in `pairPool`, and queues events for pairs that
// begin, go on or end. deliver later hands the queue to the components. A record whose `seen`
// equals `steps` was found in this step, so processContacts has to run after the collision pass
// and before deliver. Pool slots are reused, so an event carries its pair's generation as well as
// its slot.
const SimObject* simOf(const btCollisionObject* o) { return static_cast<const SimObject*>(o->getUserPointer()); }
}  // namespace

// Answers for a trigger that merely follows a body as well as for a solid part of one, since
// ColliderState::body covers both. Null when the collider has no state or no body.
Rigidbody* PhysicsImpl::bodyOf(const Collider& c) {
    const ColliderState* s = c.state_;
    return s && s->body ? s->body->rigidbody : nullptr;
}

// The smaller index goes into the high half, so the order of the arguments does not matter:
// indices 7 and 3 give (3 << 32) | 7 either way.
std::uint64_t PhysicsImpl::pairKey(const Collider& a, const Collider& b) {
    std::uint64_t x = a.id().index, y = b.id().index;
    if (x > y) std::swap(x, y);
    return (x << 32) | y;
}

// Velocity of the material point of `s` at `point`, spin included for bodies and followers. For a
// simulated body it is the velocity before this step's contacts were solved, which is what an
// impact is judged by.
glm::vec3 PhysicsImpl::velocityAt(const SimObject& s, const glm::vec3& point) const {
    switch (s.kind) {
        case SimKind::Static:
            return glm::vec3(0);
        case SimKind::Character: {
            const auto* cc = static_cast<const CharacterController*>(s.collider->collider);
            return cc->velocity();
        }
        case SimKind::Body:
        case SimKind::Follower: {
            const BodyState* bs = s.body;
            if (!bs || !bs->body) return glm::vec3(0);
            const glm::vec3 r = point - toGlm(bs->body->getWorldTransform().getOrigin());
            if (bs->rigidbody->isKinematic())
                return toGlm(bs->body->getLinearVelocity()) + glm::cross(toGlm(bs->body->getAngularVelocity()), r);
            // If this step has already been recorded, `current` holds the velocity after the
            // collision and `previous` the one before it. A ball that fell at 5 and was stopped by
            // the floor has current 0 and previous 5 downwards; the event must report 5. If the
            // body was not recorded in this step, `current` is still the latest value.
            const bool movedThisStep = bs->velocityStep == steps;
            const glm::vec3 v = movedThisStep ? bs->previousVelocity : bs->currentVelocity;
            const glm::vec3 w = movedThisStep ? bs->previousAngular : bs->currentAngular;
            return v + glm::cross(w, r);
        }
    }
    return glm::vec3(0);
}

// Walks only the list of `a`, so callers pass the collider with fewer pairs. `b` may be stored on
// either side of the record, hence both comparisons.
std::uint32_t PhysicsImpl::findPair(const ColliderState& a, const Collider& b) const {
    for (std::uint32_t id : a.pairs) {
        const Pair& p = pairPool[id];
        if (p.a == &b || p.b == &b) return id;
    }
    return kNoPair;
}

// Stores the record and enters its id in both colliders' lists, which findPair relies on. Growing
// the pool may move it, so `p` must not refer to a record inside it, and references to records do
// not outlast this call.
std::uint32_t PhysicsImpl::addPair(ColliderState& a, ColliderState& b, const Pair& p) {
    std::uint32_t id;
    if (!freePairs.empty()) {
        id = freePairs.back();
        freePairs.pop_back();
    } else {
        id = std::uint32_t(pairPool.size());
        pairPool.emplace_back();
    }
    pairPool[id] = p;
    pairPool[id].live = true;
    a.pairs.push_back(id);
    b.pairs.push_back(id);
    return id;
}

// Takes the id out of both lists before the slot becomes free, or a later pair in that slot would
// turn up under the wrong colliders. It edits ColliderState::pairs, so a caller must not be
// iterating over that list.
void PhysicsImpl::erasePair(std::uint32_t id) {
    Pair& p = pairPool[id];
    for (Collider* c : {p.a, p.b})
        if (ColliderState* s = c->state_) std::erase(s->pairs, id);
    p.live = false;
    freePairs.push_back(id);
}

// Contacts between sleeping objects are not looked at, so for them an old `seen` does not mean
// that the pair has ended. If a side has no state or object, the answer is false and the pair gets
// no such protection.
bool PhysicsImpl::pairAsleep(const Pair& p) const {
    const ColliderState* a = p.a->state_;
    const ColliderState* b = p.b->state_;
    if (!a || !b) return false;
    const btCollisionObject* oa = a->simObject();
    const btCollisionObject* ob = b->simObject();
    return oa && ob && !oa->isActive() && !ob->isActive();
}

void PhysicsImpl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Only trigger objects lack a contact response; everything else goes Bullet's way.
    const auto& ours = static_cast<const Dispatcher&>(d);
    if (o0->hasContactResponse() && o1->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    const SimObject* s0 = simOf(o0);
    const SimObject* s1 = simOf(o1);
    // Outside our own step `stepping` is false, and trigger objects take Bullet's default route
    // instead of adding to `touches`.
    PhysicsImpl* impl = ours.stepping ? ours.impl : nullptr;
    if (!impl || !s0 || !s1 || !(s0->trigger || s1->trigger)) {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        return;
    }
    // A trigger only needs to know whether it overlaps: no contact points, no depth.
    if (!d.needsCollision(o0, o1)) return;
    // Set before the overlap is tested, because a miss matters too: it may be the end of a pair,
    // and processContacts must not skip its search for ended pairs.
    impl->triggerPairAwake = true;
    impl->triggerOverlap(*o0, *o1);
}

namespace {
// Tests two convex shapes with their margins; if either one is not convex, they count as not
// overlapping.
bool convexOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb) {
    if (!a->isConvex() || !b->isConvex()) return false;
    const auto* ca = static_cast<const btConvexShape*>(a);
    const auto* cb = static_cast<const btConvexShape*>(b);
    btGjkEpaSolver2::sResults r;
    // The distance between the shapes' cores; their margins round them out again.
    if (!btGjkEpaSolver2::Distance(ca, ta, cb, tb, tb.getOrigin() - ta.getOrigin(), r)) return true;
    // A sphere's core is its centre and its margin is its radius: radii 0.5 and 0.3 with centres
    // 0.75 apart give 0.75 <= 0.8, an overlap.
    return r.distance <= ca->getMargin() + cb->getMargin();
}
}  // namespace

// Both objects must have a SimObject behind them; nearCallback checks that first. Touches are only
// collected here and become pairs in processContacts.
void PhysicsImpl::triggerOverlap(const btCollisionObject& a, const btCollisionObject& b) {
    const SimObject& sa = *simOf(&a);
    const SimObject& sb = *simOf(&b);
    // Either side may be a body of several parts; test part by part.
    auto each = [](const SimObject& s, const btCollisionObject& o, auto&& fn) {
        if (s.kind == SimKind::Body && s.body->compound) {
            const btCompoundShape& c = *s.body->compound;
            // Child i of the compound and parts[i] belong to the same collider, so one index
            // serves both; the loop stops at the shorter of the two.
            for (int i = 0; i < c.getNumChildShapes() && std::size_t(i) < s.body->parts.size(); ++i)
                fn(s.body->parts[std::size_t(i)], c.getChildShape(i), o.getWorldTransform() * c.getChildTransform(i));
        } else if (ColliderState* cs =
                       s.kind == SimKind::Body ? (s.body->parts.empty() ? nullptr : s.body->parts[0]) : s.collider) {
            fn(cs, o.getCollisionShape(), o.getWorldTransform());
        }
    };
    each(sa, a, [&](ColliderState* ca, const btCollisionShape* shapeA, const btTransform& ta) {
        each(sb, b, [&](ColliderState* cb, const btCollisionShape* shapeB, const btTransform& tb) {
            if (convexOverlap(shapeA, ta, shapeB, tb)) touches.push_back({ca, cb, &sa, &sb});
        });
    });
}

// Records that two colliders touch in this step and queues the event that follows from it.
// `nearest` is the smallest contact distance, negative when the shapes penetrate; trigger touches
// pass 0. Bit i of `pointMask` picks contact point i of the manifold.
void PhysicsImpl::notePair(ColliderState& ca, ColliderState& cb, const SimObject& sa, const SimObject& sb,
                           float nearest, const btPersistentManifold* m, unsigned pointMask, bool silent) {
    const bool trigger = sa.trigger || sb.trigger;
    if (!trigger && !sa.dynamic && !sb.dynamic) return;
    Collider& A = *ca.collider;
    Collider& B = *cb.collider;
    std::uint32_t id =
        findPair(ca.pairs.size() <= cb.pairs.size() ? ca : cb, ca.pairs.size() <= cb.pairs.size() ? B : A);
    if (id != kNoPair && pairPool[id].trigger != trigger) {
        // Became a trigger pair or stopped being one: the old pair ends, a new one may begin.
        const Pair& old = pairPool[id];
        if (old.trigger) events.push_back({EventKind::Exit, old.key, old.generation, old.a, old.b});
        erasePair(id);
        id = kNoPair;
    }
    if (id != kNoPair) {
        Pair& p = pairPool[id];
        // Triggers need an overlap; a collision lasts while Bullet keeps contact points.
        if (trigger && nearest > 0) return;
        p.seen = steps;
        p.confirm = false;
        if (trigger) events.push_back({EventKind::Stay, p.key, p.generation, p.a, p.b, id});
        return;
    }
    // Bullet also keeps points with a small gap. Such a gap does not start a pair, but it keeps an
    // existing collision going, so a body that jitters on a surface does not collide anew each
    // time.
    if (nearest > 0) return;
    const std::uint64_t key = pairKey(A, B);
    Pair p;
    // The trigger side hears first; otherwise the older collider.
    const bool aFirst = sa.trigger != sb.trigger ? sa.trigger : A.id().index < B.id().index;
    p.a = aFirst ? &A : &B;
    p.b = aFirst ? &B : &A;
    p.seen = steps;
    // Tells this pair from an earlier one in the same pool slot; deliverPair compares it.
    p.generation = nextGeneration++;
    p.trigger = trigger;
    p.key = key;
    id = addPair(ca, cb, p);
    // The pair is already in the pool at this point, so the next step finds it there and does not
    // report a collision that began earlier.
    if (silent && !trigger) return;
    EventKind kind = trigger ? EventKind::Enter : EventKind::Collide;
    if (auto left = leaving.find(key); left != leaving.end()) {
        // Left and came back between two steps: nothing happened as far as a step can tell.
        leaving.erase(left);
        if (trigger) kind = EventKind::Stay;
    }
    Event e{kind, key, p.generation, p.a, p.b, id};
    if (kind == EventKind::Collide && m) {
        // Contacts as `a` sees them: normals from b towards a.
        const bool aIsBody0 = p.a == &A;  // ca is body 0 of the manifold
        const SimObject& simA = p.a == &A ? sa : sb;
        const SimObject& simB = p.a == &A ? sb : sa;
        // An index and not a pointer, because `eventContacts` keeps growing while further events
        // are queued.
        e.firstContact = std::uint32_t(eventContacts.size());
        glm::vec3 mid(0);
        for (int i = 0; i < m->getNumContacts(); ++i) {
            // The other points of the manifold belong to other parts of a compound body and go
            // with their own pairs.
            if (!(pointMask >> i & 1u)) continue;
            const btManifoldPoint& pt = m->getContactPoint(i);
            ContactPoint c;
            c.point = toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            c.normal = toGlm(aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB);
            c.separation = pt.getDistance();
            mid += c.point;
            eventContacts.push_back(c);
        }
        e.contactCount = std::uint32_t(eventContacts.size()) - e.firstContact;
        if (e.contactCount) mid /= float(e.contactCount);
        // Taken at the mean contact point, so that spin counts. With `a` falling at (0, -5, 0)
        // onto a static floor, this is (0, -5, 0).
        e.relative = velocityAt(simA, mid) - velocityAt(simB, mid);
    }
    events.push_back(e);
}

// Brings the pair records up to date with the step and queues the events. It notes what touches
// now, then sweeps out live pairs that were not seen, sparing those asleep.
void PhysicsImpl::processContacts() {
    const int count = dispatcher.getNumManifolds();
    // Collision pairs (Bullet's manifolds) matter only to components that hear collisions
    // begin: with none in the world they are not walked. When one comes, the contacts of
    // its first step, sleeping ones too, are noted without events: they began before.
    const bool heard = world.collisionListeners() > 0;
    const bool seeding = heard && !followingCollisions;
    if (!heard && followingCollisions) dropCollisionPairs();
    followingCollisions = heard;
    // With nothing awake and nothing new to check, all pairs stay as they are. Their `seen` grows
    // old, which does no harm because the sweep is not reached either.
    if (quietStep && count == lastManifoldCount && !confirmPending && !triggerPairAwake && !seeding) return;
    // Pairs can only end where something moved: a lost manifold, or an awake object.
    bool anyAwake = count != lastManifoldCount || triggerPairAwake;
    for (const Touch& t : touches) notePair(*t.a, *t.b, *t.sa, *t.sb, 0, nullptr, 0);
    lastManifoldCount = count;
    btPersistentManifold** manifolds = dispatcher.getInternalManifoldPointer();
    const int walked = heard ? count : 0;  // nobody listening: no manifold is looked at
    for (int i = 0; i < walked; ++i) {
        const btPersistentManifold& m = *manifolds[i];
        const btCollisionObject* o0 = m.getBody0();
        const btCollisionObject* o1 = m.getBody1();
        // When seeding, sleeping contacts are noted too; otherwise they would look like new
        // collisions once the bodies wake.
        if (!seeding && !o0->isActive() && !o1->isActive()) continue;
        // Set before the check for zero points, since a manifold that has just lost its last point
        // is one of the ways a pair ends.
        anyAwake = true;
        const int n = m.getNumContacts();
        if (n == 0) continue;
        const SimObject* s0 = simOf(o0);
        const SimObject* s1 = simOf(o1);
        if (!s0 || !s1) continue;
        const bool compound =
            (s0->kind == SimKind::Body && s0->body->compound) || (s1->kind == SimKind::Body && s1->body->compound);
        auto nearest = [&](unsigned mask) {
            float d = std::numeric_limits<float>::infinity();
            for (int k = 0; k < n; ++k)
                if (mask >> k & 1u) d = std::min(d, m.getContactPoint(k).getDistance());
            return d;
        };
        if (!compound) {
            ColliderState* c0 = partAt(*s0, -1);
            ColliderState* c1 = partAt(*s1, -1);
            // One bit per contact point: n = 4 gives 16 - 1 = 15, binary 1111.
            const unsigned all = (1u << n) - 1;
            if (c0 && c1) notePair(*c0, *c1, *s0, *s1, nearest(all), &m, all, seeding);
            continue;
        }
        // A compound body: one pair per child that touches.
        ColliderState* seenA[MANIFOLD_CACHE_SIZE];
        ColliderState* seenB[MANIFOLD_CACHE_SIZE];
        unsigned masks[MANIFOLD_CACHE_SIZE];
        int distinct = 0;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& pt = m.getContactPoint(k);
            ColliderState* c0 = partAt(*s0, pt.m_index0);
            ColliderState* c1 = partAt(*s1, pt.m_index1);
            if (!c0 || !c1) continue;
            int d = 0;
            while (d < distinct && (seenA[d] != c0 || seenB[d] != c1)) ++d;
            if (d == distinct) {
                seenA[d] = c0;
                seenB[d] = c1;
                masks[d] = 0;
                ++distinct;
            }
            // Points are grouped by pair of parts. If points 0 and 2 touch one part and point 1
            // another, the masks are 5 (binary 101) and 2 (binary 010), and each group gets its
            // own nearest distance.
            masks[d] |= 1u << k;
        }
        for (int d = 0; d < distinct; ++d)
            notePair(*seenA[d], *seenB[d], *s0, *s1, nearest(masks[d]), &m, masks[d], seeding);
    }
    // A pair can end without a trace in the manifolds (a trigger pair leaving the
    // broadphase): look at every pair unless nothing but sleeping bodies took part.
    if (!anyAwake && !confirmPending && quietStep) return;
    for (std::uint32_t id = 0; id < pairPool.size(); ++id) {
        const Pair& p = pairPool[id];
        // `confirm` overrides sleep: a pair marked by confirmPairsOf must have been found again in
        // this step, even if both sides are asleep.
        if (!p.live || p.seen == steps || (!p.confirm && pairAsleep(p))) continue;
        // Only triggers hear an exit; a collision pair ends without an event.
        if (p.trigger) events.push_back({EventKind::Exit, p.key, p.generation, p.a, p.b});
        erasePair(id);
    }
    // Each marked pair has now been either found, which cleared its mark, or erased.
    confirmPending = false;
}

// Ends collision pairs without events once nobody listens. Trigger pairs stay, because they are
// followed regardless of collision listeners.
void PhysicsImpl::dropCollisionPairs() {
    for (std::uint32_t id = 0; id < pairPool.size(); ++id)
        if (pairPool[id].live && !pairPool[id].trigger) erasePair(id);
}

// Makes the next processContacts find this collider's pairs again or end them. `confirmPending`
// keeps its early returns from skipping that check, and is set only if there is a pair to confirm.
void PhysicsImpl::confirmPairsOf(const Collider& c) {
    if (!c.state_) return;
    for (std::uint32_t id : c.state_->pairs) {
        pairPool[id].confirm = true;
        confirmPending = true;
    }
}

// Ends the collider's pairs at once, outside the step. Trigger exits wait in `leaving`, where
// notePair can still cancel one if the same pair touches again before delivery.
void PhysicsImpl::endPairsOf(Collider& c, bool destroyed) {
    if (ColliderState* cs = c.state_) {
        // A copy, because erasePair removes ids from cs->pairs while this loop runs.
        const std::vector<std::uint32_t> mine = cs->pairs;
        for (std::uint32_t id : mine) {
            const Pair& p = pairPool[id];
            // A collider that no longer exists cannot be named in an exit: it ends silently.
            if (!destroyed && p.trigger) leaving[p.key] = Event{EventKind::Exit, p.key, p.generation, p.a, p.b};
            erasePair(id);
        }
    }
    // Exits may still be waiting from an earlier removal, for instance when the collider was taken
    // out first and destroyed afterwards; they would name it too.
    if (destroyed)
        std::erase_if(leaving, [&](const auto& kv) { return kv.second.a.get() == &c || kv.second.b.get() == &c; });
}

// ---------------------------------------------------------------- delivery

void PhysicsImpl::deliver() {
    if (events.empty() && leaving.empty()) return;
    delivering = true;
    if (!leaving.empty()) {
        std::vector<Event> left;
        left.reserve(leaving.size());
        for (const auto& kv : leaving) left.push_back(kv.second);
        // Emptied before any callback runs: a callback may take colliders out, and endPairsOf then
        // adds to `leaving`. Those exits wait for the next delivery.
        leaving.clear();
        // An unordered_map has no dependable order; sorting by key gives the callbacks one.
        std::sort(left.begin(), left.end(), [](const Event& x, const Event& y) { return x.key < y.key; });
        for (const Event& e : left) deliverPair(e);
    }
    for (std::size_t i = 0; i < events.size(); ++i) deliverPair(events[i]);
    events.clear();
    // Collide events hold index ranges into this vector, so it is cleared only after the last of
    // them has been delivered.
    eventContacts.clear();
    delivering = false;
}

// Tells side `a`, then side `b`, checking before each that the event still holds, as the first
// callback may destroy a collider or end the pair. An exit has no live record, so for it both
// colliders existing is enough.
void PhysicsImpl::deliverPair(const Event& e) {
    auto current = [&] {
        if (!e.a || !e.b) return false;
        if (e.kind == EventKind::Exit) return true;
        if (e.pair == kNoPair) return false;
        const Pair& p = pairPool[e.pair];
        // A live slot is not proof enough: if the pair of generation 12 ended and its slot now
        // holds generation 13, the event is dropped.
        return p.live && p.generation == e.generation;
    };
    if (!current()) return;
    deliverTo(*e.a.get(), *e.b.get(), e, false);
    if (!current()) return;
    deliverTo(*e.b.get(), *e.a.get(), e, true);
}

// Fills the shared `collision` afresh for each side. Contacts are stored as `a` sees them, so for
// `b` the copied normals and the relative velocity change sign.
void PhysicsImpl::deliverTo(Collider& self, Collider& other, const Event& e, bool flipped) {
    if (e.kind == EventKind::Collide) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidbody = bodyOf(other);
        collision.relativeVelocity = flipped ? -e.relative : e.relative;
        collision.contacts.assign(eventContacts.begin() + e.firstContact,
                                  eventContacts.begin() + e.firstContact + e.contactCount);
        if (flipped)
            for (ContactPoint& c : collision.contacts) c.normal = -c.normal;
    }
    GameObject& own = self.gameObject();
    Rigidbody* body = bodyOf(self);
    GameObject* bodyObject = body ? &body->gameObject() : nullptr;
    const Handle<GameObject> bodyHandle(bodyObject);
    deliverToObject(own, other, e);
    // A collider on a child object also reports to the object that carries its Rigidbody. The
    // comparison with `own` keeps an object that has both from hearing the event twice.
    if (bodyObject && bodyObject != &own && bodyHandle) deliverToObject(*bodyObject, other, e);
}

void PhysicsImpl::deliverToObject(GameObject& o, Collider& other, const Event& e) {
    if (!o.activeInHierarchy()) return;
    const Handle<GameObject> object(&o);
    const Handle<Collider> otherHandle(&other);
    // The callbacks may add, remove or destroy components: go by handles taken first.
    std::vector<Handle<Component>> nested;
    // The shared list saves an allocation per event. A delivery started from within a callback
    // uses its own list, because the outer loop is still reading the shared one.
    std::vector<Handle<Component>>& list = receiverDepth == 0 ? receivers : nested;
    list.clear();
    for (const auto& c : o.components()) list.push_back(Handle<Component>(c.get()));
    ++receiverDepth;
    // Lowers the depth on every way out, including the early return in the loop; otherwise later
    // deliveries would pass for nested ones.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{receiverDepth};
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c || !object || !o.activeInHierarchy() || !otherHandle) return;
        switch (e.kind) {
            case EventKind::Enter:
                c->onTriggerEnter(other);
                break;
            case EventKind::Stay:
                c->onTriggerStay(other);
                break;
            case EventKind::Exit:
                c->onTriggerExit(other);
                break;
            case EventKind::Collide:
                c->onCollisionEnter(collision);
                break;
        }
    }
}

}  // namespace hb::detail
