/*
 * Binds the public fields of Text to string names through the type builder, so they can be reached
 * by name.
 */
#include "platform/ui/text.h"

#include "platform/data/registry.h"

namespace hb {

void Text::reflect(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("raycastTarget", &Text::raycastTarget);
}

}  // namespace hb
