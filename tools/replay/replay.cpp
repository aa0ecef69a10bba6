// replay: plays, checks and writes recorded attempts at a level.
//   replay verify [-data DIR] [-map LEVEL.bin] [-tolerance RUNS] FILE...
//       plays each replay (or input script, FILE.txt) headless and prints the
//       level, the outcome, the frames of input used, the time the last
//       attempt took on the level's clock and the score; exit status 1 when
//       any of them does not win. -tolerance also plays RUNS copies with every
//       change of input moved by up to 2 frames and prints the share that win.
//   replay play [-data DIR] [-map LEVEL.bin] [-x2|-s2x|-sl2|-bl2|-aa] FILE
//       shows a replay in a window at the game's speed (Escape stops it).
//   replay script [-data DIR] [-map LEVEL.bin] SCRIPT.txt OUT.rpl
//       compiles an input script against its level's bytes.
//   replay text FILE
//       prints a replay as an input script.
//   replay trace [-data DIR] [-map LEVEL.bin] [-every N] FILE
//       plays headless and prints the hero every N frames (1 by default).
//   replay polish [-data DIR] [-map LEVEL.bin] [-shift N] IN OUT.txt
//       moves each change of input of a winning replay by up to 3 frames to
//       where the changes around it have the most room; writes a script.
// The level comes from the maps archive (./data, or -data DIR) unless -map
// names its file.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/replaytools.h"
#include "game/game.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"

namespace {

struct Options {
    const char* dataDir = nullptr;
    const char* mapPath = nullptr;
    int tolerance = 0;
    int scale = 0;
    int every = 1;
    bool verbose = false;
    int shift = 2;
    const char* lostScript = nullptr;
    std::vector<const char*> files;
};

int usage() {
    std::fprintf(stderr,
                 "usage: replay verify [-data DIR] [-map LEVEL.bin] [-tolerance RUNS] FILE...\n"
                 "       replay play [-data DIR] [-map LEVEL.bin] [-x2|-s2x|-sl2|-bl2|-aa] FILE\n"
                 "       replay script [-data DIR] [-map LEVEL.bin] SCRIPT.txt OUT.rpl\n"
                 "       replay text FILE\n"
                 "       replay trace [-data DIR] [-map LEVEL.bin] [-every N] FILE\n"
                 "       replay polish [-data DIR] [-map LEVEL.bin] [-shift N] IN OUT.txt\n");
    return 2;
}

// A whole decimal number from `low` up; anything else refuses the command line.
bool count(const char* text, int low, int* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > 1000000) {
        std::fprintf(stderr, "replay: not a number from %d up: %s\n", low, text);
        return false;
    }
    *out = static_cast<int>(v);
    return true;
}

bool parse(int argc, char** argv, Options* o) {
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-data" && more) o->dataDir = argv[++i];
        else if (a == "-map" && more) o->mapPath = argv[++i];
        else if (a == "-tolerance" && more) {
            if (!count(argv[++i], 0, &o->tolerance)) return false;
        } else if (a == "-every" && more) {
            if (!count(argv[++i], 1, &o->every)) return false;
        }
        else if (a == "-v") o->verbose = true;
        else if (a == "-shift" && more) {
            if (!count(argv[++i], 1, &o->shift)) return false;
        }
        else if (a == "-lost" && more) o->lostScript = argv[++i];
        else if (a == "-x2") o->scale = 1;
        else if (a == "-s2x") o->scale = 2;
        else if (a == "-sl2") o->scale = 3;
        else if (a == "-bl2") o->scale = 4;
        else if (a == "-aa") o->scale = 5;
        else if (!a.empty() && a[0] == '-') return false;
        else o->files.push_back(argv[i]);
    }
    return true;
}

