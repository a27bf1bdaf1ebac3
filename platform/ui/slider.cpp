/*
 * Keeps a slider's value in range, shows it and tells the handlers. Pointer events become a share
 * of the width, then a value, and pass through setValue, which stores and shows the value before
 * any handler runs. Waking and setValueWithoutNotify take the same clamping and showing steps but
 * call no handlers.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/data/registry.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace hb {

float Slider::clampValue(float v) const {
    // The bounds are sorted because minValue may be the larger one, and std::clamp needs them in
    // order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower bound, even positive infinity.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) {
    value = clampValue(v);
    showValue();
}

void Slider::showValue() {
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        // Only the horizontal anchors move; the fill's sizeDelta and vertical anchors stay as
        // designed.
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
    if (Text* text = valueText.get()) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d%%", int(std::lround(t * 100)));
        text->text = buf;
    }
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping, so dragging on past the end stays silent: in a range of 0 to 1
    // standing at 1, a request for 1.4 becomes 1 and returns here.
    if (v == value) return;
    value = v;
    showValue();
    guarded("a value-change handler", [this] {
        // The copy gives bindings and listeners the same number even if one of them sets the
        // slider again. An exception from a binding skips the listeners, since one guard covers
        // both.
        const float now = value;
        callBindings(onValueChanged, OpArg(now));
        listeners_.call(Handle<Component>(this), now);
    });
}

// Equal bounds would divide by zero, so such a slider stands at share 0.
float Slider::normalizedValue() const { return maxValue == minValue ? 0 : (value - minValue) / (maxValue - minValue); }

// Also works for a reversed range: from 10 down to 0, a share of 0.25 gives 10 + 0.25 * -10 = 7.5.
void Slider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

// Without an owner the listener counts as live until removeAllListeners.
void Slider::addListener(std::function<void(float)> fn) { listeners_.add({nullptr, false, std::move(fn)}); }

void Slider::addListener(Component& owner, std::function<void(float)> fn) {
    listeners_.add({Handle<Component>(&owner), true, std::move(fn)});
}

void Slider::awake() {
    value = clampValue(value);
    showValue();
}

void Slider::followPointer(const PointerEvent& e) {
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const auto r = rt->worldRect();
    if (!r || r->empty()) return;
    // With the rectangle starting at x = 100 and 200 wide, a pointer at 150 gives 0.25. A pointer
    // outside gives a share below 0 or above 1, which setNormalizedValue clamps.
    setNormalizedValue((e.position.x - r->x) / r->width);
}

void Slider::pointerDown(const PointerEvent& e) { followPointer(e); }
void Slider::pointerDrag(const PointerEvent& e) { followPointer(e); }

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("interactable", static_cast<bool Slider::*>(&Slider::interactable))
        .field("spriteState", static_cast<SpriteState Slider::*>(&Slider::spriteState))
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("valueText", &Slider::valueText);
}

}  // namespace hb
