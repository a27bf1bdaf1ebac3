// Rect — an axis-aligned rectangle: position of its minimum corner and its size.
//
// Screen rectangles are in pixels with the origin at the bottom left. contains() takes
// the minimum edges and leaves out the maximum ones, so two rectangles that share an
// edge never both contain a point; a rectangle without area contains nothing.
#pragma once

#include <glm/glm.hpp>

#include "platform/data/registry.h"

namespace hb {

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    glm::vec2 position() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool empty() const { return !(width > 0) || !(height > 0); }
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;

    static void reflect(TypeBuilder<Rect>& t) {
        t.field("x", &Rect::x).field("y", &Rect::y).field("width", &Rect::width).field("height", &Rect::height);
    }
};

}  // namespace hb
