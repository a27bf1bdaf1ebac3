/*
 * Keeps track of the sources, listeners and reverb zones in use and brings the output into line
 * with them. At the end of each frame advance() moves the sources on by real time, then sync()
 * sends a changed room and gives each source that isn't stopped a voice and its present state.
 * Suspending and swapping the output call sync() directly, outside that step. The lists hold
 * handles, so an entry can outlive its object and is checked or pruned on use.
 */
#include "platform/audio/audio.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

Audio::Audio(World& world) : world_(world), output_(std::make_unique<NullAudioOutput>()) {
    world_.addHook(FramePhase::FrameEnd, [this] {
        if (!sources_.empty()) advance(world_.time().unscaledDeltaTime());
    });
}

Audio::~Audio() {
    // Sources can outlive the service: clearing tracked_ lets another one track them, and their
    // voice numbers mean nothing without this output.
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

const AudioListener* Audio::listener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it)
        if (const AudioListener* l = it->get()) return l;
    return nullptr;
}

void Audio::addListener(AudioListener& listener) {
    // Removing first puts a listener that is already listed at the end, where listener() looks
    // first.
    removeListener(listener);
    listeners_.push_back(Handle<AudioListener>(&listener));
}

void Audio::removeListener(AudioListener& listener) {
    const Handle<AudioListener> h(&listener);
    std::erase_if(listeners_, [&](const Handle<AudioListener>& e) { return e == h || !e; });
}

void Audio::addReverbZone(AudioReverbZone& zone) {
    removeReverbZone(zone);
    zones_.push_back(Handle<AudioReverbZone>(&zone));
}

void Audio::removeReverbZone(AudioReverbZone& zone) {
    const Handle<AudioReverbZone> h(&zone);
    std::erase_if(zones_, [&](const Handle<AudioReverbZone>& e) { return e == h || !e; });
}

AudioReverbPreset Audio::roomNow() const {
    const AudioListener* ears = listener();
    if (!ears || zones_.empty()) return AudioReverbPreset::Off;
    const glm::vec3 at = ears->transform().position();
    AudioReverbPreset best = AudioReverbPreset::Off;
    float smallest = 0;
    for (const auto& h : zones_) {
        const AudioReverbZone* z = h.get();
        if (!z || !z->holds(at)) continue;
        // Absolute values keep the volume positive under a mirrored scale. Of two zones around the
        // listener, 10 x 4 x 10 = 400 and 3 x 3 x 3 = 27, the second sets the room.
        const glm::vec3 extent = glm::abs(z->size * z->transform().lossyScale());
        const float volume = extent.x * extent.y * extent.z;
        if (best == AudioReverbPreset::Off || volume < smallest) {
            best = z->reverbPreset;
            smallest = volume;
        }
    }
    return best;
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
            // A start partway through a frame must not cost the clip a whole frame's time; a
            // source whose clip has changed since goes on to the checks below.
            if (s->clip == s->playing_) continue;
        }
        if (s->state_ == AudioSource::State::Playing && s->heldBy(*this)) continue;
        s->advance(seconds);
    }
    sync();
}

void Audio::sync() {
    // The room is sent only on a change, which is why setOutput() has to tell a new output itself.
    if (const AudioReverbPreset r = roomNow(); r != room_) {
        room_ = r;
        output_->setRoom(r);
    }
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
            // Without a voice the source asks again at the next sync(), so it can still get one
            // later; the warning comes once per output.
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
    // Voice numbers belong to the output that opened them, so they are closed there before the
    // swap; sync() then opens new ones.
    for (auto& h : sources_)
        if (AudioSource* s = h.get()) release(*s);
    output_ = std::move(output);
    output_->setRoom(room_);
    warnedNoVoice_ = false;
    sync();
}

void registerAudioTypes(Registry& registry) {
    registry.enumeration<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}});
    registry.record<AudioMixerGroup>("AudioMixerGroup");
    registry.component<AudioSource>("AudioSource");
    registry.component<AudioListener>("AudioListener");
    registry.enumeration<AudioReverbPreset>(
        "AudioReverbPreset", {{"Off", 0}, {"Bathroom", 1}, {"Hallway", 2}, {"StoneCorridor", 3}, {"LivingRoom", 4}});
    registry.component<AudioReverbZone>("AudioReverbZone");
}

}  // namespace hb
