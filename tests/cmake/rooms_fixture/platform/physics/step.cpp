#include "platform/physics/step.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/player/walker.h"
