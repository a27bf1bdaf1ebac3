/*
 * Keeps an emitter's play state and clock; it makes no particles. play, pause and stop each hand a
 * small state change to forEach, which applies it to this system alone or to those found on the
 * object and its children. awake lists the system with the render service, and the enable, disable
 * and update callbacks change this system only.
 */
#include "platform/render/particle_system.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render.h"

namespace hb {

template <class Fn>
void ParticleSystem::forEach(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) fn(*p);
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // Only a stopped system rewinds; a paused one keeps time_ and goes on from there.
        if (p.state_ == State::Stopped) p.time_ = 0;
        p.state_ = State::Playing;
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // A stopped system stays stopped, so isPaused() is true only after a pause during play.
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::stop(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        p.state_ = State::Stopped;
        p.time_ = 0;
    });
}

void ParticleSystem::awake() {
    if (Render* r = world().service<Render>()) r->addParticleSystem(*this);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() { stop(false); }

void ParticleSystem::update() {
    if (state_ != State::Playing) return;
    time_ += world().time().deltaTime();
    // With duration 5 and startLifetime 5, isEmitting() turns false at 5 seconds but the system
    // plays on until 10.
    if (!looping && time_ >= duration + startLifetime) stop(false);
}

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
    t.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("maxParticles", &ParticleSystem::maxParticles, Range{0, 100000})
        .op("play", &ParticleSystem::playOp)
        .op("pause", &ParticleSystem::pauseOp)
        .op("stop", &ParticleSystem::stopOp);
}

}  // namespace hb
