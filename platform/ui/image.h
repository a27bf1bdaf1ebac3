// Image — a sprite drawn in the element's rectangle, tinted by a colour.
//
// A disabled Image is not drawn and catches no pointer hits; an enabled one with
// raycastTarget (the default) catches them, so a panel's background keeps clicks from
// reaching the controls behind it. fillAmount (0..1) is the drawn share of a filled
// bar. SetNativeSize makes the rectangle exactly the sprite's pixel size: the anchors
// collapse to anchorMin and sizeDelta becomes the sprite's size.
// A Sliced image (nine-slice) keeps its sprite's border (left, bottom, right, top, in
// the sprite's pixels) at its size in canvas units, times borderScale, and stretches
// only the middle: a framed panel or button keeps its frame at any size. Borders wider
// than the rectangle shrink together, in proportion. A sliced bar that is part filled
// draws its whole frame around the filled share (a simple one shows that share of its
// sprite).
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/image/sprite.h"
#include "platform/window/rect.h"

namespace hb {

enum class ImageType { Simple = 0, Sliced = 1 };

// A piece of an image on the screen and the part of its sprite it shows (u from the
// left, v from the top, 0..1).
struct ImageQuad {
    Rect rect;
    glm::vec2 uv0{0}, uv1{1};
};

class Image : public Component {
public:
    std::shared_ptr<Sprite> sprite;
    glm::vec4 color{1, 1, 1, 1};
    float fillAmount = 1;
    bool raycastTarget = true;
    ImageType type = ImageType::Simple;
    glm::vec4 border{0, 0, 0, 0};
    float borderScale = 1;

    void SetNativeSize();
    // The sprite's size at the last SetNativeSize (kept also without a rectangle).
    glm::vec2 nativeSize{0, 0};

    // The pieces that draw this image in `r` (screen pixels; `scale`: screen pixels per
    // canvas unit) showing `shown` (the sprite drawn, which may be a control's look): one
    // for a simple image, up to nine for a sliced one. Returns how many; none when
    // nothing would show.
    int quads(const Rect& r, float scale, const Sprite* shown, std::array<ImageQuad, 9>& out) const;

    static void reflect(TypeBuilder<Image>& t);
};

}  // namespace hb
