// textshot: draws a page of the game's texts with both sprite fonts, as the
// game would, and saves it as pictures for looking at the font art:
// OUTDIR/text.bmp at 320 x 240 and one 640 x 480 picture per 2x filter.
// The playfield's left half shows bright scenery colours, its right half the
// same scenery darkened, the rows below it a status bar.
//
//   textshot OUTDIR [-a path/to/gfx.rga] [-b24]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/i18n.h"
#include "gfx/Scaling.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"

namespace {

constexpr int SKY_BANDS = 6;
constexpr uint32_t SKY[SKY_BANDS] = {0x3060D0, 0x4070E0, 0x5088E8, 0x68A0F0, 0x80B8F8, 0x98D0FF};  // top to horizon
constexpr uint32_t HILLS = 0x30A040;
constexpr uint32_t GRASS = 0x58D048;
constexpr uint32_t EARTH = 0x906030;
constexpr uint32_t STONE = 0xB08850;
constexpr uint32_t WATER = 0x2080C0;
constexpr uint32_t SUN = 0xFFE040;
constexpr uint32_t STATUS_BAR = 0x202040;
constexpr int CHARS_PER_SMALL_LINE = 40;
constexpr int CHARS_PER_BIG_LINE = 20;
static_assert(CHARS_PER_BIG_LINE <= CHARS_PER_SMALL_LINE, "one line buffer serves both fonts");

struct Filter {
    void (*run)();
    const char* file;
};
constexpr Filter FILTERS[] = {
    {zoom2, "text-zoom2.bmp"},       {Scale2X, "text-scale2x.bmp"}, {Scanline2x, "text-scanline.bmp"},
    {Bilinear2, "text-bilinear.bmp"}, {antiAlias2, "text-aa.bmp"},
};
static_assert(sizeof(FILTERS) / sizeof(FILTERS[0]) == 5, "one picture per 2x filter");

uint32_t map(SDL_Surface* s, uint32_t rgb)
{
    return SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Sky, sun, hills, a row of ground blocks and a pool: the colours the texts
// are read against during play.
void paintScenery(SDL_Surface* s)
{
    const int band = PLAYFIELD_H / 2 / SKY_BANDS;
    for (int i = 0; i < SKY_BANDS; i++)
        fillRect(s, 0, i * band, SCREEN_W, band, map(s, SKY[i]));
    fillRect(s, 0, SKY_BANDS * band, SCREEN_W, PLAYFIELD_H - SKY_BANDS * band, map(s, SKY[SKY_BANDS - 1]));
    fillRect(s, 250, 14, 28, 28, map(s, SUN));
    for (int x = 0; x < SCREEN_W; x += 4) {
        const int height = 30 + ((x * 7) % 50 < 25 ? (x * 7) % 50 : 50 - (x * 7) % 50);
        fillRect(s, x, PLAYFIELD_H - 32 - height, 4, height, map(s, HILLS));
    }
    for (int x = 0; x < SCREEN_W; x += TILE) {
        const bool pool = x >= 128 && x < 192;
        fillRect(s, x, PLAYFIELD_H - 2 * TILE, TILE, 3, map(s, pool ? WATER : GRASS));
        fillRect(s, x, PLAYFIELD_H - 2 * TILE + 3, TILE, TILE - 3, map(s, pool ? WATER : EARTH));
        fillRect(s, x, PLAYFIELD_H - TILE, TILE, TILE, map(s, STONE));
        fillRect(s, x + TILE - 1, PLAYFIELD_H - 2 * TILE, 1, 2 * TILE, map(s, EARTH));
    }
}

// Bright scenery on the left, darkened on the right, status bar below.
void paintBackground()
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* scene =
        SDL_CreateRGBSurface(0, SCREEN_W, SCREEN_H, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    paintScenery(scene);
    blitImage(scene, 0, 0, screen);
    darken();
    SDL_Rect left = {0, 0, SCREEN_W / 2, PLAYFIELD_H};
    SDL_Rect at = {0, 0, 0, 0};
    SDL_BlitSurface(scene, &left, screen, &at);
    SDL_FreeSurface(scene);
    fillRect(screen, 0, PLAYFIELD_H, SCREEN_W, SCREEN_H - PLAYFIELD_H, map(screen, STATUS_BAR));
}

// Every glyph of a table in code order, `perLine` a line.
int drawCharacterSet(SDL_Surface* const* glyphs, int perLine, int y)
{
    const int count = fontGlyphCount(glyphs);
    const int h = count > 0 ? glyphs[0]->h : 0;
    char line[CHARS_PER_SMALL_LINE + 1];
    for (int first = 0; first < count; first += perLine) {
        int n = 0;
        for (; n < perLine && first + n < count; n++)
            line[n] = static_cast<char>(FONT_FIRST_CHAR + first + n);
        line[n] = '\0';
        drawTextAt(screen, line, 0, y, glyphs);
        y += h;
    }
    return y;
}

void drawPage()
{
    paintBackground();
    drawTextCenterAt(screen, translation[18], 0, fontbig);  // PRESS START
    drawTextCenterAt(screen, translation[15], 17, font);    // KWELT, RUN!
    drawTextCenterAt(screen, translation[16], 26, font);
    drawTextCenterAt(screen, translation[17], 34, font);
    drawTextCenterAt(screen, translation[62], 43, font);
    int y = drawCharacterSet(font, CHARS_PER_SMALL_LINE, 53) + 2;
    y = drawCharacterSet(fontbig, CHARS_PER_BIG_LINE, y) + 1;
    drawTextCenterAt(screen, translation[75], y, fontbig);  // GAME OVER!
    // A piece of the scroller caught mid-glyph, as the title screen shows it.
    drawTextNAt(screen, translation[MSG_CREDITS] + CREDITS_MARGIN_BLANKS, SCREEN_W / FONT_SMALL_CELL + 1, -5,
                PLAYFIELD_H - 10, font);

    drawTextAt(screen, translation[9], 0, PLAYFIELD_H + 4, font);    // " HURRY:"
    drawTextAt(screen, translation[10], 0, PLAYFIELD_H + 14, font);  // OXYGEN:
    drawTextAt(screen, translation[74], 0, PLAYFIELD_H + 28, font);  // SCORE
    drawNumberAt(screen, 42, 48, PLAYFIELD_H + 28, 4, 1, font);
    drawNumberAt(screen, 1234, 96, PLAYFIELD_H + 4, 4, 1, fontbig);
    drawNumberAt(screen, -5, 96, PLAYFIELD_H + 24, 4, 1, fontbig);
    drawNumberAt(screen, 7, 176, PLAYFIELD_H + 24, 2, 1, fontbig);
    drawTextRightAt(screen, translation[20], SCREEN_W, PLAYFIELD_H + 4, fontbig);  // CONTINUE
    drawTextRightAt(screen, translation[61], SCREEN_W, PLAYFIELD_H + 36, font);    // SURE TO QUIT?
}

bool save(SDL_Surface* s, const std::string& path)
{
    if (SDL_SaveBMP(s, path.c_str()) != 0) {
        std::fprintf(stderr, "textshot: cannot write %s: %s\n", path.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: textshot OUTDIR [-a path/to/gfx.rga] [-b24]\n");
        return 2;
    }
    const std::string outDir = argv[1];
    const char* archive = nullptr;
    for (int i = 2; i < argc; i++) {
        if (std::strcmp(argv[i], "-a") == 0 && i + 1 < argc)
            archive = argv[++i];
        else if (std::strcmp(argv[i], "-b24") == 0)
            bpp = 24;
        else {
            std::fprintf(stderr, "textshot: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);  // headless unless the caller chose a driver
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "textshot: SDL: %s\n", SDL_GetError());
        return 1;
    }
    screen = gfxSetVideoMode();
    if (screen == nullptr) {
        std::fprintf(stderr, "textshot: video mode: %s\n", SDL_GetError());
        return 1;
    }
    gfxInitColors();
    gfxPrepareBlackScreen();
    if (archive != nullptr)
        setArchivePath(RGA_GFX, archive);
    else
        openArchives();
    loadSpriteFont();

    drawPage();
    bool ok = save(screen, outDir + "/text.bmp");

    const SDL_PixelFormat* f = screen->format;
    fscreen = SDL_CreateRGBSurface(0, ZOOM_W, ZOOM_H, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    for (const Filter& filter : FILTERS) {
        SDL_FillRect(fscreen, nullptr, 0);
        filter.run();
        ok = save(fscreen, outDir + "/" + filter.file) && ok;
    }
    SDL_FreeSurface(fscreen);
    fscreen = nullptr;

    destroyFonts();
    gfxShutdown();
    closeArchives();
    return ok ? 0 : 1;
}
