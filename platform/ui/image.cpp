/*
 * Sizes an image to its sprite and cuts it into textured rectangles for drawing. quads() first
 * shortens the rectangle by the fill share, then gives either one piece or a three by three grid
 * whose corners keep the border's size. Screen y grows upwards while v grows downwards, so the
 * rows pair the two in opposite order.
 */
#include "platform/ui/image.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"

namespace hb {

void Image::SetNativeSize() {
    if (!sprite) return;
    nativeSize = {float(sprite->width), float(sprite->height)};
    if (RectTransform* rt = gameObject().getComponent<RectTransform>()) {
        // With both anchors equal the anchor box has no size, so sizeDelta alone sets the
        // element's size.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = nativeSize;
    }
}

namespace {

// Two border widths on the screen that fit into `span` together.
void fitPair(float& a, float& b, float span) {
    // The sum is taken before either width changes, so both shrink by the same factor: 30 and 10
    // in a span of 20 become 15 and 5.
    const float sum = a + b;
    if (sum > span && sum > 0) {
        a *= span / sum;
        b *= span / sum;
    }
}

}  // namespace

int Image::quads(const Rect& r, float scale, const Sprite* shown, std::array<ImageQuad, 9>& out) const {
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    Rect drawn = r;
    drawn.width *= fill;
    if (drawn.empty()) return 0;
    const bool sliced = type == ImageType::Sliced && shown && shown->width > 0 && shown->height > 0;
    if (!sliced) {
        // A part-filled simple image is cropped, not squeezed: at fill 0.25 it covers a quarter of
        // the width and shows the left quarter of the sprite.
        out[0] = {drawn, {0, 0}, {fill, 1}};
        return 1;
    }
    const glm::vec2 size(float(shown->width), float(shown->height));
    // The border in the sprite's pixels, no more than the sprite holds.
    const float bl = std::clamp(border.x, 0.0f, size.x), br = std::clamp(border.z, 0.0f, size.x - bl);
    // The second border of a pair gets at most what the first leaves: in a sprite 10 pixels high,
    // a bottom of 8 and a top of 5 become 8 and 2.
    const float bb = std::clamp(border.y, 0.0f, size.y), bt = std::clamp(border.w, 0.0f, size.y - bb);
    const float k = std::max(0.0f, scale * borderScale);
    float l = bl * k, rr = br * k, b = bb * k, t = bt * k;
    fitPair(l, rr, drawn.width);
    fitPair(b, t, drawn.height);
    // Four cuts bound three columns. A 30 pixel sprite with side borders of 10, drawn 100 wide
    // from x = 0 at k = 1, is cut at 0, 10, 90 and 100 on screen and at 0, 1/3, 2/3 and 1 in u.
    const float xs[4] = {drawn.x, drawn.x + l, drawn.x + drawn.width - rr, drawn.x + drawn.width};
    const float us[4] = {0, bl / size.x, 1 - br / size.x, 1};
    const float ys[4] = {drawn.y, drawn.y + b, drawn.y + drawn.height - t, drawn.y + drawn.height};
    const float vs[4] = {1, 1 - bb / size.y, bt / size.y, 0};  // v runs from the sprite's top
    int n = 0;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect q{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // Columns or rows without size are dropped and the rest are packed, so an index in
            // `out` does not tell a piece's grid place.
            if (q.empty()) continue;
            out[std::size_t(n++)] = {q, {us[col], vs[row + 1]}, {us[col + 1], vs[row]}};
        }
    return n;
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount)
        .field("raycastTarget", &Image::raycastTarget)
        .field("type", &Image::type)
        .field("border", &Image::border)
        .field("borderScale", &Image::borderScale)
        .codeOnly("nativeSize", &Image::nativeSize);  // written by SetNativeSize
}

}  // namespace hb
