// GraphicsSettings — the settings panel's graphics rows: the quality (low, medium, high:
// shadows, normal maps and full-screen effects, see platform/render/render.h) and
// "Reduce flashing" (a scare's flicker softened).
//
// The player's choice is saved ("GraphicsQuality" 0 to 2, "ReduceFlashing" 0 or 1) and
// put into the render settings when the component wakes and at each change; until the
// player chooses, content/settings.json's "graphics.quality" and
// "graphics.reduceFlashing" stand. `NextQuality` (the quality button) goes low → medium →
// high → low and names the quality on the button; the toggle shows the saved value when
// the component starts and saves each change (`ReduceFlashingController`). The panel
// lives beside the sound manager, which keeps it across scene loads.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"
#include "platform/ui/elements.h"

namespace hb {

class GraphicsSettings : public Component {
public:
    Handle<Text> QualityText;
    Handle<Toggle> ReduceFlashingToggle;

    void awake() override;
    void start() override;
    // The quality button's handler: the next quality, saved and shown.
    void NextQuality();
    // The toggle's handler: saves its state and applies it.
    void ReduceFlashingController();

    static void reflect(TypeBuilder<GraphicsSettings>& t);

private:
    void apply();
};

}  // namespace hb
