// DroneAI — a flying object that wanders: at random intervals it picks a random point in
// a box and either steers towards it or hovers.
//
// A decision draws the target (x in minPositionX..maxPostionX plus a whole 2..4, y in
// minPositionY..maxPostionY plus 1..3, z in minPositionZ..maxPositionZ plus 2..4; the
// float draws include both bounds), the time to the next decision (AiDelayMin..
// AiDelayMax) and the state (0 steer, 1 hover, even odds). One is due when the timer has
// run out, and at once after each collision: a body bumping into the drone, or the
// drone's own move running into something it was not touching on the move before.
// Steering blends the direction towards the unit vector to the target by frame time ×
// Slip; hovering stops at once. The move goes through the object's CharacterController,
// which slides along obstacles; without one the drone logs one warning and stays still.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <random>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class CharacterController;

class DroneAI : public Component {
public:
    float Slip = 10;
    float Speed = 3;
    float AiDelayMax = 10;
    float AiDelayMin = 1;
    glm::vec3 targetPosition{0, 0, 0};
    float minPositionX = 200;
    float maxPostionX = 200;
    float minPositionY = 30;
    float maxPostionY = 100;
    float minPositionZ = 200;
    float maxPositionZ = 200;
    int state = 0;

    void start() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;

    // One decision (as on a collision).
    void Decide();
    // The source of the decisions' draws: uniform in 0..1, both ends included. By default
    // a generator seeded from the device; tests script it.
    void setRandomSource(std::function<float()> source) { random_ = std::move(source); }

    const glm::vec3& direction() const { return moveDirection; }
    float timeToThink() const { return timethink; }
    int decisions() const { return decisions_; }

    static void reflect(TypeBuilder<DroneAI>& t);

private:
    float draw(float lo, float hi);
    int drawWhole(int lo, int hi);

    glm::vec3 moveDirection{0, 0, 0};
    float timethink = 0;
    Handle<CharacterController> characterController;
    std::function<float()> random_;
    // A fixed seed: the same inputs fly the same path (headless runs and replays repeat).
    std::mt19937 generator_{23};
    int decisions_ = 0;
    bool touching_ = false;
    bool warned_ = false;
};

}  // namespace hb
