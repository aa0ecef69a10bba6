#include "game/platforms.h"

#include "game/defines.h"
#include "game/hero.h"
#include "gfx/gfx_sdl.h"

Platform platforms[MAX_PLATFORMS] = {};
int pcount = 0;

// Platform motion lands with its own issue; until then platforms stand still.
int updatePlatform(Platform*, Figure*) { return 0; }
void updatePlatforms(Figure* hero) {
    hero->platform = -1;
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++)
        if (updatePlatform(&platforms[i], hero)) hero->platform = i;
}
void drawPlatform(const Platform* p) { drawSprite(p->x, p->y, BLK_PLATFORM); }
void drawPlatforms() {
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++) drawPlatform(&platforms[i]);
}
