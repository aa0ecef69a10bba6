// fairness: how much room a level leaves a person, measured along its golden
// replay through the real level loop, headless. A command of its own for
// level designers; never part of the test suite (a level takes minutes).
//   fairness [-data DIR] [-map LEVEL.bin] [-stride F] [-beam W] [-window W]
//            [-slack F] [-horizon F] [-delay F] [-wait F] [-from S] [-to S]
//            [-only LIST] [-plan] [-v] GOLDEN...
// GOLDEN is an input script (.txt, with its level line) or a replay file;
// -map plays it on another level file (one golden only). For each golden:
// - the level: columns, rings, the golden's time and the frame of play at
//   which it raises the checkpoint flag;
// - recovery (closed loop): every F frames of play (-stride, 60) the next
//   change of input is moved by -4..+4 frames, or the input after it held 3
//   frames shorter or longer; the mistaken inputs play for a reaction delay
//   (-delay, 10 frames) after the first frame that differs, then the golden's
//   own inputs and, when they fail, a beam search (-beam states, as the level
//   search keeps them, then 4 and 16 times as many) try to reach the golden's position of -horizon (600)
//   frames after the sample, with at least its rings and lives, within
//   -slack (120) frames more, or to win. A trial where every continuation the
//   search tried dies is a definitive failure, named by frame, column and
//   what killed the hero;
// - open-loop windows: each change of input alone moved by up to -window
//   (10) frames either way, every other input as in the golden: the span of
//   moves with which the hero lives to the win or to the end of the inputs
//   (a ring missed for good is no death); the narrowest;
// - pace: the timer limit of a uniformly slower player (150 s over the
//   golden's time), and waits: at every standstill of the golden (nothing
//   held, the hero on the ground) -wait (120) frames of doing nothing more,
//   then recovery as above;
// - softlock probes: every push block walked into from each side the golden
//   stands on within five cells of it on the ground (the first time it
//   does), for 1.5 s, whatever the golden does there, and every drop of two rows or more taken 12 frames early and late, each
//   followed by the search for the golden's position 10 s later; a probe
//   where the hero lives but no way on is found is reported.
// -from and -to (seconds of play) keep the samples, changes and probes of a
// part of the level. -only takes a comma list of recovery, windows, waits, probes. -plan prints
// one table row per level with the figures of the level plan.
// -widen N OUT.txt GOLDEN writes the golden with its narrow changes moved
// (alone or with their neighbours) or short spans dropped, where that keeps
// the win and widens the windows around them towards N frames.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/filewriters.h"
#include "common/replaytools.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

struct Options {
    const char* dataDir = nullptr;
    const char* mapPath = nullptr;
    int stride = 60;    // frames of play between recovery samples
    int beam = 24;      // states the search keeps
    int window = 10;    // largest single move tried for an open-loop window
    int slack = 120;    // frames after the golden's time the recovery may take
    int horizon = 600;  // frames after the sample the recovery aims at
    int delay = 10;     // reaction delay in frames
    int wait = 120;     // frames of extra waiting at a standstill
    double from = 0, to = 1e9;  // seconds of play: only samples, changes and probes in this span
    bool recovery = true, windows = true, waits = true, probes = true;
    bool plan = false;
    bool verbose = false;
    int widen = 0;                // window to widen the golden's changes to, 0: measure only
    const char* widenOut = nullptr;  // where the widened golden is written
};
Options opt;

constexpr int SNAP_EVERY = 8;    // golden frames between stored worlds
constexpr int GOAL_NEAR = 16;    // pixels: the golden's position is reached within a cell
constexpr int MOVE_FRAMES = 6;   // frames of one search move
constexpr int DROP_ROWS = 2;     // a fall of this many rows or more is a drop
constexpr int DROP_SHIFT = 12;   // frames a drop is taken early or late
constexpr int PUSH_REACH = 81;   // pixels: a push block this near on a side is walked into
constexpr int AIR_WARN = 240;    // oxygen frames below which a state ranks lower

// ---- the golden, played once --------------------------------------------

struct Golden {
    std::string name;
    int level = 0;  // the replay's level number
    std::vector<uint8_t> inputs;
    std::vector<size_t> changes;
    std::vector<WorldSnapshot> snaps;  // the world before turn j * SNAP_EVERY
    std::vector<uint64_t> hashes;      // stateSnapshot hash before turn j * SNAP_EVERY
    // Before turn i (after i turns), i = 0..winTurn.
    std::vector<int> x, y, stars, lives, onGround, pushSide;
    int winTurn = -1;          // turns until the hero stood in the open exit
    int checkpointTurn = -1;   // turn after which the checkpoint was raised, -1 never
    int rings = 0, columns = 0, playStart = 0;
};
Golden gold;

uint64_t hashState() {
    std::vector<unsigned char> bytes;
    stateSnapshot(&bytes);
    uint64_t h = 1469598103934665603ull;
    for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

bool heroOnGround() { return hero.vy == STAND_SPEED || hero.platform >= 0; }

// The first frame where two input lists differ, or -1.
int firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
        if (a[i] != b[i]) return static_cast<int>(i);
    return -1;
}

void recordTurn() {
    gold.x.push_back(hero.x);
    gold.y.push_back(hero.y);
    gold.stars.push_back(stars);
    gold.lives.push_back(lives);
    gold.onGround.push_back(heroOnGround() ? 1 : 0);
    gold.pushSide.push_back(pushForce);
}

// Plays the golden's inputs from turn `from` (the world standing there) to
// the win, recording as it goes.
bool playGoldenFrom(int from, std::string* why) {
    const int n = static_cast<int>(gold.inputs.size());
    for (int i = from; i < n; i++) {
        if (i % SNAP_EVERY == 0) {
            gold.snaps.emplace_back();
            worldSave(&gold.snaps.back());
            gold.hashes.push_back(hashState());
        }
        if (inputsLeft() != n - i) {
            *why = "the golden polls input more than once a frame (a pause?) at frame " + std::to_string(i);
            return false;
        }
        if (frameCount == OPENING_LAST_FRAME + 1 && gold.playStart == 0) gold.playStart = i;
        const int cpBefore = checkpoint;
        if (frameTurn() != TURN_PLAYING || hero.dying || !hero.active) {
            *why = "the golden does not win: " + std::string(messageString);
            return false;
        }
        if (!cpBefore && checkpoint && gold.checkpointTurn < 0) gold.checkpointTurn = i + 1;
        recordTurn();
        if (hero.madeIt) {
            gold.winTurn = i + 1;
            break;
        }
    }
    stopInputs();
    if (gold.winTurn < 0) {
        *why = "the golden does not reach the exit";
        return false;
    }
    return true;
}

