// Animation objects: the table of 16 short-lived effects (blocks breaking,
// crumbling or sliding, traps, gates, flags, explosions, the hero's deaths).
// The hero starts them, the level loop updates them first in every frame and
// the scene draws them between the monsters and the hero. Most cell effects
// work by rewriting their map cell, so the world's collision tests see them at
// once. The level loop empties the table before every level load; entries are
// taken lowest index first and an entry whose `active` is 0 is free.
#pragma once

#include <cstdint>

struct Figure;

constexpr int MAX_ANIMS = 16;  // entries of aos

// Animation kinds. Kinds up to ANIM_LAST_CELL live on a map cell (x, y are
// column and row); the others are the hero's deaths at a world pixel.
constexpr int ANIM_BREAK = 1;        // breakable block hit from below
constexpr int ANIM_CRUMBLE = 2;      // crumbling floor stood on
constexpr int ANIM_TRAP = 4;         // spike trap springs
constexpr int ANIM_SHINE = 5;        // bounce block glints
constexpr int ANIM_GATE = 6;         // gate closes behind the hero
constexpr int ANIM_FLAG = 7;         // checkpoint flag rises
constexpr int ANIM_TAKE = 8;         // a ring or an extra life vanishes
constexpr int ANIM_PUSH_RIGHT = 10;  // push block slides one cell right
constexpr int ANIM_PUSH_LEFT = 11;   // push block slides one cell left
constexpr int ANIM_FALL = 12;        // push block drops one cell
constexpr int ANIM_MINE = 13;        // mine explodes, its cell turns to water
constexpr int ANIM_LAST_CELL = 13;
constexpr int ANIM_SUICIDE = 14;     // loops on its last six images until cleared
constexpr int ANIM_CRUSHED = 15;
constexpr int ANIM_DROWNED = 16;     // turns into ANIM_DROWNED_BODY
constexpr int ANIM_EXPLODE = 17;     // beetle, skull
constexpr int ANIM_DEAD = 18;        // masky, winged eye
constexpr int ANIM_SLASH = 19;       // spikes, acid fish
constexpr int ANIM_DROWNED_BODY = 20;

constexpr int ANIM_SLIDE_UPDATES = 4;  // a push or a fall moves one cell in this many updates
constexpr int ANIM_SLIDE_SPEED = 4;    // pixels per update a sliding or falling block is drawn moved
constexpr int DEATH_DONE_Y = 1250;     // hero y when a death animation has finished; the body sinks on from there

// Frame tables (block numbers).
constexpr int krack[16] = {200, 201, 202, 203, 0, 0, 0, 0,   // break
                           180, 181, 182, 183, 0, 0, 0, 0};  // crumble
constexpr int trap[4] = {87, 87, 105, 105};
constexpr int shine[5] = {80, 100, 120, 20, 20};
constexpr int explode[8] = {223, 224, 225, 226, 227, 228, 229, 230};
constexpr int death_suicide[8] = {24, 24, 24, 184, 185, 186, 187, 186};
constexpr int death_crushed[8] = {188, 189, 190, 191, 0, 0, 0, 0};
constexpr int death_drowned[8] = {192, 193, 194, 195, 214, 214, 215, 215};
constexpr int death_explode[8] = {196, 197, 198, 199, 0, 0, 0, 0};
constexpr int death_dead[8] = {204, 205, 206, 207, 0, 0, 0, 0};
constexpr int death_slash[8] = {208, 209, 210, 211, 0, 0, 0, 0};
constexpr int death_drowned2[4] = {212, 213, 214, 215};
static_assert(sizeof(krack) / sizeof(krack[0]) == 16, "eight break images, then eight crumble images");
static_assert(sizeof(explode) / sizeof(explode[0]) == 8, "32 updates shown four at a time");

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
// of the cell). An active entry at the same place (same cell for cell kinds,
// same pixel for death kinds) is restarted instead. Returns 1 when a free
// entry was taken, 0 when an entry was restarted or no entry was free; the
// hero plays an effect's sound only on 1.
int startAnim(int x, int y, int kind);
// The initialisation step of startAnim applied to entry a; a falling push
// block also marks its cell and the one below as HIDDEN_SOLID.
void setAnimation(AnimObject* a, int x, int y, int kind);
// One update of entry a when it is active; the death kinds finish the hero's
// death animation in `hero` (may be null).
void updateAnimation(AnimObject* a, Figure* hero);
// updateAnimation for the 16 entries in table order.
void updateAnims(Figure* hero);
// Draws an active entry (kinds 10..20; the others draw nothing themselves).
void drawAnimation(const AnimObject* a);
// drawAnimation for every entry in table order.
void drawAnimations();
