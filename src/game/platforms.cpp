#include "game/platforms.h"

#include <cstdint>

#include "app/i18n.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"

Platform platforms[MAX_PLATFORMS] = {};
int pcount = 0;

namespace {

constexpr int TOP_Y = 0;                           // a platform turns here, the top row
constexpr int BOTTOM_Y = PLAYFIELD_H - TILE;       // 176: a platform arriving from above turns here
constexpr int CRUSH_LAST_Y = PLAYFIELD_H - 2 * TILE;  // 160: the lowest top with a cell two rows below
constexpr int CATCH_LEFT = 11;                     // the hero rides or is crushed while hx >= x - 11
constexpr int CATCH_RIGHT = 12;                    // and hx <= x + 12
constexpr int MSG_SMASHED = 2;
constexpr int ANIM_CRUSHED = 15;

bool onGrid(int v) { return (v & (TILE - 1)) == 0; }
bool xInMap(int x) { return x >= 0 && x < mapLength * TILE; }

// The class of the cell under (x, y); only cells of the map have one.
int classAt(int x, int y) {
    if (!xInMap(x) || y < 0 || y >= PLAYFIELD_H) return BLOCK_SPACE;
    return blockClass(getBlockAtPos(x, y));
}

void move(Platform* p) {
    if (p->dy == 0) return;
    // A platform that sank out of the playfield sinks for good; it stops
    // short of overflow instead of wrapping round to the top.
    if (p->dy > 0 && p->y > INT32_MAX - p->dy) return;
    if (p->dy < 0 && p->y < INT32_MIN - p->dy) return;
    p->y += p->dy;
    if (!onGrid(p->y)) return;
    if (p->y == TOP_Y || p->y == BOTTOM_Y) {
        p->dy = -p->dy;
        return;
    }
    // Anything but empty space in the cell ahead turns a platform, spikes
    // and mines included. Far outside the playfield there is no cell ahead.
    if (p->y < -TILE || p->y > PLAYFIELD_H) return;
    const int ahead = p->dy > 0 ? p->y + TILE : p->y - TILE;
    if (classAt(p->x, ahead) != BLOCK_SPACE) p->dy = -p->dy;
}

}  // namespace

int updatePlatform(Platform* p, Figure* hero) {
    move(p);
    if (!isActive(hero)) return 0;
    const int hx = hero->x;
    const int hy = hero->y;
    if (hx > p->x + CATCH_RIGHT || hx < p->x - CATCH_LEFT) return 0;
    if (hero->vy > 0) {
        // The faster he falls, the wider the window that catches his feet.
        const int s = hero->vy >> 2;
        if (hy >= p->y - TILE - s && hy <= p->y - TILE + s) return 1;
    }
    // A descending platform presses the hero against the block two rows
    // below its top. The hero must also be above that block's top: one
    // standing under the block, in a passage further down, is not in
    // between.
    if (p->dy > 0 && onGrid(p->y) && p->y <= CRUSH_LAST_Y && hy > p->y && hy < p->y + 2 * TILE &&
        classAt(p->x, p->y + 2 * TILE) != BLOCK_SPACE)
        figureDying(hero, translation[lang_id * MESSAGES_PER_LANGUAGE + MSG_SMASHED], ANIM_CRUSHED);
    return 0;
}

void updatePlatforms(Figure* hero) {
    hero->platform = -1;
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++)
        if (updatePlatform(&platforms[i], hero)) hero->platform = i;
}

void drawPlatform(const Platform* p) { drawSprite(p->x, p->y, BLK_PLATFORM); }

void drawPlatforms() {
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++) drawPlatform(&platforms[i]);
}
