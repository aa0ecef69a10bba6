/*
 * Test helpers for SDL video and the gfx archive. openVideo must run before makeSurfaceLikeScreen,
 * because that helper copies the pixel format of the global screen. useGfxArchive and
 * loadBuiltPicture repoint the shared RGA_GFX archive path. dropGfxArchive, and loadBuiltPicture
 * itself, set that path back to "". Each pixel helper converts between a surface's raw format and
 * 0xRRGGBB through SDL_GetRGB or SDL_MapRGB.
 */
#include "support_video.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/filewriters.h"
#include "support_paths.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"

void openVideo(int depth, int scaling)
{
    // Video is brought up only once per process; later calls just reset the mode.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The previous mode is shut down first, so the new depth and scaling apply on every call.
    gfxShutdown();
    fs = 0;
    ScalingMethod = scaling;
    bpp = depth;
    screen = gfxSetVideoMode();
    // When no mode can be set, colours and the black screen are left unprepared.
    if (screen == nullptr)
        return;
    gfxInitColors();
    gfxPrepareBlackScreen();
}

std::string useGfxArchive(const std::string& dir, const std::vector<PackItem>& items)
{
    std::string why;
    std::vector<uint8_t> bytes = encodeRGA(items, &why);
    std::string path = dir + "/gfx.rga";
    // On an encoding or write failure the archive path stays as it was and "" is returned.
    if (bytes.empty() || !writeFile(path, bytes))
        return std::string();
    setArchivePath(RGA_GFX, path.c_str());
    return path;
}

void dropGfxArchive() { setArchivePath(RGA_GFX, ""); }

std::vector<uint32_t> paletteColours()
{
    std::vector<uint32_t> colours;
    std::ifstream in(sourceDir() + "/assets/gfx/palette.pal");
    std::string line;
    // A missing file yields no lines, so the result is empty. Only lines whose first word is
    // "color" and that hold at least three words count, and the third word is read as hex.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string command, character, hex;
        if (words >> command >> character >> hex && command == "color")
            colours.push_back(static_cast<uint32_t>(std::stoul(hex, nullptr, 16)));
    }
    return colours;
}

std::set<uint32_t> coloursOutsidePalette(const std::vector<uint32_t>& rgb)
{
    const std::vector<uint32_t> colours = paletteColours();
    const std::set<uint32_t> palette(colours.begin(), colours.end());
    // EXPECT_TRUE is non-fatal, so the foreign colours are still collected and returned.
    EXPECT_TRUE(palette.count(0xFF00FF)) << "the palette lacks the magenta key";
    std::set<uint32_t> foreign;
    for (uint32_t pixel : rgb)
        if (!palette.count(pixel))
            foreign.insert(pixel);
    return foreign;
}

bool loadBuiltPicture(const char* name, int* width, int* height, std::vector<uint32_t>* rgb)
{
    setArchivePath(RGA_GFX, (buildDir() + "/data/gfx.rga").c_str());
    int size = 0;
    unsigned char* data = loadRGAFile(RGA_GFX, name, "bmp", &size);
    // The path is reset before any early return, so a failed load leaves the default archive in
    // place.
    setArchivePath(RGA_GFX, "");
    if (data == nullptr)
        return false;
    // Passing 1 lets SDL close the memory stream. The surface holds its own pixels, so the buffer
    // can be freed right away.
    SDL_Surface* image = SDL_LoadBMP_RW(SDL_RWFromConstMem(data, size), 1);
    std::free(data);
    if (image == nullptr)
        return false;
    *width = image->w;
    *height = image->h;
    // Pixels go row-major: with w = 20, pixel (3, 2) lands at index 43.
    rgb->assign(static_cast<size_t>(image->w) * image->h, 0);
    SDL_LockSurface(image);
    const int bytes = image->format->BytesPerPixel;
    for (int y = 0; y < image->h; y++) {
        const auto* row = static_cast<const Uint8*>(image->pixels) + static_cast<ptrdiff_t>(y) * image->pitch;
        for (int x = 0; x < image->w; x++) {
            Uint32 pixel = 0;
            // Only BytesPerPixel bytes are copied into the zeroed word, for example 3 for a 24-bit
            // image.
            std::memcpy(&pixel, row + static_cast<ptrdiff_t>(x) * bytes, static_cast<size_t>(bytes));
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, image->format, &r, &g, &b);
            (*rgb)[static_cast<size_t>(y) * image->w + x] = (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
        }
    }
    SDL_UnlockSurface(image);
    SDL_FreeSurface(image);
    return true;
}

namespace {

Uint8* pixelAddress(SDL_Surface* s, int x, int y)
{
    return static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch +
           static_cast<ptrdiff_t>(x) * s->format->BytesPerPixel;
}

}  // namespace

uint32_t pixelRGB(SDL_Surface* s, int x, int y)
{
    // Out-of-range or null input returns 0xFFFFFFFF, a value with its top byte set that no
    // 0xRRGGBB colour can equal.
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h)
        return 0xFFFFFFFFu;
    SDL_LockSurface(s);
    Uint32 raw = 0;
    std::memcpy(&raw, pixelAddress(s, x, y), s->format->BytesPerPixel);  // little-endian host
    SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | b;
}

void putPixelRGB(SDL_Surface* s, int x, int y, uint32_t rgb)
{
    if (s == nullptr || x < 0 || y < 0 || x >= s->w || y >= s->h)
        return;
    // On a 16-bit surface the low bits of each channel are lost, so pixelRGB may read back a
    // slightly different colour.
    Uint32 raw = SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    SDL_LockSurface(s);
    std::memcpy(pixelAddress(s, x, y), &raw, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
}

SDL_Surface* makeSurfaceLikeScreen(int w, int h, uint32_t rgb)
{
    const SDL_PixelFormat* f = screen->format;
    SDL_Surface* s = SDL_CreateRGBSurface(0, w, h, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return s;
}

SDL_Surface* makePlainSurface32(int w, int h)
{
    // With these masks and no alpha, a raw pixel value equals its 0xRRGGBB colour.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xff0000, 0x00ff00, 0x0000ff, 0);
}
