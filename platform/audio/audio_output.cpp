/*
 * Provides the output that makes no sound and chooses between it and a real device.
 * NullAudioOutput keeps voices in slots whose index is the voice number, and remembers the last
 * state given to each open one.
 */
#include "platform/audio/audio_output.h"

#include "platform/audio/openal_output.h"
#include "platform/core/log.h"

namespace hb {

int NullAudioOutput::openVoice() {
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (!slots_[i].open) {
            // Replacing the whole slot drops the previous voice's state. With voices 0, 1 and 2
            // open, closing 1 makes the next openVoice return 1.
            slots_[i] = Slot{true, {}};
            return int(i);
        }
    slots_.push_back(Slot{true, {}});
    return int(slots_.size() - 1);
}

void NullAudioOutput::closeVoice(int voice) {
    // The slot stays in the vector, so other voice numbers remain valid; -1 is ignored.
    if (voice >= 0 && std::size_t(voice) < slots_.size()) slots_[std::size_t(voice)].open = false;
}

void NullAudioOutput::updateVoice(int voice, const std::shared_ptr<AudioClip>&, const VoiceState& state) {
    if (voice >= 0 && std::size_t(voice) < slots_.size() && slots_[std::size_t(voice)].open)
        slots_[std::size_t(voice)].state = state;
}

const VoiceState* NullAudioOutput::voice(int voice) const {
    if (voice < 0 || std::size_t(voice) >= slots_.size() || !slots_[std::size_t(voice)].open) return nullptr;
    // Valid until openVoice next grows the vector.
    return &slots_[std::size_t(voice)].state;
}

int NullAudioOutput::openVoices() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.open ? 1 : 0;
    return n;
}

std::unique_ptr<AudioOutput> openAudioOutput(bool headless, Log& log, const char* deviceName) {
    if (headless) return std::make_unique<NullAudioOutput>();
    std::string error;
    if (auto device = OpenAlOutput::open(deviceName, error)) {
        device->setLog(&log);
        return device;
    }
    log.info("audio: no sound device could be opened (" + error + "); the game runs on without sound");
    return std::make_unique<NullAudioOutput>();
}

}  // namespace hb
