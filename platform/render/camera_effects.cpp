/*
 * Binds the effect components' tunable members to names through reflection, and forwards a shock
 * request to the world's render service; no drawing is done here.
 */
#include "platform/render/camera_effects.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render.h"

namespace hb {

void FullScreenPass::reflect(TypeBuilder<FullScreenPass>& t) { t.field("material", &FullScreenPass::material); }

void ScreenDistortion::reflect(TypeBuilder<ScreenDistortion>& t) {
    t.field("distortion", &ScreenDistortion::distortion)
        .field("chromaticShift", &ScreenDistortion::chromaticShift)
        .field("scanlines", &ScreenDistortion::scanlines)
        .field("speed", &ScreenDistortion::speed);
}

void PostEffects::Shock(float seconds) {
    // The jolt is handed to the world's Render service and no field here changes; in a world
    // without that service the call does nothing.
    if (Render* r = world().service<Render>()) r->shock(seconds);
}

void PostEffects::reflect(TypeBuilder<PostEffects>& t) {
    // The strings are separate from the C++ identifiers, so renaming a member leaves its
    // registered name as it was; Shock is an op, not a field, because it is called with a
    // duration.
    t.field("exposure", &PostEffects::exposure)
        .field("gamma", &PostEffects::gamma)
        .field("vignette", &PostEffects::vignette)
        .field("grain", &PostEffects::grain)
        .field("chromaticSplit", &PostEffects::chromaticSplit)
        .field("flicker", &PostEffects::flicker)
        .op("Shock", &PostEffects::Shock);
}

}  // namespace hb
