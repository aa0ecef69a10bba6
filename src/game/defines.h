// The game's constant tables: block classes and drawing planes for every
// block number, and names for the block numbers that carry a role in the
// world. Read by the loader, the tile queries, the hero, the actors, the
// scene renderer and the level tools; nothing here changes at run time.
#pragma once

constexpr int MAP_ROWS = 12;              // rows of every level map; rows 0..11, top first
constexpr int MAP_MIN_COLUMNS = 21;       // one screen of 20 columns plus the one being woken
constexpr int BLOCK_COUNT = 240;          // block numbers with an image, 0..239
constexpr int BLOCK_TYPES = 241;          // block numbers with a class, 0..240
constexpr int BLOCK_SHEET_COLUMNS = 20;   // blocks per row of the block sheet
constexpr int BLOCK_SHEET_ROWS = 12;      // rows of blocks on the block sheet
constexpr int MAX_CELL = 255;             // largest value a cell of a level file can hold

// Block classes: how the world treats a cell.
constexpr int BLOCK_SPACE = 0;   // passable for everything
constexpr int BLOCK_SOLID = 1;   // stops the hero, the monsters and the platforms
constexpr int BLOCK_LETHAL = 2;  // kills the hero; monsters pass; platforms turn
constexpr int BLOCK_PUSH = 3;    // solid, and the hero can push it

// Block numbers with a role.
constexpr int BLK_EMPTY = 0;
constexpr int BLK_HERO_WALK_RIGHT = 1;     // 1..4 walking right; start markers in a file
constexpr int BLK_HERO_WALK_LEFT = 5;      // 5..8 walking left; start markers in a file
constexpr int BLK_MASKY = 9;               // Masky start marker and first walking image
constexpr int BLK_BEETLE = 13;             // Beetle start marker
constexpr int BLK_FLAG_LOWERED = 17;       // checkpoint flag, not yet reached
constexpr int BLK_FLAG_HALF = 18;          // checkpoint flag rising
constexpr int BLK_FLAG_RAISED = 19;        // checkpoint flag reached
constexpr int BLK_BOUNCE = 20;             // glints when hit from below
constexpr int BLK_CRUMBLE = 22;            // crumbles when stood on
constexpr int BLK_HERO_FACE = 24;          // hero facing the player; a start marker in levels 1..10
constexpr int BLK_PUSHBLOCK = 25;          // the push block
constexpr int BLK_EXTRA_LIFE = 26;
constexpr int BLK_DOOR_TL = 27;            // open exit, top-left; marks the door in a file
constexpr int BLK_DOOR_TR = 28;
constexpr int BLK_WINGEDEYE = 33;          // Winged eye start marker
constexpr int BLK_DOOR_CLOSED_TL = 38;     // closed exit, top-left
constexpr int BLK_DOOR_CLOSED_TR = 39;
constexpr int BLK_BREAKABLE = 40;          // breaks when hit from below
constexpr int BLK_RING = 41;
constexpr int BLK_SCORE_ICON = 42;
constexpr int BLK_DOOR_BL = 47;
constexpr int BLK_DOOR_BR = 48;            // touching it finishes the level
constexpr int BLK_ACIDFISH = 53;           // Acid fish start marker (in water)
constexpr int BLK_DOOR_CLOSED_BL = 58;
constexpr int BLK_DOOR_CLOSED_BR = 59;     // touching it shows the forgotten-rings message
constexpr int BLK_HERO_STAND_RIGHT = 65;   // also a start marker in a file
constexpr int BLK_PLATFORM = 66;           // moving platform: start marker and image
constexpr int BLK_SKULL = 67;              // Skull start marker
constexpr int BLK_HERO_STAND_LEFT = 68;    // also a start marker in a file
constexpr int BLK_GATE_CLOSED = 69;
constexpr int BLK_WATER = 85;              // plain water
constexpr int BLK_TRAP_ARMED = 86;         // passable until stepped on
constexpr int BLK_TRAP = 87;               // trap marker in a file; low spikes when sprung
constexpr int BLK_GATE = 88;               // closes behind the hero
constexpr int BLK_GATE_CLOSING = 89;
constexpr int BLK_SPIKES = 105;            // high spikes of a sprung trap
constexpr int BLK_SKULL_ALT = 121;         // second Skull start marker, first walking image
constexpr int BLK_FOOD = 137;
constexpr int BLK_FOOD_EATEN = 138;
constexpr int BLK_MINE = 140;
constexpr int BLK_WATER_DEEP = 145;        // 145, 146: water
constexpr int BLK_SURFACE_LEFT = 160;      // water surface, left half of the ripple
constexpr int BLK_SURFACE_RIGHT = 161;     // water surface, right half of the ripple
constexpr int BLK_MINE_FRAME = 220;        // 220..222: the mine's flicker
constexpr int HIDDEN_SOLID = 240;          // solid, never drawn, live map only