bool playGolden(const Replay& r, const std::string& levelPath, std::string* why) {
    gold = Golden{};
    gold.name = r.name;
    gold.level = r.level;
    gold.inputs = r.inputs;
    gold.changes = inputChanges(r.inputs);
    replayBegin(r, levelPath.empty() ? nullptr : levelPath.c_str());
    gold.rings = stars;
    gold.columns = mapLength;
    recordTurn();
    return playGoldenFrom(0, why);
}

// Makes `inputs` the golden, played again only from the last stored world
// before the first frame where they differ from the golden's (which may be
// one that failed: its worlds up to its failure are still its inputs').
bool replaceGolden(const Replay& r, const std::string& levelPath, const std::vector<uint8_t>& inputs,
                   std::string* why) {
    const int diff = firstDifference(inputs, gold.inputs);
    const int first = diff >= 0 ? diff : static_cast<int>(std::min(inputs.size(), gold.inputs.size()));
    const int j = std::min(first / SNAP_EVERY, static_cast<int>(gold.snaps.size()) - 1);
    const int from = j * SNAP_EVERY;
    if (gold.snaps.empty() || gold.playStart == 0 || from <= gold.playStart ||
        static_cast<int>(gold.x.size()) <= from) {
        Replay full = r;
        full.inputs = inputs;
        return playGolden(full, levelPath, why);
    }
    worldRestore(gold.snaps[static_cast<size_t>(j)]);
    gold.snaps.resize(static_cast<size_t>(j));
    gold.hashes.resize(static_cast<size_t>(j));
    for (std::vector<int>* v : {&gold.x, &gold.y, &gold.stars, &gold.lives, &gold.onGround, &gold.pushSide})
        v->resize(static_cast<size_t>(from) + 1);
    if (gold.checkpointTurn > from) gold.checkpointTurn = -1;
    gold.winTurn = -1;
    gold.inputs = inputs;
    gold.changes = inputChanges(inputs);
    std::vector<int> feed(inputs.begin() + from, inputs.end());
    playInputs(feed.data(), static_cast<int>(feed.size()));
    return playGoldenFrom(from, why);
}

double playSeconds(int turn) { return (turn - gold.playStart) / 60.0; }
// Whether turn `i` lies in the span of play the options pick.
bool picked(int i) {
    const double s = (i - gold.playStart) / 60.0;
    return s >= opt.from && s <= opt.to;
}

int columnAt(int turn) { return (gold.x[static_cast<size_t>(std::min(turn, gold.winTurn))] + 8) / TILE; }

// ---- playing from the golden's worlds -----------------------------------

constexpr int RUN_ALIVE = 0, RUN_DIED = 1, RUN_WON = 2, RUN_CONVERGED = 3, RUN_GOAL = 4;

struct Goal {
    bool win;       // only a win counts
    int x, y;       // the golden's hero position
    int stars;      // rings left at most
    int lives;      // lives at least
    int deadline;   // last turn index
    int pathFrom;   // the golden's path the search follows: turns pathFrom..pathTo
    int pathTo;
};

bool atGoal(const Goal& g) {
    if (hero.active && hero.madeIt) return true;
    if (g.win || !hero.active || hero.dying) return false;
    return std::abs(hero.x - g.x) <= GOAL_NEAR && std::abs(hero.y - g.y) <= GOAL_NEAR && stars <= g.stars &&
           lives >= g.lives;
}

// Restores the golden world at or before turn `at` and feeds `inputs` from
// there; returns the turn index the world stands at.
int restoreBefore(int at, const std::vector<uint8_t>& inputs) {
    const int j = std::max(0, std::min(at / SNAP_EVERY, static_cast<int>(gold.snaps.size()) - 1));
    worldRestore(gold.snaps[static_cast<size_t>(j)]);
    const int from = j * SNAP_EVERY;
    std::vector<int> feed(inputs.begin() + from, inputs.end());
    playInputs(feed.data(), static_cast<int>(feed.size()));
    return from;
}

// Plays turns from *turn up to `until` (exclusive). Stops at a death, a win,
// the goal (when given), or, after turn `convergeAfter` (when >= 0), at a
// world identical to the golden's at the same turn.
int playUntil(int* turn, int until, const Goal* goal, int convergeAfter, std::string* cause) {
    while (*turn < until) {
        if (hero.active && hero.madeIt) return RUN_WON;
        if (!hero.active || hero.dying) {
            if (cause != nullptr) *cause = messageString;
            return RUN_DIED;
        }
        if (goal != nullptr && atGoal(*goal)) return RUN_GOAL;
        // The whole state is compared only where the hero stands where the
        // golden's did: a shifted change that every later input evens out.
        if (convergeAfter >= 0 && *turn > convergeAfter && *turn % SNAP_EVERY == 0 &&
            *turn / SNAP_EVERY < static_cast<int>(gold.hashes.size()) && *turn <= gold.winTurn &&
            hero.x == gold.x[static_cast<size_t>(*turn)] && hero.y == gold.y[static_cast<size_t>(*turn)] &&
            hashState() == gold.hashes[static_cast<size_t>(*turn / SNAP_EVERY)])
            return RUN_CONVERGED;
        if (inputsLeft() <= 0) return RUN_ALIVE;
        if (frameTurn() != TURN_PLAYING) {
            if (cause != nullptr) *cause = messageString;
            return RUN_DIED;
        }
        (*turn)++;
    }
    if (hero.active && hero.madeIt) return RUN_WON;
    if (!hero.active || hero.dying) {
        if (cause != nullptr) *cause = messageString;
        return RUN_DIED;
    }
    if (goal != nullptr && atGoal(*goal)) return RUN_GOAL;
    return RUN_ALIVE;
}

// ---- the search ---------------------------------------------------------

const int MOVES[] = {ACT_RIGHT, ACT_LEFT, 0, ACT_RIGHT | ACT_JUMP, ACT_LEFT | ACT_JUMP, ACT_JUMP, ACT_RIGHT | ACT_DOWN};

uint64_t mix(uint64_t h, uint64_t v) { return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2)); }

// States that differ only in small ways share a key (as in the level search).
uint64_t stateKey() {
    uint64_t h = 0;
    h = mix(h, static_cast<uint64_t>(hero.x >> 3));
    h = mix(h, static_cast<uint64_t>(hero.y >> 3));
    h = mix(h, static_cast<uint64_t>(hero.vy > 7 ? 1 : 0));
    h = mix(h, static_cast<uint64_t>(hero.jumpLatch | ((lastKey & ACT_JUMP) ? 2 : 0)));
    h = mix(h, static_cast<uint64_t>(stars));
    h = mix(h, static_cast<uint64_t>(airLeft >> 6));
    for (size_t k = 0; k < mapData.size(); k++)
        if (mapData[k] == BLK_PUSHBLOCK || mapData[k] != mapOri[k]) h = mix(h, k * 131 + static_cast<uint64_t>(mapData[k]));
    for (int v : mapOri) h = mix(h, static_cast<uint64_t>(v));
    return h;
}


