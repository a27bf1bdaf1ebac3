/*
 * Hands each effect's fields to a TypeBuilder by name and member pointer, so that code knowing
 * just a name can reach the field.
 */
#include "platform/render/camera_effects.h"

namespace hb {

void FullScreenPass::reflect(TypeBuilder<FullScreenPass>& t) { t.field("material", &FullScreenPass::material); }

void ScreenDistortion::reflect(TypeBuilder<ScreenDistortion>& t) {
    t.field("distortion", &ScreenDistortion::distortion)
        .field("chromaticShift", &ScreenDistortion::chromaticShift)
        .field("scanlines", &ScreenDistortion::scanlines)
        .field("speed", &ScreenDistortion::speed);
}

}  // namespace hb
