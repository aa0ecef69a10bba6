// Animation objects: the table of 16 short-lived effects (blocks breaking,
// crumbling or sliding, traps, gates, flags, explosions, the hero's deaths).
// The level loop empties it before every level load; entries are taken
// lowest index first and an entry whose `active` is 0 is free.
#pragma once

#include <cstdint>

constexpr int MAX_ANIMS = 16;  // entries of aos

struct AnimObject {
    int32_t x;        // map column (cell kinds 1..13) or world pixel x (kinds 14..20)
    int32_t y;        // map row (cell kinds) or pixel y (pixel kinds)
    int32_t counter;  // updates received so far, 0 at start
    int32_t kind;     // effect kind 1..20
    int32_t active;   // nonzero while in use
};
static_assert(sizeof(AnimObject) == 5 * sizeof(int32_t), "the animation record is five 32-bit fields");

extern AnimObject aos[MAX_ANIMS];  // the animation table

// Frees every entry; called before every level load.
void clearAnims();
