#pragma once
#include "gameplay/other.h"
#include "platform/ui/ui.h"
  #  include "frontend/menu.h"
// #include "staging/baby.h"
