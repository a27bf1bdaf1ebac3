#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

Audio* AudioSource::audio() const { return Component::world().service<Audio>(); }

void AudioSource::play() {
    if (!isActiveAndEnabled()) {
        Component::world().log().warning("AudioSource on \"" + gameObject().path() +
                                         "\": cannot play a disabled audio source");
        return;
    }
    if (Audio* a = audio()) a->track(*this);
    if (!clip) {
        // Playing with no clip also ends whatever was playing before.
        stop();
        return;
    }
    justStarted_ = true;
    // False when the clip was swapped during the pause, so the new clip starts from the beginning.
    // A true resume returns before start_ changes, which keeps it from looking like a restart.
    if (isPaused()) {
        state_ = State::Playing;
        return;
    }
    state_ = State::Playing;
    position_ = 0;
    playing_ = clip;
    ++start_;
}

void AudioSource::pause() {
    if (isPlaying())
        state_ = State::Paused;
    else if (clip != playing_)
        stop();
}

// Also lets go of this source's share of the played clip. start_ is left alone, as only a fresh
// start changes it.
void AudioSource::stop() {
    state_ = State::Stopped;
    position_ = 0;
    playing_.reset();
}

float AudioSource::gain(const Audio& a) const {
    float g = std::clamp(volume, 0.0f, 1.0f);
    if (!ignoreListenerVolume) g *= a.listenerVolume();
    if (const AudioMixer* mixer = outputAudioMixerGroup.audioMixer.get())
        g *= mixer->groupGain(outputAudioMixerGroup.name).value_or(1.0f);
    return g * falloff(a);
}

namespace {

float blendOf(float spatialBlend) { return spatialBlend > 0 ? std::min(spatialBlend, 1.0f) : 0.0f; }  // NaN: 0

}  // namespace

float AudioSource::falloff(const Audio& a) const {
    const float blend = blendOf(spatialBlend);
    const AudioListener* ears = a.listener();
    if (blend == 0 || !ears) return 1;
    const float d = glm::distance(transform().position(), ears->transform().position());
    // Distances that are no numbers or below a millimetre read as a millimetre.
    const float lo = minDistance > 1e-3f ? minDistance : 1e-3f;
    const float hi = maxDistance > lo ? maxDistance : lo;
    float f = 1;
    if (!(d <= lo)) {
        if (rolloffMode == AudioRolloffMode::Linear)
            f = d >= hi ? 0.0f : 1.0f - (d - lo) / (hi - lo);
        else
            f = lo / std::min(d, hi);
    }
    return 1 - blend + blend * f;
}

glm::vec3 AudioSource::heardFrom(const Audio& a) const {
    const float blend = blendOf(spatialBlend);
    const AudioListener* ears = a.listener();
    if (blend == 0 || !ears) return glm::vec3(0);
    const Transform& at = ears->transform();
    return blend * (glm::inverse(at.rotation()) * (transform().position() - at.position()));
}

bool AudioSource::heldBy(const Audio& a) const { return a.listenerPaused() && !ignoreListenerPause; }

float AudioSource::effectiveVolume() const {
    if (!isPlaying()) return 0;
    const Audio* a = audio();
    if (!a) return std::clamp(volume, 0.0f, 1.0f);
    return heldBy(*a) ? 0.0f : gain(*a);
}

void AudioSource::advance(float seconds) {
    if (state_ == State::Stopped) return;
    if (clip != playing_) {  // the clip was swapped under a playing or paused source
        stop();
        return;
    }
    if (state_ != State::Playing) return;
    position_ += seconds;
    const float length = playing_->length;
    if (position_ < length) return;
    if (loop && length > 0)
        position_ = std::fmod(position_, length);
    else
        stop();
}

VoiceState AudioSource::voiceState(const Audio& a) const {
    VoiceState v;
    v.active = state_ != State::Stopped;
    v.running = state_ == State::Playing && !heldBy(a) && !a.suspended();
    v.loop = loop;
    v.position = position_;
    v.gain = v.active ? gain(a) : 0.0f;
    v.start = start_;
    if (v.active) v.heardAt = heardFrom(a);
    return v;
}

void AudioSource::onEnable() {
    if (Audio* a = audio()) a->track(*this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    stop();
    if (Audio* a = audio()) a->release(*this);
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("rolloffMode", &AudioSource::rolloffMode)
        .check([](const AudioSource& s, LoadContext& ctx) {
            const AudioMixerGroup& g = s.outputAudioMixerGroup;
            // A mixer that failed to load was reported already; one fault, one error.
            if (ctx.faultAt(ctx.objectPath(), "AudioSource.outputAudioMixerGroup")) return;
            if (!g.audioMixer) {
                if (!g.name.empty())
                    ctx.error("outputAudioMixerGroup: the group \"" + g.name + "\" names no audioMixer");
            } else if (!g.audioMixer->group(g.name)) {
                ctx.error("outputAudioMixerGroup: the mixer \"" + g.audioMixer->name + "\" has no group \"" + g.name +
                          "\"");
            }
        });
}

}  // namespace hb
