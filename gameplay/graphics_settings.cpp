/*
 * Moves two graphics choices between the preferences store, the shared render settings and the
 * panel's widgets. Waking copies saved values into the render settings, starting sets the toggle
 * from them, and the two handlers write a change to both places. The label and the next quality
 * step are read from the render settings, not from the store.
 */
#include "gameplay/graphics_settings.h"

#include <algorithm>

#include "gameplay/saved_keys.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/settings.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render.h"
#include "platform/ui/elements.h"

namespace hb {

namespace {
// Indexed by the quality's integer value, so the order must match the saved numbers 0 to 2.
const char* const kQualityNames[] = {"Low", "Medium", "High"};
}

void GraphicsSettings::awake() {
    RenderSettings& rs = world().service<Render>()->settings();
    Preferences& prefs = *world().service<Preferences>();
    // An absent key must leave the configured value alone, and getInt by itself would not tell
    // absent from 0, which is low. The clamp keeps a damaged number in range: a saved 7 becomes 2.
    if (prefs.hasKey(keys::GraphicsQuality))
        rs.quality = GraphicsQuality(std::clamp(prefs.getInt(keys::GraphicsQuality), 0, 2));
    if (prefs.hasKey(keys::ReduceFlashing)) rs.reduceFlashing = prefs.getInt(keys::ReduceFlashing) == 1;
    apply();
}

void GraphicsSettings::start() {
    // Set without notifying, so that showing the state does not run the handler and save a value
    // the player never chose.
    if (Toggle* t = ReduceFlashingToggle.get())
        t->setIsOnWithoutNotify(world().service<Render>()->settings().reduceFlashing);
}

void GraphicsSettings::NextQuality() {
    RenderSettings& rs = world().service<Render>()->settings();
    // From high the step wraps: (2 + 1) % 3 = 0, low.
    rs.quality = GraphicsQuality((int(rs.quality) + 1) % 3);
    world().service<Preferences>()->setInt(keys::GraphicsQuality, int(rs.quality));
    apply();
}

void GraphicsSettings::ReduceFlashingController() {
    Toggle* t = ReduceFlashingToggle.get();
    if (!t) {
        world().log().error("GraphicsSettings: no reduce-flashing toggle");
        return;
    }
    world().service<Render>()->settings().reduceFlashing = t->isOn;
    world().service<Preferences>()->setInt(keys::ReduceFlashing, t->isOn ? 1 : 0);
}

// Refreshes only the label; callers change the render settings first.
void GraphicsSettings::apply() {
    if (Text* t = QualityText.get())
        t->text = std::string("Quality: ") +
                  kQualityNames[std::clamp(int(world().service<Render>()->settings().quality), 0, 2)];
}

void GraphicsSettings::reflect(TypeBuilder<GraphicsSettings>& t) {
    t.field("QualityText", &GraphicsSettings::QualityText)
        .field("ReduceFlashingToggle", &GraphicsSettings::ReduceFlashingToggle)
        .op("NextQuality", &GraphicsSettings::NextQuality)
        .op("ReduceFlashingController", &GraphicsSettings::ReduceFlashingController);
}

}  // namespace hb
