// Drawing a whole level into one picture for review: the backdrop, the
// blocks behind the actors, the moving platforms, monsters and hero start at
// their markers, then the blocks in front. Used by the map viewer and its
// tests; works on plain 0xRRGGBB pixel arrays, no display needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SKY_COLOUR = 0x78b4f0;  // flat backdrop when no scenery picture is given
constexpr uint32_t KEY_COLOUR = 0xff00ff;  // transparent pixels of the block sheet

// A picture as 0xRRGGBB pixels, row-major from the top-left.
struct Picture {
    int w = 0;
    int h = 0;
    std::vector<uint32_t> pixels;
};

// What a cell of a level file shows: the block drawn in the map plane (may
// be none) and the actor drawn over the back plane at its marker (may be
// none). Markers wake into actors (leaving water behind a fish, an armed trap
// behind its marker) and the mine flickers through its own images.
struct CellLook {
    int block;
    int actor;
};
CellLook cellLook(int b);

// Reads a BMP file of any depth SDL decodes. On failure returns false and sets *why.
bool loadPicture(const std::string& path, Picture* out, std::string* why);

// Renders the level file `level` (as stored in the maps archive) with the
// 320 x 192 block sheet, over `back` tiled from the left (or SKY_COLOUR when
// back has no pixels). The result is 16 x columns by 192 pixels. Returns
// false, with *why, for a level file or sheet that cannot be drawn.
bool renderLevel(const std::vector<uint8_t>& level, const Picture& sheet, const Picture& back, Picture* out,
                 std::string* why);
