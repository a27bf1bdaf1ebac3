#pragma once
#include "platform/input/input.h"
#include "platform/physics/step.h"
