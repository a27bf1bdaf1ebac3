#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/world.h"

namespace hb {

bool AudioMixer::setFloat(const std::string& parameter, float decibels) {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    it->second = decibels;
    return true;
}

bool AudioMixer::getFloat(const std::string& parameter, float& decibels) const {
    auto it = parameters.find(parameter);
    if (it == parameters.end()) return false;
    decibels = it->second;
    return true;
}

void AudioSource::awake() {
    if (Audio* a = Component::world().service<Audio>()) a->sources_.push_back(Handle<AudioSource>(this));
    if (playOnAwake && clip) play();
}

void AudioSource::onDestroy() { state_ = State::Stopped; }

void AudioSource::play() {
    state_ = State::Playing;
    position_ = 0;
    if (Audio* a = Component::world().service<Audio>()) {
        auto& list = a->sources_;
        if (std::find(list.begin(), list.end(), Handle<AudioSource>(this)) == list.end()) list.push_back(this);
    }
}

void AudioSource::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::stop() {
    state_ = State::Stopped;
    position_ = 0;
}

float AudioSource::effectiveVolume() const {
    if (state_ != State::Playing) return 0;
    const Audio* a = Component::world().service<Audio>();
    if (!a) return volume;
    if (a->listenerPaused() && !ignoreListenerPause) return 0;
    return volume * (ignoreListenerVolume ? 1.0f : a->listenerVolume());
}

void AudioSource::advance(float seconds) {
    if (state_ != State::Playing || !clip) return;
    position_ += seconds;
    if (position_ < clip->length) return;
    if (loop && clip->length > 0) {
        while (position_ >= clip->length) position_ -= clip->length;
    } else {
        stop();
    }
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
        .field("ignoreListenerPause", &AudioSource::ignoreListenerPause);
}

Audio::Audio(World& world) : world_(world) {
    world_.addHook(FramePhase::FrameEnd, [this] { advance(world_.time().unscaledDeltaTime()); });
}

void Audio::vibrate() {
    ++vibrations_;
    world_.log().info("vibrate");
}

void Audio::advance(float seconds) {
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    for (auto& h : sources_) {
        AudioSource* s = h.get();
        if (!s || !s->isPlaying()) continue;
        if (listenerPaused_ && !s->ignoreListenerPause) continue;
        s->advance(seconds);
    }
}

std::vector<AudioSource*> Audio::playingSources() const {
    std::vector<AudioSource*> out;
    for (auto& h : sources_)
        if (AudioSource* s = h.get(); s && s->isPlaying()) out.push_back(s);
    return out;
}

void registerAudioTypes(Registry& registry) { registry.component<AudioSource>("AudioSource"); }

}  // namespace hb
