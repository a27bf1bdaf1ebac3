/*
 * Starts a single looping tween sized from the scale at that moment: (2, 2, 1) gives a punch of
 * (0.5, 0.5, 0.25).
 */
#include "util/tween_starter_m.h"

#include "platform/anim/tweens.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

void TweenStarter_M::start() {
    world()
        .service<Tweens>()
        ->punchScale(transform(), transform().localScale() / 4.0f, kPulseSeconds, kVibrato, kElasticity)
        .setLoops(-1);
}

void TweenStarter_M::reflect(TypeBuilder<TweenStarter_M>&) {}

}  // namespace hb
