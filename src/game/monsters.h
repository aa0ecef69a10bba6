// Monsters: the table of 32 monster entries that the loader fills as map
// columns scroll into view, and that the level loop empties before every
// level load. An entry whose `active` is 0 is free; entries are taken
// lowest index first.
#pragma once

#include <cstdint>

struct Figure;

constexpr int MAX_MONSTERS = 32;  // entries of monst

// Monster kinds.
constexpr int MONSTER_MASKY = 1;
constexpr int MONSTER_BEETLE = 2;
constexpr int MONSTER_WINGEDEYE = 3;
constexpr int MONSTER_STRUCK_EYE = 4;  // a stomped Winged eye, gone after 12 frames
constexpr int MONSTER_ACIDFISH = 5;
constexpr int MONSTER_SKULL = 6;

constexpr int MONSTER_START_DX = -1;  // pixels per frame; every monster starts walking left
constexpr int SKULL_START_DX = -2;    // pixels per frame; the Skull walks at double speed

struct Monster {
    int32_t x;          // world pixel x of the left edge; 16 x 16 pixels
    int32_t y;          // pixel y of the top edge
    int32_t dx;         // pixels per frame, -1/+1 (-2/+2 Skull); 0 while flattened, struck or stunned
    int32_t savedDx;    // Skull: dx at the last stomp; -2 at start
    int32_t fall;       // gravity counter: falls fall/3 pixels per frame; 0 at start, 3 after landing
    int32_t frame;      // frames since start or the last stomp
    int32_t kind;       // MONSTER_MASKY..MONSTER_SKULL
    int32_t active;     // nonzero while the entry is in use
    int32_t stompable;  // 1 for Masky, Winged eye and Skull
    int32_t hits;       // Skull: times stomped
};
static_assert(sizeof(Monster) == 10 * sizeof(int32_t), "the monster record is ten 32-bit fields");

extern Monster monst[MAX_MONSTERS];  // the monster table; free entries have active 0

// Takes the first free entry and starts a monster of `kind` there at world
// pixel (x, y), walking left. Returns 1, or 0 when all entries are in use.
int startMonster(int x, int y, int kind);
// The start initialisation applied to entry m.
void setMonster(Monster* m, int x, int y, int kind);
void killMonster(Monster* m);
// Frees every entry; called before every level load.
void killMonsters();

// One frame of entry m; nothing for a free entry. viewLeft is step.
void updateMonster(Monster* m, Figure* hero, int viewLeft);
// updateMonster for the 32 entries in table order with the current step.
void updateMonsters(Figure* hero);
// The block image entry m shows this frame; -1 when nothing is drawn (a free
// entry, or a flattened Masky in the dark half of its blink).
int monsterImage(const Monster* m);
void drawMonster(const Monster* m);
// Every active entry in table order.
void drawMonsters();
