// Block catalogue and tile queries: the 240 block images (which double as
// every sprite), the animated water-surface images, and the small queries
// through which the hero, the monsters and the platforms ask the map about a
// cell or a pixel. The images are built once at start-up by initBlocks; the
// queries read the live map of the level module and never reach outside it.
#pragma once

#include <SDL.h>

#include "game/defines.h"

constexpr int BLOCK_IMAGES = BLOCK_COUNT;  // images on the block sheet, numbers 0..239
constexpr int WATER_FRAMES = 4;            // ripple phases of the water surface
constexpr int WATER_IMAGES = 2 * WATER_FRAMES;  // two surface blocks per phase
constexpr int WATER_SHEET_Y = 128;         // pixel row of blocks 160 and 161 on the sheet
constexpr int WATER_RING = 32;             // pixel columns of the two surface blocks, rotated as a ring
constexpr int WATER_MAX_OFFSET = 15;       // initBlocks draws ripple offsets 0..14

extern SDL_Surface* blocks[BLOCK_IMAGES];   // block images, 16 x 16, magenta-keyed; built by initBlocks
extern SDL_Surface* wblocks[WATER_IMAGES];  // water surface: element 2f+s is phase f of block 160+s

// The cell at (col, row) of the live map; 0 outside the map.
int getBlock(int col, int row);
// The cell under world pixel (x, y); 0 outside the map (x beyond either end, y outside 0..191).
int getBlockAtPos(int x, int y);
// Writes b into the live map, and into the base layer unless b is a push
// block or HIDDEN_SOLID. Ignored outside the map.
void setBlock(int col, int row, int b);
// 1 when (x, y) blocks movement: beyond either end of the level, or a cell of
// 240 and more, or of class solid or push. Nothing below row 11 is solid;
// anything above row 0 answers for row 0.
int isSolidPos(int x, int y);
// The block number at (x, y) when it is lethal (87, 105 or the mine 140), else 0.
int isLeathalPos(int x, int y);
// 1 when block b is a push block.
int isPushBlock(int b);
// 1 when the cell at (x, y) holds a push block; 0 outside the map.
int isPushPos(int x, int y);

// Cuts the 240 block images out of a 320 x 192 sheet into `blocks`, in the
// format of `screen`. Replaces images cut before.
void cutBlocks(SDL_Surface* sheet);
// Cuts ripple phase f (0..3) into wblocks[2f] and wblocks[2f+1]: the two
// surface blocks of the sheet read as a ring of 32 pixel columns, rotated
// left by o pixels.
void cutWaterFrame(SDL_Surface* sheet, int f, int o);
// Loads the "blocks" image and cuts `blocks` and `wblocks` from it, with a
// random ripple offset per phase. Needs `screen`. Always returns 1.
int initBlocks();
// Frees the images of blocks and wblocks.
void freeBlocks();
