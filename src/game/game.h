// The game flow driver: `run` and its level loop. Owns the one hero record,
// the frame count of the current attempt and the level start. One turn of
// the loop (frameTurn) is callable on its own, so tests, tools and replays
// play levels headless, frame by frame: set drawEnabled and presentEnabled
// to 0, feed input through inputFeed (input/keyhelper.h), and read the
// world's globals after each turn. Gameplay draws no random numbers and reads
// no clock, so the same inputs always give the same game.
#pragma once

#include <cstdint>
#include <vector>

#include "game/hero.h"

// What a turn of the loop did, beyond running the frame.
constexpr int TURN_PLAYING = 0;    // an ordinary frame (opening, play, dying, pause, title)
constexpr int TURN_LIFE_LOST = 1;  // a life was lost and the level restarted (or game over followed)
constexpr int TURN_WON = 2;        // the level was won; the next level (or the end) followed
constexpr int TURN_ABANDONED = 3;  // the game was left for the title
constexpr int TURN_QUIT = 4;       // run must return (quit request, or the test level won)
constexpr int TURN_NEW_GAME = 5;   // a game was started from the title; its first level started

constexpr int TEST_LEVEL = -1;          // `level` while the test map is played ("-t")
constexpr int WAIT_SLEEP_MS = 100;      // sleep between the polls of the key-release wait
constexpr int GROUND_LOWEST_Y = 175;    // pixels: the drop to the ground looks no lower than this top edge
constexpr int HURRIED_BODY_Y = 2500;    // pixels: a dying body hurried along is gone at once

extern Figure hero;         // the one hero record of the run
extern int frameCount;      // frames since the start of the current attempt; 0 at each level start
extern int drawEnabled;     // 1: every turn composes its frame with drawScreen; 0: nothing is drawn
extern int presentEnabled;  // 1: drawn frames are presented and paced, waits sleep; 0: never presented, no waits
extern const char* levelFileOverride;  // when non-null, every level start loads this level file
extern const std::vector<uint8_t>* levelBytesOverride;  // when non-null, every level start loads these level bytes (first of all)
extern int levelTuneOverride;  // module every level start plays instead of the level's own, -1 for none
extern int oneLevelGame;       // 1 while run plays one level only: its win, game over or quit ends the run
extern int runTestMode;     // 1 while run plays the test level; set by beginRun
extern int newMusic;        // 1: the next level start loads and fades in the level's music
extern int splashed;        // 1: the splash sounded during the hero's current stay in water
extern int levelModule;     // module number of the music started by the last level start, -1 for none

// The whole game; returns when the player quits.
void run(int testMode);
// A game of one level only (kwelt3 -level): level number `n` (its number in
// the status line) from levelFileOverride or levelBytesOverride, started at
// once, with the tally of a win but no saved progress and no hiscore entry;
// returns after the win, game over or quit. The run is recorded.
void runOneLevel(int n);
// The start of run: game state reset, saved progress, restart point, music request.
void beginRun(int testMode);
// One attempt at `level` begins: timers, actors, map, hero, music, frame count 0.
void levelStart();
// One turn of the frame loop in its fixed order, with the transition it leads
// to (a lost life, a won level, abandoning, quitting). Returns a TURN_ value.
int frameTurn();

// Between the phases: while the last poll reports start, pause or jump
// released, poll again (without pause) and, when presenting, sleep 100 ms.
void keyReleaseWait();
// The way into every further attempt: key-release wait, then the quit check
// (with escape set the level music stops and 0 is returned: run must return),
// else a level start and 1.
int nextAttempt();
// Stops the level music (if any); levelModule becomes -1.
void stopLevelMusic();
// Replaces the level music with module `module`, played from its start and
// looping (the options' sound check); it then runs on like the title's tune.
void switchLevelMusic(int module);

// Headless play. playLevel starts a fresh attempt at level n (0 the title,
// -1 the test map) from the default restart point; call beginRun first.
void playLevel(int n);
// Installs `frames` (count entries, copied) as the input of the next count
// polls through inputFeed; later polls hold nothing. Null or 0 entries: the
// feed holds nothing from now on. What the previous list held stays held
// (feedHeld is kept), so lists can be fed piece by piece.
void playInputs(const int* frames, int count);
// Fed frames not yet taken by a poll.
int inputsLeft();
// 1 when the feed of playInputs is installed and every frame of it is taken.
int playInputsRunDry();
// Removes the feed: input comes from SDL's events again.
void stopInputs();
// The whole game state as bytes: the hero, the frame count, the run and level
// state, the map and its base layer, every actor table and the input state.
// The same inputs from the same start always give the same bytes.
void stateSnapshot(std::vector<unsigned char>* out);
