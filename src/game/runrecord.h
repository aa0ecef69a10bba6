// The player's own replays. While a level is played in the game (not in test
// mode, not fed by a script), every input poll from the level's start is
// recorded as held actions, through lives lost and restarts at checkpoints,
// until the level is won or left. The run then becomes "lastNN.rpl" in the
// player's folder, and, when it won with a higher score (or the same score in
// fewer frames) than the best so far, "bestNN.rpl" too; "best.txt" keeps
// the score and frames of each best. The replay tool plays them. `run` calls
// recordAfterTurn after every turn; the input poll calls the recorder
// through inputRecorder (input/keyhelper.h).
#pragma once

#include <cstdint>
#include <vector>

struct Replay;

// A finished run, as the best list compares them.
struct RunResult {
    int won;     // 1 when the level was won
    int score;   // points gained in the level up to the win (or the end), bonuses not included
    int polls;   // input polls from the level's start to the win (or the end)
};

extern int recordLevel;        // level of the run being recorded, 0 when none
extern int recordWarned;       // 1 while writing the replay files keeps failing (warned once)
extern RunResult lastRun;      // the last run that was saved; won -1 before any
extern const char* recordName; // name recorded in replays instead of the level's archive entry; null for that
extern const char* recordPath; // non-null: a finished run goes to this file only (no last/best files), "" to none

// After a turn of `run` (and once after its first level start) with the
// turn's result (TURN_ values of game/game.h): starts a recording when a
// playable level has just started, ends and saves it when its level is won
// or left.
void recordAfterTurn(int turnResult);
// Ends a recording under way without saving it and forgets the last finished
// one (a new run, tests).
void recordCancel();
// Ends a recording under way as a run that was not won (a test play left
// before the level's end), saving it as any finished run.
void recordFinish();
// The last finished recording, saved or not; no inputs before the first.
const Replay& lastRecording();

// Whether run `a` is better than run `b` for the best list: won before not
// won, then the higher score, then fewer polls.
int betterRun(const RunResult& a, const RunResult& b);

// The held actions that stand for one live poll: what is held after it,
// plus an action released within the poll without having been held before
// it (a tap shorter than a frame, the select key), so it is pressed for this
// poll and released at the next. `typed` is the poll's lastKeyTyped and
// `previous` the held actions that stood for the poll before.
int recordedHeld(int held, int typed, int previous);
