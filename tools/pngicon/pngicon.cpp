// pngicon: the desktop icon, cut from the game's own block sheet, or a
// picture drawn for one size.
//
//   pngicon SHEET.bmp BLOCK SIZE OUT.png
//   pngicon PICTURE.bmp OUT.png
//
// The first form takes 16 x 16 block BLOCK of the sheet (blocks numbered row
// by row, as the game numbers them), enlarges it by whole pixels to SIZE x
// SIZE (a multiple of 16) and writes it as an RGBA PNG in which the magenta
// key is transparent. Whole-pixel enlargement keeps the pixel art crisp at
// the small sizes a desktop asks for. The second form writes a whole picture
// (the large sizes, drawn as art of their own) the same way.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/pngwrite.h"

namespace {

constexpr int BLOCK = 16;

int fail(const std::string& message)
{
    std::fprintf(stderr, "pngicon: %s\n", message.c_str());
    return 1;
}

bool number(const char* text, long low, long high, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && *value >= low && *value <= high;
}

}  // namespace

// Every pixel of `picture` with the magenta key transparent.
int wholePicture(const char* in, const char* outPath)
{
    SDL_Surface* loaded = SDL_LoadBMP(in);
    if (loaded == nullptr)
        return fail(std::string("cannot read ") + in + ": " + SDL_GetError());
    SDL_Surface* picture = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xff0000, 0xff00, 0xff, 0);
    const bool ok = picture != nullptr && SDL_BlitSurface(loaded, nullptr, picture, nullptr) == 0;
    SDL_FreeSurface(loaded);
    if (!ok) {
        if (picture != nullptr)
            SDL_FreeSurface(picture);
        return fail(std::string("cannot convert ") + in);
    }
    const int w = picture->w, h = picture->h;
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++) {
        const auto* row = static_cast<const uint32_t*>(picture->pixels) + static_cast<size_t>(y) * (picture->pitch / 4);
        for (int x = 0; x < w; x++) {
            const uint32_t rgbValue = row[x] & 0xffffff;
            out[static_cast<size_t>(y) * w + x] = rgbValue == 0xff00ff ? 0 : (0xff000000u | rgbValue);
        }
    }
    SDL_FreeSurface(picture);
    if (!writePNG(outPath, w, h, out, true))
        return fail(std::string("cannot write ") + outPath);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc == 3)
        return wholePicture(argv[1], argv[2]);
    if (argc != 5)
        return fail("usage: pngicon SHEET.bmp BLOCK SIZE OUT.png\n       pngicon PICTURE.bmp OUT.png");
    long block = 0, size = 0;
    if (!number(argv[3], BLOCK, 1024, &size) || size % BLOCK != 0)
        return fail(std::string("size must be a multiple of 16 from 16 to 1024: ") + argv[3]);
    SDL_Surface* loaded = SDL_LoadBMP(argv[1]);
    if (loaded == nullptr)
        return fail(std::string("cannot read ") + argv[1] + ": " + SDL_GetError());
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xff0000, 0xff00, 0xff, 0);
    if (sheet == nullptr || SDL_BlitSurface(loaded, nullptr, sheet, nullptr) != 0) {
        SDL_FreeSurface(loaded);
        return fail(std::string("cannot convert ") + argv[1]);
    }
    SDL_FreeSurface(loaded);
    const int perRow = sheet->w / BLOCK;
    const int count = perRow * (sheet->h / BLOCK);
    if (!number(argv[2], 0, count - 1, &block)) {
        SDL_FreeSurface(sheet);
        return fail(std::string("no such block in the sheet: ") + argv[2]);
    }
    const int x0 = static_cast<int>(block % perRow) * BLOCK;
    const int y0 = static_cast<int>(block / perRow) * BLOCK;
    const int scale = static_cast<int>(size) / BLOCK;
    std::vector<uint32_t> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; y++) {
        const auto* row = static_cast<const uint32_t*>(sheet->pixels) +
                          static_cast<size_t>(y0 + y / scale) * (sheet->pitch / 4);
        for (int x = 0; x < size; x++) {
            const uint32_t rgbValue = row[x0 + x / scale] & 0xffffff;
            out[static_cast<size_t>(y) * size + x] = rgbValue == 0xff00ff ? 0 : (0xff000000u | rgbValue);
        }
    }
    SDL_FreeSurface(sheet);
    if (!writePNG(argv[4], static_cast<int>(size), static_cast<int>(size), out, true))
        return fail(std::string("cannot write ") + argv[4]);
    return 0;
}
