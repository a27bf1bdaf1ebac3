#include "gameplay/mission.h"
#include "camera/look.h"
