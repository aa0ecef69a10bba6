#include "game/anims.h"

#include "audio/sound.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"

AnimObject aos[MAX_ANIMS] = {};

namespace {

// Last update of each cell kind (the value of counter before it); the entry
// ends after it.
constexpr int BREAK_LAST = 40;
constexpr int TRAP_LAST = 6;
constexpr int SHINE_LAST = 8;
constexpr int GATE_LAST = 4;
constexpr int GATE_CLOSING_UPDATES = 4;  // updates the gate shows 89 before it is 69
constexpr int FLAG_LAST = 15;
constexpr int FLAG_STEP = 6;             // updates per flag image
constexpr int MINE_UPDATES = 32;
constexpr int CRUSHED_UPDATES = 32;
constexpr int DEATH_UPDATES = 64;        // kinds 14, 16, 17, 18, 19
constexpr int SUICIDE_LOOP_FROM = 23;    // kind 14 loops on counters 23..63
constexpr int DROWNED_BODY_PERIOD = 64;  // kind 20 shows four images for 16 updates each

bool isCellKind(int kind) { return kind <= ANIM_LAST_CELL; }

bool inMap(int col, int row) { return col >= 0 && col < mapLength && row >= 0 && row < MAP_ROWS; }

size_t cellIndex(int col, int row) { return static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row); }

// Cell reads and writes of the effects; nothing outside the map is read or written.
int liveAt(int col, int row) { return inMap(col, row) ? mapData[cellIndex(col, row)] : 0; }
int baseAt(int col, int row) { return inMap(col, row) ? mapOri[cellIndex(col, row)] : 0; }
void setLive(int col, int row, int b) {
    if (inMap(col, row)) mapData[cellIndex(col, row)] = b;
}
void setBase(int col, int row, int b) {
    if (inMap(col, row)) mapOri[cellIndex(col, row)] = b;
}

// A push block may drop into the cell: empty or lethal, inside the map. The
// ends of the level hold it like walls.
bool blockFallsInto(int col, int row) {
    if (!inMap(col, row)) return false;
    const int b = liveAt(col, row);
    if (b >= HIDDEN_SOLID) return false;
    const int c = blockClass(b);
    return c == BLOCK_SPACE || c == BLOCK_LETHAL;
}

// The cell a push block leaves gets back the ground it covered.
void restoreGround(int col, int row) {
    int v = baseAt(col, row);
    if (v == BLK_PUSHBLOCK) v = BLK_EMPTY;
    setLive(col, row, v);
    if (v != HIDDEN_SOLID) setBase(col, row, v);
}

int startFall(int col, int row) { return startAnim(col * TILE, row * TILE, ANIM_FALL); }

// A push block above (col, row) lost its support.
void dropBlockAbove(int col, int row) {
    if (row >= 1 && liveAt(col, row - 1) == BLK_PUSHBLOCK) startFall(col, row - 1);
}

void completeDeath(Figure* hero) {
    if (hero != nullptr && hero->deathAnim != 0) {
        hero->deathAnim = 0;
        hero->y = DEATH_DONE_Y;
    }
}

void updatePush(AnimObject* a, int n) {
    const int col = a->x;
    const int row = a->y;
    if (!inMap(col, row)) {
        // No block lies outside the map: nothing slides into it from there.
        a->active = 0;
        return;
    }
    const int to = a->kind == ANIM_PUSH_RIGHT ? col + 1 : col - 1;
    if (n == 0) {
        // What the block will cover becomes its ground; both cells block
        // everything while it slides.
        setBase(to, row, liveAt(to, row));
        setLive(to, row, HIDDEN_SOLID);
        setLive(col, row, HIDDEN_SOLID);
    }
    a->counter++;
    if (n != ANIM_SLIDE_UPDATES - 1) return;
    restoreGround(col, row);
    setLive(to, row, BLK_PUSHBLOCK);
    if (row <= MAP_ROWS - 2 && blockFallsInto(to, row + 1)) startFall(to, row);
    a->active = 0;
    dropBlockAbove(col, row);
}

