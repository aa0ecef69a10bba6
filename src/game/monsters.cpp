#include "game/monsters.h"

#include <cstdint>

#include "app/i18n.h"
#include "audio/sound.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monstertables.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"

Monster monst[MAX_MONSTERS] = {};

namespace {

constexpr int LANDED_FALL = 3;      // gravity counter after a landing: the next fall starts at 1 pixel
constexpr int FALL_DIVISOR = 3;     // a falling monster drops fall / 3 pixels per frame
constexpr int BURY_LAST_Y = 183;    // below this the centre lies under the playfield and nothing buries
constexpr int LEAVE_BEHIND = 250;   // pixels left of the view: the view never comes back for it
constexpr int LEAVE_AHEAD = 500;    // pixels right of the view
constexpr int LEAVE_BELOW = 200;    // pixel y: fell out of the playfield

// Stomp box: hero position relative to the monster's.
constexpr int STOMP_LEFT = 15;      // hx >= x - 15
constexpr int STOMP_RIGHT = 16;     // hx <= x + 16
constexpr int STOMP_ABOVE = 15;     // y - 15 <= hy < y
// Touch box.
constexpr int TOUCH_LEFT = 12;      // hx >= x - 12
constexpr int TOUCH_RIGHT = 13;     // hx <= x + 13
constexpr int TOUCH_ABOVE = 9;      // hy >= y - 9
constexpr int TOUCH_BELOW = 10;     // hy <= y + 10

bool knownKind(int kind) { return kind >= 1 && kind <= MONSTER_KINDS; }
bool onGrid(int v) { return (v & (TILE - 1)) == 0; }
int mapWidth() { return mapLength * TILE; }

// Cell tests go through isSolidPos, which answers for every position: beyond
// either end is a wall, below the bottom row is never solid, above the top
// answers for the top row.
bool solid(int x, int y) { return isSolidPos(x, y) != 0; }

bool buried(const Monster* m) {
    const int cx = m->x + TILE / 2;
    if (cx < 0 || cx >= mapWidth()) return true;
    return m->y <= BURY_LAST_Y && solid(cx, m->y + TILE / 2);
}

void walkOrTurn(Monster* m) {
    const int px = m->dx > 0 ? m->x + TILE : m->x + m->dx;
    const bool blocked = px < 0 || px >= mapWidth() || solid(px, m->y) || solid(px, m->y + TILE - 1);
    if (blocked)
        m->dx = -m->dx;
    else
        m->x += m->dx;
}

// A walking Skull on the grid over a gap looks one pixel ahead: ground beyond
// a free cell carries it across a gap one block wide.
bool skullBridges(const Monster* m) {
    if (m->kind != MONSTER_SKULL || m->dx == 0 || !onGrid(m->x) || !onGrid(m->y)) return false;
    int px;
    if (m->dx < 0) {
        if (m->x <= 0) return false;
        px = m->x - 1;
    } else {
        px = m->x + TILE;
        if (px >= mapWidth()) return false;
    }
    return !solid(px, m->y) && solid(px, m->y + TILE);
}

bool stands(const Monster* m) {
    const int below = m->y + TILE;
    const bool beyondRightEnd = m->x + TILE - 1 >= mapWidth();
    if (below > PLAYFIELD_H - 1) return beyondRightEnd;
    if (m->x < 0 || m->x >= mapWidth() || beyondRightEnd) return true;
    return solid(m->x, below) || solid(m->x + TILE - 1, below) || skullBridges(m);
}

void gravity(Monster* m) {
    if (stands(m)) {
        m->y &= ~(TILE - 1);
        m->fall = LANDED_FALL;
    } else {
        m->y += m->fall / FALL_DIVISOR;
        m->fall++;
    }
}

void stomp(Monster* m, Figure* hero) {
    switch (m->kind) {
    case MONSTER_WINGEDEYE:
        playSFX(SFX_BAT);
        m->frame = 0;
        m->dx = 0;
        m->kind = MONSTER_STRUCK_EYE;
        addScore2(STOMP_POINTS, 1);
        break;
    case MONSTER_SKULL:
        playSFX(SFX_KLACK);
        m->hits++;
        m->savedDx = m->dx;
        m->frame = 0;
        m->dx = 0;
        if (m->hits == 1) addScore2(STOMP_POINTS, 1);
        break;
    default:  // Masky
        m->dx = 0;
        m->frame = 0;
        playSFX(SFX_BLUBB);
        addScore2(STOMP_POINTS, 1);
        break;
    }
    hero->bounce = 1;
}

void touch(const Monster* m, Figure* hero) {
    // Kinds outside the table cannot come from a map; they stay harmless
    // rather than read past the death tables.
    if (!knownKind(m->kind)) return;
    const int k = m->kind - 1;
    figureDying(hero, translation[lang_id * MESSAGES_PER_LANGUAGE + REASONS[k]], DEATH_ANIM[k]);
    playSFX(SFX_AJ);
}

void meetHero(Monster* m, Figure* hero) {
    if (!isActive(hero) || m->dx == 0) return;
    const int hx = hero->x;
    const int hy = hero->y;
    if (m->stompable && hx >= m->x - STOMP_LEFT && hx <= m->x + STOMP_RIGHT && hy >= m->y - STOMP_ABOVE &&
        hy < m->y && hero->vy >= STOMP_MIN_VY) {
        stomp(m, hero);
        return;
    }
    if (hx >= m->x - TOUCH_LEFT && hx <= m->x + TOUCH_RIGHT && hy >= m->y - TOUCH_ABOVE && hy <= m->y + TOUCH_BELOW)
        touch(m, hero);
}

void timers(Monster* m) {
    if (m->kind == MONSTER_SKULL && m->dx == 0 && m->frame > SKULL_STUN_LAST) m->dx = -m->savedDx;
    if (m->kind == MONSTER_STRUCK_EYE && m->frame > STRUCK_EYE_LAST) m->active = 0;
}

void leave(Monster* m, int viewLeft) {
    if (m->x + LEAVE_BEHIND < viewLeft || m->x - LEAVE_AHEAD > viewLeft || m->y > LEAVE_BELOW) m->active = 0;
}

int image(const Monster* m) {
    const int f = m->frame;
    switch (m->kind) {
    case MONSTER_MASKY:
        if (m->dx != 0) return blobbas[(f / 6) & 3];
        return IMG_MASKY_FLAT;
    case MONSTER_BEETLE:
        return IMG_BEETLE_BASE + m->dx + ((f / 8) & 1);
    case MONSTER_WINGEDEYE:
        return bat[(f / 6) & 3];
    case MONSTER_STRUCK_EYE:
        return IMG_STRUCK_EYE + (f > STRUCK_EYE_LAST ? STRUCK_EYE_LAST : f) / 4;
    case MONSTER_ACIDFISH:
        return IMG_FISH_BASE + ((f / 15) & 1) + m->dx;
    case MONSTER_SKULL:
        if (m->dx == 0) return f >= SKULL_WAKING_FROM ? IMG_SKULL_WAKING : IMG_SKULL_STUNNED;
        if (m->dx > 0) return IMG_SKULL_RIGHT + ((f / 4) & 3);
        return IMG_SKULL_LEFT - ((f / 4) & 3);
    default:
        return IMG_UNKNOWN_KIND;
    }
}

}  // namespace