// How far a state is from the goal, along the golden's own path: the
// nearest point of that path plus the golden's way from there to the goal
// (2 pixels a frame), rings the golden had taken by then and the hero has
// not cost a detour each. Following the path keeps the search out of the
// dead ends of a maze that plain distance leads into.
long rank(const Goal& g) {
    constexpr int PATH_STEP = 4;       // turns between the path points looked at
    constexpr long RING_DETOUR = 400;  // pixels a ring still owed costs
    const long air = airLeft < AIR_WARN ? static_cast<long>(AIR_WARN - airLeft) * 20 : 0;
    long best = -1;
    for (int m = std::max(0, g.pathFrom); m <= g.pathTo && m <= gold.winTurn; m += PATH_STEP) {
        const size_t u = static_cast<size_t>(m);
        const long owed = std::max(0, stars - gold.stars[u]);
        const long d = std::labs(hero.x - gold.x[u]) + std::labs(hero.y - gold.y[u]) +
                       2L * (g.pathTo - m) + owed * RING_DETOUR;
        if (best < 0 || d < best) best = d;
    }
    return -best - air;
}

constexpr int SEARCH_REACHED = 0, SEARCH_ALL_DIED = 1, SEARCH_GAVE_UP = 2;
struct SearchResult {
    int how;
    std::string cause;  // the death most continuations met (all died)
    int column;         // where the first of them died
    bool ringsLost;     // gave up: every way left alive had left a ring behind for good
};

// A beam search of `width` states from the current world at turn `turn` for the goal.
SearchResult searchWidth(int turn, const Goal& g, int width) {
    struct State {
        WorldSnapshot world;
        int held;
        long score;
    };
    std::vector<State> beam(1);
    worldSave(&beam[0].world);
    beam[0].held = feedHeld;
    std::map<std::string, int> causes;
    int deathColumn = -1;
    bool onlyDeaths = true;
    int lostRings = 0;
    for (int t = turn; t < g.deadline; t += MOVE_FRAMES) {
        std::vector<State> cand;
        for (const State& s : beam) {
            for (int held : MOVES) {
                worldRestore(s.world);
                std::vector<int> feed(MOVE_FRAMES, held);
                playInputs(feed.data(), MOVE_FRAMES);
                int at = t;
                std::string cause;
                const int r = playUntil(&at, t + MOVE_FRAMES, &g, -1, &cause);
                if (r == RUN_WON || r == RUN_GOAL) {
                    stopInputs();
                    return SearchResult{SEARCH_REACHED, "", -1, false};
                }
                if (r == RUN_DIED) {
                    causes[cause.empty() ? "death" : cause]++;
                    if (deathColumn < 0) deathColumn = (hero.x + 8) / TILE;
                    continue;
                }
                if (ringLost()) {
                    onlyDeaths = false;
                    lostRings++;
                    continue;
                }
                cand.push_back(State{WorldSnapshot{}, held, rank(g)});
                worldSave(&cand.back().world);
            }
        }
        if (cand.empty()) {
            beam.clear();
            break;
        }
        std::vector<size_t> order(cand.size());
        for (size_t k = 0; k < order.size(); k++) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cand[a].score > cand[b].score; });
        std::unordered_set<uint64_t> seen;
        std::vector<State> next;
        for (size_t k : order) {
            if (static_cast<int>(next.size()) >= width) break;
            worldRestore(cand[k].world);
            if (seen.insert(stateKey()).second) next.push_back(std::move(cand[k]));
        }
        beam.swap(next);
    }
    stopInputs();
    if (!beam.empty() || !onlyDeaths || causes.empty())
        return SearchResult{SEARCH_GAVE_UP, "", -1, beam.empty() && lostRings > 0};
    std::string worst;
    int most = 0;
    for (const auto& c : causes)
        if (c.second > most) {
            most = c.second;
            worst = c.first;
        }
    return SearchResult{SEARCH_ALL_DIED, worst, deathColumn, false};
}

// The search at -beam, and where it fails, again four and sixteen times as
// wide: a narrow beam misses detours (a block to break, a step back, a wait
// for a lift) that a wider one finds. Only a search that dies out at every
// width is called definitive.
SearchResult searchGoal(int turn, const Goal& g) {
    WorldSnapshot start;
    worldSave(&start);
    SearchResult s = searchWidth(turn, g, opt.beam);
    for (int wider = 4; wider <= 16 && s.how != SEARCH_REACHED; wider *= 4) {
        worldRestore(start);
        s = searchWidth(turn, g, opt.beam * wider);
    }
    return s;
}

// The goal `horizon` frames after turn t: the golden's state then, or the win.
Goal goalAfter(int t, int horizon) {
    const int target = t + horizon;
    constexpr int BEHIND = 120;  // turns of the golden's path before t the search may start from
    Goal g{};
    if (target >= gold.winTurn) {
        g.win = true;
        g.deadline = gold.winTurn + opt.slack;
        g.pathTo = gold.winTurn;
    } else {
        const size_t k = static_cast<size_t>(target);
        g = Goal{false, gold.x[k], gold.y[k], gold.stars[k], gold.lives[k], target + opt.slack, 0, target};
    }
    g.pathFrom = t - BEHIND;
    return g;
}

// What became of a mistaken plan played from the golden's worlds up to turn
// `handOver` (the mistake noticed), then left to the golden's inputs and the
// search for `g`.
struct Trial {
    int how;            // SEARCH_ value
    bool byPlan;        // the golden's own inputs recovered
    std::string cause;  // for SEARCH_ALL_DIED
    int column;
    bool ringsLost;     // for SEARCH_GAVE_UP: every way left alive had lost a ring for good
};

// The words that say why a search gave up.
std::string gaveUpWhy(bool ringsLost, const Goal& g) {
    if (ringsLost) return "every way on the search kept alive leaves a ring behind for good";
    return g.win ? std::string("the search found no way to the exit in time")
                 : "the search found no way to column " + std::to_string((g.x + 8) / TILE) + " in time";
}