void updateFall(AnimObject* a, int n) {
    const int col = a->x;
    const int row = a->y;
    if (!inMap(col, row)) {
        a->active = 0;
        return;
    }
    a->counter++;
    if (n != ANIM_SLIDE_UPDATES - 1) return;
    restoreGround(col, row);
    if (row + 1 <= MAP_ROWS - 1) setLive(col, row + 1, BLK_PUSHBLOCK);
    if (row <= MAP_ROWS - 3 && blockFallsInto(col, row + 2)) {
        startFall(col, row + 1);
    } else if (row == MAP_ROWS - 2) {
        // No push block rests in the bottom row: it drops out of the level.
        startFall(col, row + 1);
    } else {
        playSFX(SFX_KRACK);
    }
    a->active = 0;
    dropBlockAbove(col, row);
}

// Block image b at screen position (sx, sy); numbers without an image draw nothing.
void drawBlock(int b, int sx, int sy) {
    if (b < 0 || b >= BLOCK_IMAGES) return;
    blitImage(blocks[b], sx, sy, screen);
}

template <size_t N>
int frameOf(const int (&table)[N], int i) {
    if (i < 0) i = 0;
    if (i >= static_cast<int>(N)) i = static_cast<int>(N) - 1;
    return table[i];
}

}  // namespace

void clearAnims() {
    for (AnimObject& a : aos) a.active = 0;
}

int startAnim(int x, int y, int kind) {
    const bool cell = isCellKind(kind);
    const int px = cell ? (x >> 4) : x;
    const int py = cell ? (y >> 4) : y;
    // Only entries of the same family are compared: a cell effect must never
    // restart a death animation whose pixel happens to equal its cell numbers.
    for (AnimObject& a : aos) {
        if (a.active && isCellKind(a.kind) == cell && a.x == px && a.y == py) {
            setAnimation(&a, x, y, kind);
            return 0;
        }
    }
    for (AnimObject& a : aos) {
        if (!a.active) {
            setAnimation(&a, x, y, kind);
            return 1;
        }
    }
    return 0;
}

void setAnimation(AnimObject* a, int x, int y, int kind) {
    a->active = 1;
    a->kind = kind;
    a->counter = 0;
    if (!isCellKind(kind)) {
        a->x = x;
        a->y = y;
        return;
    }
    a->x = x >> 4;
    a->y = y >> 4;
    if (kind == ANIM_FALL && inMap(a->x, a->y)) {
        const int col = a->x;
        const int row = a->y;
        if (inMap(col, row + 1)) setBase(col, row + 1, liveAt(col, row + 1));
        setLive(col, row, HIDDEN_SOLID);
        setLive(col, row + 1, HIDDEN_SOLID);
    }
}

void updateAnimation(AnimObject* a, Figure* hero) {
    if (a == nullptr || !a->active) return;
    const int n = a->counter;
    const int col = a->x;
    const int row = a->y;
    switch (a->kind) {
        case ANIM_BREAK:
        case ANIM_CRUMBLE:
            setBlock(col, row, frameOf(krack, (a->kind == ANIM_CRUMBLE ? 8 : 0) + (n >> 3)));
            a->counter++;
            if (n >= BREAK_LAST) a->active = 0;
            break;
        case ANIM_TRAP:
            setBlock(col, row, frameOf(trap, n >> 1));
            a->counter++;
            if (n >= TRAP_LAST) a->active = 0;
            break;
        case ANIM_SHINE:
            setBlock(col, row, frameOf(shine, n >> 1));
            a->counter++;
            if (n >= SHINE_LAST) a->active = 0;
            break;
        case ANIM_GATE:
            setBlock(col, row, n < GATE_CLOSING_UPDATES ? BLK_GATE_CLOSING : BLK_GATE_CLOSED);
            a->counter++;
            if (n >= GATE_LAST) a->active = 0;
            break;
        case ANIM_FLAG:
            setBlock(col, row, BLK_FLAG_LOWERED + n / FLAG_STEP);
            a->counter++;
            if (n >= FLAG_LAST) a->active = 0;
            break;
        case ANIM_TAKE:
            setBlock(col, row, BLK_EMPTY);
            a->counter++;
            a->active = 0;
            break;
        case ANIM_PUSH_RIGHT:
        case ANIM_PUSH_LEFT:
            updatePush(a, n);
            break;
        case ANIM_FALL:
            updateFall(a, n);
            break;
        case ANIM_MINE:
            if (n == 0) setBlock(col, row, BLK_WATER);
            a->counter++;
            if (a->counter >= MINE_UPDATES) a->active = 0;
            break;
        case ANIM_CRUSHED:
            a->counter++;
            if (a->counter >= CRUSHED_UPDATES) {
                a->active = 0;
                if (hero != nullptr) {
                    hero->deathAnim = 0;
                    hero->y = DEATH_DONE_Y;
                }
            }
            break;
        case ANIM_SUICIDE:
            a->counter++;
            if (a->counter >= DEATH_UPDATES) {
                a->counter = SUICIDE_LOOP_FROM;
                completeDeath(hero);
            }
            break;
        case ANIM_DROWNED:
            a->counter++;
            if (a->counter >= DEATH_UPDATES) {
                a->counter = 0;
                a->kind = ANIM_DROWNED_BODY;
                completeDeath(hero);
            }
            break;
        case ANIM_EXPLODE:
        case ANIM_DEAD:
        case ANIM_SLASH:
            a->counter++;
            if (a->counter >= DEATH_UPDATES) {
                a->active = 0;
                completeDeath(hero);
            }
            break;
        case ANIM_DROWNED_BODY:
            // Only counter mod 64 shows, so it wraps there and never overflows.
            a->counter = (a->counter + 1) % DROWNED_BODY_PERIOD;
            break;
        default:
            // A kind nobody starts: free the entry rather than hold it forever.
            a->active = 0;
            break;
    }
}

