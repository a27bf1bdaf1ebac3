// The screen belongs to the window (platform/window/screen.h).
#pragma once

#include "platform/window/screen.h"
