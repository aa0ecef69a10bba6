// Moving platforms: the table the loader fills from the platform markers of
// a map, in map order. Platforms are not part of the map; they live from one
// level load to the next and ride up and down their column.
#pragma once

#include <cstdint>

struct Figure;

constexpr int MAX_PLATFORMS = 64;  // entries of platforms; the loader stops its scan at the 64th

struct Platform {
    int32_t x;   // world pixel x of the left edge, a multiple of 16; never changes
    int32_t y;   // pixel y of the top edge
    int32_t dy;  // pixels per frame: +1 moving down, -1 moving up
};
static_assert(sizeof(Platform) == 3 * sizeof(int32_t), "the platform record is three 32-bit fields");

extern Platform platforms[MAX_PLATFORMS];  // the platform table; entries 0..pcount-1 are in use
extern int pcount;                         // platforms in use, 0..64

// Moves platform p one frame, then tests it against the hero. Returns 1 when
// the hero stands on it.
int updatePlatform(Platform* p, Figure* hero);
// The hero's platform = -1, then the index of every platform of the first
// pcount whose updatePlatform returns 1 (the last one wins).
void updatePlatforms(Figure* hero);
void drawPlatform(const Platform* p);
// The first pcount platforms in table order.
void drawPlatforms();
