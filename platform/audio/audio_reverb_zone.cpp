#include "platform/audio/audio_reverb_zone.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/world.h"

namespace hb {

bool AudioReverbZone::holds(glm::vec3 point) const {
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    const glm::vec3 local = glm::inverse(t.rotation()) * (point - t.position());
    for (int i = 0; i < 3; ++i)
        if (!(std::abs(local[i]) <= 0.5f * std::abs(size[i] * scale[i]))) return false;  // NaN: outside
    return true;
}

void AudioReverbZone::onEnable() {
    if (Audio* a = world().service<Audio>()) a->addReverbZone(*this);
}

void AudioReverbZone::onDisable() {
    if (Audio* a = world().service<Audio>()) a->removeReverbZone(*this);
}

void AudioReverbZone::reflect(TypeBuilder<AudioReverbZone>& t) {
    t.field("size", &AudioReverbZone::size).field("reverbPreset", &AudioReverbZone::reverbPreset);
}

}  // namespace hb
