// Audio — the listener, the sources that play, the output they play on, and vibration.
//
// Clips, sources and mixers are in audio_clip.h, audio_source.h and audio_mixer.h (all
// included here); outputs in audio_output.h. The service advances every playing source
// by the frame's real time at the end of each frame (FramePhase::FrameEnd), then hands
// each source's state to the output. The listener's volume (0..1) scales every source
// except those that ignore it; the listener's pause holds every source except those
// that ignore it. Headless runs and runs without a sound device use the null output,
// which keeps the whole model (positions, ends of clips) exactly as a device would.
// Positional sources are heard from the most recently enabled AudioListener
// (audio_listener.h).
// Clips and mixers load by name through the asset store (installAudioLoaders):
//   clip  "door/knock" -> <content>/audio/door/knock.wav, else .ogg
//   mixer "Main"       -> <content>/audio/mixers/Main.json
#pragma once

#include <memory>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/audio/audio_reverb_zone.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class AssetStore;
class Log;
class World;

class Audio {
public:
    // Starts on the null output.
    explicit Audio(World& world);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v > 0 ? (v < 1 ? v : 1) : 0; }  // NaN: 0
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }

    // Held by the system (the app lost the focus): every voice stops sounding, also
    // those that ignore the listener's pause, until it is released. The game's own
    // pause state is left alone.
    bool suspended() const { return suspended_; }
    void setSuspended(bool suspended);

    // The scene's ears: the most recently enabled listener still enabled (nullptr: none).
    const AudioListener* listener() const;
    void addListener(AudioListener& listener);
    void removeListener(AudioListener& listener);
    // The room the listener is in now: the smallest enabled reverb zone that holds it
    // (brought up to date each frame, with the voices).
    AudioReverbPreset room() const { return room_; }
    void addReverbZone(AudioReverbZone& zone);
    void removeReverbZone(AudioReverbZone& zone);

    // The device's vibration: counted, and logged as "vibrate".
    void vibrate();
    int vibrations() const { return vibrations_; }

    // Advances every playing source by `seconds` of real time (called each frame),
    // then brings the output up to date.
    void advance(float seconds);
    std::vector<AudioSource*> playingSources() const;

    // Swaps the output; the sources carry on where they are on the new one.
    void setOutput(std::unique_ptr<AudioOutput> output);
    AudioOutput& output() { return *output_; }
    // The output's voice of a source (-1: none; a source holds one while playing or paused).
    static int voiceOf(const AudioSource& source) { return source.voice_; }

private:
    friend class AudioSource;
    void track(AudioSource& source);
    void release(AudioSource& source);
    void sync();

    World& world_;
    std::unique_ptr<AudioOutput> output_;
    std::vector<Handle<AudioSource>> sources_;
    std::vector<Handle<AudioListener>> listeners_;  // in the order they were enabled
    std::vector<Handle<AudioReverbZone>> zones_;
    AudioReverbPreset room_ = AudioReverbPreset::Off;
    AudioReverbPreset roomNow() const;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
    bool suspended_ = false;
    bool warnedNoVoice_ = false;
    int vibrations_ = 0;
};

// Loaders for AudioClip and AudioMixer assets, reading from the store's content folder.
void installAudioLoaders(AssetStore& assets);
void registerAudioTypes(Registry& registry);

}  // namespace hb
