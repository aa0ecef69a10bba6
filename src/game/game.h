// The game flow driver: `run` and its level loop. Owns the one hero record,
// the frame count of the current attempt and the level start. One turn of
// the loop (frameTurn) is callable on its own, so tests, tools and replays
// play levels headless, frame by frame: set drawEnabled and presentEnabled
// to 0, feed input through inputFeed (input/keyhelper.h), and read the
// world's globals after each turn. Gameplay draws no random numbers and reads
// no clock, so the same inputs always give the same game.
#pragma once

#include "game/hero.h"

// What a turn of the loop did, beyond running the frame.
constexpr int TURN_PLAYING = 0;    // an ordinary frame (opening, play, dying, pause, title)
constexpr int TURN_LIFE_LOST = 1;  // a life was lost and the level restarted (or game over followed)
constexpr int TURN_WON = 2;        // the level was won; the next level (or the end) followed
constexpr int TURN_ABANDONED = 3;  // the game was left for the title
constexpr int TURN_QUIT = 4;       // run must return (quit request, or the test level won)

extern Figure hero;         // the one hero record of the run
extern int frameCount;      // frames since the start of the current attempt; 0 at each level start
extern int drawEnabled;     // 1: every turn composes its frame with drawScreen; 0: nothing is drawn
extern int presentEnabled;  // 1: drawn frames are presented and paced, waits sleep; 0: never presented, no waits
extern const char* levelFileOverride;  // when non-null, every level start loads this level file

// The whole game; returns when the player quits.
void run(int testMode);
// The start of run: game state reset, saved progress, restart point, music request.
void beginRun(int testMode);
// One attempt at `level` begins: timers, actors, map, hero, music, frame count 0.
void levelStart();
// One turn of the frame loop in its fixed order, with the transition it leads
// to (a lost life, a won level, abandoning, quitting). Returns a TURN_ value.
int frameTurn();
