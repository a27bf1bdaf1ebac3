/*
 * Eases a panel along one axis using two stored positions: startingPosition is where it is now,
 * anchoredPosition where it is heading. Awake fills both from the RectTransform, pushOffScreen
 * shifts the first, CloseWindow changes the second, and update narrows the gap between them. As
 * update writes the stored position back each frame, a position set on the RectTransform by other
 * code does not last.
 */
#include "util/ui_slide_in.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/ui/elements.h"
#include "platform/ui/rect_transform.h"
#include "platform/window/window.h"

namespace hb {

namespace {
float smoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // The weight for t = 0.1 is 0.01 * 2.8 = 0.028. Since update passes the current position as
    // `from`, a gap of 1000 shrinks to 972, then to about 945, slowing as it closes; t = 1 arrives
    // at once and t = 0 never moves.
    t = t * t * (3 - 2 * t);
    return from + (to - from) * t;
}
}  // namespace

void UI_SlideIn::awake() {
    RectTransform* rect = gameObject().getComponent<RectTransform>();
    rectObject = Handle<RectTransform>(rect);
    if (!rect) {
        warned_ = true;
        world().log().warning("UI_SlideIn on " + gameObject().path() + ": no RectTransform to slide");
        return;
    }
    // Has to happen before the first push, which offsets startingPosition from this value.
    anchoredPosition = startingPosition = rect->anchoredPosition;
}

void UI_SlideIn::pushOffScreen() {
    RectTransform* rect = rectObject.get();
    if (!rect) return;
    const Screen& screen = *world().service<Screen>();
    switch (slideType) {
        case SlideType::FromBottom:
            // With a screen height of 1080, a panel resting at y = 40 starts from -1040.
            startingPosition.y -= float(screen.height());
            break;
        case SlideType::FromTop:
            startingPosition.y += float(screen.height());
            break;
        case SlideType::FromLeft:
            startingPosition.x -= float(screen.width());
            break;
        case SlideType::FromRight:
            startingPosition.x += float(screen.width());
            break;
    }
    rect->anchoredPosition = startingPosition;
}

void UI_SlideIn::onEnable() { pushOffScreen(); }

void UI_SlideIn::OpenWindow() { pushOffScreen(); }

void UI_SlideIn::CloseWindow() { anchoredPosition.y = float(world().service<Screen>()->height()) * 1.25f; }

void UI_SlideIn::update() {
    RectTransform* rect = rectObject.get();
    if (!rect) return;
    if (slideType == SlideType::FromLeft || slideType == SlideType::FromRight)
        startingPosition.x = smoothStep(startingPosition.x, anchoredPosition.x, smooth);
    else
        startingPosition.y = smoothStep(startingPosition.y, anchoredPosition.y, smooth);
    // The axis not animated is written back with its stored value.
    rect->anchoredPosition = startingPosition;
}

void UI_SlideIn::reflect(TypeBuilder<UI_SlideIn>& t) {
    t.field("slideType", &UI_SlideIn::slideType)
        .field("smooth", &UI_SlideIn::smooth)
        .op("OpenWindow", &UI_SlideIn::OpenWindow)
        .op("CloseWindow", &UI_SlideIn::CloseWindow);
    // Run-time state, set by code.
    t.codeOnly("rectObject", &UI_SlideIn::rectObject)
        .codeOnly("anchoredPosition", &UI_SlideIn::anchoredPosition)
        .codeOnly("startingPosition", &UI_SlideIn::startingPosition)
        .codeOnly("tempPosition", &UI_SlideIn::tempPosition);
}

}  // namespace hb
