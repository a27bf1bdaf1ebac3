// Image — a sprite drawn in the element's rectangle, tinted by a colour.
//
// A disabled Image is not drawn and catches no pointer hits; an enabled one with
// raycastTarget (the default) catches them, so a panel's background keeps clicks from
// reaching the controls behind it. fillAmount (0..1) is the drawn share of a filled
// bar. SetNativeSize makes the rectangle exactly the sprite's pixel size: the anchors
// collapse to anchorMin and sizeDelta becomes the sprite's size.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "platform/core/component.h"
#include "platform/data/registry.h"
#include "platform/image/sprite.h"

namespace hb {

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};
    float fillAmount = 1;
    bool raycastTarget = true;

    void SetNativeSize();
    // The sprite's size at the last SetNativeSize (kept also without a rectangle).
    glm::vec2 nativeSize{0, 0};

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace hb
