/*
 * Flies an object by alternating between steering and hovering. update runs the timer, calls
 * Decide when it is due, turns the state into moveDirection and hands the step to the
 * CharacterController found in start. Contacts from that move and from onCollisionEnter lead back
 * to Decide, so a blocked drone soon gets a new target.
 */
#include "camera/drone_ai.h"

#include <algorithm>

#include "camera/rig_math.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics.h"

namespace hb {

float DroneAI::draw(float lo, float hi) {
    float r;
    // The whole-number draw includes 2^24, so the quotient can be exactly 1, which a half-open
    // real distribution would leave out.
    if (random_)
        r = random_();
    else
        r = float(std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(generator_)) / float(1u << 24);
    r = std::clamp(r, 0.0f, 1.0f);
    return lo + (hi - lo) * r;
}

int DroneAI::drawWhole(int lo, int hi) {
    const int n = hi - lo + 1;
    // A draw of exactly 1 would fall one past the end, so it is cut to the last value. For 2..4, n
    // is 3: 0.5 gives int(1.5) = 1 and so 3, while 1 gives 3, cut to 2, and so 4.
    return lo + std::min(int(draw(0, 1) * float(n)), n - 1);
}

// Uses eight draws in a fixed order: range then whole number for x, y and z, then the delay, then
// the state. A scripted source has to supply them in that order.
void DroneAI::Decide() {
    const float x = draw(minPositionX, maxPostionX) + float(drawWhole(2, 4));
    const float y = draw(minPositionY, maxPostionY) + float(drawWhole(1, 3));
    const float z = draw(minPositionZ, maxPositionZ) + float(drawWhole(2, 4));
    targetPosition = {x, y, z};
    timethink = draw(AiDelayMin, AiDelayMax);
    state = drawWhole(0, 1);
    ++decisions_;
}

void DroneAI::start() {
    characterController = Handle<CharacterController>(gameObject().getComponent<CharacterController>());
    if (!characterController && !warned_) {
        warned_ = true;
        world().log().warning("DroneAI on " + gameObject().path() +
                              ": no CharacterController to fly with; the drone stays still");
    }
}

void DroneAI::update() {
    const float dt = world().time().deltaTime();
    // The timer begins at 0, so the first update decides before it steers.
    if (timethink <= 0)
        Decide();
    else
        timethink -= dt;
    if (state == 0) {
        const glm::vec3 to = targetPosition - transform().position();
        const float len = glm::length(to);
        // At the target itself the direction becomes zero, which avoids dividing by a zero length.
        const glm::vec3 unit = len > 1e-6f ? to / len : glm::vec3(0);
        moveDirection = rig::lerp(moveDirection, unit, dt * Slip);
    } else if (state == 1) {
        moveDirection = glm::vec3(0);
    }
    CharacterController* cc = characterController.get();
    if (!cc) return;
    cc->move(moveDirection * Speed * dt);
    const bool touching = !cc->hits().empty();
    // Only the first touching move triggers a decision; otherwise sliding along a wall would
    // redraw the target every frame.
    if (touching && !touching_) Decide();
    touching_ = touching;
}

void DroneAI::onCollisionEnter(const Collision&) { Decide(); }

void DroneAI::reflect(TypeBuilder<DroneAI>& t) {
    t.field("Slip", &DroneAI::Slip)
        .field("Speed", &DroneAI::Speed)
        .field("AiDelayMax", &DroneAI::AiDelayMax)
        .field("AiDelayMin", &DroneAI::AiDelayMin)
        .field("targetPosition", &DroneAI::targetPosition)
        .field("minPositionX", &DroneAI::minPositionX)
        .field("maxPostionX", &DroneAI::maxPostionX)
        .field("minPositionY", &DroneAI::minPositionY)
        .field("maxPostionY", &DroneAI::maxPostionY)
        .field("minPositionZ", &DroneAI::minPositionZ)
        .field("maxPositionZ", &DroneAI::maxPositionZ)
        .field("state", &DroneAI::state, Range{0, 1})
        .op("Decide", &DroneAI::Decide);
}

}  // namespace hb
