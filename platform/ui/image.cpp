/*
 * Copies the sprite's pixel size into nativeSize and, where the object has a RectTransform, into
 * its rectangle.
 */
#include "platform/ui/image.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace hb {

void Image::SetNativeSize() {
    // Without a sprite the earlier size and rectangle stay.
    if (!sprite) return;
    nativeSize = {float(sprite->width), float(sprite->height)};
    if (RectTransform* rt = gameObject().getComponent<RectTransform>()) {
        // Equal anchors make an anchor box of zero size, so sizeDelta alone is the element's size.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = nativeSize;
    }
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget)
        .codeOnly("nativeSize", &Image::nativeSize);  // written by SetNativeSize
}

}  // namespace hb
