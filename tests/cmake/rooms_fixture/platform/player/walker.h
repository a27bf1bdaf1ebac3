#pragma once
#include "platform/physics/step.h"
#include "platform/input/input.h"
