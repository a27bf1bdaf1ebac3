// Slider — a value in [minValue, maxValue] that a pointer drags along the element.
//
// The value follows the pointer's horizontal place in the slider's rectangle while
// pressed (left edge minValue, right edge maxValue). setValue clamps (and rounds with
// wholeNumbers) and runs the handlers only when the value changed: the bindings of
// onValueChanged get the new value as their float unless they set an argument, then
// the listeners added by code. A value set in data is clamped when the slider wakes.
// What shows the value, all optional: `fillRect` is stretched from the left edge to the
// value (its anchorMax.x is the value's share of the range), `handleRect` is anchored at
// the value, and `valueText` reads the share in percent ("75%"). They follow every
// change of the value, notified or not.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/handle.h"
#include "platform/data/binding.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace hb {

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    std::vector<Binding> onValueChanged;
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Handle<Text> valueText;

    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    void addListener(std::function<void(float)> fn);
    void addListener(Component& owner, std::function<void(float)> fn);
    void removeAllListeners() { listeners_.clear(); }

    void awake() override;
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    static void reflect(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void showValue();
    void followPointer(const PointerEvent& e);
    UiListeners<float> listeners_;
};

}  // namespace hb
