/*
 * Runs one frame of the hero and the death helpers the monsters and platforms share. walk first
 * moves sideways, with coasting and the push-block rule, then picks the walk-cycle image. It then
 * moves vertically by jumping, falling or riding a platform, tests the blocks under fixed probe
 * points and scrolls the view. The globals last_left, last_right and pushForce carry sideways
 * motion from frame to frame. A death goes through figureDying (a dying body, first cause wins) or
 * killFigure (straight out of play for DEATH_PAUSE frames); both write the shared messageString.
 */
#include "game/hero.h"

#include <cstring>

#include "app/i18n.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/level.h"
#include "game/platforms.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"

namespace {

// Messages (numbers of the message table) of the deaths the hero's step finds.
constexpr int MSG_IMPALED = 0;   // "IMPALED TO DEATH"
constexpr int MSG_FELL = 1;      // "FELL TO DEATH"
constexpr int MSG_SMASHED = 2;   // "SMASHED"
constexpr int MSG_BLOWN_UP = 3;  // "BLOWN UP"

constexpr int PICKUP_FOOD_POINTS = 20;  // points for eating food
constexpr int BREAK_POINTS = 1;         // points for breaking a block from below

void setMessage(const char* message) {
    // A null message clears the text. strncpy does not terminate a copy it cuts at MESSAGE_LEN - 1
    // characters, so the last byte is set by hand.
    std::strncpy(messageString, message != nullptr ? message : "", MESSAGE_LEN - 1);
    messageString[MESSAGE_LEN - 1] = '\0';
}

// Rounds a pixel coordinate down to its cell's edge (negative values too).
int cellEdge(int v) { return v & ~(TILE - 1); }

bool xInMap(int px) { return px >= 0 && px < mapLength * TILE; }
bool yInPlayfield(int py) { return py >= 0 && py < PLAYFIELD_H; }

// The body of a dying hero drifts left and sinks; once it is far below the
// world the hero leaves play.
void dyingMotion(Figure* f) {
    f->x -= 1;
    f->y += f->vy / 4;
    // Only a thrown body (deathAnim 0) gets gravity and can leave play. When a death animation
    // runs, figureDying set vy to 0, so the body only drifts left one pixel per frame.
    if (f->deathAnim == 0) {
        f->vy += 1;
        if (f->y > BODY_GONE_Y) f->active = 0;
    }
}

// Four consecutive frames pushing against a push block with room behind it
// start its slide. dir is +1 (right) or -1 (left).
void pushRule(Figure* f, int dir) {
    const int blockX = f->x + dir * TILE;
    const int behindX = f->x + dir * 2 * TILE;
    // The push needs the hero aligned to a cell on both axes, solid ground under his feet, a push
    // block in the next cell and a free cell behind it. Any failed frame restarts the count.
    if ((f->x & (TILE - 1)) != 0 || (f->y & (TILE - 1)) != 0 || !isSolidPos(f->x, f->y + TILE) ||
        !isPushPos(blockX, f->y) || isSolidPos(behindX, f->y)) {
        pushForce = 0;
        return;
    }
    // A successful walk step resets pushForce in moveHorizontally, so only consecutive blocked
    // frames reach PUSHES_TO_MOVE. The count restarts after the fourth frame even if the slide
    // animation did not start.
    pushForce++;
    if (pushForce >= PUSHES_TO_MOVE) {
        if (startAnim(blockX, f->y, dir > 0 ? ANIM_PUSH_RIGHT : ANIM_PUSH_LEFT)) playSFX(SFX_KLACK);
        pushForce = 0;
    }
}

// After a release, the direction remembered from the last frame keeps the hero moving until x is a
// multiple of COAST_GRID. An odd x forces speed 1 so the hero gets back to even positions. For
// example, releasing at x=37 moves him to 38 (speed 1), then to 40 (speed 2), where coasting
// stops.
void moveHorizontally(Figure* f, int left, int right, int crawl, int step) {
    int speed = crawl ? CRAWL_SPEED : WALK_SPEED;
    if ((f->x & 1) != 0) speed = CRAWL_SPEED;
    if (left || right) {
        last_left = 0;
        last_right = 0;
    }
    if (right || (!left && last_right && (f->x % COAST_GRID) != 0)) {
        last_right = 1;
        // The hero spans x..x+15, so x + TILE is the first column to his right. It is probed one
        // pixel below the top edge and speed pixels above the bottom row.
        if (!isSolidPos(f->x + TILE, f->y + 1) && !isSolidPos(f->x + TILE, f->y + TILE - speed)) {
            f->x += speed;
            pushForce = 0;
        } else {
            last_right = 0;
            pushRule(f, 1);
        }
    } else {
        last_right = 0;
    }
    if (left || (last_left && (f->x % COAST_GRID) != 0)) {
        last_left = 1;
        if (step >= f->x) return;  // at the view's left edge: the walk cycle runs, the hero stays
        const int ahead = f->x - 1;
        // The xInMap test stops the hero at the map's left end.
        if (xInMap(ahead) && !isSolidPos(ahead, f->y + 1) && !isSolidPos(ahead, f->y + TILE - speed)) {
            f->x -= speed;
            pushForce = 0;
        } else {
            last_left = 0;
            pushRule(f, -1);
        }
    } else {
        last_left = 0;
    }
}

// (anim / 3) & 3 shows each of the four walk images for three frames: anim 0..2 gives image 0,
// 3..5 image 1 and so on. Standing still, a walk image turns into the standing image for its
// direction, and after IDLE_FRAMES still frames the front-facing pose.
void walkCycle(Figure* f) {
    if (last_right) {
        f->anim++;
        f->frame = ((f->anim / 3) & 3) + BLK_HERO_WALK_RIGHT;
    }
    if (last_left) {
        f->anim--;
        f->frame = ((f->anim / 3) & 3) + BLK_HERO_WALK_LEFT;
    }
    if (last_right || last_left) {
        f->timer = 0;
        return;
    }
    f->timer++;
    if (f->timer > IDLE_FRAMES) {
        f->frame = BLK_HERO_FACE;
        f->anim = 0;
    } else if (f->frame >= BLK_HERO_WALK_RIGHT && f->frame < BLK_HERO_WALK_LEFT) {
        f->frame = BLK_HERO_STAND_RIGHT;
    } else if (f->frame >= BLK_HERO_WALK_LEFT && f->frame < BLK_HERO_WALK_LEFT + 4) {
        f->frame = BLK_HERO_STAND_LEFT;
    }
}

// Probes both bottom corners one pixel below the hero.
bool groundUnder(const Figure* f) { return isSolidPos(f->x, f->y + TILE) || isSolidPos(f->x + TILE - 1, f->y + TILE); }

// Gravity, then landing on whatever the feet entered.
void fall(Figure* f) {
    // vy is in quarter pixels and the division truncates toward zero. A jump's -21 rises 5 pixels
    // on its first frame, and any vy from -3 to 3 moves nothing. On the ground, y=32 with vy 7
    // dips to 33, then snaps back to 32 with vy 7 again.
    f->y += f->vy / 4;
    f->vy += 1;
    if (groundUnder(f)) {
        f->y = cellEdge(f->y);
        f->vy = STAND_SPEED;
    }
}

bool outsideMap(const Figure* f) {
    return !xInMap(f->x) || !xInMap(f->x + TILE - 1) || !yInPlayfield(f->y) || !yInPlayfield(f->y + TILE - 1);
}

bool blockedAbove(int px, int py) { return isSolidPos(px, py) || isLeathalPos(px, py) != 0; }

// Returns false when the platform crushed the hero against the ceiling.
bool ride(Figure* f) {
    const Platform& p = platforms[f->platform];
    f->y = p.y - TILE;
    if ((f->y & (TILE - 1)) == 0) {
        if (p.dy < 0) {
            if (blockedAbove(f->x, f->y - TILE) || blockedAbove(f->x + TILE - 1, f->y - TILE) || outsideMap(f)) {
                figureDying(f, heroMessage(MSG_SMASHED), ANIM_CRUSHED);
                return false;
            }
        } else if (p.dy > 0 && groundUnder(f)) {
            f->y = cellEdge(f->y);
            f->platform = NO_PLATFORM;
        }
    }
    f->vy = STAND_SPEED;
    return true;
}

// Returns false when the step ends at once (crushed).
bool moveVertically(Figure* f, int jump) {
    // A platform index the table does not hold counts as none.
    if (f->platform >= pcount || f->platform < NO_PLATFORM) f->platform = NO_PLATFORM;
    // A jump starts from the ground, right after a stomp, or from a platform. jumpLatch allows one
    // jump per press, and it clears only once the jump input is released. The first fall step runs
    // in the same frame.
    if (jump && !f->jumpLatch && (groundUnder(f) || f->bounce || f->platform >= 0)) {
        f->vy = JUMP_SPEED;
        f->jumpLatch = 1;
        f->bounce = 0;
        f->platform = NO_PLATFORM;
        fall(f);
        return true;
    }
    if (f->bounce) {
        // With the truncating division, -7 first rises 1 pixel.
        f->vy = REBOUND_SPEED;
        f->bounce = 0;
    }
    if (f->platform < 0) {
        fall(f);
        return true;
    }
    return ride(f);
}

void touchExit(Figure* f) {
    if (!xInMap(f->x)) return;
    const int b = getBlockAtPos(f->x, f->y);
    if (b == BLK_DOOR_BR) f->madeIt = 1;
    if (b == BLK_DOOR_CLOSED_BR) f->forgotRings = 1;
}

void touchLethal(Figure* f) {
    // Four points, each 2 pixels inside a corner of the 16-pixel box. The first lethal point found
    // decides the death. A mine sets off its animation and throws the body up (deathAnim 0); any
    // other lethal block starts the slash animation.
    const int probes[4][2] = {{2, 2}, {13, 2}, {13, 13}, {2, 13}};
    for (const auto& p : probes) {
        const int px = f->x + p[0];
        const int py = f->y + p[1];
        const int b = isLeathalPos(px, py);
        if (b == 0) continue;
        if (b == BLK_MINE) {
            if (startAnim(px, py, ANIM_MINE)) playSFX(SFX_KRACK);
            figureDying(f, heroMessage(MSG_BLOWN_UP), 0);
        } else {
            figureDying(f, heroMessage(MSG_IMPALED), ANIM_SLASH);
        }
        return;
    }
}

// Each gate cell closes behind the hero once he enters the next one.
void touchGate(Figure* f) {
    // Probes the middle row at the left and right edges. The remembered gate cell gets its closing
    // animation only when the hero stands in a different gate cell.
    const int points[2][2] = {{f->x, f->y + 8}, {f->x + TILE - 1, f->y + 8}};
    for (const auto& p : points) {
        if (getBlockAtPos(p[0], p[1]) != BLK_GATE) continue;
        const int cx = cellEdge(p[0]);
        const int cy = cellEdge(p[1]);
        if (f->gateSet && (cx != f->gateX || cy != f->gateY)) {
            if (startAnim(f->gateX, f->gateY, ANIM_GATE)) playSFX(SFX_TRDOOR);
        }
        f->gateSet = 1;
        f->gateX = cx;
        f->gateY = cy;
        return;
    }
}

void touchTrap(const Figure* f) {
    const int px = f->x + 8;
    const int py = f->y + TILE - 1;
    // Probes the centre column on the hero's bottom row.
    if (getBlockAtPos(px, py) == BLK_TRAP_ARMED && startAnim(px, py, ANIM_TRAP)) playSFX(SFX_BOINK);
}

void touchPickups(Figure* f) {
    const int px = f->x + 8;
    const int py = f->y + 8;
    switch (getBlockAtPos(px, py)) {
        case BLK_EXTRA_LIFE:
            // The life is added only when the take animation actually starts.
            if (startAnim(px, py, ANIM_TAKE)) addLife();
            break;
        case BLK_RING:
            // The ring counts even without a free slot; it then stays and counts again.
            if (startAnim(px, py, ANIM_TAKE)) playSFX(SFX_CHEW);
            eatStar(f);
            break;
        case BLK_FOOD:
            // px / TILE and py / TILE turn the probe point into cell coordinates. The food block
            // is swapped directly, without an animation.
            setBlock(px / TILE, py / TILE, BLK_FOOD_EATEN);
            playSFX(SFX_CHEW);
            addScore(PICKUP_FOOD_POINTS);
            break;
        default:
            break;
    }
}

void touchCheckpoint(const Figure* f) {
    // Only the first lowered flag of the level counts. setStart moves the restart point even when
    // the flag animation cannot start, but checkpoint is set only when it does.
    if (checkpoint != 0) return;
    const int px = f->x + 8;
    const int py = f->y + TILE - 2;
    if (getBlockAtPos(px, py) != BLK_FLAG_LOWERED) return;
    setStart(cellEdge(px), cellEdge(py), 1);
    if (startAnim(startx, starty, ANIM_FLAG)) {
        playSFX(SFX_KNIRK);
        checkpoint = 1;
    }
}

void headBump(Figure* f) {
    // Only the cell above the hero's centre can break or shine. The snap moves the hero down below
    // the ceiling cell: y=37 becomes cellEdge(52) = 48. vy then ends the rise.
    if (!isSolidPos(f->x, f->y) && !isSolidPos(f->x + TILE - 1, f->y)) return;
    const int px = f->x + 8;
    if (xInMap(px)) {
        const int b = getBlockAtPos(px, f->y);
        if (b == BLK_BREAKABLE) {
            if (startAnim(px, f->y, ANIM_BREAK)) playSFX(SFX_KRACK);
            addScore(BREAK_POINTS);
        } else if (b == BLK_BOUNCE) {
            if (startAnim(px, f->y, ANIM_SHINE)) playSFX(SFX_KLONK);
        }
    }
    f->y = cellEdge(f->y + TILE - 1);
    f->vy = STAND_SPEED;
}

void crumbleFloor(const Figure* f) {
    // If the cell under the centre is solid, only that cell crumbles. Over a gap, the cells under
    // both bottom corners crumble.
    const int feet = f->y + TILE;
    if (feet > PLAYFIELD_H - 1) return;
    if (getBlockAtPos(f->x + 8, feet) == BLK_CRUMBLE) startAnim(f->x + 8, feet, ANIM_CRUMBLE);
    if (isSolidPos(f->x + 8, feet)) return;
    if (getBlockAtPos(f->x, feet) == BLK_CRUMBLE) startAnim(f->x, feet, ANIM_CRUMBLE);
    if (getBlockAtPos(f->x + TILE - 1, feet) == BLK_CRUMBLE) startAnim(f->x + TILE - 1, feet, ANIM_CRUMBLE);
}

}  // namespace