int verify(const Options& o) {
    if (o.files.empty()) return usage();
    std::string why;
    if (!hostOpen(o.dataDir, false, 0, &why)) {
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        return 1;
    }
    int failures = 0;
    for (const char* file : o.files) {
        Replay r;
        std::string levelPath;
        if (!hostLoadReplay(file, o.mapPath, &r, &levelPath, &why)) {
            std::printf("%s: refused: %s\n", file, why.c_str());
            failures++;
            continue;
        }
        replayBegin(r, levelPath.empty() ? nullptr : levelPath.c_str());
        const ReplayOutcome out = replayFinish();
        std::printf("%s: level %s: %s; %d frames of input, %.2f s on the level clock, score %d\n", file, r.name,
                    replayOutcomeText(out).c_str(), out.frames, out.playFrames / 60.0, out.score);
        if (out.outcome != OUTCOME_WON) failures++;
        if (o.tolerance > 0) {
            replayBegin(r, levelPath.empty() ? nullptr : levelPath.c_str());
            std::vector<std::string> lost;
            std::vector<uint8_t> firstLost;
            const int wins = toleranceWins(r.inputs, o.tolerance, o.shift, 0x5eed0000u + static_cast<uint64_t>(r.level),
                                           &lost, &firstLost);
            if (o.lostScript != nullptr && !firstLost.empty()) {
                Replay l = r;
                l.inputs = firstLost;
                const std::string t = replayScriptText(l);
                std::FILE* f = std::fopen(o.lostScript, "w");
                if (f != nullptr) {
                    std::fputs(t.c_str(), f);
                    std::fclose(f);
                }
            }
            std::printf("%s: tolerance: %d of %d runs with changes moved by 0..%d frames win (%.0f%%)\n", file, wins,
                        o.tolerance, o.shift, 100.0 * wins / o.tolerance);
            if (o.verbose)
                for (const std::string& l : lost) std::printf("  lost: %s\n", l.c_str());
            replayBegin(r, levelPath.empty() ? nullptr : levelPath.c_str());
            int tried = 0;
            const int single = singleShiftWins(r.inputs, o.shift, &tried);
            std::printf("%s: single changes moved by 1..%d frames, alone: %d of %d win (%.0f%%)\n", file, o.shift,
                        single, tried, tried > 0 ? 100.0 * single / tried : 100.0);
        }
    }
    hostClose();
    return failures > 0 ? 1 : 0;
}

bool stopRequested() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return true;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) return true;
    }
    return false;
}

int play(const Options& o) {
    if (o.files.size() != 1) return usage();
    Replay r;
    std::string levelPath;
    if (!hostBeginReplay(o.dataDir, true, o.scale, o.files[0], o.mapPath, &r, &levelPath)) return 1;
    int outcome = OUTCOME_UNFINISHED;
    while (inputsLeft() > 0) {
        if (stopRequested()) break;
        // Game over waits for a player at its prompt; a replay stops before.
        if (!hero.active && hero.timer <= 1 && lives <= 1) break;
        const int t = frameTurn();
        if (t != TURN_PLAYING && t != TURN_LIFE_LOST) break;
        if (hero.active && hero.madeIt) {
            outcome = OUTCOME_WON;
            break;
        }
    }
    std::printf("%s: %s after %d frames, score %d\n", o.files[0], outcome == OUTCOME_WON ? "won" : "ended",
                frameCount, score);
    // Let the last picture stand a moment.
    for (int i = 0; i < 60 && !stopRequested(); i++) SDL_Delay(16);
    hostClose();
    return outcome == OUTCOME_WON ? 0 : 1;
}

