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
