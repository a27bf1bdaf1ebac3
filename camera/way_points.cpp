/*
 * Moves an object along a list of waypoints by facing one and stepping forward. update gets the
 * waypoint from current, which may itself advance the shared index past handles that no longer
 * resolve.
 */
#include "camera/way_points.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void WayPoints::start() { thisTransform = &transform(); }

// The waypoint at the index, skipping ones that are gone; nullptr when none is left.
GameObject* WayPoints::current() {
    const int n = int(wayPoints.size());
    // At most n tries, so a list of dead handles ends the loop; an empty list skips it and never
    // reaches the modulo.
    for (int tries = 0; tries < n; ++tries) {
        // The list is public and may have shrunk since the last frame, so the index is checked
        // before use.
        if (wayPointIndex < 0 || wayPointIndex >= n) wayPointIndex = 0;
        if (GameObject* p = wayPoints[std::size_t(wayPointIndex)].get()) return p;
        wayPointIndex = (wayPointIndex + 1) % n;
    }
    if (!warned_) {
        warned_ = true;
        world().log().warning("WayPoints on " + gameObject().path() + ": no waypoints to follow; standing still");
    }
    return nullptr;
}

void WayPoints::update() {
    GameObject* point = current();
    if (!point) return;
    Transform& self = thisTransform ? *thisTransform : transform();
    if (glm::distance(self.position(), point->transform().position()) < Stop) {
        wayPointIndex = (wayPointIndex + 1) % int(wayPoints.size());
        // Asked again because the next handle may be gone too.
        point = current();
        if (!point) return;
    }
    self.lookAt(point->transform().position());
    // forward is read after lookAt, so the step follows the new heading: speed 10 over 0.02 s
    // moves 0.2 units.
    self.translate(self.forward() * (float(speed) * world().time().deltaTime()));
}

void WayPoints::reflect(TypeBuilder<WayPoints>& t) {
    t.field("wayPoints", &WayPoints::wayPoints).field("Stop", &WayPoints::Stop).field("speed", &WayPoints::speed);
}

void Point::reflect(TypeBuilder<Point>& t) {
    t.field("NextPoint", &Point::NextPoint)
        .field("Parent", &Point::Parent)
        .field("MyIndex", &Point::MyIndex, Range{0, 1000000});
}

}  // namespace hb
