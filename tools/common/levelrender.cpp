/*
 * Turns a level file into one picture. loadPicture reads a BMP into plain 0xRRGGBB pixels.
 * cellLook splits each cell into the block drawn in the map and the actor drawn at its marker.
 * renderLevel lays down the backdrop and then draws every cell in three passes through drawTile,
 * which copies one 16-pixel tile from the block sheet and skips its key-coloured pixels.
 */
#include "common/levelrender.h"

#include <SDL.h>

#include "game/defines.h"

namespace {

constexpr int TILE_PX = 16;
constexpr int PLAYFIELD_PX = MAP_ROWS * TILE_PX;  // 192
constexpr int SHEET_W = BLOCK_SHEET_COLUMNS * TILE_PX;
constexpr int SHEET_H = BLOCK_SHEET_ROWS * TILE_PX;

// Block b sits at sheet column b % BLOCK_SHEET_COLUMNS and sheet row b / BLOCK_SHEET_COLUMNS; with
// 20 sheet columns, block 47 comes from pixels (112, 32). Empty and out-of-range numbers draw
// nothing.
void drawTile(const Picture& sheet, int b, Picture* out, int x0, int y0) {
    if (b <= BLK_EMPTY || b >= BLOCK_COUNT) return;
    const int sx = (b % BLOCK_SHEET_COLUMNS) * TILE_PX;
    const int sy = (b / BLOCK_SHEET_COLUMNS) * TILE_PX;
    for (int y = 0; y < TILE_PX; y++) {
        for (int x = 0; x < TILE_PX; x++) {
            const uint32_t p = sheet.pixels[static_cast<size_t>(sy + y) * sheet.w + sx + x];
            if (p == KEY_COLOUR) continue;
            out->pixels[static_cast<size_t>(y0 + y) * out->w + x0 + x] = p;
        }
    }
}

// The start markers that draw the hero as an actor; BLK_HERO_FACE is not among them here, so it
// draws as an ordinary block.
bool isHeroMarker(int b) {
    return (b >= BLK_HERO_WALK_RIGHT && b <= BLK_HERO_WALK_LEFT + 3) || b == BLK_HERO_STAND_RIGHT ||
           b == BLK_HERO_STAND_LEFT;
}

}  // namespace

// Monsters, moving platforms and hero markers leave an empty cell behind the actor. The Acid fish
// leaves water. The trap and the mine show one fixed image and have no actor.
CellLook cellLook(int b) {
    if (b == BLK_MASKY || b == BLK_BEETLE || b == BLK_WINGEDEYE || b == BLK_SKULL || b == BLK_SKULL_ALT ||
        b == BLK_PLATFORM || isHeroMarker(b))
        return {BLK_EMPTY, b};
    if (b == BLK_ACIDFISH) return {BLK_WATER, b};
    if (b == BLK_TRAP) return {BLK_TRAP_ARMED, BLK_EMPTY};
    if (b == BLK_MINE) return {BLK_MINE_FRAME, BLK_EMPTY};
    return {b, BLK_EMPTY};
}


bool loadPicture(const std::string& path, Picture* out, std::string* why) {
    SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
    if (loaded == nullptr) {
        *why = "cannot decode " + path + ": " + SDL_GetError();
        return false;
    }
    // The red, green and blue masks make every pixel read as 0xRRGGBB, whatever depth the file
    // had. Clearing the colour key first makes the blit copy key-coloured pixels as well, so
    // drawTile can still find them.
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
    if (rgb == nullptr) {
        SDL_FreeSurface(loaded);
        *why = "out of memory";
        return false;
    }
    SDL_SetColorKey(loaded, 0, 0);
    SDL_BlitSurface(loaded, nullptr, rgb, nullptr);
    out->w = rgb->w;
    out->h = rgb->h;
    out->pixels.assign(static_cast<size_t>(rgb->w) * rgb->h, 0);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; y++) {
        // Rows are pitch bytes apart, which may be more than w * 4. The mask drops the unused top
        // byte.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch);
        for (int x = 0; x < rgb->w; x++) out->pixels[static_cast<size_t>(y) * rgb->w + x] = row[x] & 0xffffff;
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(loaded);
    return true;
}

bool renderLevel(const std::vector<uint8_t>& level, const Picture& sheet, const Picture& back, Picture* out,
                 std::string* why) {
    if (sheet.w < SHEET_W || sheet.h < SHEET_H || sheet.pixels.size() < static_cast<size_t>(sheet.w) * sheet.h) {
        *why = "the block sheet must be at least 320 x 192 pixels";
        return false;
    }
    if (level.size() < 2) {
        *why = "the level file has no header";
        return false;
    }
    // The header holds the column count minus one, low byte first: bytes 20, 0 give 21 columns and
    // a picture 336 pixels wide.
    const long columns = level[0] + 256L * level[1] + 1;
    if (static_cast<long>(level.size()) < 2 + columns * MAP_ROWS) {
        *why = "the level file holds fewer cells than its header promises";
        return false;
    }
    out->w = static_cast<int>(columns * TILE_PX);
    out->h = PLAYFIELD_PX;
    out->pixels.assign(static_cast<size_t>(out->w) * out->h, SKY_COLOUR);
    // The back picture repeats across the width through x % back.w. Rows below its height stay
    // SKY_COLOUR.
    const bool haveBack = back.w > 0 && back.h > 0 && back.pixels.size() >= static_cast<size_t>(back.w) * back.h;
    if (haveBack) {
        for (int y = 0; y < out->h && y < back.h; y++)
            for (int x = 0; x < out->w; x++)
                out->pixels[static_cast<size_t>(y) * out->w + x] = back.pixels[static_cast<size_t>(y) * back.w + x % back.w];
    }
    // Cell (col, row) lies after the two header bytes, at col * MAP_ROWS + row; the size check
    // above keeps every read inside level.
    auto cellAt = [&](long col, int row) { return static_cast<int>(level[2 + col * MAP_ROWS + row]); };
    // Pass 0 draws the blocks of plane 0, pass 1 draws every actor, and pass 2 draws the blocks of
    // plane 1, so actors stand between the two planes.
    for (int pass = 0; pass < 3; pass++) {
        for (long col = 0; col < columns; col++) {
            for (int row = 0; row < MAP_ROWS; row++) {
                const CellLook look = cellLook(cellAt(col, row));
                const int x0 = static_cast<int>(col * TILE_PX);
                const int y0 = row * TILE_PX;
                if (pass == 1) {
                    drawTile(sheet, look.actor, out, x0, y0);
                } else if (blockPlane(look.block) == (pass == 0 ? 0 : 1)) {
                    drawTile(sheet, look.block, out, x0, y0);
                }
            }
        }
    }
    return true;
}
