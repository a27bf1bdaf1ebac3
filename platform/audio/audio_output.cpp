#include "platform/audio/audio_output.h"

#include "platform/audio/openal_output.h"
#include "platform/core/log.h"

namespace hb {

namespace {

// Voices are the null output's until a sound plays; then each is given a voice of the
// device at its next update, which carries its whole state (the clip and where it is).
class OnFirstSoundOutput final : public AudioOutput {
public:
    OnFirstSoundOutput(Log& log, const char* deviceName)
        : log_(log), deviceName_(deviceName ? deviceName : ""), named_(deviceName != nullptr) {}
    const char* name() const override { return device_ ? device_->name() : "null"; }
    int openVoice() override {
        const int v = null_.openVoice();
        if (v >= 0 && std::size_t(v) >= deviceVoices_.size()) deviceVoices_.resize(std::size_t(v) + 1, -1);
        return v;
    }
    void closeVoice(int voice) override {
        null_.closeVoice(voice);
        if (voice < 0 || std::size_t(voice) >= deviceVoices_.size()) return;
        int& mine = deviceVoices_[std::size_t(voice)];
        if (device_ && mine >= 0) device_->closeVoice(mine);
        mine = -1;
    }
    void updateVoice(int voice, const std::shared_ptr<AudioClip>& clip, const VoiceState& state) override {
        null_.updateVoice(voice, clip, state);
        if (!device_ && !givenUp_ && clip && state.running) {
            device_ = openAudioOutput(false, log_, named_ ? deviceName_.c_str() : nullptr);
            if (dynamic_cast<NullAudioOutput*>(device_.get())) {
                device_.reset();
                givenUp_ = true;
            }
        }
        if (!device_ || voice < 0 || std::size_t(voice) >= deviceVoices_.size()) return;
        int& mine = deviceVoices_[std::size_t(voice)];
        if (mine < 0) mine = device_->openVoice();
        if (mine >= 0) device_->updateVoice(mine, clip, state);
    }

private:
    Log& log_;
    std::string deviceName_;
    bool named_;
    NullAudioOutput null_;
    std::unique_ptr<AudioOutput> device_;
    bool givenUp_ = false;
    std::vector<int> deviceVoices_;  // by voice: the device's voice, -1 while it has none
};

}  // namespace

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

std::unique_ptr<AudioOutput> openAudioOutputOnFirstSound(bool headless, Log& log, const char* deviceName) {
    if (headless) return std::make_unique<NullAudioOutput>();
    return std::make_unique<OnFirstSoundOutput>(log, deviceName);
}

}  // namespace hb
