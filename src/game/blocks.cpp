/*
 * Cuts the block sheet into the block images and the rippling water-surface images, and answers
 * cell and pixel queries on the level's live map. The map is stored column by column with MAP_ROWS
 * cells per column, so cell (3, 5) is element 3 * 12 + 5 = 41. mapData is the live map that
 * collisions read. mapOri is a base layer that setBlock keeps in step, except for push blocks and
 * HIDDEN_SOLID markers. initBlocks must run after `screen` exists, because every tile copies its
 * pixel format.
 */
#include "game/blocks.h"

#include <cstdlib>

#include "app/debug.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"

SDL_Surface* blocks[BLOCK_IMAGES] = {};
SDL_Surface* wblocks[WATER_IMAGES] = {};

namespace {

constexpr int SHEET_W = BLOCK_SHEET_COLUMNS * TILE;  // 320
constexpr int SHEET_H = BLOCK_SHEET_ROWS * TILE;     // 192

// The base layer only holds what lies under a moving push block, never the
// transient markers themselves.
bool isTransient(int b) { return b == BLK_PUSHBLOCK || b == HIDDEN_SOLID; }

// The size check also covers a mapData shorter than mapLength columns, so no caller can index past
// its end.
bool inMap(int col, int row) {
    return col >= 0 && col < mapLength && row >= 0 && row < MAP_ROWS &&
           static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row) < mapData.size();
}

size_t cellIndex(int col, int row) { return static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row); }

int mapPixelWidth() { return mapLength * TILE; }

// A 16 x 16 image in the format of `screen`, filled black, ready for a copy
// from the sheet.
SDL_Surface* newTile() {
    SDL_Surface* tile = SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCCOLORKEY, TILE, TILE,
                                             screen->format->BitsPerPixel, screen->format->Rmask,
                                             screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
    if (tile == nullptr) error("Can't create block image", SDL_GetError());
    SDL_FillRect(tile, nullptr, BLACK);
    return tile;
}

void replace(SDL_Surface*& slot, SDL_Surface* image) {
    if (slot != nullptr) SDL_FreeSurface(slot);
    slot = image;
}

// Copies one pixel column of the surface-block ring into column dx of tile.
void copyRingColumn(SDL_Surface* sheet, int ringColumn, SDL_Surface* tile, int dx) {
    SDL_Rect from = {static_cast<Sint16>(ringColumn), static_cast<Sint16>(WATER_SHEET_Y), 1, TILE};
    SDL_Rect to = {static_cast<Sint16>(dx), 0, 0, 0};
    SDL_BlitSurface(sheet, &from, tile, &to);
}

}  // namespace

int getBlock(int col, int row) { return inMap(col, row) ? mapData[cellIndex(col, row)] : BLK_EMPTY; }

int getBlockAtPos(int x, int y) {
    if (x < 0 || x >= mapPixelWidth() || y < 0 || y >= PLAYFIELD_H) return BLK_EMPTY;
    return getBlock(x / TILE, y / TILE);
}

// Transient values go only into mapData, so mapOri keeps whatever lies under a sliding block.
void setBlock(int col, int row, int b) {
    if (!inMap(col, row)) return;
    const size_t k = cellIndex(col, row);
    mapData[k] = b;
    if (!isTransient(b) && k < mapOri.size()) mapOri[k] = b;
}

int isSolidPos(int x, int y) {
    // Beyond either end of the level counts as a wall, and anything below the playfield counts as
    // open space. A negative y is clamped to row 0.
    if (x < 0 || x >= mapPixelWidth()) return 1;
    if (y >= PLAYFIELD_H) return 0;
    const int col = x / TILE;
    const int row = (y < 0 ? 0 : y) / TILE;
    if (!inMap(col, row)) return 1;
    const int b = mapData[cellIndex(col, row)];
    // Values of 240 and above are solid before any table lookup.
    if (b >= HIDDEN_SOLID) return 1;
    const int c = blockClass(b);
    return (c == BLOCK_SOLID || c == BLOCK_PUSH) ? 1 : 0;
}

int isLeathalPos(int x, int y) {
    const int b = getBlockAtPos(x, y);
    // It returns the block number rather than 1, so a caller can tell which lethal block was hit.
    return blockClass(b) == BLOCK_LETHAL ? b : 0;
}

int isPushBlock(int b) { return blockClass(b) == BLOCK_PUSH ? 1 : 0; }

int isPushPos(int x, int y) {
    if (x < 0 || x >= mapPixelWidth() || y < 0 || y >= PLAYFIELD_H) return 0;
    return isPushBlock(getBlockAtPos(x, y));
}

void cutBlocks(SDL_Surface* sheet) {
    if (sheet == nullptr || sheet->w < SHEET_W || sheet->h < SHEET_H) error("Bad block sheet", "blocks");
    for (int k = 0; k < BLOCK_IMAGES; k++) {
        SDL_Surface* tile = newTile();
        // Block k sits at sheet column k % 20 and sheet row k / 20. For example, block 161 is at
        // pixel (16, 128), the second water-surface block.
        SDL_Rect from = {static_cast<Sint16>((k % BLOCK_SHEET_COLUMNS) * TILE),
                         static_cast<Sint16>((k / BLOCK_SHEET_COLUMNS) * TILE), TILE, TILE};
        SDL_BlitSurface(sheet, &from, tile, nullptr);
        setColorKey(tile, 255, 0, 255);
        replace(blocks[k], tile);
    }
}

void cutWaterFrame(SDL_Surface* sheet, int f, int o) {
    if (sheet == nullptr || sheet->w < WATER_RING || sheet->h < WATER_SHEET_Y + TILE) error("Bad block sheet", "blocks");
    if (f < 0 || f >= WATER_FRAMES) return;
    // The shift is normalised into 0..31 even for a negative o. For example, o = -3 gives 29. Then
    // s = 1 and dx = 0 read ring column (29 + 16) % 32 = 13.
    const int shift = ((o % WATER_RING) + WATER_RING) % WATER_RING;
    for (int s = 0; s < 2; s++) {
        SDL_Surface* tile = newTile();
        for (int dx = 0; dx < TILE; dx++) copyRingColumn(sheet, (shift + s * TILE + dx) % WATER_RING, tile, dx);
        setColorKey(tile, 255, 0, 255);
        replace(wblocks[2 * f + s], tile);
    }
}

int initBlocks() {
    SDL_Surface* sheet = loadGFX("blocks", 0, 0, 0, 0);
    cutBlocks(sheet);
    // rand() % 15 gives each ripple phase an offset from 0 to 14 pixels.
    for (int f = 0; f < WATER_FRAMES; f++) cutWaterFrame(sheet, f, std::rand() % WATER_MAX_OFFSET);
    SDL_FreeSurface(sheet);
    return 1;
}

void freeBlocks() {
    // Passing nullptr frees each image and leaves its slot empty, so a later cut starts from empty
    // slots.
    for (SDL_Surface*& b : blocks) replace(b, nullptr);
    for (SDL_Surface*& w : wblocks) replace(w, nullptr);
}