Trial recover(const std::vector<uint8_t>& mistaken, int first, int handOver, const Goal& g) {
    int turn = restoreBefore(first, mistaken);
    std::string cause;
    int r = playUntil(&turn, handOver, &g, -1, &cause);
    if (r == RUN_WON || r == RUN_GOAL) return Trial{SEARCH_REACHED, true, "", -1, false};
    if (r == RUN_DIED)
        return Trial{SEARCH_ALL_DIED, false, cause + " (during the reaction delay)", (hero.x + 8) / TILE, false};
    WorldSnapshot handed;
    worldSave(&handed);
    // The golden's own inputs from here on.
    std::vector<int> rest(gold.inputs.begin() + std::min<size_t>(static_cast<size_t>(turn), gold.inputs.size()), gold.inputs.end());
    playInputs(rest.data(), static_cast<int>(rest.size()));
    int t2 = turn;
    r = playUntil(&t2, g.deadline, &g, -1, nullptr);
    if (r == RUN_WON || r == RUN_GOAL) return Trial{SEARCH_REACHED, true, "", -1, false};
    worldRestore(handed);
    const SearchResult s = searchGoal(turn, g);
    return Trial{s.how, false, s.cause, s.column, s.ringsLost};
}

std::string keyText(int held) { return replayActionLetters(held); }

// ---- the measures -------------------------------------------------------

struct Figures {
    int trials = 0, recovered = 0, samples = 0, samplesAll = 0, definitive = 0, definitiveSmall = 0;
    int narrowest = -1, narrowestAt = -1, under5 = 0, under7 = 0, changesMeasured = 0;
    int waitsTried = 0, waitsFailed = 0, probesTried = 0, probesStuck = 0, probesDied = 0;
};

void recoveryMeasure(Figures* f) {
    std::printf("recovery: a mistake every %d frames of play, %d frames to notice, the golden's place %d frames on\n",
                opt.stride, opt.delay, opt.horizon);
    std::unordered_set<size_t> told;
    for (int t = gold.playStart; t < gold.winTurn; t += opt.stride) {
        const auto next = std::lower_bound(gold.changes.begin(), gold.changes.end(), static_cast<size_t>(t));
        if (next == gold.changes.end() || static_cast<int>(*next) >= gold.winTurn) break;
        const size_t k = static_cast<size_t>(next - gold.changes.begin());
        if (!picked(t)) continue;
        struct Mistake {
            size_t change;
            int shift;
            const char* what;
        };
        std::vector<Mistake> mistakes;
        for (int d = -4; d <= 4; d++)
            if (d != 0) mistakes.push_back({k, d, "moved"});
        if (k + 1 < gold.changes.size()) {
            mistakes.push_back({k + 1, -3, "held shorter"});
            mistakes.push_back({k + 1, 3, "held longer"});
        }
        const Goal g = goalAfter(t, opt.horizon);
        int ok = 0, tried = 0;
        for (const Mistake& m : mistakes) {
            const std::vector<uint8_t> moved = moveInputChange(gold.inputs, gold.changes, m.change, m.shift);
            if (moved.empty()) continue;  // would pass a neighbouring change
            const int first = firstDifference(moved, gold.inputs);
            if (first < 0) continue;
            tried++;
            const Trial tr = recover(moved, first, first + opt.delay, g);
            if (tr.how == SEARCH_REACHED) {
                ok++;
                if (opt.verbose && !tr.byPlan)
                    std::printf("  frame %d col %d: change %s %+d recovered by the search\n", t - gold.playStart,
                                columnAt(t), m.what, m.shift);
                continue;
            }
            const size_t c = gold.changes[m.change];
            const int play = static_cast<int>(c) - gold.playStart;
            if (tr.how == SEARCH_ALL_DIED) {
                f->definitive++;
                if (std::abs(m.shift) <= 2) f->definitiveSmall++;
            }
            // Samples a second apart before one long-held input try the same
            // mistake: each counts, the line is printed once.
            if (!told.insert(c * 64 + static_cast<size_t>(m.shift + 8)).second) continue;
            if (tr.how == SEARCH_ALL_DIED) {
                std::printf("  DEFINITIVE frame %d (%.1f s) column %d: %s -> %s %s %+d: every continuation dies: %s at column %d\n",
                            play, play / 60.0, columnAt(static_cast<int>(c)), keyText(gold.inputs[c - 1]).c_str(),
                            keyText(gold.inputs[c]).c_str(), m.what, m.shift, tr.cause.c_str(), tr.column);
            } else {
                std::printf("  not recovered frame %d (%.1f s) column %d: %s -> %s %s %+d: %s\n", play, play / 60.0,
                            columnAt(static_cast<int>(c)), keyText(gold.inputs[c - 1]).c_str(),
                            keyText(gold.inputs[c]).c_str(), m.what, m.shift, gaveUpWhy(tr.ringsLost, g).c_str());
            }
        }
        f->trials += tried;
        f->recovered += ok;
        f->samples++;
        if (ok == tried) f->samplesAll++;
    }
    std::printf("recovery: %d of %d mistakes recovered (%.1f %%); %d of %d samples with every mistake recovered "
                "(%.1f %%); %d definitive failures, %d of them at a shift of 2 frames or less\n",
                f->recovered, f->trials, f->trials ? 100.0 * f->recovered / f->trials : 0.0, f->samplesAll, f->samples,
                f->samples ? 100.0 * f->samplesAll / f->samples : 0.0, f->definitive, f->definitiveSmall);
}

// Frames after a moved change that the hero must live through, 0: to the
// win or the end of the inputs. Widening looks 10 s on: a change that kills
// later than that is the measure's to find.
int livesHorizon = 0;

// Whether the hero lives through the inputs, from the golden's world at
// `first`, to the win or to the end of the inputs (or livesHorizon).
bool livesFrom(const std::vector<uint8_t>& inputs, int first, int sameAfter) {
    int turn = restoreBefore(first, inputs);
    const int end = static_cast<int>(inputs.size());
    const int until = livesHorizon > 0 ? std::min(end, sameAfter + livesHorizon) : end;
    return playUntil(&turn, until, nullptr, sameAfter, nullptr) != RUN_DIED;
}

// The open-loop window of change k: moves of 1..opt.window frames, tried on
// both sides in turn until the window is `enough` frames wide.
struct Span {
    int lo = 0, hi = 0;
    bool loBound = false, hiBound = false;  // stopped by a neighbouring change, not a loss
    int width() const { return hi - lo + 1; }
};

