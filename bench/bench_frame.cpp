// One busy frame of a level: both block planes full, water and mines in view,
// all 32 monsters and all 16 animations active. Measures the frame turn
// without drawing (what a headless replay costs), drawScreen alone in 16-bit
// and 24-bit, and the turn with its drawing. Runs on the dummy video and audio
// drivers with the built data beside the program.
//
// A turn changes the world (monsters die, animations end), so every timed
// turn starts from the same full world, put back from a snapshot inside the
// timed loop; BM_RestoreBusyWorld times that restore alone, to be taken off
// the turn's figure. The counts of the world each turn starts from are
// checked before and after the timed loop and reported as counters.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/replayrun.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"

namespace {

constexpr int COLUMNS = 60;
constexpr int START_COLUMN = 2;

// Every cell filled: front-plane scenery on top, back-plane blocks below it,
// a water surface, water with mines, and a solid floor.
std::vector<unsigned char> busyLevel()
{
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(COLUMNS - 1), 0};
    const int front[3] = {81, 82, 83};
    const int back[4] = {43, 44, 63, 64};
    for (int col = 0; col < COLUMNS; col++) {
        for (int row = 0; row < MAP_ROWS; row++) {
            int b;
            if (row < 3)
                b = front[(col + row) % 3];
            else if (row < 7)
                b = back[(col + row) % 4];
            else if (row == 7)
                b = BLK_SURFACE_LEFT + (col & 1);
            else if (row < 11)
                b = (col + row) % 3 == 0 ? BLK_MINE : (row == 8 ? BLK_WATER : BLK_WATER_DEEP);
            else
                b = 20;
            if (col == START_COLUMN && row == 6)
                b = BLK_HERO_STAND_RIGHT;
            bytes.push_back(static_cast<unsigned char>(b));
        }
    }
    return bytes;
}

std::string levelPath;
bool audioOpen = false;

void fill()
{
    killMonsters();
    for (int i = 0; i < MAX_MONSTERS; i++)
        startMonster(step + 16 + (i % 18) * 16, (i / 18) * 48 + 48, MONSTER_MASKY + i % 6);
    for (int i = 0; i < MAX_ANIMS; i++)
        setAnimation(&aos[i], step + 24 + i * 16, 64, 10 + i % 11);
    frameCount = OPENING_LAST_FRAME + 1;
}

// Brings the game up at `depth` bits and starts the busy level. False when
// SDL or the data is not there.
bool prepare(int depth)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return false;
    gfxShutdown();
    fs = 0;
    ScalingMethod = 0;
    bpp = depth;
    screen = gfxSetVideoMode();
    if (screen == nullptr)
        return false;
    gfxInitColors();
    gfxPrepareBlackScreen();
    if (!audioOpen) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1)
            return false;
        Mix_AllocateChannels(16);
        audioOpen = true;
        openArchives();
        levelPath = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kwelt3-bench-frame.bin";
        const std::vector<unsigned char> bytes = busyLevel();
        std::FILE* f = std::fopen(levelPath.c_str(), "wb");
        if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            return false;
        std::fclose(f);
    }
    destroyFonts();
    loadSpriteFont();
    if (background != nullptr)
        freeSurface(background);
    int size = 0;
    unsigned char* probe = loadRGAFile(RGA_GFX, "back", "bmp", &size);
    background = nullptr;
    if (probe != nullptr) {
        std::free(probe);
        background = loadGFX("back", 0, 0, 0, 0);
    }
    drawEnabled = 0;
    presentEnabled = 0;
    levelFileOverride = levelPath.c_str();
    beginRun(0);
    playLevel(1);
    fill();
    return true;
}

WorldSnapshot busyWorld;  // the full world every timed turn starts from

int activeMonsters()
{
    int n = 0;
    for (const Monster& m : monst)
        n += m.active ? 1 : 0;
    return n;
}

int activeAnims()
{
    int n = 0;
    for (const AnimObject& a : aos)
        n += a.active ? 1 : 0;
    return n;
}

// The snapshot holds all 32 monsters and 16 animations, and a turn from it
// is an ordinary frame of play. Reports the counts; false (with the reason
// given to the benchmark) when the world is not the busy one.
bool checkBusy(benchmark::State& state)
{
    worldRestore(busyWorld);
    const int monsters = activeMonsters(), anims = activeAnims();
    state.counters["monsters"] = monsters;
    state.counters["anims"] = anims;
    if (monsters != MAX_MONSTERS || anims != MAX_ANIMS) {
        state.SkipWithError("the busy world lost monsters or animations");
        return false;
    }
    return true;
}

bool startBusy(benchmark::State& state, int depth)
{
    if (!prepare(depth)) {
        state.SkipWithError("no video, audio or data");
        return false;
    }
    worldSave(&busyWorld);
    if (!checkBusy(state))
        return false;
    if (frameTurn() != TURN_PLAYING) {
        state.SkipWithError("a turn from the busy world is not an ordinary frame");
        return false;
    }
    return true;
}

void BM_RestoreBusyWorld(benchmark::State& state)
{
    if (!startBusy(state, 16))
        return;
    for (auto _ : state)
        worldRestore(busyWorld);
    checkBusy(state);
}
BENCHMARK(BM_RestoreBusyWorld);

void BM_FrameTurnNoDraw(benchmark::State& state)
{
    if (!startBusy(state, 16))
        return;
    for (auto _ : state) {
        worldRestore(busyWorld);
        frameTurn();
    }
    checkBusy(state);
}
BENCHMARK(BM_FrameTurnNoDraw);

void BM_DrawScreen(benchmark::State& state)
{
    if (!prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no video, audio or data");
        return;
    }
    int frame = 500;
    for (auto _ : state) {
        drawScreen(frame, &hero, 0);
        frame = 500 + (frame + 1) % 64;
    }
}
BENCHMARK(BM_DrawScreen)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

// The same frame during the opening: everything above, then the playfield
// darkened by the half-transparent black overlay and the blinking call.
void BM_DrawScreenDarkened(benchmark::State& state)
{
    if (!prepare(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no video, audio or data");
        return;
    }
    int frame = OPENING_LAST_FRAME - 63;
    for (auto _ : state) {
        drawScreen(frame, &hero, 0);
        frame = OPENING_LAST_FRAME - 63 + (frame + 1) % 64;
    }
}
BENCHMARK(BM_DrawScreenDarkened)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

void BM_FrameTurnAndDraw(benchmark::State& state)
{
    if (!startBusy(state, static_cast<int>(state.range(0))))
        return;
    drawEnabled = 1;
    for (auto _ : state) {
        worldRestore(busyWorld);
        frameTurn();
    }
    drawEnabled = 0;
    checkBusy(state);
}
BENCHMARK(BM_FrameTurnAndDraw)->Arg(16)->Arg(24)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
