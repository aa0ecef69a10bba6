#include "game/monsters.h"

#include "game/defines.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"

Monster monst[MAX_MONSTERS] = {};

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
    m->stompable = (kind == MONSTER_MASKY || kind == MONSTER_WINGEDEYE || kind == MONSTER_SKULL) ? 1 : 0;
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

// Monster behaviour lands with its own issue; until then monsters stand still.
void updateMonster(Monster*, Figure*, int) {}
void updateMonsters(Figure* hero) {
    for (Monster& m : monst) updateMonster(&m, hero, step);
}
void drawMonster(const Monster* m) {
    if (m->active) drawSprite(m->x, m->y, BLK_MASKY);
}
void drawMonsters() {
    for (const Monster& m : monst) drawMonster(&m);
}
