// WayPoints — drives its object round a closed loop of waypoints at `speed` units per
// second of game time, always facing the waypoint it heads for.
//
// Every frame: within `Stop` of the current waypoint it moves on to the next (after the
// last, the first), turns to look straight at it (world up) and moves forward by
// speed × frame time. Waypoints that are gone are passed over. Without any waypoint it
// logs one warning and stands still.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class WayPoints : public Component {
public:
    std::vector<Handle<GameObject>> wayPoints;
    float Stop = 0;
    int speed = 10;

    void start() override;
    void update() override;
    int currentIndex() const { return wayPointIndex; }

    static void reflect(TypeBuilder<WayPoints>& t);

private:
    GameObject* current();

    Transform* thisTransform = nullptr;  // this object's own transform, lives as long as it
    int wayPointIndex = 0;
    bool warned_ = false;
};

// Point — a waypoint of a chain as scene data: the next point, the chain's parent and
// its place in the chain. Nothing in the game reads it.
class Point : public Component {
public:
    Handle<GameObject> NextPoint;
    Handle<GameObject> Parent;
    int MyIndex = 0;

    static void reflect(TypeBuilder<Point>& t);
};

}  // namespace hb
