// Block catalogue and tile queries: the 240 block images (which double as
// every sprite), their classes and drawing planes, and the small queries
// through which the hero, monsters and platforms ask the map about a cell.
#pragma once

#include <SDL.h>

constexpr int BLOCK_IMAGES = 240;  // images on the block sheet, numbers 0..239

extern SDL_Surface* blocks[BLOCK_IMAGES];  // block images, 16 x 16, magenta-keyed; built by initBlocks
