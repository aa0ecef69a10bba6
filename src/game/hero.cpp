#include "game/hero.h"

#include <cstring>

#include "audio/sound.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"

namespace {

constexpr int DEATH_TIMER = 180;  // frames out of play after a direct death

void setMessage(const char* message) {
    std::strncpy(messageString, message != nullptr ? message : "", MESSAGE_LEN - 1);
    messageString[MESSAGE_LEN - 1] = '\0';
}

}  // namespace

// The hero's movement lands with its own issue; until then the hero stands still.
void walk(Figure*, int, int, int, int, int) {}

void placeFigure(Figure* figure, int x, int y) {
    figure->x = x;
    figure->y = y;
    figure->active = 1;
    figure->dying = 0;
    figure->madeIt = 0;
    figure->forgotRings = 0;
    figure->gateSet = 0;
    figure->bounce = 0;
    figure->deathAnim = 0;
    figure->vy = 0;
    figure->jumpLatch = 0;
    figure->anim = 0;
    figure->timer = 0;
    figure->frame = BLK_HERO_FACE;
}

int isActive(const Figure* figure) { return figure->active && !figure->dying; }

int haveMadeit(const Figure* figure) { return figure->active && figure->madeIt; }

void drawFigure(const Figure* figure) {
    if (figure->active == 1 && figure->deathAnim == 0) drawSprite(figure->x, figure->y, figure->frame);
}

void moveForward(int n) {
    for (int i = 0; i < n; i++) scrollOnePixel();
}

int isWet(const Figure* figure) {
    const int cx = figure->x + 8;
    const int cy = figure->y + 8;
    if (cx < 0 || cx >= mapLength * TILE || cy < 0 || cy >= PLAYFIELD_H) return 0;
    const int b = getBlockAtPos(cx, cy);
    return b == BLK_WATER || b == BLK_WATER_DEEP || b == BLK_WATER_DEEP + 1 ||
           (b >= BLK_SURFACE_LEFT && b <= BLK_SURFACE_LEFT + 6);
}

void figureDying(Figure* figure, const char* message, int deathAnim) {
    if (figure->dying) return;
    figure->dying = 1;
    figure->timer = 0;
    setMessage(message);
    playSFX(SFX_AJ);
    figure->deathAnim = deathAnim;
    if (deathAnim <= 0) {
        figure->vy = -16;
    } else {
        figure->vy = 0;
        startAnim(figure->x, figure->y, deathAnim);
    }
}

void killFigure(Figure* figure, const char* message, int anim) {
    figure->active = 0;
    figure->timer = DEATH_TIMER;
    setMessage(message);
    if (anim > 0 && figure->deathAnim == 0) startAnim(figure->x, figure->y, anim);
}