Span windowOf(size_t k, int enough) {
    Span s;
    const int c = static_cast<int>(gold.changes[k]);
    bool loDone = false, hiDone = false;
    for (int d = 1; d <= opt.window && (!loDone || !hiDone) && s.width() < enough; d++) {
        if (!hiDone) {
            const std::vector<uint8_t> moved = moveInputChange(gold.inputs, gold.changes, k, d);
            if (moved.empty()) s.hiBound = hiDone = true;
            else if (!livesFrom(moved, c, c + d)) hiDone = true;
            else s.hi = d;
        }
        if (!loDone && s.width() < enough) {
            const std::vector<uint8_t> moved = moveInputChange(gold.inputs, gold.changes, k, -d);
            if (moved.empty()) s.loBound = loDone = true;
            else if (!livesFrom(moved, c - d, c)) loDone = true;
            else s.lo = -d;
        }
    }
    return s;
}

// Whether change k is one the measures look at.
bool measured(size_t k) {
    const int c = static_cast<int>(gold.changes[k]);
    return c > gold.playStart && c < gold.winTurn && picked(c);
}

void windowMeasure(Figures* f) {
    std::printf("open-loop windows: each change alone moved by up to %d frames; changes with a window under 7:\n",
                opt.window);
    for (size_t k = 0; k < gold.changes.size(); k++) {
        if (!measured(k)) continue;
        const int c = static_cast<int>(gold.changes[k]);
        const Span s = windowOf(k, 1 << 30);
        const int lo = s.lo, hi = s.hi, width = s.width();
        f->changesMeasured++;
        if (width < 5) f->under5++;
        if (width < 7) f->under7++;
        if (f->narrowest < 0 || width < f->narrowest) {
            f->narrowest = width;
            f->narrowestAt = c;
        }
        if (width < 7 || opt.verbose)
            std::printf("  frame %d (%.1f s) column %d: %s -> %s window %d..%+d (%d frames)%s%s\n", c - gold.playStart,
                        (c - gold.playStart) / 60.0, columnAt(c), keyText(gold.inputs[static_cast<size_t>(c) - 1]).c_str(),
                        keyText(gold.inputs[static_cast<size_t>(c)]).c_str(), lo, hi, width,
                        s.loBound && lo > -opt.window ? ", early side bounded by the change before" : "",
                        s.hiBound && hi < opt.window ? ", late side bounded by the change after" : "");
    }
    std::printf("open-loop windows: %d changes, narrowest %d frames (frame %d, column %d), %d under 5, %d under 7\n",
                f->changesMeasured, f->narrowest, f->narrowestAt - gold.playStart, columnAt(f->narrowestAt), f->under5,
                f->under7);
}

void waitMeasure(Figures* f) {
    std::printf("waits: %d frames more of doing nothing at each standstill of the golden, then recovery\n", opt.wait);
    int lastWait = -1000;
    for (int i = gold.playStart + 1; i < gold.winTurn; i++) {
        const size_t u = static_cast<size_t>(i);
        // A standstill: nothing held, the hero on the ground and not moving.
        if (gold.inputs[u] != 0 || !gold.onGround[u] || gold.x[u] != gold.x[u - 1] || gold.y[u] != gold.y[u - 1]) continue;
        if (i - lastWait < opt.stride || !picked(i)) continue;
        lastWait = i;
        std::vector<uint8_t> waited = gold.inputs;
        waited.insert(waited.begin() + i, static_cast<size_t>(opt.wait), 0);
        // The goal keeps the golden's place and is given the wait on top.
        Goal g = goalAfter(i, opt.horizon);
        g.deadline += opt.wait;
        f->waitsTried++;
        int turn = restoreBefore(i, waited);
        std::string cause;
        const int r = playUntil(&turn, i + opt.wait, nullptr, -1, &cause);
        if (r == RUN_DIED) {
            f->waitsFailed++;
            std::printf("  WAIT KILLS frame %d (%.1f s) column %d: %s\n", i - gold.playStart, playSeconds(i), columnAt(i),
                        cause.c_str());
            continue;
        }
        // Waiting shifts the golden's later inputs; the search takes over.
        WorldSnapshot handed;
        worldSave(&handed);
        std::vector<int> rest(waited.begin() + turn, waited.end());
        playInputs(rest.data(), static_cast<int>(rest.size()));
        int t2 = turn;
        const int r2 = playUntil(&t2, g.deadline, &g, -1, nullptr);
        if (r2 == RUN_GOAL || r2 == RUN_WON) continue;
        worldRestore(handed);
        // The golden's place is `wait` frames later in this world's turns.
        Goal late = g;
        const SearchResult s = searchGoal(turn, late);
        if (s.how == SEARCH_REACHED) continue;
        f->waitsFailed++;
        std::printf("  WAIT %s frame %d (%.1f s) column %d: %s\n",
                    s.how == SEARCH_ALL_DIED ? "DEFINITIVE" : "not recovered", i - gold.playStart, playSeconds(i),
                    columnAt(i),
                    s.how == SEARCH_ALL_DIED ? ("every continuation dies: " + s.cause).c_str()
                                             : gaveUpWhy(s.ringsLost, late).c_str());
    }
    std::printf("waits: %d tried, %d not recovered\n", f->waitsTried, f->waitsFailed);
}

// A probe: the inputs `probe` from turn `first` for `frames` frames, then the
// search for the golden's place `horizon` frames after turn `first`.
void runProbe(Figures* f, const char* what, int first, const std::vector<int>& probe) {
    const Goal g = goalAfter(first, opt.horizon);
    int turn = restoreBefore(first, gold.inputs);
    std::string cause;
    int r = playUntil(&turn, first, nullptr, -1, &cause);
    playInputs(probe.data(), static_cast<int>(probe.size()));
    r = playUntil(&turn, first + static_cast<int>(probe.size()), &g, -1, &cause);
    f->probesTried++;
    if (r == RUN_DIED) {
        f->probesDied++;
        if (opt.verbose)
            std::printf("  probe %s frame %d column %d: the hero dies (%s)\n", what, first - gold.playStart, columnAt(first),
                        cause.c_str());
        return;
    }
    if (r == RUN_WON || r == RUN_GOAL) return;
    const int col = (hero.x + 8) / TILE;
    const SearchResult s = searchGoal(turn, g);
    if (s.how == SEARCH_REACHED) {
        if (opt.verbose)
            std::printf("  probe %s frame %d column %d: a way on found\n", what, first - gold.playStart, columnAt(first));
        return;
    }
    if (s.how == SEARCH_ALL_DIED) {
        f->probesDied++;
        if (opt.verbose)
            std::printf("  probe %s frame %d column %d: every way on dies (%s)\n", what, first - gold.playStart, col,
                        s.cause.c_str());
        return;
    }
    f->probesStuck++;
    std::printf("  STUCK? probe %s at frame %d (%.1f s) column %d: the hero lives; %s\n", what,
                first - gold.playStart, playSeconds(first), col, gaveUpWhy(s.ringsLost, g).c_str());
}

