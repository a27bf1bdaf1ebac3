/*
 * Places UI elements on the screen and caches the result. A query climbs from the object to the
 * root canvas, then each RectTransform on the way back down is placed in the space of the one
 * above. Stamps tie the levels together: a new placement takes a new stamp, which makes the
 * children place themselves again when next asked.
 */
#include "platform/ui/rect_transform.h"

#include <utility>

#include "platform/core/game_object.h"
#include "platform/data/registry.h"
#include "platform/ui/canvas.h"

namespace hb {

Rect UiSpace::screenRect() const {
    // Written as a negated test so that a NaN size also gives the empty rectangle.
    if (!(rect.width > 0) || !(rect.height > 0)) return {};
    float x0 = origin.x + scale.x * rect.x, x1 = origin.x + scale.x * (rect.x + rect.width);
    float y0 = origin.y + scale.y * rect.y, y1 = origin.y + scale.y * (rect.y + rect.height);
    if (x1 < x0) std::swap(x0, x1);  // a negative scale mirrors the element
    if (y1 < y0) std::swap(y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

UiSpace RectTransform::placeIn(const UiSpace& parent) const {
    const Rect& p = parent.rect;
    const glm::vec2 aMin = p.min() + anchorMin * p.size();
    const glm::vec2 aMax = p.min() + anchorMax * p.size();
    const glm::vec2 size = (aMax - aMin) + sizeDelta;
    // In a parent from x = -100 to 100, anchors 0 and 1 with sizeDelta -20 give a width of 180;
    // with pivot 0.5 and no offset the pivot lands at 0 and the rectangle runs from -90 to 90.
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const glm::vec3& s = transform().localScale();
    UiSpace out;
    out.origin = parent.toScreen(pivotAt);
    out.scale = parent.scale * glm::vec2(s.x, s.y);
    // The pivot is the zero point of the element's own units, which is why scaling leaves it in
    // place.
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

// One counter serves every caller, so two elements never share a stamp and a move to another
// parent is noticed as well.
std::uint64_t newUiStamp() {
    static std::uint64_t last = 0;
    return ++last;
}

RectTransform::Inputs RectTransform::inputs() const {
    const glm::vec3& s = transform().localScale();
    return {anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot, glm::vec2(s.x, s.y)};
}

const PlacedSpace& RectTransform::placedIn(const PlacedSpace& parent) const {
    const Inputs now = inputs();
    // The test against 0 keeps an element that was never placed from returning its blank cache to
    // a parent whose stamp is also 0.
    if (parentStamp_ == parent.stamp && parentStamp_ != 0 && placedFrom_ == now) return placed_;
    placedFrom_ = now;
    parentStamp_ = parent.stamp;
    placed_.space = placeIn(parent.space);
    placed_.screen = placed_.space.screenRect();
    placed_.stamp = newUiStamp();
    return placed_;
}

// The pointer leads into the cache of a canvas or a RectTransform, whose contents the next
// placement overwrites; copy what must last. A disabled root canvas gives nullptr for everything
// below it.
const PlacedSpace* placedSpaceOf(const GameObject& object) {
    if (const Canvas* c = object.getComponent<Canvas>(); c && c->isRootCanvas())
        return c->enabled() ? &c->placed() : nullptr;
    const GameObject* parent = object.parentObject();
    if (!parent) return nullptr;
    const PlacedSpace* space = placedSpaceOf(*parent);
    if (!space) return nullptr;
    if (const RectTransform* rt = object.getComponent<RectTransform>()) return &rt->placedIn(*space);
    // An object without a rectangle hands on its parent's space, stamp included.
    return space;
}

std::optional<UiSpace> uiSpaceOf(const GameObject& object) {
    if (const PlacedSpace* s = placedSpaceOf(object)) return s->space;
    return std::nullopt;
}

std::optional<Rect> RectTransform::rect() const {
    if (const PlacedSpace* s = placedSpaceOf(gameObject())) return s->space.rect;
    return std::nullopt;
}

std::optional<Rect> RectTransform::worldRect() const {
    if (const PlacedSpace* s = placedSpaceOf(gameObject())) return s->screen;
    return std::nullopt;
}

std::optional<glm::vec2> RectTransform::size() const {
    if (auto r = rect()) return r->size();
    return std::nullopt;
}

Canvas* RectTransform::canvas() const {
    // The climb goes on past the first canvas found, so the last one met, the topmost, wins,
    // enabled or not.
    Canvas* top = nullptr;
    for (GameObject* o = &gameObject(); o; o = o->parentObject())
        if (Canvas* c = o->getComponent<Canvas>()) top = c;
    return top;
}

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("pivot", &RectTransform::pivot);
}

}  // namespace hb
