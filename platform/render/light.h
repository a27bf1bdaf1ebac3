// Light — a light source: its kind, colour, intensity, range and spot angle.
//
// A disabled light (or one on an inactive object) gives no light. A spot light whose
// `shadows` is Hard or Soft casts shadows (the first such one in the scene: the
// player's torch) from the renderers of the layers in `shadowCasterMask`; Soft asks
// for a soft edge where the graphics quality allows it. State only: the drawing
// backend reads these values.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Point;
    glm::vec4 color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    LightShadows shadows = LightShadows::None;
    int shadowCasterMask = -1;  // bit n: renderers on layer n cast its shadow
    void awake() override;
    static void reflect(TypeBuilder<Light>& t);
};

}  // namespace hb
