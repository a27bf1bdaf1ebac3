#include "staging/baby.h"
