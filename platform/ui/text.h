// Text — a string drawn in the element's rectangle.
//
// Its font (an asset; none: the renderer's own), colour (RGBA 0..1), font size in canvas
// units and alignment inside the rectangle.
// A disabled Text is not drawn. Text does not catch pointer hits unless raycastTarget
// is set: a label on a button leaves the click to the button, and a caption laid over
// a panel does not swallow the clicks meant for what lies under it.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/data/registry.h"
#include "platform/ui/font.h"

namespace hb {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

class Text : public Component {
public:
    std::string text;
    std::shared_ptr<Font> font;
    glm::vec4 color{0.196f, 0.196f, 0.196f, 1};
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = false;
    static void reflect(TypeBuilder<Text>& t);
};

}  // namespace hb