const char* heroMessage(int n) {
    if (n < 0 || n >= MESSAGES_PER_LANGUAGE) return "";
    const char* text = translation[lang_id * MESSAGES_PER_LANGUAGE + n];
    return text != nullptr ? text : "";
}

// A hero out of play or dying only drifts. A crush (moveVertically false) ends the frame before
// the touch tests and the scrolling. The touch tests run only while the top edge is inside the
// playfield.
void walk(Figure* figure, int left, int right, int jump, int crawl, int step) {
    Figure* f = figure;
    if (!f->active || f->dying) {
        if (f->dying) dyingMotion(f);
        return;
    }
    moveHorizontally(f, left, right, crawl, step);
    walkCycle(f);
    if (!moveVertically(f, jump)) return;
    if (yInPlayfield(f->y)) {
        touchExit(f);
        touchLethal(f);
        touchGate(f);
        touchTrap(f);
        touchPickups(f);
        touchCheckpoint(f);
        headBump(f);
        crumbleFloor(f);
    }
    if (!jump && f->jumpLatch) f->jumpLatch = 0;
    // Beyond scrollTwo pixels past the view's offset the view scrolls 2 pixels; beyond scrollOne,
    // 1 pixel.
    if (f->x > ::step + scrollTwo) {
        moveForward(2);
    } else if (f->x > ::step + scrollOne) {
        moveForward(1);
    }
    if (f->dying) {
        dyingMotion(f);
    } else if (f->active && f->y > FALL_DEATH_Y) {
        killFigure(f, heroMessage(MSG_FELL), 0);
    }
}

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
    // Needs active to be exactly 1, not just nonzero.
    if (figure->active == 1 && figure->deathAnim == 0) drawSprite(figure->x, figure->y, figure->frame);
}

