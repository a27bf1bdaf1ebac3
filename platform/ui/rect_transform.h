// RectTransform — the rectangle of a UI element, placed inside its parent's rectangle.
//
// anchorMin / anchorMax are fractions of the parent's rectangle; together they make
// the anchor box. The element's size is the anchor box's size plus sizeDelta, and its
// pivot (a fraction of its own rectangle) sits at anchoredPosition from the point of
// the anchor box that the pivot names. The object's local scale (x, y) scales the
// element about its pivot, children included; its local position and rotation are not
// used. The topmost Canvas above an element gives the screen's rectangle in canvas
// units; worldRect() is the element's rectangle on screen, in pixels (origin bottom
// left). Objects without a RectTransform between a canvas and an element pass their
// parent's rectangle through. Placements are cached: each element keeps its last space
// with the values it was made from and the stamp of the parent space it was placed in,
// and places itself again only when one of them differs (its own fields or scale, its
// parent's placement, the canvas's screen), so nothing goes stale and a hit test over
// an unchanged UI only compares.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/window/rect.h"

namespace hb {

class Canvas;

// Maps an element's own units to screen pixels (screen = origin + scale * local) and
// holds its rectangle in those units, relative to its pivot.
struct UiSpace {
    glm::vec2 origin{0};
    glm::vec2 scale{1};
    Rect rect;
    // The rectangle on screen; empty when the element has no area.
    Rect screenRect() const;
    glm::vec2 toScreen(glm::vec2 local) const { return origin + scale * local; }
};

// A space as placed, with its rectangle on screen and a stamp that changes whenever
// the placement does (children compare it to know whether to place themselves again).
struct PlacedSpace {
    UiSpace space;
    Rect screen;
    std::uint64_t stamp = 0;
};

// A fresh stamp: never 0, never handed out twice.
std::uint64_t newUiStamp();

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    glm::vec2 pivot{0.5f, 0.5f};

    // The space of this element inside a parent of space `parent`.
    UiSpace placeIn(const UiSpace& parent) const;
    // The same from the cache, unless this element's values or the parent's placement
    // (told by its stamp) changed since the last call.
    const PlacedSpace& placedIn(const PlacedSpace& parent) const;
    // The element's own rectangle relative to its pivot, in canvas units; its rectangle
    // on screen; its size in canvas units. Not under an enabled canvas: nullopt.
    std::optional<Rect> rect() const;
    std::optional<Rect> worldRect() const;
    std::optional<glm::vec2> size() const;
    // The topmost canvas above (or on) this element.
    Canvas* canvas() const;

    static void reflect(TypeBuilder<RectTransform>& t);

private:
    struct Inputs {
        glm::vec2 anchorMin{0}, anchorMax{0}, anchoredPosition{0}, sizeDelta{0}, pivot{0}, scale{0};
        bool operator==(const Inputs&) const = default;
    };
    Inputs inputs() const;
    mutable Inputs placedFrom_;
    mutable std::uint64_t parentStamp_ = 0;  // 0: never placed
    mutable PlacedSpace placed_;
};

// The space an object's children are placed in; nullopt when it is not under a canvas.
std::optional<UiSpace> uiSpaceOf(const GameObject& object);
// The same as placed (cached); nullptr when the object is not under an enabled canvas.
const PlacedSpace* placedSpaceOf(const GameObject& object);

}  // namespace hb
