// AudioSource — a component that plays one clip.
//
// play() on a stopped source starts the clip from the beginning, on a paused one resumes
// it where it was, on a playing one starts it again; pause() keeps the position; stop()
// rewinds. A clip that reaches its end stops (position back to 0) unless the source
// loops. Playback runs on real time, so the time scale never holds it; a source played
// during a frame starts sounding at the end of that frame, so its position counts from
// there (played in frame N, time() is one frame delta at the end of frame N+1). A disabled
// source, or one on an inactive object, cannot play (a warning, nothing else); disabling
// it stops it; playOnAwake plays it each time it becomes enabled. Giving a playing or
// paused source another clip stops it. What is heard is
//   volume (0..1) × listener volume (unless ignoreListenerVolume) × the gain of its mixer
//   group (outputAudioMixerGroup), and nothing while the listener is paused (unless
//   ignoreListenerPause): the listener's pause holds the position, isPlaying() stays true.
// A positional source (spatialBlend 1) is also heard from where it is, from the scene's
// AudioListener: full within minDistance of it, then fading with distance, as
// minDistance / distance (Logarithmic, which fades no further past maxDistance) or in a
// straight line to nothing at maxDistance (Linear). spatialBlend between 0 and 1 mixes
// the faded and the unfaded loudness. With no listener nothing fades.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_output.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Audio;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;
    bool ignoreListenerVolume = false;
    bool ignoreListenerPause = false;
    AudioMixerGroup outputAudioMixerGroup;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 20;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    void play();
    void pause();
    void stop();
    bool isPlaying() const { return state_ == State::Playing && clip == playing_; }
    bool isPaused() const { return state_ == State::Paused && clip == playing_; }
    // Seconds into the clip (0 when stopped).
    float time() const { return isPlaying() || isPaused() ? position_ : 0.0f; }
    // The loudness this source is heard with now (0 when not heard).
    float effectiveVolume() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    static void reflect(TypeBuilder<AudioSource>& t);

private:
    friend class Audio;
    enum class State { Stopped, Playing, Paused };
    Audio* audio() const;
    // The gain while playing, with the listener's volume and the mixer, without its pause.
    float gain(const Audio& audio) const;
    bool heldBy(const Audio& audio) const;
    // The share of its loudness its distance to the listener leaves (1: none taken).
    float falloff(const Audio& audio) const;
    // Where it is, in the listener's space, weighed by its spatial blend.
    glm::vec3 heardFrom(const Audio& audio) const;
    void advance(float seconds);
    VoiceState voiceState(const Audio& audio) const;

    State state_ = State::Stopped;
    float position_ = 0;
    std::shared_ptr<AudioClip> playing_;  // the clip play() started; another in `clip` stops it
    std::uint32_t start_ = 0;
    int voice_ = -1;
    bool tracked_ = false;
    bool justStarted_ = false;  // started or resumed this frame: the device begins at frame end
};

}  // namespace hb
