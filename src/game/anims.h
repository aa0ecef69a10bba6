// Animation objects: the table of 16 short-lived effects (blocks breaking,
// crumbling or sliding, traps, gates, flags, explosions, the hero's deaths).
// The level loop empties it before every level load; entries are taken
// lowest index first and an entry whose `active` is 0 is free.
#pragma once

#include <cstdint>

struct Figure;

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

// Starts an effect of `kind` at world pixel (x, y) (for cell kinds any pixel
// of the cell). Returns 1 when a free entry was taken, 0 when an active entry
// was restarted or no entry was free.
int startAnim(int x, int y, int kind);
// The initialisation step of startAnim applied to entry a.
void setAnimation(AnimObject* a, int x, int y, int kind);
// One update of entry a when it is active; the death kinds change the hero.
void updateAnimation(AnimObject* a, Figure* hero);
// updateAnimation for the 16 entries in table order.
void updateAnims(Figure* hero);
// Draws an active entry (kinds 10..20; the others draw nothing themselves).
void drawAnimation(const AnimObject* a);
// drawAnimation for every entry in table order.
void drawAnimations();
