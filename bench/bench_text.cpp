// Text drawing as the game does it every frame: the title scroller line in the
// small font, a menu page of centred big-font lines, and the status bar's
// number fields, in both pixel layouts. Each glyph is one keyed blit, so the
// cost should follow the number of visible characters.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>

#include "app/i18n.h"
#include "gfx/gfx_sdl.h"

namespace {

constexpr int GLYPHS = 64;  // codes 32..95, as the game's sheets hold

// A sheet of solid glyphs with a transparent magenta frame, as keyed as the
// real art.
SDL_Surface** makeFont(int cell)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* sheet = SDL_CreateRGBSurface(0, GLYPHS * cell, cell, f->BitsPerPixel, f->Rmask, f->Gmask,
                                              f->Bmask, f->Amask);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 0, 255));
    for (int i = 0; i < GLYPHS; i++) {
        SDL_Rect inner = {static_cast<Sint16>(i * cell + 1), 1, static_cast<Uint16>(cell - 2),
                          static_cast<Uint16>(cell - 2)};
        SDL_FillRect(sheet, &inner, SDL_MapRGB(sheet->format, 255, 255, static_cast<Uint8>(i * 4)));
    }
    SDL_Surface** glyphs = createFont(sheet, cell, cell);
    SDL_FreeSurface(sheet);
    return glyphs;
}

bool openDisplay(int depth)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) < 0)
        return false;
    fs = 0;
    ScalingMethod = 0;
    bpp = depth;
    screen = gfxSetVideoMode();
    if (screen == nullptr)
        return false;
    gfxInitColors();
    destroyFonts();
    font = makeFont(FONT_SMALL_CELL);
    fontbig = makeFont(FONT_BIG_CELL);
    return font != nullptr && fontbig != nullptr;
}

void BM_ScrollerLine(benchmark::State& state)
{
    if (!openDisplay(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no video");
        return;
    }
    const char* line = translation[MSG_CREDITS];
    int offset = 0;
    for (auto _ : state) {
        // One frame of the scroller: 41 glyph cells, the first partly off the left edge.
        drawTextNAt(screen, line + offset / FONT_SMALL_CELL, SCREEN_W / FONT_SMALL_CELL + 1,
                    -(offset % FONT_SMALL_CELL), 228, font);
        offset = (offset + 1) % (400 * FONT_SMALL_CELL);
    }
    state.SetItemsProcessed(state.iterations() * (SCREEN_W / FONT_SMALL_CELL + 1));
}
BENCHMARK(BM_ScrollerLine)->Arg(16)->Arg(24);

void BM_MenuPage(benchmark::State& state)
{
    if (!openDisplay(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no video");
        return;
    }
    const int items[] = {19, 20, 21, 22, 14};  // NEW GAME .. EXIT
    for (auto _ : state) {
        int y = 96;
        for (int item : items) {
            drawTextCenterAt(screen, translation[item], y, fontbig);
            y += 18;
        }
        drawTextCenterAt(screen, translation[18], 200, font);
    }
}
BENCHMARK(BM_MenuPage)->Arg(16)->Arg(24);

void BM_StatusNumbers(benchmark::State& state)
{
    if (!openDisplay(static_cast<int>(state.range(0)))) {
        state.SkipWithError("no video");
        return;
    }
    int value = 0;
    for (auto _ : state) {
        drawNumberAt(screen, value % 10000, 0, 196, 4, 1, fontbig);  // score
        drawNumberAt(screen, value % 10, 80, 196, 2, 1, fontbig);    // lives
        drawNumberAt(screen, value % 150, 120, 196, 3, 0, font);     // seconds left
        value++;
    }
}
BENCHMARK(BM_StatusNumbers)->Arg(16)->Arg(24);

}  // namespace

BENCHMARK_MAIN();
