#include "platform/ui/elements.h"

#include "platform/core/game_object.h"

namespace hb {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text).field("color", &Text::color).field("fontSize", &Text::fontSize);
}

void Image::SetNativeSize() {
    if (sprite) nativeSize = {float(sprite->width), float(sprite->height)};
}

void Image::reflect(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite).field("color", &Image::color);
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    callBindings(onClick);
    return true;
}

void Button::reflect(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
}

void Slider::setValue(float v) {
    v = v < minValue ? minValue : (v > maxValue ? maxValue : v);
    if (v == value) return;
    value = v;
    callBindings(onValueChanged, OpArg(value));
}

void Slider::reflect(TypeBuilder<Slider>& t) {
    t.field("interactable", &Slider::interactable)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value)
        .field("onValueChanged", &Slider::onValueChanged);
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    callBindings(onValueChanged, OpArg(isOn));
}

void Toggle::reflect(TypeBuilder<Toggle>& t) {
    t.field("interactable", &Toggle::interactable).field("isOn", &Toggle::isOn).field("onValueChanged", &Toggle::onValueChanged);
}

void registerUiTypes(Registry& registry) {
    registry.component<Slider>("Slider");
    registry.component<Toggle>("Toggle");
    registry.component<Text>("Text");
    registry.component<Image>("Image");
    registry.component<Button>("Button");
}

}  // namespace hb
