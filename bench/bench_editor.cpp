// The level editor's speed on the longest shipped level: opening its source
// (reading, compiling, the live checks), drawing one editor frame with the
// view in the middle of the level, and one frame of painting through the
// real event loop (the event, the paint, the checks again, the drawing).
// Goal: each well under 5 ms. Runs on the dummy drivers with the built data
// in ./data of the working directory (the build folder).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <string>

#include "audio/sound.h"
#include "common/editorapp.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"

namespace {

bool ready = false;
std::string longest;  // the shipped level source with the most columns

bool prepare() {
    if (ready) return true;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) return false;
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    if (screen == nullptr) return false;
    gfxInitColors();
    gfxPrepareBlackScreen();
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) return false;
    Mix_AllocateChannels(16);
    openArchives();
    loadSpriteFont();
    std::string why;
    if (!editorPrepare(&why)) return false;
    editorPaced = 0;
    int most = 0;
    for (int n = 0; n <= 10; n++) {
        const std::string path = std::string(KWELT3_SOURCE_DIR) + "/assets/maps/kwelt3" + (n < 10 ? "0" : "") +
                                 std::to_string(n) + ".txt";
        if (!editorOpenFile(path, &why)) continue;
        if (editorLevel.columns > most) {
            most = editorLevel.columns;
            longest = path;
        }
    }
    ready = !longest.empty();
    return ready;
}

void openMiddle() {
    std::string why;
    editorOpenFile(longest, &why);
    editorViewX = editorLevel.columns * 8;
}

void BM_EditorOpenLongestLevel(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no video, audio or data");
        return;
    }
    std::string why;
    for (auto _ : state) benchmark::DoNotOptimize(editorOpenFile(longest, &why));
    state.SetLabel(longest.substr(longest.find_last_of('/') + 1) + ", " + std::to_string(editorLevel.columns) +
                   " columns");
}
BENCHMARK(BM_EditorOpenLongestLevel)->Unit(benchmark::kMicrosecond);

void BM_EditorDrawFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no video, audio or data");
        return;
    }
    openMiddle();
    for (auto _ : state) editorDrawFrame();
}
BENCHMARK(BM_EditorDrawFrame)->Unit(benchmark::kMicrosecond);

// One frame of a paint stroke: the pointer moves one cell with the button
// held, the loop paints, checks the level again and draws.
void BM_EditorPaintFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no video, audio or data");
        return;
    }
    openMiddle();
    SDL_Event e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 8;
    e.button.y = 40;
    SDL_PushEvent(&e);
    editorLoop();
    int x = 8;
    for (auto _ : state) {
        x = x + 16 < 320 ? x + 16 : 8;
        SDL_Event m = {};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = static_cast<Uint16>(x);
        m.motion.y = 40;
        m.motion.state = SDL_BUTTON(SDL_BUTTON_LEFT);
        SDL_PushEvent(&m);
        editorLoop();
    }
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    editorLoop();
}
BENCHMARK(BM_EditorPaintFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
