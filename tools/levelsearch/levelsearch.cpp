// levelsearch: finds inputs that win a level, for designers and for the
// golden replays. A beam search over snapshots of the whole world: from every
// kept state it tries a few short held-input moves (walk, jump, crawl, wait,
// in both directions), plays each through the real level loop, drops the
// ones that die or leave a ring behind the view for good, and keeps the most
// promising (rings taken, then waypoints reached, then closeness to the next
// ring or the exit), one of each distinct state. The first state that stands
// in the open exit is written out as an input script.
//   levelsearch [-data DIR] -map LEVEL.bin -name NAME [-level N] [-beam W]
//               [-move F] [-robust K] [-change P] [-stall N] [-cell S] [-fine]
//               [-via COL,ROW]... [-prefix SCRIPT.txt] [-upto COL] OUT.txt
// -robust K keeps K worlds per state, each changing its input 0..4 frames
// into a move (world 0, the one written out, at 2): a move is kept only when
// all of them survive, which makes the replay tolerate timing errors.
// -via adds a waypoint the hero's centre must pass (in order) before the
// heuristic looks at rings again; -prefix starts from the end of an existing
// script, so a long level can be solved piece by piece; -upto COL ends a
// piece early: the first state that has passed every waypoint and stands
// with the hero's centre in column COL or beyond is written out, its last
// frame the first one standing there.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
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

struct Waypoint {
    int x, y;  // pixels, centre of the cell
};

struct Node {
    int parent;   // index into the previous generation, -1 for the root
    int move;     // index into moves
    long score;
    int via;      // waypoints passed
    int changes;  // changes of held input along the path
};

struct Move {
    int held;
    int frames;
};

std::vector<Move> moves;
int cellShift = 3;             // the beam keeps one state per 8 x 8 pixels of hero position
constexpr int AIR_WARN = 240;  // frames of oxygen below which a state counts as worse
long changePenalty = 12;       // heuristic pixels one change of held input costs
std::vector<Waypoint> vias;
int uptoX = -1;                // pixel x the hero's centre must reach for -upto, -1 without it

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// States that differ only in small ways share a key, so the beam keeps one
// of them (the best) and spreads over the level instead of over timings.
uint64_t stateKey(int via) {
    uint64_t h = static_cast<uint64_t>(via);
    h = mix(h, static_cast<uint64_t>(hero.x >> cellShift));
    h = mix(h, static_cast<uint64_t>(hero.y >> cellShift));
    h = mix(h, static_cast<uint64_t>(hero.vy > 7 ? 1 : 0));
    // A held jump must be let go before the next one: keep both kinds.
    h = mix(h, static_cast<uint64_t>(hero.jumpLatch | ((lastKey & ACT_JUMP) ? 2 : 0)));
    h = mix(h, static_cast<uint64_t>(stars));
    // A hero who waited for air in a pocket is not the one who did not.
    h = mix(h, static_cast<uint64_t>(airLeft >> 6));
    for (int v : mapOri) h = mix(h, static_cast<uint64_t>(v));
    // Push blocks live in the live map only; where they stand is part of
    // the state (a block at the wall and one still in the pit differ).
    for (size_t k = 0; k < mapData.size(); k++)
        if (mapData[k] == BLK_PUSHBLOCK) h = mix(h, static_cast<uint64_t>(k));
    for (const Monster& m : monst)
        if (m.active && m.dx == 0) h = mix(h, static_cast<uint64_t>(m.x));
    return h;
}

long distanceTo(int tx, int ty) {
    const int hx = hero.x + 8, hy = hero.y + 8;
    return std::labs(hx - tx) + std::labs(hy - ty);
}

// Closeness to what comes next: a waypoint, else the leftmost ring still in
// the map, else the exit's lower right cell.
long heuristic(int via) {
    if (via < static_cast<int>(vias.size())) return -distanceTo(vias[via].x, vias[via].y);
    if (stars > 0) {
        long best = -1;
        for (int col = std::max(0, step / TILE); col < mapLength && best < 0; col++)
            for (int row = 0; row < MAP_ROWS; row++)
                if (ringAt(col, row)) {
                    const long d = distanceTo(col * TILE + 8, row * TILE + 8);
                    if (best < 0 || d < best) best = d;
                }
        if (best >= 0) return -best;
    }
    const int col = door / MAP_ROWS + 1, row = door % MAP_ROWS + 1;
    return -distanceTo(col * TILE + 8, row * TILE + 8);
}

// A piece searched with -upto is done once the hero stands past its end.
bool reachedUpto(int via) {
    return uptoX >= 0 && via >= static_cast<int>(vias.size()) && hero.x + 8 >= uptoX && hero.vy == STAND_SPEED;
}

