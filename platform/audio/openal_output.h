// OpenAlOutput — the audio model played through OpenAL Soft.
//
// One OpenAL source per voice, one buffer per clip (uploaded on first play and shared,
// freed once the clip is gone); a streamed clip instead gets a decoder per voice and a
// few short buffers queued ahead of the device. Sources sit where the model hears them,
// relative to the listener (so OpenAL pans them), at the gain the model computed: the
// distance falloff is the model's, OpenAL's own is off. A loopback output (ALC_SOFT_loopback) needs no sound card and
// mixes only when render() is called, so tests hear exactly what a frame produced. The room's reverb is OpenAL Soft's
// EFX (ALC_EXT_EFX, its functions looked up at run time): one reverb in one effect slot that every source sends to; a
// device without EFX stays dry. No OpenAL type appears here: the library stays behind this file.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_output.h"

namespace hb {

class OpenAlOutput final : public AudioOutput {
public:
    // A playback device by name (nullptr: the default); nullptr with `error` when it
    // cannot be opened.
    static std::unique_ptr<OpenAlOutput> open(const char* deviceName, std::string& error);
    // A device that mixes on demand into memory: stereo, 32-bit float, `frequency` Hz.
    static std::unique_ptr<OpenAlOutput> openLoopback(int frequency, std::string& error);
    ~OpenAlOutput() override;

    const char* name() const override { return "openal"; }
    int openVoice() override;
    void closeVoice(int voice) override;
    void updateVoice(int voice, const std::shared_ptr<AudioClip>& clip, const VoiceState& state) override;
    void setRoom(AudioReverbPreset room) override;

    bool isLoopback() const;
    int frequency() const;
    // Loopback only: mixes the next `frames` frames into `out` (2 floats a frame).
    bool render(float* out, int frames);
    // Clip buffers the device holds now (not counting the queues of streamed clips).
    int bufferCount() const;
    // Where a streamed clip that breaks part way is reported.
    void setLog(Log* log);

    struct Impl;

private:
    explicit OpenAlOutput(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace hb
