// ParticleSystem — an emitter's play state (state only: the drawing backend simulates
// and draws the particles).
//
// play() starts a stopped system from the beginning, resumes a paused one and leaves a
// playing one alone; pause() holds it; stop() ends emission and rewinds. Each call acts
// on the systems of the child objects too unless asked not to. A system that plays on
// awake starts whenever its object becomes active, and an object that becomes inactive
// stops its systems. Time runs on game time while the object is active. A
// system that does not loop stops emitting after `duration` and stops playing once its
// last particles have lived (`startLifetime` later).
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class ParticleSystem : public Component {
public:
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    glm::vec4 startColor{1, 1, 1, 1};
    float emissionRate = 10;  // particles per second
    int maxParticles = 1000;

    void play(bool withChildren = true);
    void pause(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return state_ == State::Playing && (looping || time_ < duration); }
    float time() const { return time_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    static void reflect(TypeBuilder<ParticleSystem>& t);

private:
    enum class State { Stopped, Playing, Paused };
    // Operations for data (animation events, button handlers): with the children.
    void playOp() { play(); }
    void pauseOp() { pause(); }
    void stopOp() { stop(); }
    template <class Fn>
    void forEach(bool withChildren, Fn fn);
    State state_ = State::Stopped;
    float time_ = 0;
};

}  // namespace hb
