// Footsteps — the walker's steps heard: every strideLength metres the CharacterController
// on this object or a parent walks on the ground, the AudioSource on this object plays
// the clip of the floor underfoot from its start: `tilesClip` on a floor tagged "Tiles"
// (the kitchen, the washroom), `clip` on any other (the floorboards). Distance counts
// from the controller's own moves (its velocity over the physics step), so standing,
// falling, a walker whose movement is off and a player placed by code (a cutscene) make
// no steps. Without a source or a controller it stays silent.
#pragma once

#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class CharacterController;

class Footsteps : public Component {
public:
    std::shared_ptr<AudioClip> clip;       // any floor not tagged "Tiles"
    std::shared_ptr<AudioClip> tilesClip;  // a floor tagged "Tiles"; `clip` when unset
    float strideLength = 0.9f;             // metres walked between two steps

    void fixedUpdate() override;
    static void reflect(TypeBuilder<Footsteps>& t);

private:
    std::shared_ptr<AudioClip> clipUnderfoot(const CharacterController& walker) const;

    float walked_ = 0;  // metres since the last step
};

}  // namespace hb
