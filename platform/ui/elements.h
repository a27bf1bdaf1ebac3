// UI elements — everything a scene's UI is made of, in one include.
//
// RectTransform and Canvas lay elements out on the screen; Text, Image, Button, Slider,
// Toggle, CanvasGroup, TouchButton, TouchJoystick and FullScreenButton are the elements
// (TouchScreenOnly shows the touch ones on touch screens only); Sprite is their picture
// and Font their typeface; Screen and Ui are the services (screen size and safe area;
// pointer hits and clicks). The elements hold state only: drawing reads it, the Ui
// service drives it.
#pragma once

#include "platform/image/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/full_screen_button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/touch_button.h"
#include "platform/ui/touch_joystick.h"
#include "platform/ui/touch_screen_only.h"
#include "platform/ui/ui.h"
#include "platform/window/rect.h"
#include "platform/window/screen.h"

namespace hb {

void registerUiTypes(Registry& registry);

}  // namespace hb