void probeMeasure(Figures* f) {
    std::printf("probes: push blocks pushed the wrong way, drops taken %d frames early and late\n", DROP_SHIFT);
    // Push blocks: the first time the golden stands near each block, on
    // either side. The blocks stand where the stored world before that
    // frame has them (a block moves at most a cell in those frames).
    std::vector<char> probed(gold.snaps.empty() ? 0 : gold.snaps[0].mapData.size(), 0);
    for (int i = gold.playStart + 1; i < gold.winTurn; i++) {
        if (!picked(i) || !gold.onGround[static_cast<size_t>(i)]) continue;
        const WorldSnapshot& s = gold.snaps[static_cast<size_t>(i / SNAP_EVERY)];
        const int hx = gold.x[static_cast<size_t>(i)], hy = gold.y[static_cast<size_t>(i)];
        const int row = (hy + 8) / TILE;
        for (int side = -1; side <= 1; side += 2)
        for (int reach = 1; reach <= PUSH_REACH; reach += TILE) {
            // A block within reach on that side (a wall between only makes
            // the probe a walk into the wall).
            const int col = side < 0 ? (hx - reach) / TILE : (hx + 15 + reach) / TILE;
            if (col < 0 || col >= s.mapLength || row < 0 || row >= MAP_ROWS) continue;
            const size_t cell = static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row);
            const char bit = side < 0 ? 1 : 2;
            if (s.mapData[cell] != BLK_PUSHBLOCK || (probed[cell] & bit)) continue;
            probed[cell] = static_cast<char>(probed[cell] | bit);
            // Walk into it from here: the push the golden may not make.
            const std::vector<int> push(90, side < 0 ? ACT_LEFT : ACT_RIGHT);
            const std::string what = std::string("push block at column ") + std::to_string(col) + " pushed " +
                                     (side < 0 ? "left" : "right");
            runProbe(f, what.c_str(), i, push);
        }
    }
    // Drops: the hero leaves the ground and lands two rows or more lower.
    for (int i = gold.playStart + 1; i < gold.winTurn; i++) {
        const size_t u = static_cast<size_t>(i);
        if (!(gold.onGround[u - 1] && !gold.onGround[u]) || !picked(i)) continue;
        int land = i;
        while (land < gold.winTurn && !gold.onGround[static_cast<size_t>(land)]) land++;
        if (gold.y[static_cast<size_t>(land)] - gold.y[u - 1] < DROP_ROWS * TILE) continue;
        // The change that led into it: the last one before leaving the ground.
        auto it = std::upper_bound(gold.changes.begin(), gold.changes.end(), static_cast<size_t>(i));
        if (it == gold.changes.begin()) continue;
        const size_t k = static_cast<size_t>(it - gold.changes.begin()) - 1;
        for (int d : {-DROP_SHIFT, DROP_SHIFT}) {
            const std::vector<uint8_t> moved = moveInputChange(gold.inputs, gold.changes, k, d);
            if (moved.empty()) continue;
            const int first = firstDifference(moved, gold.inputs);
            if (first < 0) continue;
            const Goal g = goalAfter(land, opt.horizon);
            const Trial tr = recover(moved, first, first + std::abs(d) + opt.delay, g);
            f->probesTried++;
            if (tr.how == SEARCH_REACHED) continue;
            if (tr.how == SEARCH_ALL_DIED) {
                f->probesDied++;
                if (opt.verbose)
                    std::printf("  probe drop at frame %d column %d taken %s: dies (%s)\n", i - gold.playStart,
                                columnAt(i), d < 0 ? "early" : "late", tr.cause.c_str());
                continue;
            }
            f->probesStuck++;
            std::printf("  STUCK? drop at frame %d (%.1f s) column %d taken %s: the hero lives; %s\n",
                        i - gold.playStart, playSeconds(i), columnAt(i), d < 0 ? "early" : "late",
                        gaveUpWhy(tr.ringsLost, g).c_str());
        }
        i = land;
    }
    std::printf("probes: %d run, %d where the hero lives without a way on found, %d where he dies\n", f->probesTried,
                f->probesStuck, f->probesDied);
}

// ---- widening the golden ------------------------------------------------

// The shortfall of the windows of the changes at frames [f0, f1] against
// `target`: the sum of the squared frames missing, and the narrowest.
struct Shortfall {
    long cost = 0;
    int narrowest = 1 << 30;
};

Shortfall shortfall(int f0, int f1, int target) {
    Shortfall s;
    for (size_t k = 0; k < gold.changes.size(); k++) {
        const int c = static_cast<int>(gold.changes[k]);
        if (c < f0 || c > f1 || !measured(k)) continue;
        const int w = std::min(windowOf(k, target).width(), target);
        s.cost += static_cast<long>(target - w) * (target - w);
        s.narrowest = std::min(s.narrowest, w);
    }
    return s;
}

// The inputs with changes a..b (inclusive) all moved by d: one manoeuvre
// played earlier or later. Empty where a change would pass another.
std::vector<uint8_t> moveBlock(const std::vector<uint8_t>& in, size_t a, size_t b, int d) {
    std::vector<uint8_t> out = in;
    for (size_t i = 0; i <= b - a; i++) {
        const size_t k = d > 0 ? b - i : a + i;  // the leading change first, so none passes the next
        out = moveInputChange(out, inputChanges(out), k, d);
        if (out.empty()) return out;
    }
    return inputChanges(out).size() == inputChanges(in).size() ? out : std::vector<uint8_t>{};
}

// The inputs with the span that change k starts held as `v` instead (as
// the span before or after it: the span dropped).
std::vector<uint8_t> respan(const std::vector<uint8_t>& in, const std::vector<size_t>& ch, size_t k, uint8_t v) {
    if (k == 0 || k + 1 >= ch.size() || v == in[ch[k]]) return {};
    std::vector<uint8_t> out = in;
    for (size_t i = ch[k]; i < ch[k + 1]; i++) out[i] = v;
    return out;
}

// The inputs with the span that change k starts made d frames longer at
// each end (shorter for negative d).
std::vector<uint8_t> stretchSpan(const std::vector<uint8_t>& in, size_t k, int d) {
    const std::vector<size_t> ch = inputChanges(in);
    if (k + 1 >= ch.size()) return {};
    std::vector<uint8_t> out = d > 0 ? moveInputChange(in, ch, k, -d) : moveInputChange(in, ch, k + 1, d);
    if (out.empty()) return out;
    out = d > 0 ? moveInputChange(out, inputChanges(out), k + 1, d) : moveInputChange(out, inputChanges(out), k, -d);
    return !out.empty() && inputChanges(out).size() == ch.size() ? out : std::vector<uint8_t>{};
}

