#pragma once
#include "util/timer.h"
