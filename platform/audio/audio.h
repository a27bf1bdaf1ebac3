// Audio — clips, sources and the listener.
//
// An AudioSource plays one clip: play() restarts a playing source, resumes a paused
// one and starts a stopped one from the beginning; pause() keeps the position; stop()
// rewinds. Playback advances on real time (the null output), so a clip of 2 s played
// at frame start stops being played 2 s later unless it loops. The listener's volume
// scales every source except those that ignore it; the listener's pause holds every
// source except those that ignore it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class Log;
class World;

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int frequency = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
};

// A mixer with named parameters in decibels (exposed to game code) and named groups.
struct AudioMixer {
    std::string name;
    std::map<std::string, float> parameters;  // name -> dB
    // False when the mixer exposes no parameter of that name.
    bool setFloat(const std::string& parameter, float decibels);
    bool getFloat(const std::string& parameter, float& decibels) const;
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;

    void play();
    void pause();
    void stop();
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    float time() const { return position_; }
    // The loudness this source is heard with now (0 when not heard).
    float effectiveVolume() const;

    void awake() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class Audio;
    enum class State { Stopped, Playing, Paused };
    void advance(float seconds);
    State state_ = State::Stopped;
    float position_ = 0;
};

class Audio {
public:
    explicit Audio(World& world);

    float listenerVolume() const { return listenerVolume_; }
    void setListenerVolume(float v) { listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool listenerPaused() const { return listenerPaused_; }
    void setListenerPaused(bool paused) { listenerPaused_ = paused; }

    // The device's vibration: counted, and logged as "vibrate".
    void vibrate();
    int vibrations() const { return vibrations_; }

    // Advances every playing source by `seconds` of real time (called each frame).
    void advance(float seconds);
    std::vector<AudioSource*> playingSources() const;

private:
    friend class AudioSource;
    World& world_;
    std::vector<Handle<AudioSource>> sources_;
    float listenerVolume_ = 1;
    bool listenerPaused_ = false;
    int vibrations_ = 0;
};

void registerAudioTypes(Registry& registry);

}  // namespace hb
