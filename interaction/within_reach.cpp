/*
 * Follows thrown objects until they settle and brings back those the player could no longer aim
 * at. Each frame step ages the watched entries and, when one has come to rest, fallen or flown too
 * long, tests it with reachable and moves it if needed to the place chosen by placeFor. Both rely
 * on standable, which accepts only floors recorded earlier through stoodOn, so the masks and the
 * floors must be supplied before a verdict means anything. An entry is judged once and then
 * dropped.
 */
#include "interaction/within_reach.h"

#include <algorithm>
#include <cmath>

#include "interaction/interactable.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace hb {

namespace {
constexpr float kRestSpeed = 0.1f;  // m/s below which a thrown object counts as still
// The rest must be unbroken, so the brief slow moment at the top of a throw does not count as
// landing.
constexpr float kRestSeconds = 0.5f;
constexpr float kLongestFlight = 8;   // seconds after which it is judged wherever it is
constexpr float kBelowTheHouse = -2;  // a height no floor of the house is below
constexpr float kWalkable = 0.7f;     // the cosine of the steepest floor a player stands on
// Distances in metres around the object at which a standing player is tried, each in twelve
// directions 30 degrees apart: 48 places at most.
const float kRadii[] = {0.5f, 0.9f, 1.4f, 1.9f};
constexpr int kDirections = 12;

// The point the look ray aims at: the centre of the object's own collider.
glm::vec3 aimPoint(GameObject& o) {
    if (auto* c = o.getComponent<Collider>()) return o.transform().transformPoint(c->center());
    return o.transform().position();
}

// A hit on a child counts too, since an object may carry its colliders on its parts.
bool isPartOf(const GameObject* hit, GameObject& o) {
    return hit && (hit == &o || hit->transform().isChildOf(o.transform()));
}

float reachOf(GameObject& o) {
    auto* base = o.getComponent<VeskInteractableBaseScript>();
    // Without the interactable script the reach is 0: no place passes the distance test, and the
    // object goes back to where it was taken from.
    return base ? base->interactionDistance : 0;
}

void setDown(GameObject& o, const glm::vec3& at) {
    o.transform().setPosition(at);
    // Child bodies are stopped as well, or the object would leave its new place with the speed of
    // the throw.
    for (Rigidbody* body : o.getComponentsInChildren<Rigidbody>(true)) {
        body->setVelocity(glm::vec3(0));
        body->setAngularVelocity(glm::vec3(0));
    }
}
}  // namespace

void WithinReach::stoodOn(Collider& floor) {
    for (const auto& f : floors_)
        if (f.get() == &floor) return;
    floors_.emplace_back(&floor);
}

void WithinReach::watch(GameObject& object, const glm::vec3& takenFrom) {
    // Dropping the old entry keeps one per object and starts its timers again from zero.
    forget(object);
    watched_.push_back({&object, takenFrom, 0, 0});
}

void WithinReach::forget(const GameObject& object) {
    std::erase_if(watched_, [&](const Watched& w) { return w.object.get() == &object || !w.object; });
}

bool WithinReach::standable(Physics& physics, const glm::vec3& above, float eyeHeight, glm::vec3& feet) const {
    RaycastHit floor;
    // The normal's y is the cosine of the slope, so 0.7 allows about 45 degrees. The ray looks 4 m
    // down.
    if (!physics.raycast(above, {0, -1, 0}, floor, 4, solidMask_) || floor.normal.y < kWalkable) return false;
    if (std::none_of(floors_.begin(), floors_.end(),
                     [&](const Handle<Collider>& f) { return f.get() == floor.collider; }))
        return false;  // a table top, a shelf: nowhere the player has stood
    // feet has meaning for the caller only when the result is true. The ray upward starts 5 cm
    // above the floor so as not to begin on its surface; with eyes at 1.6 m it checks up to 1.75
    // m.
    feet = floor.point;
    // Room for the player's body and head above the floor.
    return !physics.raycast(feet + glm::vec3(0, 0.05f, 0), {0, 1, 0}, eyeHeight + 0.1f, solidMask_);
}

