// The headless frame turn of play with the hero moving: the way through the
// test level (every block that reacts, pushes, water, the checkpoint, the
// exit), and a long busy level where the hero runs and jumps under rings,
// breakable and bounce blocks, over crumbling floor, through gates, water
// and food, while monsters wake along the way and 57 platforms move.
// Nothing is drawn or presented: this is the world's cost per frame.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/anims.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/winrga.h"

namespace {

// The way through the test level (tests/fixtures/test-level.keys).
const char* const TEST_LEVEL_KEYS =
    "16 R\n44 J\n1 -\n8 R\n44 J\n1 -\n8 R\n44 J\n1 -\n75 R\n1 -\n30 RJ\n1 -\n4 R\n24 RJ\n1 R\n44 RJ\n1 -\n"
    "10 R\n30 RJ\n6 R\n40 RJ\n20 -\n1 L\n3 -\n24 R\n35 RJ\n1 -\n9 L\n80 -\n50 RJ\n33 R\n30 RJ\n20 -\n12 R\n"
    "1 -\n30 J\n1 -\n40 R\n";

std::string exeFolder() {
    char exe[512];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    exe[n] = '\0';
    std::string s(exe);
    return s.substr(0, s.find_last_of('/'));
}

bool openGame() {
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    opened = 0;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) return false;
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    if (screen == nullptr) return false;
    gfxInitColors();
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) return false;
    Mix_AllocateChannels(16);
    openArchives();
    drawEnabled = 0;
    presentEnabled = 0;
    opened = 1;
    return true;
}

// A long level full of things that react: 400 columns of ground with rings,
// breakable and bounce blocks overhead, crumbling floor, gates, pools and
// food; above a floor of row 3, out of the hero's reach, 33 monsters walk
// and 57 platforms shuttle, so they cost their frames but never end a run.
std::vector<uint8_t> busyLevel() {
    const int columns = 400;
    std::vector<uint8_t> f(2 + static_cast<size_t>(columns) * MAP_ROWS, 0);
    f[0] = static_cast<uint8_t>((columns - 1) & 0xff);
    f[1] = static_cast<uint8_t>((columns - 1) >> 8);
    auto set = [&f](int col, int row, int b) { f[2 + static_cast<size_t>(col) * MAP_ROWS + row] = static_cast<uint8_t>(b); };
    for (int col = 0; col < columns; col++) {
        set(col, 9, 21);
        set(col, 10, 23);
        set(col, 11, 23);
        set(col, 6, BLK_RING);
        set(col, 3, 21);
        switch (col % 8) {
            case 1: set(col, 5, BLK_BREAKABLE); break;
            case 3: set(col, 9, BLK_CRUMBLE); break;
            case 5: set(col, 5, BLK_BOUNCE); break;
            case 6: set(col, 8, BLK_GATE); break;
            default: break;
        }
        if (col % 24 == 12) set(col, 8, BLK_FOOD);
        if (col % 40 == 20) {
            set(col, 9, 160);
            set(col, 10, BLK_WATER);
        }
        if (col % 12 == 7) set(col, 2, col % 24 == 7 ? BLK_MASKY : BLK_BEETLE);
        if (col % 7 == 4) set(col, 0, BLK_PLATFORM);  // 57: the loader stops looking at the 64th
    }
    set(2, 8, BLK_HERO_STAND_RIGHT);
    set(columns - 3, 7, BLK_DOOR_TL);
    set(columns - 2, 7, BLK_DOOR_TR);
    set(columns - 3, 8, BLK_DOOR_BL);
    set(columns - 2, 8, BLK_DOOR_BR);
    return f;
}

// Plays `keys` (repeated) through the frame turn; the level starts again,
// outside the timing, whenever the list runs out. A turn that ends an
// attempt (a lost life) stays in the timing, as it would in the game.
void playTurns(benchmark::State& state, const std::string& levelPath, const std::vector<int>& keys) {
    beginRun(0);
    levelFileOverride = levelPath.c_str();
    auto restart = [&]() {
        lives = START_LIVES;
        playLevel(1);
        playInputs(nullptr, 0);
        while (frameCount <= OPENING_LAST_FRAME) frameTurn();
        playInputs(keys.data(), static_cast<int>(keys.size()));
    };
    restart();
    size_t played = 0;
    for (auto _ : state) {
        if (inputsLeft() == 0) {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(frameTurn());
        played++;
    }
    state.counters["frames"] = static_cast<double>(played);
    levelFileOverride = nullptr;
    stopInputs();
}

void BM_TestLevelTurn(benchmark::State& state) {
    if (!openGame()) {
        state.SkipWithError("no headless game");
        return;
    }
    std::vector<InputRun> runs;
    std::string why;
    parseInputList(TEST_LEVEL_KEYS, &runs, &why);
    // Up to the last ring, short of the exit: the level-end tally is no frame of play.
    std::vector<int> keys = framesOfInputs(runs);
    keys.resize(780);
    playTurns(state, exeFolder() + "/maps/test.bin", keys);
}
BENCHMARK(BM_TestLevelTurn);

void BM_BusyLevelTurn(benchmark::State& state) {
    if (!openGame()) {
        state.SkipWithError("no headless game");
        return;
    }
    std::string why;
    const std::string path = writeScratchLevel(busyLevel(), &why);
    if (path.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Run right, jumping for 20 frames of every 30.
    std::vector<int> keys;
    for (int i = 0; i < 3000; i++) keys.push_back(ACT_RIGHT | (i % 30 < 20 ? ACT_JUMP : 0));
    playTurns(state, path, keys);
    unlink(path.c_str());
}
BENCHMARK(BM_BusyLevelTurn);

}  // namespace

BENCHMARK_MAIN();
