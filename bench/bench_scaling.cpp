// One 320 x 240 -> 640 x 480 frame through each 2x filter, in both pixel
// layouts, vector and scalar forms, on a game-like frame (16 x 16 tiles with
// flat areas and edges, sprites off the grid, a status bar) and on a worst
// case of random pixels from three colours. The reference points of the same
// run: a memcpy of one destination frame, the least any filter can cost, and
// SDL_gfx's zoomSurface at 2x with smoothing off and on.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef KWELT3_HAVE_SDL_GFX
#include <SDL_rotozoom.h>
#endif

#include "gfx/Scaling.h"
#include "gfx/gfx_sdl.h"

namespace {

constexpr int SW = 320;
constexpr int SH = 240;
constexpr int DW = 640;
constexpr int DH = 480;
constexpr int TILE_PX = 16;
constexpr int STATUS_TOP = 192;  // first row of the status bar

enum Content { GAME, WORST };

struct Frames {
    SDL_Surface* src = nullptr;
    SDL_Surface* dst = nullptr;
};

SDL_Surface* createSurface(int w, int h, int bytes)
{
    if (bytes == 2)
        return SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    return SDL_CreateRGBSurface(0, w, h, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
}

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour)
{
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(w);
    r.h = static_cast<Uint16>(h);
    SDL_FillRect(s, &r, colour);
}

// Sky, a ground of bricks with grass on top, floating platforms, sloped
// tiles, rings, sprites at odd positions and a status bar of text-like marks.
void drawGameFrame(SDL_Surface* s)
{
    const SDL_PixelFormat* f = s->format;
    const Uint32 sky = SDL_MapRGB(f, 96, 160, 232);
    const Uint32 brick = SDL_MapRGB(f, 168, 72, 40);
    const Uint32 mortar = SDL_MapRGB(f, 200, 184, 160);
    const Uint32 grass = SDL_MapRGB(f, 40, 176, 48);
    const Uint32 ring = SDL_MapRGB(f, 248, 216, 32);
    const Uint32 hero = SDL_MapRGB(f, 232, 40, 40);
    const Uint32 text = SDL_MapRGB(f, 255, 255, 255);
    fill(s, 0, 0, SW, SH, sky);
    auto brickTile = [&](int tx, int ty) {
        const int x = tx * TILE_PX, y = ty * TILE_PX;
        fill(s, x, y, TILE_PX, TILE_PX, mortar);
        fill(s, x, y, 7, 7, brick);
        fill(s, x + 8, y, 8, 7, brick);
        fill(s, x, y + 8, 3, 7, brick);
        fill(s, x + 4, y + 8, 12, 7, brick);
    };
    for (int tx = 0; tx < SW / TILE_PX; tx++) {
        for (int ty = 9; ty < 12; ty++)
            brickTile(tx, ty);
        // Grass with a jagged top edge.
        fill(s, tx * TILE_PX, 9 * TILE_PX, TILE_PX, 4, grass);
        for (int i = 0; i < TILE_PX; i += 3)
            fill(s, tx * TILE_PX + i, 9 * TILE_PX - 2, 1, 2, grass);
    }
    const int platforms[][3] = {{2, 6, 4}, {9, 4, 3}, {14, 7, 5}};  // column, row, length in tiles
    for (const auto& p : platforms)
        for (int i = 0; i < p[2]; i++)
            brickTile(p[0] + i, p[1]);
    // Sloped tiles: a staircase edge of one pixel per row.
    for (int t = 0; t < 3; t++)
        for (int row = 0; row < TILE_PX; row++)
            fill(s, (6 + t) * TILE_PX + TILE_PX - 1 - row, 8 * TILE_PX + row, row + 1, 1, grass);
    // Rings and sprites: round shapes, some off the tile grid.
    const int round[][3] = {{40, 80, 0}, {56, 80, 0}, {72, 80, 0}, {151, 37, 1}, {203, 129, 1}, {267, 93, 1}, {118, 121, 1}};
    for (const auto& r : round) {
        const Uint32 c = r[2] == 0 ? ring : hero;
        for (int dy = 0; dy < TILE_PX; dy++)
            for (int dx = 0; dx < TILE_PX; dx++) {
                const int ex = 2 * dx - 15, ey = 2 * dy - 15;
                const int d2 = ex * ex + ey * ey;
                if (d2 <= 225 && (r[2] == 1 || d2 >= 100))
                    fill(s, r[0] + dx, r[1] + dy, 1, 1, c);
            }
    }
    fill(s, 0, STATUS_TOP, SW, SH - STATUS_TOP, 0);
    std::mt19937 rng(3);
    for (int ch = 0; ch < 30; ch++)
        for (int dy = 0; dy < 7; dy++)
            for (int dx = 0; dx < 7; dx++)
                if (rng() % 3 == 0)
                    fill(s, 8 + ch * 8 + dx, 208 + dy, 1, 1, text);
}

void drawWorstFrame(SDL_Surface* s)
{
    const Uint32 colours[3] = {SDL_MapRGB(s->format, 255, 255, 255), SDL_MapRGB(s->format, 0, 0, 0),
                               SDL_MapRGB(s->format, 200, 30, 90)};
    std::mt19937 rng(5);
    for (int y = 0; y < SH; y++)
        for (int x = 0; x < SW; x++)
            fill(s, x, y, 1, 1, colours[rng() % 3]);
}

// Owns the frames for one benchmark and points the graphics globals at them.
struct Setup {
    Frames f;
    Setup(int bytes, Content content)
    {
        f.src = createSurface(SW, SH, bytes);
        f.dst = createSurface(DW, DH, bytes);
        if (content == GAME)
            drawGameFrame(f.src);
        else
            drawWorstFrame(f.src);
        screen = f.src;
        fscreen = f.dst;
    }
    ~Setup()
    {
        screen = nullptr;
        fscreen = nullptr;
        SDL_FreeSurface(f.src);
        SDL_FreeSurface(f.dst);
    }
};

enum Path { SCALAR, SSE2, SSSE3 };

void runFilter(benchmark::State& state, void (*filter)(), int bytes, Content content, Path path)
{
    if ((path != SCALAR && !scalingHasSimd) || (path == SSSE3 && !scalingHasSsse3)) {
        state.SkipWithError("this processor or build cannot run that form");
        return;
    }
    Setup setup(bytes, content);
    scalingUseSimd = path != SCALAR;
    scalingUseSsse3 = path == SSSE3;
    for (auto _ : state) {
        filter();
        benchmark::DoNotOptimize(setup.f.dst->pixels);
        benchmark::ClobberMemory();
    }
    scalingUseSimd = true;
    scalingUseSsse3 = true;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * DW * DH * bytes);
}

