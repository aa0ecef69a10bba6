#include "game/platforms.h"

Platform platforms[MAX_PLATFORMS] = {};
int pcount = 0;
