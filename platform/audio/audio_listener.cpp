/*
 * Enters a listener with the audio service when enabled and removes it when disabled; without that
 * service, neither does anything.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio.h"
#include "platform/core/world.h"

namespace hb {

void AudioListener::onEnable() {
    if (Audio* a = world().service<Audio>()) a->addListener(*this);
}

void AudioListener::onDisable() {
    if (Audio* a = world().service<Audio>()) a->removeListener(*this);
}

void AudioListener::reflect(TypeBuilder<AudioListener>&) {}

}  // namespace hb
