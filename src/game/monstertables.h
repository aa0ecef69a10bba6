// Constant tables of the monsters: per kind, whether gravity pulls it, whether
// it can be stomped, what its touch kills the hero with, and the image cycles
// of the walking Masky and the flying Winged eye. Read by the monster update
// and drawing; nothing here changes at run time.
#pragma once

constexpr int MONSTER_KINDS = 6;  // kinds 1..6, a table row per kind at index kind - 1

// Per kind 1..6: Masky, Beetle, Winged eye, struck Winged eye, Acid fish, Skull.
constexpr int MONSTER_FALLS[MONSTER_KINDS]     = { 1, 1, 0, 0, 0, 1 };        // gravity pulls it
constexpr int MONSTER_STOMPABLE[MONSTER_KINDS] = { 1, 0, 1, 0, 0, 1 };        // a landing hero can stomp it
constexpr int REASONS[MONSTER_KINDS]           = { 4, 5, 6, 6, 7, 8 };        // message of the hero's death per kind
constexpr int DEATH_ANIM[MONSTER_KINDS]        = { 18, 17, 18, 18, 19, 17 };  // death animation per kind

constexpr int blobbas[4] = { 9, 10, 11, 10 };  // walking Masky, a step every 6 frames
constexpr int bat[4]     = { 33, 57, 34, 57 };  // flying Winged eye, a beat every 6 frames

static_assert(sizeof(MONSTER_FALLS) / sizeof(MONSTER_FALLS[0]) == MONSTER_KINDS, "one row per kind");
static_assert(sizeof(MONSTER_STOMPABLE) / sizeof(MONSTER_STOMPABLE[0]) == MONSTER_KINDS, "one row per kind");
static_assert(sizeof(REASONS) / sizeof(REASONS[0]) == MONSTER_KINDS, "one message per kind");
static_assert(sizeof(DEATH_ANIM) / sizeof(DEATH_ANIM[0]) == MONSTER_KINDS, "one animation per kind");

// Images of the monsters that are not the first of a cycle.
constexpr int IMG_MASKY_FLAT = 12;        // flattened Masky
constexpr int IMG_BEETLE_BASE = 14;       // 14 + dx + step: 13 14 facing left, 15 16 facing right
constexpr int IMG_STRUCK_EYE = 35;        // 35, 36, 37: a stomped Winged eye
constexpr int IMG_FISH_BASE = 54;         // 54 + step + dx: 53 54 facing left, 55 56 facing right
constexpr int IMG_SKULL_RIGHT = 121;      // 121..124 walking right
constexpr int IMG_SKULL_LEFT = 144;       // 144 down to 141 walking left
constexpr int IMG_SKULL_STUNNED = 125;
constexpr int IMG_SKULL_WAKING = 126;     // stunned and about to recover
constexpr int IMG_UNKNOWN_KIND = 20;      // any kind without images of its own

// Timers, in frames since the start or the last stomp.
constexpr int MASKY_BLINK_FROM = 64;      // a flattened Masky blinks from here on
constexpr int MASKY_FLAT_FRAMES = 120;    // and is gone at this frame
constexpr int STRUCK_EYE_LAST = 11;       // a struck Winged eye is gone after this frame
constexpr int SKULL_WAKING_FROM = 186;    // a stunned Skull shows that it is about to recover
constexpr int SKULL_STUN_LAST = 225;      // a stunned Skull walks again after this frame

constexpr int STOMP_POINTS = 3;           // score for a stomp, with the extra-life rule
constexpr int STOMP_MIN_VY = 8;           // quarter pixels per frame: a slower hero is touched, not stomping