void updateAnims(Figure* hero) {
    for (AnimObject& a : aos) updateAnimation(&a, hero);
}

void drawAnimation(const AnimObject* a) {
    if (a == nullptr || !a->active) return;
    const int c = a->counter;
    const int sx = a->x * TILE - step;
    const int sy = a->y * TILE;
    switch (a->kind) {
        case ANIM_PUSH_RIGHT:
        case ANIM_PUSH_LEFT: {
            const int dir = a->kind == ANIM_PUSH_RIGHT ? 1 : -1;
            const int here = baseAt(a->x, a->y);
            const int there = baseAt(a->x + dir, a->y);
            if (here != BLK_PUSHBLOCK) drawBlock(here, sx, sy);
            if (there != BLK_PUSHBLOCK) drawBlock(there, sx + dir * TILE, sy);
            drawBlock(BLK_PUSHBLOCK, sx + dir * ANIM_SLIDE_SPEED * c, sy);
            break;
        }
        case ANIM_FALL: {
            const int here = baseAt(a->x, a->y);
            const int below = baseAt(a->x, a->y + 1);
            if (here != BLK_PUSHBLOCK) drawBlock(here, sx, sy);
            if (below != BLK_PUSHBLOCK) drawBlock(below, sx, sy + TILE);
            drawBlock(BLK_PUSHBLOCK, sx, sy + ANIM_SLIDE_SPEED * c);
            break;
        }
        case ANIM_MINE:
            drawBlock(frameOf(explode, c >> 2), sx, sy);
            break;
        case ANIM_SUICIDE:
            drawBlock(frameOf(death_suicide, c >> 3), a->x - step, a->y);
            break;
        case ANIM_CRUSHED:
            drawBlock(frameOf(death_crushed, c >> 2), a->x - step, a->y);
            break;
        case ANIM_DROWNED:
            drawBlock(frameOf(death_drowned, c >> 3), a->x - step, a->y);
            break;
        case ANIM_EXPLODE:
            drawBlock(frameOf(death_explode, c >> 3), a->x - step, a->y);
            break;
        case ANIM_DEAD:
            drawBlock(frameOf(death_dead, c >> 3), a->x - step, a->y);
            break;
        case ANIM_SLASH:
            drawBlock(frameOf(death_slash, c >> 3), a->x - step, a->y);
            break;
        case ANIM_DROWNED_BODY:
            drawBlock(death_drowned2[(c >> 4) & 3], a->x - step, a->y);
            break;
        default:
            break;
    }
}

void drawAnimations() {
    for (const AnimObject& a : aos) drawAnimation(&a);
}
