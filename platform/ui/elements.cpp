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

void registerUiTypes(Registry& registry) {
    registry.component<Text>("Text");
    registry.component<Image>("Image");
    registry.component<Button>("Button");
}

}  // namespace hb
