/*
 * Registers each light with the world's Render service when it wakes, and lists the fields scene
 * data may set; in a world without that service, waking does nothing.
 */
#include "platform/render/light.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/render/render.h"

namespace hb {

void Light::awake() {
    if (Render* r = world().service<Render>()) r->addLight(*this);
}

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowCasterMask", &Light::shadowCasterMask);
}

}  // namespace hb
