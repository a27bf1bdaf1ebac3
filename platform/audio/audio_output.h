// AudioOutput — where the sound of the audio model goes: a device, or nowhere.
//
// The Audio service owns playback state (what plays, where, how loud); an output only
// mirrors it. Each source gets a voice; once per frame the service hands every voice
// its state and the output makes the device match it. Outputs never decide anything
// the game can observe, so the game behaves the same with sound or without.
//   NullAudioOutput  keeps the last state of each voice (tests, headless runs).
//   OpenAlOutput     OpenAL Soft (openal_output.h).
// The room the listener is in (setRoom) colours every voice with its reverb; an output
// without effects ignores it.
// openAudioOutput() picks one: the null output when headless or when no sound device
// can be opened (one info line in the log). openAudioOutputOnFirstSound() picks the same
// way, but only once a sound first plays: a run that stays silent never loads the sound
// library or opens a device.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace hb {

class Log;
struct AudioClip;

// The rooms a reverb zone can be (OpenAL Soft's EFX presets of the same names).
enum class AudioReverbPreset { Off = 0, Bathroom = 1, Hallway = 2, StoneCorridor = 3, LivingRoom = 4 };

struct VoiceState {
    bool active = false;   // playing or paused (false: stopped)
    bool running = false;  // advancing now: playing and not held by the listener's pause
    bool loop = false;
    float position = 0;       // seconds into the clip
    float gain = 0;           // linear, with the listener, ignore flags and mixer applied
    std::uint32_t start = 0;  // changes each time playback starts over or seeks
    // Where it is heard from, in the listener's space (metres; x right, y up, z ahead);
    // zero for a source heard alike everywhere. Its distance is already in `gain`: an
    // output only places the sound.
    glm::vec3 heardAt{0};
};

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual const char* name() const = 0;
    // A voice for one source; -1 when the output has no more.
    virtual int openVoice() = 0;
    virtual void closeVoice(int voice) = 0;
    // The clip may be null (nothing to play). Called once per frame per open voice.
    virtual void updateVoice(int voice, const std::shared_ptr<AudioClip>& clip, const VoiceState& state) = 0;
    // The room every voice is heard in from now on (Off: dry).
    virtual void setRoom(AudioReverbPreset room) { (void)room; }
};

class NullAudioOutput final : public AudioOutput {
public:
    const char* name() const override { return "null"; }
    int openVoice() override;
    void closeVoice(int voice) override;
    void updateVoice(int voice, const std::shared_ptr<AudioClip>& clip, const VoiceState& state) override;
    void setRoom(AudioReverbPreset room) override { room_ = room; }
    AudioReverbPreset room() const { return room_; }

    // What the output was last told about a voice (nullptr when it is not open).
    const VoiceState* voice(int voice) const;
    int openVoices() const;

private:
    struct Slot {
        bool open = false;
        VoiceState state;
    };
    std::vector<Slot> slots_;
    AudioReverbPreset room_ = AudioReverbPreset::Off;
};

// The output of a run: null when headless; otherwise the device named (nullptr: the
// system's default), falling back to null with one info line when it cannot be opened.
std::unique_ptr<AudioOutput> openAudioOutput(bool headless, Log& log, const char* deviceName = nullptr);
// The same choice made when the first voice with a clip starts running: until then the
// output is the null one (named "null"), and it stays so when no device opens.
std::unique_ptr<AudioOutput> openAudioOutputOnFirstSound(bool headless, Log& log, const char* deviceName = nullptr);

}  // namespace hb
