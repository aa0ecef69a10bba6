#include "game/level.h"

int step = 0;
