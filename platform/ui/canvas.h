// Canvas — the root of a UI: its rectangle is the whole screen.
//
// With scaleWithScreenSize the canvas scales its content so that a layout made for
// referenceResolution fits the screen: the scale factor is the geometric blend of the
// width ratio and the height ratio, weighted by matchWidthOrHeight (0: match the width,
// 1: match the height). Otherwise one canvas unit is one pixel. A canvas below another
// canvas is laid out as an ordinary element of the outer one. Canvases draw, and so
// take pointer hits, by sortingOrder (higher on top), then in the order they woke up.
// A disabled canvas shows nothing and takes no hits.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/rect_transform.h"

namespace hb {

class Screen;

class Canvas : public Component {
public:
    bool scaleWithScreenSize = true;
    glm::vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;

    float scaleFactor() const;
    // The canvas's space: the whole screen, in canvas units, pivot at its centre.
    UiSpace space() const;
    // The same, stamped anew whenever it changes (the screen's size, the scaling).
    const PlacedSpace& placed() const;
    bool isRootCanvas() const;
    const Screen& screen() const;
    std::uint64_t wakeOrder() const { return wakeOrder_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<Canvas>& t);

private:
    std::uint64_t wakeOrder_ = 0;
    mutable PlacedSpace placed_;
};

}  // namespace hb