int script(const Options& o) {
    if (o.files.size() != 2) return usage();
    std::string why;
    if (o.mapPath != nullptr) {
        // With the level's file at hand the game need not be brought up.
        std::vector<uint8_t> text, level;
        Replay r;
        if (!readFile(o.files[0], text)) why = std::string("cannot read ") + o.files[0];
        else if (!readFile(o.mapPath, level) || level.empty()) why = std::string("cannot read ") + o.mapPath;
        else if (replayCompileScript(std::string(text.begin(), text.end()), o.files[0], level, &r, &why) &&
                 replayWrite(o.files[1], r, &why))
            return 0;
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        return 1;
    }
    if (!hostOpen(o.dataDir, false, 0, &why)) {
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        return 1;
    }
    Replay r;
    std::string levelPath;
    const std::string in = o.files[0];
    if (in.size() < 4 || in.compare(in.size() - 4, 4, ".txt") != 0) {
        std::fprintf(stderr, "replay: %s: an input script ends in .txt\n", o.files[0]);
        hostClose();
        return 1;
    }
    if (!hostLoadReplay(o.files[0], o.mapPath, &r, &levelPath, &why)) {
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        hostClose();
        return 1;
    }
    hostClose();
    if (!replayWrite(o.files[1], r, &why)) {
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Wins of a plan, played from the snapshot taken after replayBegin.
bool winsFrom(const WorldSnapshot& start, const std::vector<uint8_t>& inputs) {
    replayRerun(start, inputs);
    return replayFinish().outcome == OUTCOME_WON;
}

// How many of the single moves of changes k-1..k+1 by 1..shift frames still win.
int roomAround(const WorldSnapshot& start, const std::vector<uint8_t>& in, size_t k, int shift) {
    const std::vector<size_t> c = inputChanges(in);
    int room = 0;
    for (size_t j = k == 0 ? 0 : k - 1; j <= k + 1 && j < c.size(); j++)
        for (int d = -shift; d <= shift; d++) {
            if (d == 0) continue;
            const std::vector<uint8_t> m = moveInputChange(in, c, j, d);
            if (!m.empty() && winsFrom(start, m)) room++;
        }
    return room;
}

// polish: moves each change of input, within a few frames, to where the
// moves around it have the most room, keeping the win. A search finds the
// first plan that works; this centres its steps in their windows.
int polish(const Options& o) {
    if (o.files.size() != 2) return usage();
    Replay r;
    std::string levelPath;
    if (!hostBeginReplay(o.dataDir, false, 0, o.files[0], o.mapPath, &r, &levelPath)) return 1;
    WorldSnapshot start;
    worldSave(&start);
    std::vector<uint8_t> in = r.inputs;
    if (!winsFrom(start, in)) {
        std::fprintf(stderr, "replay: %s does not win; nothing to polish\n", o.files[0]);
        hostClose();
        return 1;
    }
    const int reach = 3;  // frames a change may be moved per pass
    for (int pass = 0; pass < 2; pass++) {
        int moved = 0;
        for (size_t k = 0; k < inputChanges(in).size(); k++) {
            int best = roomAround(start, in, k, o.shift);
            if (best == 4 * o.shift * 3) continue;
            std::vector<uint8_t> bestIn;
            for (int d = -reach; d <= reach; d++) {
                if (d == 0) continue;
                const std::vector<size_t> c = inputChanges(in);
                if (k >= c.size()) break;
                std::vector<uint8_t> m = moveInputChange(in, c, k, d);
                if (m.empty() || inputChanges(m).size() != c.size() || !winsFrom(start, m)) continue;
                const int room = roomAround(start, m, k, o.shift);
                if (room > best) {
                    best = room;
                    bestIn = m;
                }
            }
            if (!bestIn.empty()) {
                in = bestIn;
                moved++;
            }
        }
        std::fprintf(stderr, "pass %d: %d changes moved\n", pass + 1, moved);
        if (moved == 0) break;
    }
    hostClose();
    r.inputs = in;
    const std::string t = "# polished by replay polish\n" + replayScriptText(r);
    if (!writeFile(o.files[1], std::vector<uint8_t>(t.begin(), t.end()))) {
        std::fprintf(stderr, "replay: cannot write %s\n", o.files[1]);
        return 1;
    }
    return 0;
}

int text(const Options& o) {
    if (o.files.size() != 1) return usage();
    Replay r;
    std::string why;
    if (replayRead(o.files[0], &r, &why) != REPLAY_OK) {
        std::fprintf(stderr, "replay: %s: refused: %s\n", o.files[0], why.c_str());
        return 1;
    }
    std::fputs(replayScriptText(r).c_str(), stdout);
    return 0;
}

int traceEvery = 1;
void traceFrame() {
    if (frameCount % traceEvery != 0 && !hero.dying) return;
    std::printf("f%5d x%5d y%4d vy%4d step%5d rings-left %d air %d time %d%s%s\n", frameCount, hero.x, hero.y, hero.vy,
                step, stars, airLeft, timeLeft, hero.dying ? " dying" : "", hero.active ? "" : " out");
}

int trace(const Options& o) {
    if (o.files.size() != 1) return usage();
    traceEvery = o.every;
    Replay r;
    std::string levelPath;
    if (!hostBeginReplay(o.dataDir, false, 0, o.files[0], o.mapPath, &r, &levelPath)) return 1;
    const ReplayOutcome out = replayFinish(traceFrame);
    std::printf("%s: %s; %d frames, score %d\n", r.name, replayOutcomeText(out).c_str(), out.frames, out.score);
    hostClose();
    return out.outcome == OUTCOME_WON ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    Options o;
    if (!parse(argc, argv, &o)) return usage();
    const std::string command = argv[1];
    if (command == "verify") return verify(o);
    if (command == "play") return play(o);
    if (command == "script") return script(o);
    if (command == "text") return text(o);
    if (command == "polish") return polish(o);
    if (command == "trace") return trace(o);
    return usage();
}
