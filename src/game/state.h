// Game state and scoring: the run-wide and level-wide globals (score, lives,
// level, rings, timers, restart point, playfield message, the flow state
// `workflow`), the reset routines the game flow calls, and the scoring rules
// with the extra life every hundred points. The game flow, the hero, the
// monsters and the loader read and change these; all of it runs on the game
// thread. The hero's per-frame control flags are written by the input module.
#pragma once

struct Figure;

constexpr int MAX_SCORE = 9999;           // the four-digit counter stops here
constexpr int MAX_LIVES = 99;             // the lives counter stops here
constexpr int START_LIVES = 6;            // lives at a new game
constexpr int LEVEL_TIME = 9000;          // frames per attempt (150 s at 60 fps)
constexpr int FULL_AIR = 620;             // frames of oxygen when full
constexpr int POINTS_PER_LIFE = 100;      // each new hundred of the score gives a life
constexpr int RING_POINTS = 1;            // points per collected ring
constexpr int MESSAGE_LEN = 256;          // bytes of messageString, NUL included
constexpr int DEFAULT_START_X = 16;       // pixels, restart point when a map has no start marker
constexpr int DEFAULT_START_Y = 100;      // pixels

// Run-wide state.
extern int score;          // points, 0..9999
extern int lives;          // lives left, 0..99; 6 at a new game
extern int level;          // index into levelNames, 0..10; 0 is the title scenery
extern int workflow;       // game-flow state / 1-based menu cursor; 0 at a new game
extern int hsRank;         // hiscore place of the last game, -1 for none
extern const char* scroller;  // credits line of the title menu (message 96 unless set)
extern int scrollidx;      // title credits: first character shown
extern int scrolldx;       // title credits: pixel offset within that character
extern int scrollmax;      // title credits: length of scroller in characters
extern int saved;          // progress value of the saved-progress file as known to this run
extern int useSound;       // 1 = load the sound effects at start-up

// Level-wide state.
extern int stars;          // rings still to collect in this attempt; may reach -1
extern int door;           // cell index (column * 12 + row) of the exit's top-left block
extern int checkpoint;     // 1 once a checkpoint flag was raised since the last load
extern int startx;         // pixels, hero (re)entry x (a cell's left edge)
extern int starty;         // pixels, hero (re)entry y (a cell's top edge)
extern int startf;         // 1 = start fixed by a checkpoint, the map's markers are ignored
extern int timeLeft;       // frames left in this attempt, 0..9000
extern int airLeft;        // frames of oxygen left, 0..620
extern int pushForce;      // consecutive frames pushing against a push block, 0..3
extern int last_left;      // 1 = the hero moves or coasts left
extern int last_right;     // 1 = the hero moves or coasts right
extern char messageString[MESSAGE_LEN];  // playfield message, NUL-terminated; empty for none

// New game: score, lives, level, workflow, hiscore place, title credits and
// the playfield message.
void initVars0(int place);
// Everything of a run: input flags, scroll, rings, animations, monsters, then
// initVars0(-1).
void initVars();
// Once when the game flow starts: initVars, block images, sound effects,
// forgets the current map, saved = 0.
void initStuff();

// Adds points under the extra-life rule (a life per new hundred, at most one
// per call, none once the score stands at 9999).
void addScore(int points);
// As addScore, but a life only when giveLife is nonzero. Returns 1 when the
// addition reached a new hundred, else 0.
int addScore2(int points, int giveLife);
// One more life with the "tada" sound, unless lives are already at 99.
void addLife();
// One ring collected: a point, one ring fewer, and the last one opens the exit.
void eatStar(Figure* figure);
