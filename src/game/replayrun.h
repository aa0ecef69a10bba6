// Playing a replay (store/replay.h) through the real level loop, and whole-
// world snapshots for tools that try inputs. The replay tool, the golden-
// replay tests and the level search call these; the game itself never does.
// A replay starts a fresh game run on its level (six lives, score 0, the
// level's own start) and feeds one recorded input per poll, so the level loop
// runs exactly as it would under a player's keys, pauses and hurried deaths
// included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/anims.h"
#include "game/hero.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"

struct Replay;

// How a replay ended.
constexpr int OUTCOME_WON = 0;         // the hero reached the open exit: every ring taken
constexpr int OUTCOME_DIED = 1;        // the inputs ran out while the hero was dying or dead
constexpr int OUTCOME_TIME_UP = 2;     // the inputs ran out after the level timer had run out
constexpr int OUTCOME_GAME_OVER = 3;   // the last life is lost (the replay stops before the game-over screen)
constexpr int OUTCOME_UNFINISHED = 4;  // the inputs ran out with the hero alive in the level
constexpr int OUTCOME_LEFT = 5;        // the game left the level another way (abandoned, quit)

struct ReplayOutcome {
    int outcome;          // OUTCOME_ value
    int frames;           // inputs consumed until the outcome
    int playFrames;       // frames of play of the last attempt (LEVEL_TIME - timeLeft)
    int score;            // score when the outcome was decided (bonuses of a won level not included)
    int rings;            // rings taken in the last attempt
    int ringsTotal;       // rings the level asks for at the last attempt's start
    int deaths;           // lives lost on the way
    std::string cause;    // message of the last death ("" when none)
    int lastX;            // hero x where the first death began, or at the end when none
};

// Starts a headless run of `replay` on the level file at `levelPath` (null:
// the level the game itself loads for the replay's number): sets the up-jumps
// setting, loads the level as the replay's level number and installs the
// inputs. Call openArchives and friends first as for any play.
void replayBegin(const Replay& replay, const char* levelPath);
// Plays the installed inputs to the end, or to the moment the level is won,
// and tells how it ended. `perFrame`, when given, is called after every turn.
ReplayOutcome replayFinish(void (*perFrame)() = nullptr);
// Plays `inputs` again from a snapshot taken right after replayBegin (before
// any turn), on the same level; then call replayFinish.
struct WorldSnapshot;
void replayRerun(const WorldSnapshot& start, const std::vector<uint8_t>& inputs);
// replayBegin + replayFinish.
ReplayOutcome replayPlay(const Replay& replay, const char* levelPath);
// One line for people: "won with all rings", "died (IMPALED TO DEATH)", ...
std::string replayOutcomeText(const ReplayOutcome& o);

// Everything of the world that one frame turn reads or changes.
struct WorldSnapshot {
    Figure hero;
    int frameCount, newMusic, splashed;
    int score, lives, level, workflow, hsRank, saved;
    int stars, door, checkpoint, startx, starty, startf, timeLeft, airLeft, pushForce, lastLeft, lastRight;
    char message[MESSAGE_LEN];
    int step, mapLength;
    std::vector<int> mapData, mapOri;
    Monster monst[MAX_MONSTERS];
    Platform platforms[MAX_PLATFORMS];
    int pcount;
    AnimObject aos[MAX_ANIMS];
    int lastKey, lastKeyTyped, feedHeld, space, left, right, jump, crawl, escape, paused, done;
};

void worldSave(WorldSnapshot* s);
void worldRestore(const WorldSnapshot& s);
