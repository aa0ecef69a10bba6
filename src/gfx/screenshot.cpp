/*
 * Saves the presented frame as a numbered 24-bit BMP in the user directory and times the notice
 * that reports it. saveScreenshot takes the player-file lock, then picks the first free
 * shotNNNN.bmp above screenshotLast, encodes the surface with encodeSurfaceBMP and writes it with
 * writeUserFile. On success it records the number and the notice deadline that
 * screenshotNoticeShowing reads. On failure the game carries on, and a stderr warning is printed
 * only while screenshotWarned is zero.
 */
#include "gfx/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "store/userdir.h"
#include "store/userfiles.h"

int screenshotPending = 0;
// Number of the last picture saved in this run, 0 before any; the search for a free number starts
// just above it.
int screenshotLast = 0;
// SDL tick count at which the notice stops showing.
uint32_t screenshotNoticeEnd = 0;

namespace {

// Set by the first failure here, or through its address by writeUserFile, so the warning is
// printed once.
int screenshotWarned = 0;

void putLE16(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void putLE32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    putLE16(b, at, v & 0xffff);
    putLE16(b, at + 2, v >> 16);
}

bool exists(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

}  // namespace

// For example, with end 5000 and ticks 4990 the difference is 10 and the notice shows; at ticks
// 5000 it stops.
int screenshotNoticeShowing()
{
    // Signed difference: right across the clock's wrap.
    return screenshotLast != 0 && static_cast<int32_t>(screenshotNoticeEnd - SDL_GetTicks()) > 0 ? 1 : 0;
}

int screenshotKey(int sym)
{
    // Only the screenshot key counts, and only when the same code is not also one of the seven
    // game keys.
    if (sym != SCREENSHOT_KEY)
        return 0;
    const int bound[] = {JUMP_KEY, PAUSE_KEY, START_KEY, LEFT_KEY, RIGHT_KEY, UP_KEY, DOWN_KEY};
    for (int key : bound)
        if (key == sym)
            return 0;
    return 1;
}

std::vector<uint8_t> encodeSurfaceBMP(SDL_Surface* surface)
{
    // An empty vector means failure to the caller; a surface that cannot be locked gives one too.
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0 || SDL_LockSurface(surface) != 0)
        return {};
    // Each pixel goes through SDL_GetRGB, which widens 16-bit channels to
    // the full 0..255 range as a display does (pure blue is 0x0000ff, not
    // 0x0000f8).
    const size_t w = static_cast<size_t>(surface->w), h = static_cast<size_t>(surface->h);
    const int bytes = surface->format->BytesPerPixel;
    // Rows are padded to 4 bytes: width 320 gives 960 bytes unchanged, width 5 gives 15, rounded
    // to 16.
    const size_t rowBytes = (w * 3 + 3) & ~static_cast<size_t>(3);
    // 14-byte file header plus 40-byte info header.
    const size_t header = 54;
    std::vector<uint8_t> bmp(header + rowBytes * h, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLE32(bmp, 2, static_cast<uint32_t>(bmp.size()));
    putLE32(bmp, 10, header);
    putLE32(bmp, 14, 40);
    putLE32(bmp, 18, static_cast<uint32_t>(w));
    // A positive height declares bottom-up rows.
    putLE32(bmp, 22, static_cast<uint32_t>(h));
    putLE16(bmp, 26, 1);
    putLE16(bmp, 28, 24);
    putLE32(bmp, 34, static_cast<uint32_t>(rowBytes * h));
    putLE32(bmp, 38, 2835);  // 72 dots per inch
    putLE32(bmp, 42, 2835);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (size_t y = 0; y < h; y++) {
        const uint8_t* src = pixels + y * static_cast<size_t>(surface->pitch);
        uint8_t* dst = &bmp[header + (h - 1 - y) * rowBytes];  // BMP rows run bottom-up
        for (size_t x = 0; x < w; x++) {
            Uint32 p = 0;
            const uint8_t* at = src + x * static_cast<size_t>(bytes);
            switch (bytes) {
            case 1: p = *at; break;
            case 2: { Uint16 v; std::memcpy(&v, at, 2); p = v; } break;
            case 3:
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
                p = static_cast<Uint32>(at[0]) << 16 | static_cast<Uint32>(at[1]) << 8 | at[2];
#else
                p = static_cast<Uint32>(at[2]) << 16 | static_cast<Uint32>(at[1]) << 8 | at[0];
#endif
                break;
            // Four bytes per pixel.
            default: std::memcpy(&p, at, 4); break;
            }
            Uint8 r, g, b;
            SDL_GetRGB(p, surface->format, &r, &g, &b);
            dst[x * 3] = b;
            dst[x * 3 + 1] = g;
            dst[x * 3 + 2] = r;
        }
    }
    SDL_UnlockSurface(surface);
    return bmp;
}

namespace {

int savePictureLocked(SDL_Surface* shown)
{
    char path[USER_PATH_SIZE];
    char name[16];
    int number = 0;
    // Numbers only grow within a run; a number whose file exists (from an
    // earlier run) is skipped, so no picture is ever overwritten.
    for (int n = screenshotLast + 1; n <= SCREENSHOT_MAX; n++) {
        std::snprintf(name, sizeof name, "shot%04d", n);
        userFilePath(name, "bmp", path, sizeof path);
        if (!exists(path)) {
            number = n;
            break;
        }
    }
    const std::vector<uint8_t> bmp = number != 0 ? encodeSurfaceBMP(shown) : std::vector<uint8_t>();
    if (bmp.empty()) {
        if (!screenshotWarned)
            std::fprintf(stderr, "kwelt3: cannot save a screenshot (%s); the game goes on\n",
                         number == 0 ? "shot0001.bmp to shot9999.bmp are all taken" : "the frame cannot be read");
        screenshotWarned = 1;
        return 0;
    }
    if (!writeUserFile(path, bmp.data(), bmp.size(), &screenshotWarned))
        return 0;  // the writer has said why, once
    screenshotLast = number;
    // The notice runs SCREENSHOT_NOTICE_MS from the moment of saving.
    screenshotNoticeEnd = SDL_GetTicks() + SCREENSHOT_NOTICE_MS;
    std::printf("Screenshot saved: %s\n", path);
    std::fflush(stdout);
    return number;
}

}  // namespace

int saveScreenshot(SDL_Surface* shown)
{
    if (shown == nullptr)
        return 0;
    // Two games of one player must not both take the same free number.
    lockPlayerFiles();
    const int number = savePictureLocked(shown);
    unlockPlayerFiles();
    return number;
}
