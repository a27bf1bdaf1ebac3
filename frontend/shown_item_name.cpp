/*
 * Looks up the selection's index on every update and writes the matching name into its own
 * object's text, touching the text only when it differs.
 */
#include "frontend/shown_item_name.h"

#include "frontend/store.h"
#include "platform/data/registry.h"
#include "platform/ui/text.h"

namespace hb {

void ShownItemName::update() {
    const VehicleSelection* s = Selection.get();
    Text* text = gameObject().getComponent<Text>();
    if (!s || !text) return;
    const int i = s->arrayIndex;
    // Binding to a const reference keeps the temporary string alive until the function ends.
    const std::string& shown = i >= 0 && i < int(Names.size()) ? Names[std::size_t(i)] : std::string();
    if (text->text != shown) text->text = shown;
}

void ShownItemName::reflect(TypeBuilder<ShownItemName>& t) {
    t.field("Selection", &ShownItemName::Selection).field("Names", &ShownItemName::Names);
}

}  // namespace hb
