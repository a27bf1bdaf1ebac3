#include "util/tween_starter_m.h"

#include "platform/anim/tweens.h"
#include "platform/data/registry.h"
#include "platform/engine/engine.h"

namespace hb {

void TweenStarter_M::start() {
    engine()
        .tweens()
        .punchScale(transform(), transform().localScale() / 4.0f, kPulseSeconds, kVibrato, kElasticity)
        .setLoops(-1);
}

void TweenStarter_M::reflect(TypeBuilder<TweenStarter_M>&) {}

}  // namespace hb
