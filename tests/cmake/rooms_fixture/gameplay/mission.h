#pragma once
#include "frontend/menu.h"
#include "gameplay/other.h"
#include "platform/ui/ui.h"
// #include "staging/baby.h"
