/*
 * Adds up horizontal ground distance at each physics step and restarts the clip when a stride is
 * full.
 */
#include "platform/player/footsteps.h"

#include <glm/glm.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"

namespace hb {

void Footsteps::fixedUpdate() {
    const CharacterController* walker = gameObject().getComponentInParent<CharacterController>();
    AudioSource* source = gameObject().getComponent<AudioSource>();
    // Returning here keeps walked_, so a stride interrupted by a jump resumes on landing.
    if (!walker || !source || !clip || !walker->isGrounded()) return;
    const glm::vec3 v = walker->velocity();
    // At 3 m/s and a 0.02 s step this adds 0.06 m.
    walked_ += glm::length(glm::vec2(v.x, v.z)) * world().time().fixedDeltaTime();
    if (walked_ < strideLength) return;
    walked_ = 0;
    source->clip = clip;
    source->stop();
    source->play();
}

void Footsteps::reflect(TypeBuilder<Footsteps>& t) {
    t.field("clip", &Footsteps::clip).field("strideLength", &Footsteps::strideLength);
}

}  // namespace hb