void setMonster(Monster* m, int x, int y, int kind) {
    m->x = x;
    m->y = y;
    m->kind = kind;
    m->dx = (kind == MONSTER_SKULL) ? SKULL_START_DX : MONSTER_START_DX;
    if (kind == MONSTER_SKULL) m->savedDx = SKULL_START_DX;
    m->fall = 0;
    m->frame = 0;
    m->hits = 0;
    m->active = 1;
    m->stompable = knownKind(kind) ? MONSTER_STOMPABLE[kind - 1] : 0;
}

int startMonster(int x, int y, int kind) {
    for (Monster& m : monst) {
        if (!m.active) {
            setMonster(&m, x, y, kind);
            return 1;
        }
    }
    return 0;
}

void killMonster(Monster* m) { m->active = 0; }

void killMonsters() {
    for (Monster& m : monst) killMonster(&m);
}

// One frame in a fixed order: age, burial, walking, gravity, the hero, timers,
// leaving. A monster freed by burial still finishes its frame, so it can
// still meet the hero once.
void updateMonster(Monster* m, Figure* hero, int viewLeft) {
    if (!m->active) return;
    // A walker that nobody stomps counts on for as long as the level stays
    // up (the title scenery may stay for days); the count stops short of overflow.
    if (m->frame < INT32_MAX) m->frame++;
    if (buried(m)) m->active = 0;
    if (m->dx != 0 && onGrid(m->y))
        walkOrTurn(m);
    else if (m->kind == MONSTER_MASKY && m->dx == 0 && m->frame == MASKY_FLAT_FRAMES)
        m->active = 0;
    if (knownKind(m->kind) && MONSTER_FALLS[m->kind - 1]) gravity(m);
    meetHero(m, hero);
    timers(m);
    leave(m, viewLeft);
}

void updateMonsters(Figure* hero) {
    for (Monster& m : monst) updateMonster(&m, hero, step);
}

int monsterImage(const Monster* m) {
    if (!m->active) return -1;
    // A flattened Masky blinks before it goes: shown while bit 3 of frame is set.
    if (m->kind == MONSTER_MASKY && m->dx == 0 && m->frame >= MASKY_BLINK_FROM && (m->frame & 8) == 0) return -1;
    return image(m);
}

void drawMonster(const Monster* m) {
    const int img = monsterImage(m);
    if (img >= 0) drawSprite(m->x, m->y, img);
}

void drawMonsters() {
    for (const Monster& m : monst) drawMonster(&m);
}