bool WithinReach::reachable(Physics& physics, GameObject& object, float eyeHeight) const {
    const float reach = reachOf(object);
    const glm::vec3 target = aimPoint(object);
    for (float r : kRadii)
        for (int i = 0; i < kDirections; ++i) {
            const float a = 6.2831853f * float(i) / kDirections;
            const glm::vec3 around = target + glm::vec3(std::cos(a), 0, std::sin(a)) * r;
            glm::vec3 feet;
            if (!standable(physics, around + glm::vec3(0, 1.2f, 0), eyeHeight, feet)) continue;
            const glm::vec3 eye = feet + glm::vec3(0, eyeHeight, 0);
            const glm::vec3 toward = target - eye;
            const float distance = glm::length(toward);
            // Skips a zero-length direction and places too far off. For a target 0.1 m above the
            // floor, eyes at 1.6 m and radius 1.4, the distance is about 2.05 m.
            if (distance < 1e-3f || distance >= reach) continue;
            RaycastHit hit;
            // The first thing hit must be the object itself; anything in front of it rules this
            // place out.
            if (physics.raycast(eye, toward / distance, hit, distance + 0.5f, lookMask_) &&
                isPartOf(hit.gameObject, object) && hit.distance < reach)
                return true;
        }
    return false;
}

glm::vec3 WithinReach::placeFor(Physics& physics, GameObject& object, const Player& player,
                                const glm::vec3& takenFrom) const {
    // Only the horizontal heading counts. A look straight up or down leaves none, and the pick-up
    // place is used.
    glm::vec3 ahead(player.forward.x, 0, player.forward.z);
    if (glm::length(ahead) > 1e-3f) {
        ahead = glm::normalize(ahead);
        const glm::vec3 eye = player.feet + glm::vec3(0, player.eyeHeight, 0);
        glm::vec3 feet;
        // A pace ahead, on floor the player could stand on, in plain sight and within reach.
        if (standable(physics, player.feet + ahead + glm::vec3(0, 1.2f, 0), player.eyeHeight, feet) &&
            std::abs(feet.y - player.feet.y) < 0.3f) {
            // Lifted 0.3 m clear of the floor. On level ground with eyes at 1.6 m it lies about
            // 1.64 m from the eye, so a shorter reach falls back to takenFrom.
            const glm::vec3 spot = feet + glm::vec3(0, 0.3f, 0);
            const glm::vec3 toward = spot - eye;
            if (!physics.raycast(eye, glm::normalize(toward), glm::length(toward), solidMask_) &&
                glm::length(toward) < reachOf(object))
                return spot;
        }
    }
    return takenFrom;
}

GameObject* WithinReach::step(Physics& physics, const Player& player, float deltaTime) {
    GameObject* returned = nullptr;
    for (auto it = watched_.begin(); it != watched_.end();) {
        GameObject* o = it->object.get();
        if (!o || !o->activeInHierarchy()) {
            it = watched_.erase(it);
            continue;
        }
        it->age += deltaTime;
        auto* body = o->getComponent<Rigidbody>();
        const bool moving = body && !body->isKinematic() && body->speed() > kRestSpeed;
        // An object with no body, or a kinematic one, counts as still. With frames of 0.25 s, the
        // second still frame in a row brings the verdict.
        it->still = moving ? 0 : it->still + deltaTime;
        const bool fell = o->transform().position().y < kBelowTheHouse;
        if (!fell && it->still < kRestSeconds && it->age < kLongestFlight) {
            ++it;
            continue;
        }
        if (fell || !reachable(physics, *o, player.eyeHeight)) {
            setDown(*o, placeFor(physics, *o, player, it->takenFrom));
            returned = o;
        }
        it = watched_.erase(it);
    }
    return returned;
}

}  // namespace hb