void runMemcpy(benchmark::State& state, int bytes)
{
    Setup setup(bytes, GAME);
    zoom2();
    const size_t size = static_cast<size_t>(DW) * DH * bytes;
    std::vector<uint8_t> copy(size);
    for (auto _ : state) {
        std::memcpy(copy.data(), setup.f.dst->pixels, size);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

#ifdef KWELT3_HAVE_SDL_GFX
void runZoomSurface(benchmark::State& state, int bytes, int smooth)
{
    Setup setup(bytes, GAME);
    for (auto _ : state) {
        SDL_Surface* z = zoomSurface(setup.f.src, 2.0, 2.0, smooth);
        benchmark::DoNotOptimize(z);
        SDL_FreeSurface(z);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * DW * DH * bytes);
}
#endif

struct Named {
    const char* name;
    void (*run)();
};
const Named FILTERS[] = {
    {"zoom2", zoom2}, {"Scanline2x", Scanline2x}, {"Scale2X", Scale2X}, {"Bilinear2", Bilinear2}, {"antiAlias2", antiAlias2},
};

int registerAll()
{
    for (const int bytes : {2, 3}) {
        const std::string depth = bytes == 2 ? "16bit" : "24bit";
        benchmark::RegisterBenchmark(("memcpy_frame/" + depth).c_str(), runMemcpy, bytes);
        for (const Named& f : FILTERS)
            for (const Content c : {GAME, WORST})
                for (const Path path : {SSSE3, SSE2, SCALAR}) {
                    if (path == SSSE3 && bytes == 2)
                        continue;  // the 16-bit forms use SSE2 alone
                    const char* pathName = path == SCALAR ? "/scalar" : path == SSE2 ? "/sse2" : "/ssse3";
                    const std::string name = std::string(f.name) + "/" + depth + (c == GAME ? "/game" : "/worst") + pathName;
                    benchmark::RegisterBenchmark(name.c_str(), runFilter, f.run, bytes, c, path);
                }
#ifdef KWELT3_HAVE_SDL_GFX
        benchmark::RegisterBenchmark(("zoomSurface/" + depth + "/smoothing_off").c_str(), runZoomSurface, bytes, SMOOTHING_OFF);
        benchmark::RegisterBenchmark(("zoomSurface/" + depth + "/smoothing_on").c_str(), runZoomSurface, bytes, SMOOTHING_ON);
#endif
    }
    return 0;
}

const int registered = registerAll();

}  // namespace

BENCHMARK_MAIN();
