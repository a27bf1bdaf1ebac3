#include "camera/look.h"
#include "gameplay/mission.h"
