#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/world.h"

namespace hb {

Audio::Audio(World& world) : world_(world), output_(std::make_unique<NullAudioOutput>()) {
    world_.addHook(FramePhase::FrameEnd, [this] {
        if (!sources_.empty()) advance(world_.time().unscaledDeltaTime());
    });
}

Audio::~Audio() {
    for (auto& h : sources_)
        if (AudioSource* s = h.get()) {
            s->voice_ = -1;
            s->tracked_ = false;
        }
}

void Audio::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    sync();  // the device follows at once: no frame runs while the app is away
}

void Audio::vibrate() {
    ++vibrations_;
    world_.log().info("vibrate");
}

void Audio::track(AudioSource& source) {
    if (source.tracked_) return;
    source.tracked_ = true;
    sources_.push_back(Handle<AudioSource>(&source));
}

void Audio::release(AudioSource& source) {
    if (source.voice_ >= 0) output_->closeVoice(source.voice_);
    source.voice_ = -1;
}

void Audio::advance(float seconds) {
    std::erase_if(sources_, [](const Handle<AudioSource>& h) { return !h; });
    for (auto& h : sources_) {
        AudioSource* s = h.get();
        if (s->justStarted_) {
            // The output starts it at this frame's end, from where it is now.
            s->justStarted_ = false;
            if (s->clip == s->playing_) continue;
        }
        if (s->state_ == AudioSource::State::Playing && s->heldBy(*this)) continue;
        s->advance(seconds);
    }
    sync();
}

void Audio::sync() {
    for (auto& h : sources_) {
        AudioSource* s = h.get();
        if (!s) continue;
        if (s->state_ == AudioSource::State::Stopped) {
            // Only sounding sources hold a voice: devices have few of them.
            release(*s);
            continue;
        }
        if (s->voice_ < 0) {
            s->voice_ = output_->openVoice();
            if (s->voice_ < 0) {
                if (!warnedNoVoice_)
                    world_.log().warning("audio: the output has no free voice; some sounds are silent");
                warnedNoVoice_ = true;
                continue;
            }
        }
        output_->updateVoice(s->voice_, s->playing_, s->voiceState(*this));
    }
}

std::vector<AudioSource*> Audio::playingSources() const {
    std::vector<AudioSource*> out;
    for (auto& h : sources_)
        if (AudioSource* s = h.get(); s && s->isPlaying()) out.push_back(s);
    return out;
}

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
    if (!output) output = std::make_unique<NullAudioOutput>();
    for (auto& h : sources_)
        if (AudioSource* s = h.get()) release(*s);
    output_ = std::move(output);
    warnedNoVoice_ = false;
    sync();
}

void registerAudioTypes(Registry& registry) {
    registry.record<AudioMixerGroup>("AudioMixerGroup");
    registry.component<AudioSource>("AudioSource");
}

}  // namespace hb