void moveForward(int n) {
    for (int i = 0; i < n; i++) scrollOnePixel();
}

int isWet(const Figure* figure) {
    const int cx = figure->x + 8;
    const int cy = figure->y + 8;
    // The bounds test keeps getBlockAtPos inside the map. Water here means plain water, the two
    // deep-water images and the seven surface images from BLK_SURFACE_LEFT.
    if (cx < 0 || cx >= mapLength * TILE || cy < 0 || cy >= PLAYFIELD_H) return 0;
    const int b = getBlockAtPos(cx, cy);
    return b == BLK_WATER || b == BLK_WATER_DEEP || b == BLK_WATER_DEEP + 1 ||
           (b >= BLK_SURFACE_LEFT && b <= BLK_SURFACE_LEFT + 6);
}

void figureDying(Figure* figure, const char* message, int deathAnim) {
    // Once dying is set, every later cause is ignored until placeFigure clears it.
    if (figure->dying) return;
    figure->dying = 1;
    figure->timer = 0;
    setMessage(message);
    playSFX(SFX_AJ);
    figure->deathAnim = deathAnim;
    if (deathAnim <= 0) {
        // THROWN_SPEED -16 lifts the body 4 pixels, then 3 pixels (vy -15), and so on, until
        // gravity in dyingMotion turns it down.
        figure->vy = THROWN_SPEED;
    } else {
        figure->vy = 0;
        startAnim(figure->x, figure->y, deathAnim);
    }
}

void killFigure(Figure* figure, const char* message, int anim) {
    // The hero is taken out of play without setting dying. The animation is skipped when a death
    // animation is already running.
    figure->active = 0;
    figure->timer = DEATH_PAUSE;
    setMessage(message);
    if (anim > 0 && figure->deathAnim == 0) startAnim(figure->x, figure->y, anim);
}
