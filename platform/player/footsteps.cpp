/*
 * Adds up the walker's horizontal travel per physics step and, once a stride is full, restarts the
 * source with a clip chosen from the controller's latest contacts. Airborne steps return early but
 * keep the distance gathered so far.
 */
#include "platform/player/footsteps.h"

#include <glm/glm.hpp>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/physics/character_controller.h"

namespace hb {

void Footsteps::fixedUpdate() {
    const CharacterController* walker = gameObject().getComponentInParent<CharacterController>();
    AudioSource* source = gameObject().getComponent<AudioSource>();
    if (!walker || !source || !walker->isGrounded()) return;
    const glm::vec3 v = walker->velocity();
    // Vertical speed is left out: 5 m/s across the floor over a 0.02 s step adds 0.1 m.
    walked_ += glm::length(glm::vec2(v.x, v.z)) * world().time().fixedDeltaTime();
    if (walked_ < strideLength) return;
    walked_ = 0;
    std::shared_ptr<AudioClip> step = clipUnderfoot(*walker);
    if (!step) return;
    source->clip = std::move(step);
    source->stop();
    source->play();
}

std::shared_ptr<AudioClip> Footsteps::clipUnderfoot(const CharacterController& walker) const {
    // the floor is what the last move touched from above (its downward slide)
    for (const ControllerColliderHit& hit : walker.hits()) {
        const GameObject* floor = hit.gameObject.get();
        // For a unit normal, above 0.5 means within 60 degrees of level, so a tiled wall is passed
        // over.
        if (floor && hit.normal.y > 0.5f && floor->compareTag("Tiles") && tilesClip) return tilesClip;
    }
    return clip;
}

void Footsteps::reflect(TypeBuilder<Footsteps>& t) {
    t.field("clip", &Footsteps::clip)
        .field("tilesClip", &Footsteps::tilesClip)
        .field("strideLength", &Footsteps::strideLength);
}

}  // namespace hb
