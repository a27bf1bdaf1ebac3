// Rect lives with the screen it measures (platform/window/rect.h).
#pragma once

#include "platform/window/rect.h"
