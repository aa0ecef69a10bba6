#include "game/blocks.h"

SDL_Surface* blocks[BLOCK_IMAGES] = {};
