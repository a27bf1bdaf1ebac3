/*
 * Turns pointer positions and code requests into a bounded value and tells handlers about changes.
 * A pointer event becomes a 0..1 share of the rectangle, then a value, and ends in setValue, where
 * the clamping and the change test sit.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace hb {

float Slider::clampValue(float v) const {
    // The limits may be given in reverse order; std::clamp needs lo <= hi. NaN and infinities
    // become the lower limit.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValueWithoutNotify(float v) { value = clampValue(v); }

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value) return;
    // Stored before the handlers run, so a handler that sets the same value again stops at the
    // test above instead of recursing.
    value = v;
    guarded("a value-change handler", [this] {
        const float now = value;
        callBindings(onValueChanged, OpArg(now));
        listeners_.call(Handle<Component>(this), now);
    });
}

float Slider::normalizedValue() const {
    // Equal limits would divide by zero. Reversed limits work: from 10 to 0, the value 7.5 gives
    // 0.25.
    return maxValue == minValue ? 0 : (value - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + std::clamp(t, 0.0f, 1.0f) * (maxValue - minValue)); }

void Slider::addListener(std::function<void(float)> fn) { listeners_.add({nullptr, false, std::move(fn)}); }

void Slider::addListener(Component& owner, std::function<void(float)> fn) {
    listeners_.add({Handle<Component>(&owner), true, std::move(fn)});
}

void Slider::awake() { value = clampValue(value); }

void Slider::followPointer(const PointerEvent& e) {
    const RectTransform* rt = gameObject().getComponent<RectTransform>();
    if (!rt) return;
    const auto r = rt->worldRect();
    if (!r || r->empty()) return;
    setNormalizedValue((e.position.x - r->x) / r->width);
}

void Slider::pointerDown(const PointerEvent& e) { followPointer(e); }
void Slider::pointerDrag(const PointerEvent& e) { followPointer(e); }

void Slider::reflect(TypeBuilder<Slider>& t) {
    // `interactable` is inherited, so its member pointer has the base's type; the cast makes it a
    // Slider member pointer like the others.
    t.field("interactable", static_cast<bool Slider::*>(&Slider::interactable))
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace hb
