// AudioReverbZone — a room that rings.
//
// While the scene's listener is inside the zone's box (`size`, centred on its object, in
// the object's own axes), every source is heard with the room's reverb (reverbPreset);
// of the zones that hold the listener the smallest wins, so a washroom inside a wider zone
// still sounds like a washroom. Outside every zone, or with no listener, sound is dry.
// The output plays the reverb (OpenAL Soft's EFX); the null output only records the room.
#pragma once

#include <glm/glm.hpp>

#include "platform/audio/audio_output.h"
#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace hb {

class AudioReverbZone : public Component {
public:
    glm::vec3 size{4, 3, 4};
    AudioReverbPreset reverbPreset = AudioReverbPreset::Bathroom;

    // Whether `point` (world space) is inside the box.
    bool holds(glm::vec3 point) const;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<AudioReverbZone>& t);
};

}  // namespace hb