namespace blockclass {
constexpr int O = BLOCK_SPACE;
constexpr int S = BLOCK_SOLID;
constexpr int L = BLOCK_LETHAL;
constexpr int P = BLOCK_PUSH;

constexpr int types[BLOCK_TYPES] = {
    O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 0..19
    S, S, S, S, O, P, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 20..39
    S, O, O, S, S, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 40..59
    O, O, O, S, S, O, S, O, O, S, O, O, O, O, O, O, O, S, S, S,  // 60..79
    S, O, O, O, O, O, O, L, O, O, O, O, S, S, O, S, S, O, O, O,  // 80..99
    S, O, O, O, O, L, O, O, O, O, S, S, S, S, O, S, S, O, O, O,  // 100..119
    S, O, O, O, O, O, O, O, O, O, S, S, S, S, S, S, S, O, O, O,  // 120..139
    L, O, O, O, O, O, O, O, O, O, S, S, S, S, S, O, O, O, O, O,  // 140..159
    O, O, O, O, O, O, O, O, O, O, S, S, S, O, O, O, O, O, O, O,  // 160..179
    S, S, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 180..199
    O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 200..219
    O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O, O,  // 220..239
    S,                                                           // 240 HIDDEN_SOLID
};
}  // namespace blockclass

// Class of every block number 0..240; numbers of 240 and above count as solid.
inline constexpr const int (&block_type)[BLOCK_TYPES] = blockclass::types;
static_assert(sizeof(block_type) / sizeof(block_type[0]) == BLOCK_TYPES, "one class per block 0..240");

// Drawing plane of every block with an image: 0 behind the actors, 1 in front.
constexpr int block_plan[BLOCK_COUNT] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 0..19
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 20..39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 40..59
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 60..79
    0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1,  // 80..99
    0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 1, 1,  // 100..119
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 120..139
    0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0,  // 140..159
    0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0,  // 160..179
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 180..199
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 200..219
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 220..239
};
static_assert(sizeof(block_plan) / sizeof(block_plan[0]) == BLOCK_COUNT, "one plane per block image");

// Class of any cell value: numbers beyond the table (241..255 can occur in a
// file) are treated as solid, like HIDDEN_SOLID.
constexpr int blockClass(int b) {
    return (b >= 0 && b < BLOCK_TYPES) ? block_type[b] : BLOCK_SOLID;
}

// Plane of any cell value; cells without an image report -1 (never drawn).
constexpr int blockPlane(int b) {
    return (b >= 0 && b < BLOCK_COUNT) ? block_plan[b] : -1;
}

// Front-plane blocks are scenery the actors pass through.
constexpr bool frontPlaneIsPassable() {
    for (int b = 0; b < BLOCK_COUNT; b++)
        if (block_plan[b] == 1 && block_type[b] != BLOCK_SPACE) return false;
    return true;
}
static_assert(frontPlaneIsPassable(), "no block in front of the actors may be solid or lethal");
