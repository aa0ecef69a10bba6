// soak: plays the golden replays again and again, headless, for a while, and
// prints the resident memory at the start and the end, to show that a long
// session neither grows nor breaks (run it under the sanitizer build too).
//   soak [-data DIR] [-minutes N] REPLAY...
// N defaults to 10. Every replay must win every time; exit status 1 when one
// does not, 2 on a usage or start-up error. The clock only decides when to
// stop: each play is the same deterministic game.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/replaytools.h"
#include "game/replayrun.h"
#include "store/replay.h"

namespace {

// Resident memory of this process in KiB, from /proc/self/statm; -1 when unknown.
long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    long pages = 0;
    long resident = -1;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * 4;
}

int usage() {
    std::fprintf(stderr, "usage: soak [-data DIR] [-minutes N] REPLAY...\n");
    return 2;
}

struct Loaded {
    std::string file;
    Replay replay;
    std::string levelPath;
};

}  // namespace

int main(int argc, char** argv) {
    const char* dataDir = nullptr;
    double minutes = 10;
    std::vector<const char*> files;
    for (int i = 1; i < argc; i++) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "-data") == 0 && more)
            dataDir = argv[++i];
        else if (std::strcmp(argv[i], "-minutes") == 0 && more)
            minutes = std::atof(argv[++i]);
        else if (argv[i][0] == '-')
            return usage();
        else
            files.push_back(argv[i]);
    }
    if (files.empty() || !(minutes >= 0)) return usage();

    std::string why;
    if (!hostOpen(dataDir, false, 0, &why)) {
        std::fprintf(stderr, "soak: %s\n", why.c_str());
        return 2;
    }
    std::vector<Loaded> replays;
    for (const char* file : files) {
        Loaded l;
        l.file = file;
        if (!hostLoadReplay(file, nullptr, &l.replay, &l.levelPath, &why)) {
            std::fprintf(stderr, "soak: %s: %s\n", file, why.c_str());
            hostClose();
            return 2;
        }
        replays.push_back(l);
    }

    const long startKiB = residentKiB();
    std::printf("soak: %zu replays for %.1f minutes; resident memory at start %ld KiB\n", replays.size(), minutes,
                startKiB);
    std::fflush(stdout);
    const auto began = std::chrono::steady_clock::now();
    const auto until = began + std::chrono::milliseconds(static_cast<long long>(minutes * 60000.0));
    long rounds = 0;
    long plays = 0;
    long long frames = 0;
    int failures = 0;
    long afterFirstKiB = -1;
    do {
        for (const Loaded& l : replays) {
            const ReplayOutcome o = replayPlay(l.replay, l.levelPath.empty() ? nullptr : l.levelPath.c_str());
            plays++;
            frames += o.frames;
            if (o.outcome != OUTCOME_WON) {
                failures++;
                std::printf("soak: %s: round %ld: %s\n", l.file.c_str(), rounds + 1, replayOutcomeText(o).c_str());
            }
        }
        rounds++;
        if (rounds == 1) afterFirstKiB = residentKiB();
    } while (std::chrono::steady_clock::now() < until);
    const double seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count() / 1000.0;
    std::printf("soak: %ld rounds, %ld plays, %lld frames in %.0f s; %d did not win\n", rounds, plays, frames, seconds,
                failures);
    std::printf("soak: resident memory at start %ld KiB, after the first round %ld KiB, at the end %ld KiB\n", startKiB,
                afterFirstKiB, residentKiB());
    hostClose();
    return failures > 0 ? 1 : 0;
}
