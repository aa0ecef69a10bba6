// The hero. Owns the hero record `Figure`; the level loop holds the one
// instance and passes its address to the hero's step, the monsters, the
// platforms, the animations and the scene renderer.
#pragma once

#include <cstdint>

struct Figure {
    int32_t x;            // world pixel x of the left edge; the hero spans x..x+15
    int32_t y;            // pixel y of the top edge; rows 0..191 are the playfield
    int32_t vy;           // vertical speed in quarter pixels per frame, positive down
    int32_t anim;         // walk-cycle counter: up while walking right, down while left
    int32_t timer;        // alive: frames without horizontal motion; out of play: countdown from 180
    int32_t frame;        // block image drawn for the hero (24 idle, 1..8 walking, 65/68 standing)
    int32_t active;       // 1 while the hero is in play
    int32_t dying;        // 1 once a death has begun
    int32_t madeIt;       // 1 once the hero stands in the open exit
    int32_t forgotRings;  // 1 once the hero touched the closed exit
    int32_t jumpLatch;    // 1 from a jump's start until the jump input is released
    int32_t bounce;       // 1 when a monster was stomped this frame; consumed by the hero's step
    int32_t gateSet;      // 1 once the hero entered a closing-gate cell in this life
    int32_t gateX;        // pixel x of the last closing-gate cell entered
    int32_t gateY;        // pixel y of the last closing-gate cell entered
    int32_t platform;     // index into platforms of the platform stood on, -1 for none
    int32_t deathAnim;    // animation kind of the running death animation, 0 for none
};
static_assert(sizeof(Figure) == 17 * sizeof(int32_t), "the hero record is seventeen 32-bit fields");

// Movement, in pixels and frames; vertical speeds in quarter pixels per frame.
constexpr int WALK_SPEED = 2;          // pixels per frame
constexpr int CRAWL_SPEED = 1;         // pixels per frame with crawl held, or from an odd x
constexpr int COAST_GRID = 8;          // a released hero coasts on to the next multiple of this
constexpr int JUMP_SPEED = -21;        // vy at a jump's start: 50 pixels up in 18 frames
constexpr int REBOUND_SPEED = -7;      // vy after a stomp without a jump: 4 pixels up
constexpr int STAND_SPEED = 7;         // vy on the ground: a step over an edge falls 1 pixel first
constexpr int PUSHES_TO_MOVE = 4;      // consecutive pushing frames that move a push block
constexpr int IDLE_FRAMES = 500;       // frames standing still before the front-facing pose
constexpr int FALL_DEATH_Y = 250;      // a hero in play below this falls to death
constexpr int BODY_GONE_Y = 2500;      // a dying body below this has left play
constexpr int THROWN_SPEED = -16;      // vy of a body thrown up by a mine
constexpr int DEATH_PAUSE = 180;       // frames out of play after a direct death
constexpr int NO_PLATFORM = -1;        // Figure::platform when the hero stands on none

// One frame of the hero: move, react to the blocks touched, scroll the view.
// Called by the level loop while figure->active is 1, after the animations,
// monsters and platforms of the frame. The flags are 0 or 1; step is the
// current scroll offset.
void walk(Figure* figure, int left, int right, int jump, int crawl, int step);
// A fresh hero at (x, y): in play, front-facing image 24, every counter and
// flag 0; platform, gateX and gateY are left alone.
void placeFigure(Figure* figure, int x, int y);
// In play and not dying.
int isActive(const Figure* figure);
// In play and standing in the open exit: the level is won.
int haveMadeit(const Figure* figure);
// Sprite `frame` at the hero's position, while in play and no death animation runs.
void drawFigure(const Figure* figure);
// Scrolls the view n pixels forward, one pixel at a time (scrollOnePixel),
// waking the columns that come into view; it stops at the map's right end.
void moveForward(int n);
// 1 when the hero's centre (x + 8, y + 8) lies inside the map on a water cell.
int isWet(const Figure* figure);
// Begins a dying death (the first cause wins): message into messageString,
// the "aj" sound, and either the body thrown up (deathAnim <= 0) or death
// animation deathAnim started at the hero's position.
void figureDying(Figure* figure, const char* message, int deathAnim);
// A direct death: out of play for 180 frames with message; animation anim is
// started when anim > 0 and no death animation runs.
void killFigure(Figure* figure, const char* message, int anim);
// Text of message n of the message table in the language in use; "" for a
// number outside the table.
const char* heroMessage(int n);