// Rewrites the golden so that its changes have open-loop windows of at
// least `target` frames where small edits can give them: every change under
// it tries whole manoeuvres (it and up to two changes either side) played up
// to 4 frames earlier or later, the spans beside it made longer or shorter
// at both ends, and its short spans held otherwise; an edit is kept
// when the golden still wins (raising the checkpoint flag if it did) and
// the windows around it fall short by less,
// none narrower than before.
int widen(Replay r, const std::string& levelPath, int target, const char* out) {
    std::string why;
    constexpr int LOOK_AHEAD = 600;           // frames a moved change is played on while candidates are ranked
    constexpr size_t CHECKED_IN_FULL = 3;     // best ranked candidates then played to the end
    constexpr int BEFORE = 120, AFTER = 240;  // frames around an edit whose windows it may change
    constexpr int SHORT_SPAN = 12;            // frames: a span this short may be held otherwise
    constexpr uint8_t SPAN_HELD[] = {0, ACT_RIGHT, ACT_LEFT, ACT_JUMP, ACT_RIGHT | ACT_JUMP, ACT_LEFT | ACT_JUMP, ACT_DOWN,
                                     ACT_RIGHT | ACT_DOWN, ACT_LEFT | ACT_DOWN};
    constexpr int PASSES = 8;  // the last only measures what the one before kept
    long bestTotal = -1;
    std::vector<uint8_t> bestInputs;
    const bool raisesFlag = gold.checkpointTurn >= 0;  // and so must every edit of it
    for (int pass = 1; pass <= PASSES; pass++) {
        livesHorizon = 0;
        std::vector<size_t> narrow;
        long total = 0;
        for (size_t k = 0; k < gold.changes.size(); k++) {
            if (!measured(k)) continue;
            const int w = windowOf(k, target).width();
            if (w < target) {
                narrow.push_back(gold.changes[k]);
                total += static_cast<long>(target - w) * (target - w);
            }
        }
        std::printf("widen pass %d: %zu changes under %d frames, shortfall %ld\n", pass, narrow.size(), target, total);
        std::fflush(stdout);
        // An edit judged by the windows around it can still narrow one far
        // off (a later change that no longer meets the golden's world): the
        // golden written is the best of those seen whole.
        if (bestTotal < 0 || total < bestTotal) {
            bestTotal = total;
            bestInputs = gold.inputs;
        }
        if (narrow.empty() || pass == PASSES) break;
        int kept = 0;
        for (size_t c0 : narrow) {
            const auto at = std::lower_bound(gold.changes.begin(), gold.changes.end(), c0);
            if (at == gold.changes.end() || *at != c0) continue;  // an earlier edit moved it
            const size_t k = static_cast<size_t>(at - gold.changes.begin());
            livesHorizon = 0;
            if (windowOf(k, target).width() >= target) continue;
            livesHorizon = LOOK_AHEAD;
            const std::vector<size_t> ch = gold.changes;
            const size_t a0 = k >= 2 ? k - 2 : 0, b0 = std::min(ch.size() - 1, k + 2);
            const int f0 = static_cast<int>(ch[a0]) - 4 - BEFORE, f1 = static_cast<int>(ch[b0]) + 4 + AFTER;
            const Shortfall base = shortfall(f0, f1, target);
            const std::vector<uint8_t> baseIn = gold.inputs;
            std::vector<std::vector<uint8_t>> cands;
            for (size_t a = a0; a <= k; a++)
                for (size_t b = k; b <= b0; b++)
                    for (int d = -4; d <= 4; d++)
                        if (d != 0) cands.push_back(moveBlock(baseIn, a, b, d));
            for (size_t j = k > 0 ? k - 1 : 0; j <= k; j++) {
                for (int d = -2; d <= 3; d++)
                    if (d != 0) cands.push_back(stretchSpan(baseIn, j, d));
                if (j > 0 && j + 1 < ch.size() && ch[j + 1] - ch[j] <= SHORT_SPAN)
                    for (uint8_t v : SPAN_HELD) cands.push_back(respan(baseIn, ch, j, v));
            }
            // Candidates are ranked by the windows of the next 10 s; the
            // best few are then held to the windows played to the end (a
            // push block left elsewhere can kill half a level later).
            std::vector<std::pair<long, size_t>> better;
            for (size_t i = 0; i < cands.size(); i++) {
                if (cands[i].empty() || !replaceGolden(r, levelPath, cands[i], &why)) continue;
                if (raisesFlag && gold.checkpointTurn < 0) continue;  // the flag jumped over
                const Shortfall s = shortfall(f0, f1, target);
                if (s.narrowest >= base.narrowest && s.cost < base.cost) better.emplace_back(s.cost, i);
            }
            std::sort(better.begin(), better.end());
            Shortfall best, baseFull;
            std::vector<uint8_t> bestIn;
            if (!better.empty()) {
                livesHorizon = 0;
                if (!replaceGolden(r, levelPath, baseIn, &why)) return 1;
                baseFull = shortfall(f0, f1, target);
                for (size_t i = 0; i < better.size() && i < CHECKED_IN_FULL && bestIn.empty(); i++) {
                    const std::vector<uint8_t>& m = cands[better[i].second];
                    if (!replaceGolden(r, levelPath, m, &why)) continue;
                    const Shortfall s = shortfall(f0, f1, target);
                    if (s.narrowest >= baseFull.narrowest && s.cost < baseFull.cost) {
                        best = s;
                        bestIn = m;
                    }
                }
                livesHorizon = LOOK_AHEAD;
            }
            if (!bestIn.empty()) kept++;
            r.inputs = bestIn.empty() ? baseIn : bestIn;
            if (!replaceGolden(r, levelPath, r.inputs, &why)) {
                std::fprintf(stderr, "fairness: the kept golden no longer wins: %s\n", why.c_str());
                return 1;
            }
            if (opt.verbose && !bestIn.empty())
                std::printf("  frame %d column %d: shortfall %ld -> %ld\n", static_cast<int>(c0) - gold.playStart,
                            columnAt(static_cast<int>(c0)), baseFull.cost, best.cost);
        }
        std::printf("widen pass %d: %d edits kept\n", pass, kept);
        std::fflush(stdout);
        if (kept == 0) break;
    }
    r.inputs = bestInputs;
    std::printf("widen: the golden written falls short by %ld\n", bestTotal);
    const std::string t = "# widened by fairness -widen " + std::to_string(target) + "\n" + replayScriptText(r);
    if (!writeFile(out, std::vector<uint8_t>(t.begin(), t.end()))) {
        std::fprintf(stderr, "fairness: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

std::string fixed(double v, int decimals) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double percent(int a, int b) { return b ? 100.0 * a / b : 0.0; }

int usage() {
    std::fprintf(stderr,
                 "usage: fairness [-data DIR] [-map LEVEL.bin] [-stride F] [-beam W] [-window W] [-slack F]\n"
                 "                [-horizon F] [-delay F] [-wait F] [-from S] [-to S]\n"
                 "                [-only recovery,windows,waits,probes] [-plan] [-v]\n"
                 "                GOLDEN...\n"
                 "       fairness [-data DIR] [-map LEVEL.bin] [-from S] [-to S] [-v] -widen N OUT.txt GOLDEN\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<const char*> files;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        auto number = [&](int* v, int lo) {
            char* end = nullptr;
            const long n = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || n < lo || n > 100000) return false;
            *v = static_cast<int>(n);
            return true;
        };
        if (a == "-data" && more) opt.dataDir = argv[++i];
        else if (a == "-map" && more) opt.mapPath = argv[++i];
        else if (a == "-stride" && more) { if (!number(&opt.stride, 1)) return usage(); }
        else if (a == "-beam" && more) { if (!number(&opt.beam, 1)) return usage(); }
        else if (a == "-window" && more) { if (!number(&opt.window, 1)) return usage(); }
        else if (a == "-slack" && more) { if (!number(&opt.slack, 0)) return usage(); }
        else if (a == "-horizon" && more) { if (!number(&opt.horizon, 1)) return usage(); }
        else if (a == "-delay" && more) { if (!number(&opt.delay, 0)) return usage(); }
        else if (a == "-wait" && more) { if (!number(&opt.wait, 1)) return usage(); }
        else if (a == "-only" && more) {
            const std::string list = std::string(",") + argv[++i] + ",";
            opt.recovery = list.find(",recovery,") != std::string::npos;
            opt.windows = list.find(",windows,") != std::string::npos;
            opt.waits = list.find(",waits,") != std::string::npos;
            opt.probes = list.find(",probes,") != std::string::npos;
            if (!opt.recovery && !opt.windows && !opt.waits && !opt.probes) return usage();
        } else if ((a == "-from" || a == "-to") && more) {
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (end == nullptr || *end != '\0' || v < 0) return usage();
            (a == "-from" ? opt.from : opt.to) = v;
        } else if (a == "-widen" && i + 2 < argc) {
            if (!number(&opt.widen, 2)) return usage();
            opt.widenOut = argv[++i];
        } else if (a == "-plan") opt.plan = true;
        else if (a == "-v") opt.verbose = true;
        else if (a[0] != '-') files.push_back(argv[i]);
        else return usage();
    }
    if (files.empty() || (opt.mapPath != nullptr && files.size() != 1) || (opt.widen > 0 && files.size() != 1))
        return usage();
    std::string why;
    if (!hostOpen(opt.dataDir, false, 0, &why)) {
        std::fprintf(stderr, "fairness: %s\n", why.c_str());
        return 1;
    }
    std::vector<std::string> planRows;
    int status = 0;
    for (const char* file : files) {
        Replay r;
        std::string levelPath;
        if (!hostLoadReplay(file, opt.mapPath, &r, &levelPath, &why) || !playGolden(r, levelPath, &why)) {
            std::fprintf(stderr, "fairness: %s: %s\n", file, why.c_str());
            status = 1;
            continue;
        }
        if (opt.widen > 0) {
            status = widen(r, levelPath, opt.widen, opt.widenOut);
            break;
        }
        const double seconds = (gold.winTurn - gold.playStart) / 60.0;
        std::printf("== %s (%s): %d columns, %d rings, golden %.1f s (%d frames of play)", gold.name.c_str(), file,
                    gold.columns, gold.rings, seconds, gold.winTurn - gold.playStart);
        if (gold.checkpointTurn >= 0)
            std::printf(", checkpoint raised at frame %d (%.1f s, column %d)\n", gold.checkpointTurn - gold.playStart,
                        playSeconds(gold.checkpointTurn), columnAt(gold.checkpointTurn));
        else
            std::printf(", checkpoint never raised\n");
        std::printf("pace: the timer allows a uniformly slower player %.2fx the golden's time (150 s / %.1f s)\n",
                    LEVEL_TIME / 60.0 / seconds, seconds);
        std::fflush(stdout);
        Figures f;
        if (opt.recovery) recoveryMeasure(&f);
        std::fflush(stdout);
        if (opt.windows) windowMeasure(&f);
        std::fflush(stdout);
        if (opt.waits) waitMeasure(&f);
        std::fflush(stdout);
        if (opt.probes) probeMeasure(&f);
        std::fflush(stdout);
        std::string row = "| " + std::to_string(gold.level) + " | " + std::to_string(gold.columns) + " | " +
                          std::to_string(gold.rings) + " | " + fixed(seconds, 1) + " s | ";
        row += gold.checkpointTurn >= 0 ? std::to_string(gold.checkpointTurn - gold.playStart) + " (" +
                                              fixed(playSeconds(gold.checkpointTurn), 1) + " s)"
                                        : std::string("never");
        row += " | ";
        row += opt.recovery ? fixed(percent(f.recovered, f.trials), 1) + " % of " + std::to_string(f.trials) +
                                  " (samples " + fixed(percent(f.samplesAll, f.samples), 0) + " %)"
                            : std::string("-");
        row += " | ";
        row += opt.recovery ? std::to_string(f.definitive) + " (" + std::to_string(f.definitiveSmall) + " at <= 2)"
                            : std::string("-");
        row += " | ";
        row += opt.windows ? std::to_string(f.narrowest) + " (" + std::to_string(f.under5) + " under 5, " +
                                 std::to_string(f.under7) + " under 7)"
                           : std::string("-");
        row += " | " + fixed(LEVEL_TIME / 60.0 / seconds, 2) + "x | ";
        row += opt.waits ? std::to_string(f.waitsFailed) + " of " + std::to_string(f.waitsTried) : std::string("-");
        row += " | ";
        row += opt.probes ? std::to_string(f.probesTried) + " run, " + std::to_string(f.probesStuck) + " stuck"
                          : std::string("-");
        row += " |";
        planRows.push_back(row);
    }
    if (opt.plan) {
        std::printf("\n| Level | Columns | Rings | Golden | Checkpoint frame | Recovered | Definitive failures | "
                    "Narrowest window | Pace (timer) | Waits failed | Softlock probes |\n"
                    "|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (const std::string& row : planRows) std::printf("%s\n", row.c_str());
    }
    hostClose();
    return status;
}
