#include "platform/render/light.h"

namespace hb {

void Light::reflect(TypeBuilder<Light>& t) {
    t.field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows);
}

}  // namespace hb