int passVia(int via) {
    while (via < static_cast<int>(vias.size()) && std::abs(hero.x + 8 - vias[via].x) <= 8 &&
           std::abs(hero.y + 8 - vias[via].y) <= 8)
        via++;
    return via;
}

bool readScript(const char* path, std::vector<uint8_t>* inputs) {
    std::vector<uint8_t> text;
    if (!readFile(path, text)) return false;
    Replay r;
    std::string why;
    if (!replayCompileScript(std::string(text.begin(), text.end()), path, {}, &r, &why)) {
        std::fprintf(stderr, "levelsearch: %s\n", why.c_str());
        return false;
    }
    *inputs = r.inputs;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* dataDir = nullptr;
    const char* mapPath = nullptr;
    const char* name = nullptr;
    const char* prefix = nullptr;
    const char* out = nullptr;
    int levelNumber = 1;
    int beam = 300;
    int moveFrames = 6;
    long maxGenerations = 3000;
    long stall = 150;
    bool fine = false;  // also one-frame steps, for exact places
    int robust = 1;     // worlds per kept state, each with its own timing of the changes  // moves without a better best state before giving up
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-data" && more) dataDir = argv[++i];
        else if (a == "-map" && more) mapPath = argv[++i];
        else if (a == "-name" && more) name = argv[++i];
        else if (a == "-level" && more) levelNumber = std::atoi(argv[++i]);
        else if (a == "-beam" && more) beam = std::atoi(argv[++i]);
        else if (a == "-move" && more) moveFrames = std::atoi(argv[++i]);
        else if (a == "-prefix" && more) prefix = argv[++i];
        else if (a == "-stall" && more) stall = std::atol(argv[++i]);
        else if (a == "-cell" && more) cellShift = std::atoi(argv[++i]);
        else if (a == "-change" && more) changePenalty = std::atol(argv[++i]);
        else if (a == "-fine") fine = true;
        else if (a == "-robust" && more) robust = std::max(1, std::atoi(argv[++i]));
        else if (a == "-upto" && more) uptoX = std::max(0, std::atoi(argv[++i])) * TILE;
        else if (a == "-via" && more) {
            int c = 0, r = 0;
            if (std::sscanf(argv[++i], "%d,%d", &c, &r) != 2) return 2;
            vias.push_back({c * TILE + 8, r * TILE + 8});
        } else if (a[0] != '-' && out == nullptr) out = argv[i];
        else {
            std::fprintf(stderr, "usage: levelsearch [-data DIR] -map LEVEL.bin -name NAME [-level N] [-beam W] "
                                 "[-move F] [-robust K] [-via COL,ROW]... [-prefix SCRIPT.txt] [-upto COL] OUT.txt\n");
            return 2;
        }
    }
    if (mapPath == nullptr || name == nullptr || out == nullptr) return 2;
    std::string why;
    if (!hostOpen(dataDir, false, 0, &why)) {
        std::fprintf(stderr, "levelsearch: %s\n", why.c_str());
        return 1;
    }
    std::vector<uint8_t> levelBytes;
    if (!hostLevelBytes(name, levelNumber, mapPath, &levelBytes, &why)) {
        std::fprintf(stderr, "levelsearch: %s\n", why.c_str());
        return 1;
    }
    Replay r;
    if (!replayInit(&r, name, levelNumber, levelBytes)) return 1;
    std::vector<uint8_t> start(OPENING_LAST_FRAME + 1, 0);
    if (prefix != nullptr && !readScript(prefix, &start)) return 1;
    r.inputs = start;
    replayBegin(r, mapPath);
    while (inputsLeft() > 0) frameTurn();
    if (!hero.active || hero.dying) {
        std::fprintf(stderr, "levelsearch: the hero is not alive after the prefix\n");
        return 1;
    }

    const int H[] = {ACT_RIGHT, ACT_LEFT, 0, ACT_RIGHT | ACT_JUMP, ACT_LEFT | ACT_JUMP, ACT_JUMP, ACT_RIGHT | ACT_DOWN};
    for (int h : H) moves.push_back({h, moveFrames});
    if (fine) {
        moves.push_back({ACT_RIGHT, 1});
        moves.push_back({ACT_LEFT, 1});
    }

    // Every kept state is a pack of `robust` worlds that follow the same
    // moves; world 0 changes its input 2 frames into a move, the others 0 to
    // 4 frames in, drawn anew for every change. A move is kept only when
    // every world survives it, so the plan wins with its changes moved by up
    // to 2 frames either way, not only on the frame it was found on.
    using Pack = std::vector<WorldSnapshot>;
    std::vector<std::vector<Node>> gens;
    std::vector<Pack> current(1, Pack(static_cast<size_t>(robust))), next;
    for (int j = 0; j < robust; j++) worldSave(&current[0][static_cast<size_t>(j)]);
    gens.push_back({Node{-1, -1, 0, passVia(0), 0}});
    std::vector<std::vector<int>> packVia(1, std::vector<int>(static_cast<size_t>(robust), passVia(0))), nextVia;
    std::vector<std::vector<char>> packWon(1, std::vector<char>(static_cast<size_t>(robust), 0)), nextWon;
    int wonAt = -1, wonGen = -1;
    long bestScore = -(1L << 60), bestAt = 0;
    uint64_t rng = 0x243f6a8885a308d3ull;
    for (long g = 0; g < maxGenerations && wonAt < 0; g++) {
        std::vector<Node> cand;
        std::vector<Pack> candStates;
        std::vector<std::vector<int>> candVia;
        std::vector<std::vector<char>> candWon;
        std::unordered_set<uint64_t> seen;
        const std::vector<Node>& prev = gens.back();
        for (size_t i = 0; i < current.size() && wonAt < 0; i++) {
            const int before = prev[i].move < 0 ? 0 : moves[static_cast<size_t>(prev[i].move)].held;
            for (size_t m = 0; m < moves.size(); m++) {
                const bool change = moves[m].held != before;
                Pack pack(static_cast<size_t>(robust));
                std::vector<int> via = packVia[i];
                std::vector<char> won = packWon[i];
                bool bad = false;
                long total = 0;
                for (int j = 0; j < robust && !bad; j++) {
                    worldRestore(current[i][static_cast<size_t>(j)]);
                    if (!won[static_cast<size_t>(j)]) {
                        int delay = 0;
                        if (change && robust > 1) {
                            // World 1 changes every input early, world 2
                            // late (drift); worlds 3 and 4 alternate early and
                            // late, so every span is tried 4 frames longer
                            // and shorter; further worlds draw their timing.
                            const int n = prev[i].changes;
                            rng = rng * 6364136223846793005ull + 1442695040888963407ull;
                            switch (j) {
                            case 0: delay = 2; break;
                            case 1: delay = 0; break;
                            case 2: delay = 4; break;
                            case 3: delay = (n & 1) ? 4 : 0; break;
                            case 4: delay = (n & 1) ? 0 : 4; break;
                            default: delay = static_cast<int>((rng >> 33) % 5); break;
                            }
                        }
                        if (delay > moves[m].frames) delay = moves[m].frames;
                        std::vector<int> feed(static_cast<size_t>(delay), before);
                        feed.insert(feed.end(), static_cast<size_t>(moves[m].frames - delay), moves[m].held);
                        playInputs(feed.data(), static_cast<int>(feed.size()));
                        while (inputsLeft() > 0) {
                            if (frameTurn() != TURN_PLAYING || !hero.active || hero.dying) {
                                bad = true;
                                break;
                            }
                            via[static_cast<size_t>(j)] = passVia(via[static_cast<size_t>(j)]);
                            if (hero.madeIt || reachedUpto(via[static_cast<size_t>(j)])) {
                                won[static_cast<size_t>(j)] = 1;
                                stopInputs();
                                break;
                            }
                        }
                        if (bad || ringLost()) {
                            bad = true;
                            break;
                        }
                    }
                    const int v = via[static_cast<size_t>(j)];
                    // Little air left is a death on its way.
                    const long air = airLeft < AIR_WARN ? static_cast<long>(AIR_WARN - airLeft) * 20 : 0;
                    total += won[static_cast<size_t>(j)] ? (1L << 40)
                                                         : static_cast<long>(v) * 1000000L - stars * 100000L + heuristic(v) - air;
                    worldSave(&pack[static_cast<size_t>(j)]);
                }
                if (bad) continue;
                // Few changes of input make a replay a player could follow.
                const int changes = prev[i].changes + (change ? 1 : 0);
                const long score = total / robust - static_cast<long>(changes) * changePenalty;
                bool allWon = true;
                for (char w : won) allWon = allWon && w;
                cand.push_back(Node{static_cast<int>(i), static_cast<int>(m), allWon ? 1L << 50 : score, via[0], changes});
                candStates.push_back(std::move(pack));
                candVia.push_back(via);
                candWon.push_back(won);
                if (allWon) {
                    wonAt = static_cast<int>(cand.size()) - 1;
                    break;
                }
            }
        }
        if (cand.empty()) {
            std::fprintf(stderr, "levelsearch: no way on after %ld moves\n", g);
            break;
        }
        std::vector<int> order(cand.size());
        for (size_t k = 0; k < order.size(); k++) order[k] = static_cast<int>(k);
        if (wonAt < 0) {
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cand[a].score > cand[b].score; });
            std::vector<int> keep;
            for (int k : order) {
                if (static_cast<int>(keep.size()) >= beam) break;
                worldRestore(candStates[static_cast<size_t>(k)][0]);
                if (seen.insert(stateKey(cand[static_cast<size_t>(k)].via)).second) keep.push_back(k);
            }
            order.swap(keep);
            if (cand[static_cast<size_t>(order[0])].score > bestScore) {
                bestScore = cand[static_cast<size_t>(order[0])].score;
                bestAt = g;
            } else if (g - bestAt > stall) {
                std::fprintf(stderr, "levelsearch: no progress for %ld moves\n", stall);
                break;
            }
        } else {
            order = {wonAt};
            wonAt = 0;
            wonGen = static_cast<int>(g) + 1;
        }
        std::vector<Node> kept;
        next.clear();
        nextVia.clear();
        nextWon.clear();
        for (int k : order) {
            kept.push_back(cand[static_cast<size_t>(k)]);
            next.push_back(std::move(candStates[static_cast<size_t>(k)]));
            nextVia.push_back(candVia[static_cast<size_t>(k)]);
            nextWon.push_back(candWon[static_cast<size_t>(k)]);
        }
        gens.push_back(kept);
        current.swap(next);
        packVia.swap(nextVia);
        packWon.swap(nextWon);
        if (g % 50 == 0) {
            worldRestore(current[0][0]);
            std::fprintf(stderr, "move %ld: %zu states, best: x %d y %d rings left %d via %d\n", g, current.size(),
                         hero.x, hero.y, stars, kept[0].via);
        }
    }
    const bool found = wonGen >= 0;
    if (!found) {
        // The best state of the last generation, written for the designer to
        // look at where the search got stuck.
        wonGen = static_cast<int>(gens.size()) - 1;
        std::fprintf(stderr, "levelsearch: no win found; the best try goes to %s\n", out);
    }
    // Walk back from the winner.
    std::vector<int> path;
    for (int g = wonGen, k = 0; g > 0; g--) {
        const Node& n = gens[static_cast<size_t>(g)][static_cast<size_t>(k)];
        path.push_back(n.move);
        k = n.parent;
    }
    std::reverse(path.begin(), path.end());
    std::vector<uint8_t> inputs = start;
    int held = 0;
    for (int m : path) {
        // World 0 of the pack changed its input 2 frames into the move.
        const int delay = (robust > 1 && moves[static_cast<size_t>(m)].held != held) ? std::min(2, moves[static_cast<size_t>(m)].frames) : 0;
        inputs.insert(inputs.end(), static_cast<size_t>(delay), static_cast<uint8_t>(held));
        held = moves[static_cast<size_t>(m)].held;
        inputs.insert(inputs.end(), static_cast<size_t>(moves[static_cast<size_t>(m)].frames - delay), static_cast<uint8_t>(held));
    }
    const bool piece = found && uptoX >= 0;
    r.inputs = inputs;
    replayBegin(r, mapPath);
    ReplayOutcome o = {};
    if (piece) {
        // Cut at the first frame that stands past the piece's end.
        int via = passVia(0);
        for (size_t f = 0; inputsLeft() > 0; f++) {
            if (frameTurn() != TURN_PLAYING || !hero.active || hero.dying) break;
            via = passVia(via);
            if (reachedUpto(via)) {
                r.inputs.resize(f + 1);
                break;
            }
        }
    } else {
        // Trim the frames after the win.
        o = replayFinish();
        // Ends a second after the win, holding what it held last, so a replay
        // whose timing is a little off still walks into the exit.
        r.inputs.resize(static_cast<size_t>(o.frames));
        if (found && !r.inputs.empty()) r.inputs.insert(r.inputs.end(), 60, r.inputs.back());
    }
    const char* head = piece   ? "# found by levelsearch -upto\n"
                       : found ? "# found by levelsearch\n"
                               : "# best try of levelsearch, not a win\n";
    const std::string text = head + replayScriptText(r);
    std::vector<uint8_t> bytes(text.begin(), text.end());
    writeFile(out, bytes);
    if (piece)
        std::printf("%s: stands at x %d y %d after %zu frames, rings left %d\n", out, hero.x, hero.y,
                    r.inputs.size(), stars);
    else
        std::printf("%s: %s, %d frames, time %.2f s, score %d\n", out, replayOutcomeText(o).c_str(), o.frames,
                    o.playFrames / 60.0, o.score);
    hostClose();
    return piece || o.outcome == OUTCOME_WON ? 0 : 1;
}
