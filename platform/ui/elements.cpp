/*
 * Makes the UI's enumerations, plain records and components known to a registry, each under the
 * text name given beside it. Nothing is created here; one call fills whatever registry the caller
 * passes.
 */
#include "platform/ui/elements.h"

#include "platform/data/registry.h"

namespace hb {

void registerUiTypes(Registry& registry) {
    // The numbers run row by row from the top left, so each is row * 3 + column: LowerCenter is 2
    // * 3 + 1 = 7.
    registry.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                                    {"UpperCenter", 1},
                                                    {"UpperRight", 2},
                                                    {"MiddleLeft", 3},
                                                    {"MiddleCenter", 4},
                                                    {"MiddleRight", 5},
                                                    {"LowerLeft", 6},
                                                    {"LowerCenter", 7},
                                                    {"LowerRight", 8}});
    // The numbers repeat those of the ImageType enum in image.h, so a change to one side must be
    // made on the other.
    registry.enumeration<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}});
    registry.record<Rect>("Rect");
    registry.record<SpriteState>("SpriteState");
    registry.component<RectTransform>("RectTransform");
    registry.component<Canvas>("Canvas");
    registry.component<CanvasGroup>("CanvasGroup");
    registry.component<Slider>("Slider");
    registry.component<Toggle>("Toggle");
    registry.component<Text>("Text");
    registry.component<Image>("Image");
    registry.component<Button>("Button");
    registry.component<TouchButton>("TouchButton");
    registry.component<TouchJoystick>("TouchJoystick");
    registry.component<TouchScreenOnly>("TouchScreenOnly");
    registry.component<FullScreenButton>("FullScreenButton");
}

}  // namespace hb
