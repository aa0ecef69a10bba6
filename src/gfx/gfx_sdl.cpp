#include "gfx/gfx_sdl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/debug.h"
#include "app/i18n.h"
#include "game/blocks.h"
#include "game/level.h"
#include "gfx/Scaling.h"
#include "gfx/screenshot.h"
#include "store/winrga.h"

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int fs = 0;
int ScalingMethod = 0;
int bpp = 16;
SDL_Surface* black = nullptr;
uint32_t BLACK = 0, RED = 0, DRED = 0, BLUE = 0, DBLUE = 0, PURPLE = 0, GREY = 0, LGREY = 0, DGREY = 0;

SDL_Surface** font = nullptr;
SDL_Surface** fontbig = nullptr;

namespace {

constexpr Uint8 KEY_R = 255;  // the transparent colour of every keyed image: magenta
constexpr Uint8 KEY_G = 0;
constexpr Uint8 KEY_B = 255;
constexpr Uint8 DARKEN_ALPHA = 128;        // opacity of the black overlay: halves the playfield
constexpr int SCREEN_CENTRE_X = SCREEN_W / 2;
// A sprite is drawn while its top row lies in -15..192; shifted by 15 this is
// the one unsigned range 0..207.
constexpr int SPRITE_TOP_SLACK = TILE - 1;
constexpr unsigned SPRITE_Y_SPAN = PLAYFIELD_H + TILE - 1;
constexpr char ZERO_PAD[MAX_ZERO_GLYPHS + 1] = "00000000";
static_assert(sizeof(ZERO_PAD) == MAX_ZERO_GLYPHS + 1, "one zero per padded glyph");
constexpr const char* DUMP_FILE = "fuu.xxx";  // raw bytes of an image that failed to decode

struct NamedColour {
    uint32_t* pixel;
    Uint8 r, g, b;
};
constexpr NamedColour NAMED_COLOURS[] = {
    {&BLACK, 0, 0, 0},
    {&RED, 255, 0, 0},
    {&DRED, 128, 0, 0},
    {&BLUE, 0, 0, 255},
    {&DBLUE, 0, 0, 128},
    {&PURPLE, 255, 0, 255},
    {&GREY, 128, 128, 128},
    {&LGREY, 192, 192, 192},
    {&DGREY, 96, 96, 96},
};
static_assert(sizeof(NAMED_COLOURS) / sizeof(NAMED_COLOURS[0]) == 9, "one row per named colour");

enum ScalingFilter { SCALE_NONE = 0, SCALE_ZOOM2, SCALE_SCALE2X, SCALE_SCANLINE, SCALE_BILINEAR, SCALE_ANTIALIAS };

bool quitRegistered = false;  // SDL_Quit is handed to atexit once per process

// SDL has no fast path for a half-transparent overlay on 3-byte pixels
// (2.2 ms a frame). Every byte of such a pixel is one colour channel, and
// the overlay is one colour at one opacity, so each channel's result depends
// on that channel alone: darkTable[k][v] is what SDL's own blend makes of
// value v in byte k, read back from a strip SDL darkened once.
constexpr int CHANNEL_VALUES = 256;
constexpr int PACKED_BYTES = 3;
Uint8 darkTable[PACKED_BYTES][CHANNEL_VALUES];
bool darkTableReady = false;
Uint32 darkMasks[3] = {0, 0, 0};  // Rmask, Gmask, Bmask of the format the table was read for
const SDL_Surface* darkOverlay = nullptr;  // the overlay the table was read from
// Set when every channel's table is v - v / 2 (SDL's rounding for black at
// half opacity): whole words of bytes are then halved at once.
bool darkHalvesUp = false;
Uint8 darkAlpha = 0;                       // and its opacity then

// Whether `f` is 3-byte pixels made of three whole-byte channels.
bool packedChannels(const SDL_PixelFormat* f)
{
    if (f->BytesPerPixel != PACKED_BYTES || f->palette != nullptr || f->Amask != 0)
        return false;
    const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
    Uint32 seen = 0;
    for (Uint32 m : masks) {
        if (m != 0xFFu && m != 0xFF00u && m != 0xFF0000u)
            return false;
        seen |= m;
    }
    return seen == 0xFFFFFFu;
}

// Reads darkTable from SDL's blend of `overlay` onto a strip holding every
// channel value once, in the format of `like`.
void readDarkTable(SDL_Surface* overlay, const SDL_PixelFormat* like)
{
    darkTableReady = false;
    if (overlay == nullptr || !packedChannels(like))
        return;
    SDL_Surface* strip = SDL_CreateRGBSurface(0, CHANNEL_VALUES, 1, like->BitsPerPixel, like->Rmask, like->Gmask,
                                              like->Bmask, like->Amask);
    if (strip == nullptr)
        return;
    if (SDL_MUSTLOCK(strip) == 0 && strip->pixels != nullptr) {
        Uint8* bytes = static_cast<Uint8*>(strip->pixels);
        for (int v = 0; v < CHANNEL_VALUES; v++)
            for (int k = 0; k < PACKED_BYTES; k++)
                bytes[v * PACKED_BYTES + k] = static_cast<Uint8>(v);
        SDL_Rect at = {0, 0, 0, 0};
        SDL_Rect all = {0, 0, static_cast<Uint16>(CHANNEL_VALUES), 1};
        // Each pixel of the strip is grey v in every channel.
        if (overlay->w >= CHANNEL_VALUES && SDL_BlitSurface(overlay, &all, strip, &at) == 0) {
            for (int v = 0; v < CHANNEL_VALUES; v++)
                for (int k = 0; k < PACKED_BYTES; k++)
                    darkTable[k][v] = bytes[v * PACKED_BYTES + k];
            darkMasks[0] = like->Rmask;
            darkMasks[1] = like->Gmask;
            darkMasks[2] = like->Bmask;
            darkHalvesUp = true;
            for (int v = 0; v < CHANNEL_VALUES; v++)
                for (int k = 0; k < PACKED_BYTES; k++)
                    darkHalvesUp = darkHalvesUp && darkTable[k][v] == v - v / 2;
            darkOverlay = overlay;
            darkAlpha = overlay->format->alpha;
            darkTableReady = true;
        }
    }
    SDL_FreeSurface(strip);
}

// Darkens the overlay's area of dst through darkTable, clipped like a blit.
// False when the table does not fit dst; the caller then lets SDL blend.
bool darkenPacked(SDL_Surface* overlay, SDL_Surface* dst)
{
    if (!darkTableReady || dst == nullptr || overlay == nullptr || overlay != darkOverlay ||
        (overlay->flags & SDL_SRCALPHA) == 0 || overlay->format->alpha != darkAlpha ||
        (overlay->flags & SDL_SRCCOLORKEY) != 0 || (dst->flags & SDL_HWSURFACE) != 0)
        return false;
    const SDL_PixelFormat* f = dst->format;
    if (!packedChannels(f) || f->Rmask != darkMasks[0] || f->Gmask != darkMasks[1] || f->Bmask != darkMasks[2])
        return false;
    const SDL_Rect& clip = dst->clip_rect;
    const int left = clip.x > 0 ? clip.x : 0;
    const int top = clip.y > 0 ? clip.y : 0;
    int right = clip.x + clip.w;
    int bottom = clip.y + clip.h;
    if (right > overlay->w)
        right = overlay->w;
    if (bottom > overlay->h)
        bottom = overlay->h;
    if (left >= right || top >= bottom)
        return true;
    if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) < 0)
        return true;
    if (dst->pixels != nullptr) {
        // A row of the area is a run of channel bytes, all darkened alike
        // when the table halves; each byte keeps its own high bit clear of
        // its neighbour's low bit by the mask.
        constexpr uint64_t LOW_SEVEN = 0x7F7F7F7F7F7F7F7FULL;
        const size_t rowBytes = static_cast<size_t>(right - left) * PACKED_BYTES;
        for (int y = top; y < bottom; y++) {
            Uint8* p = static_cast<Uint8*>(dst->pixels) + static_cast<ptrdiff_t>(y) * dst->pitch + left * PACKED_BYTES;
            size_t i = 0;
            if (darkHalvesUp) {
                for (; i + sizeof(uint64_t) <= rowBytes; i += sizeof(uint64_t)) {
                    uint64_t word;
                    std::memcpy(&word, p + i, sizeof(word));
                    word -= (word >> 1) & LOW_SEVEN;
                    std::memcpy(p + i, &word, sizeof(word));
                }
            }
            for (; i < rowBytes; i++)
                p[i] = darkTable[i % PACKED_BYTES][p[i]];
        }
    }
    if (SDL_MUSTLOCK(dst))
        SDL_UnlockSurface(dst);
    return true;
}

// Whether a blit of src onto dst is a plain copy of pixel rows: same pixel
// layout, no colour key, no alpha, no run-length encoding, both in system
// memory. Exactly what SDL would do itself for such a pair.
bool plainCopy(const SDL_Surface* src, const SDL_Surface* dst)
{
    if ((src->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA | SDL_RLEACCEL | SDL_HWSURFACE)) != 0 ||
        (dst->flags & SDL_HWSURFACE) != 0 || src->pixels == nullptr || src == dst)
        return false;
    const SDL_PixelFormat* a = src->format;
    const SDL_PixelFormat* b = dst->format;
    return a->palette == nullptr && b->palette == nullptr && a->BytesPerPixel == b->BytesPerPixel &&
           a->BytesPerPixel >= 2 && a->Rmask == b->Rmask && a->Gmask == b->Gmask && a->Bmask == b->Bmask &&
           a->Amask == b->Amask;
}

// Copies srcRect of src (all of it when null) to (x, y) on dst, clipped like
// SDL_BlitSurface: to src's bounds and dst's clip rectangle. SDL's own copy
// for unkeyed images streams every row past the cache with non-temporal
// stores, so the sprites and text drawn over the scenery and the opaque
// blocks afterwards read the frame back from memory (a fifth of a 16-bit
// frame); plain row copies keep the frame in the cache.
void copyRows(SDL_Surface* src, const SDL_Rect* srcRect, SDL_Surface* dst, long long x, long long y)
{
    long long sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcRect != nullptr) {
        sx = srcRect->x;
        sy = srcRect->y;
        w = srcRect->w;
        h = srcRect->h;
        if (sx < 0) {
            w += sx;
            x -= sx;
            sx = 0;
        }
        if (sy < 0) {
            h += sy;
            y -= sy;
            sy = 0;
        }
        if (sx + w > src->w)
            w = src->w - sx;
        if (sy + h > src->h)
            h = src->h - sy;
    }
    const SDL_Rect& clip = dst->clip_rect;
    if (x < clip.x) {
        sx += clip.x - x;
        w -= clip.x - x;
        x = clip.x;
    }
    if (y < clip.y) {
        sy += clip.y - y;
        h -= clip.y - y;
        y = clip.y;
    }
    if (x + w > clip.x + clip.w)
        w = clip.x + clip.w - x;
    if (y + h > clip.y + clip.h)
        h = clip.y + clip.h - y;
    if (w <= 0 || h <= 0)
        return;
    const bool lockSrc = SDL_MUSTLOCK(src) != 0;
    const bool lockDst = SDL_MUSTLOCK(dst) != 0;
    if (lockSrc && SDL_LockSurface(src) < 0)
        return;
    if (lockDst && SDL_LockSurface(dst) < 0) {
        if (lockSrc)
            SDL_UnlockSurface(src);
        return;
    }
    if (dst->pixels == nullptr) {
        if (lockDst)
            SDL_UnlockSurface(dst);
        if (lockSrc)
            SDL_UnlockSurface(src);
        return;
    }
    const int bytes = src->format->BytesPerPixel;
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytes);
    const Uint8* from = static_cast<const Uint8*>(src->pixels) + sy * src->pitch + sx * bytes;
    Uint8* to = static_cast<Uint8*>(dst->pixels) + y * dst->pitch + x * bytes;
    for (long long row = 0; row < h; row++) {
        std::memmove(to, from, rowBytes);
        from += src->pitch;
        to += dst->pitch;
    }
    if (lockDst)
        SDL_UnlockSurface(dst);
    if (lockSrc)
        SDL_UnlockSurface(src);
}

// Blits all of src at (x, y) when any of it can land on dst. SDL keeps
// positions in 16 bits, so anything wholly off the surface is dropped here,
// before it could wrap around onto the visible area.
void blitClipped(SDL_Surface* src, SDL_Rect* srcRect, int w, int h, long long x, long long y, SDL_Surface* dst)
{
    if (src == nullptr || dst == nullptr)
        return;
    if (x >= dst->w || y >= dst->h || x + w <= 0 || y + h <= 0)
        return;
    if (plainCopy(src, dst)) {
        copyRows(src, srcRect, dst, x, y);
        return;
    }
    SDL_Rect at;
    at.x = static_cast<Sint16>(x);
    at.y = static_cast<Sint16>(y);
    at.w = 0;
    at.h = 0;
    SDL_BlitSurface(src, srcRect, dst, &at);
}

SDL_Surface* createLike(Uint32 flags, int w, int h, const SDL_PixelFormat* format)
{
    return SDL_CreateRGBSurface(flags, w, h, format->BitsPerPixel, format->Rmask, format->Gmask, format->Bmask,
                                format->Amask);
}

// Draws up to `count` characters of text with the pen starting at x; every
// character advances the pen by one glyph width, drawn or not.
void drawRun(SDL_Surface* dst, const char* text, long long count, long long x, int y, SDL_Surface* const* glyphs)
{
    if (dst == nullptr || text == nullptr || glyphs == nullptr || glyphs[0] == nullptr)
        return;
    if (text[0] == '\0' || count <= 0)
        return;
    const int glyphCount = fontGlyphCount(glyphs);
    const int w = glyphs[0]->w;
    const int h = glyphs[0]->h;
    for (long long i = 0; i < count && text[i] != '\0'; i++) {
        if (x >= dst->w)
            return;  // every later glyph lies right of the surface as well
        const int index = static_cast<unsigned char>(text[i]) - FONT_FIRST_CHAR;
        if (x > -w && index >= 0 && index < glyphCount) {
            SDL_Rect cell;
            cell.x = 0;
            cell.y = 0;
            cell.w = static_cast<Uint16>(w);
            cell.h = static_cast<Uint16>(h);
            blitClipped(glyphs[index], &cell, w, h, x, y, dst);
        }
        x += w;
    }
}

int glyphWidth(SDL_Surface* const* glyphs)
{
    return (glyphs != nullptr && glyphs[0] != nullptr) ? glyphs[0]->w : 0;
}

}  // namespace

SDL_Surface* gfxSetVideoMode()
{
    if (!quitRegistered) {
        std::atexit(SDL_Quit);
        quitRegistered = true;
    }
    if (fs == 0 && ScalingMethod == SCALE_NONE) {
        fscreen = nullptr;
        return SDL_SetVideoMode(SCREEN_W, SCREEN_H, bpp, 0);
    }
    Uint32 flags = SDL_HWSURFACE | SDL_DOUBLEBUF;
    if (fs == 1)
        flags |= SDL_FULLSCREEN;
    fscreen = SDL_SetVideoMode(ZOOM_W, ZOOM_H, bpp, flags);
    if (fscreen == nullptr)
        error("Unable to set video mode", SDL_GetError());
    return createLike(0, SCREEN_W, SCREEN_H, fscreen->format);
}

void gfxInitColors()
{
    for (const NamedColour& c : NAMED_COLOURS)
        *c.pixel = SDL_MapRGB(screen->format, c.r, c.g, c.b);
}

void gfxPrepareBlackScreen()
{
    black = createLike(SDL_HWSURFACE, SCREEN_W, PLAYFIELD_H, screen->format);
    SDL_FillRect(black, nullptr, BLACK);
    SDL_SetAlpha(black, SDL_SRCALPHA, DARKEN_ALPHA);
    readDarkTable(black, screen->format);
}

SDL_Surface* loadGFX(const char* name, int useKey, int r, int g, int b)
{
    int size = 0;
    unsigned char* bytes = loadRGAFile(RGA_GFX, name, "bmp", &size);
    if (bytes == nullptr) {
        // SDL knows nothing of the archive, so its error text would be empty
        // or stale: say which entry of which file is missing or damaged.
        char archive[sizeof dataFolder + 32];
        archiveFilePath(RGA_GFX, archive, sizeof archive);
        char detail[sizeof archive + 96];
        std::snprintf(detail, sizeof detail, "entry %s.bmp of %s", name != nullptr ? name : "(none)", archive);
        error("Error loading gfx file", detail);
    }
    SDL_RWops* stream = SDL_RWFromMem(bytes, size);
    SDL_Surface* decoded = stream != nullptr ? SDL_LoadBMP_RW(stream, 0) : nullptr;
    if (decoded == nullptr) {
        if (std::FILE* dump = std::fopen(DUMP_FILE, "wb")) {
            std::fwrite(bytes, 1, static_cast<size_t>(size), dump);
            std::fclose(dump);
        }
        if (stream != nullptr)
            SDL_RWclose(stream);
        std::free(bytes);
        error("Unable to load bitmap", SDL_GetError());
    }
    Uint32 convertFlags = 0;
    if (useKey != 0) {
        setColorKey(decoded, r, g, b);
        convertFlags = SDL_SRCCOLORKEY;
    } else {
        SDL_SetColorKey(decoded, 0, 0);
    }
    SDL_Surface* converted = SDL_ConvertSurface(decoded, screen->format, convertFlags);
    SDL_FreeSurface(decoded);
    SDL_RWclose(stream);
    std::free(bytes);
    return converted;
}

void setColorKey(SDL_Surface* surface, int r, int g, int b)
{
    if (surface == nullptr)
        return;
    const Uint8 kr = static_cast<Uint8>(r);
    const Uint8 kg = static_cast<Uint8>(g);
    const Uint8 kb = static_cast<Uint8>(b);
    const SDL_Palette* palette = surface->format->palette;
    if (palette != nullptr && palette->ncolors > 0) {
        Uint32 index = 0;  // no matching entry: the first one becomes transparent
        for (int i = 0; i < palette->ncolors; i++) {
            const SDL_Color& c = palette->colors[i];
            if (c.r == kr && c.g == kg && c.b == kb) {
                index = static_cast<Uint32>(i);
                break;
            }
        }
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY, index);
        return;
    }
    // Keyed images are run-length encoded on their first blit: the blocks,
    // sprites and glyphs that make up every frame then copy whole runs
    // instead of testing each pixel (five times faster in 24-bit).
    const Uint32 key = SDL_MapRGB(surface->format, kr, kg, kb);
    if (surface->format->BytesPerPixel != 2) {
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
        return;
    }
    // A 16-bit surface with no transparent pixel is blitted faster unkeyed.
    bool found = false;
    SDL_LockSurface(surface);
    const Uint8* rows = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h && !found; y++) {
        const Uint16* row = reinterpret_cast<const Uint16*>(rows + static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; x++) {
            if (row[x] == key) {
                found = true;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    if (found)
        SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, key);
    else
        SDL_SetColorKey(surface, 0, 0);
}

void setColorKey(SDL_Surface* surface) { setColorKey(surface, KEY_R, KEY_G, KEY_B); }

void blitPart(SDL_Surface* src, SDL_Rect* part, int x, int y, SDL_Surface* dst)
{
    if (src == nullptr || part == nullptr)
        return;
    blitClipped(src, part, part->w, part->h, x, y, dst);
}

void blitImage(SDL_Surface* src, int x, int y, SDL_Surface* dst)
{
    if (src == nullptr)
        return;
    blitClipped(src, nullptr, src->w, src->h, x, y, dst);
}

void drawSprite(int x, int y, int index)
{
    if (index < 0 || index >= BLOCK_IMAGES || blocks[index] == nullptr || !spriteOnScreen(x, y))
        return;
    blitClipped(blocks[index], nullptr, blocks[index]->w, blocks[index]->h, static_cast<long long>(x) - step, y,
                screen);
}

bool spriteOnScreen(int x, int y)
{
    const long long wx = x;
    if (wx + TILE < step || wx > static_cast<long long>(step) + SCREEN_W)
        return false;
    return static_cast<unsigned>(static_cast<long long>(y) + SPRITE_TOP_SLACK) <= SPRITE_Y_SPAN;
}

void fillRect(SDL_Surface* dst, int x, int y, int w, int h, uint32_t colour)
{
    if (dst == nullptr || w <= 0 || h <= 0)
        return;
    // Clip here: SDL's rectangle holds 16-bit positions and sizes.
    const long long left = x < 0 ? 0 : x;
    const long long top = y < 0 ? 0 : y;
    long long right = static_cast<long long>(x) + w;
    long long bottom = static_cast<long long>(y) + h;
    if (right > dst->w)
        right = dst->w;
    if (bottom > dst->h)
        bottom = dst->h;
    if (left >= right || top >= bottom)
        return;
    SDL_Rect r;
    r.x = static_cast<Sint16>(left);
    r.y = static_cast<Sint16>(top);
    r.w = static_cast<Uint16>(right - left);
    r.h = static_cast<Uint16>(bottom - top);
    SDL_FillRect(dst, &r, colour);
}

void darken()
{
    if (!darkenPacked(black, screen))
        blitImage(black, 0, 0, screen);
}

void freeSurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }

namespace {

void runFilter()
{
    switch (ScalingMethod) {
    case SCALE_SCALE2X:
        Scale2X();
        break;
    case SCALE_SCANLINE:
        Scanline2x();
        break;
    case SCALE_BILINEAR:
        Bilinear2();
        break;
    case SCALE_ANTIALIAS:
        antiAlias2();
        break;
    default:
        zoom2();
        break;
    }
}

// Presents the frame with the screenshot notice over its top band. The band
// of `screen` is put back afterwards, so the notice is never part of a frame
// the game reads or draws on again, nor of a saved picture (taken before).
void flipWithNotice(SDL_Surface* shown)
{
    SDL_Surface* saved = createLike(0, SCREEN_W, NOTICE_BAND_H, screen->format);
    SDL_Rect band = {0, 0, SCREEN_W, NOTICE_BAND_H};
    if (saved == nullptr || SDL_BlitSurface(screen, &band, saved, nullptr) != 0) {
        if (saved != nullptr)
            SDL_FreeSurface(saved);
        SDL_Flip(shown);
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%s SHOT%04d.BMP", translation[lang_id * MESSAGES_PER_LANGUAGE + MSG_SCREENSHOT_SAVED],
                  screenshotLast);
    SDL_FillRect(screen, &band, BLACK);
    if (font != nullptr)
        drawTextCenterAt(screen, line, NOTICE_TEXT_Y, font);
    if (fscreen != nullptr)
        runFilter();
    SDL_Flip(shown);
    SDL_Rect back = band;
    SDL_BlitSurface(saved, nullptr, screen, &back);
    SDL_FreeSurface(saved);
}

}  // namespace

void flipScreen()
{
    if (fscreen != nullptr)
        runFilter();
    SDL_Surface* shown = fscreen != nullptr ? fscreen : screen;  // as the player sees it, filter included
    if (screenshotPending) {
        screenshotPending = 0;
        saveScreenshot(shown);
    }
    if (screenshotNoticeShowing())
        flipWithNotice(shown);
    else
        SDL_Flip(shown);
}

SDL_Surface* windowIcon(int block)
{
    int size = 0;
    unsigned char* bytes = loadRGAFile(RGA_GFX, "blocks", "bmp", &size);
    if (bytes == nullptr)
        return nullptr;
    SDL_RWops* stream = SDL_RWFromMem(bytes, size);
    SDL_Surface* decoded = stream != nullptr ? SDL_LoadBMP_RW(stream, 1) : nullptr;
    std::free(bytes);
    if (decoded == nullptr)
        return nullptr;
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, decoded->w, decoded->h, 32, 0xff0000, 0xff00, 0xff, 0);
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, ICON_SIZE, ICON_SIZE, 32, 0xff0000, 0xff00, 0xff, 0);
    const int perRow = decoded->w / TILE;
    const bool ok = sheet != nullptr && icon != nullptr && perRow > 0 && block >= 0 &&
                    block < perRow * (decoded->h / TILE) && SDL_BlitSurface(decoded, nullptr, sheet, nullptr) == 0;
    SDL_FreeSurface(decoded);
    if (!ok) {
        if (sheet != nullptr)
            SDL_FreeSurface(sheet);
        if (icon != nullptr)
            SDL_FreeSurface(icon);
        return nullptr;
    }
    // Whole pixels, so the face stays as crisp as in the game.
    constexpr int scale = ICON_SIZE / TILE;
    const int x0 = block % perRow * TILE;
    const int y0 = block / perRow * TILE;
    for (int y = 0; y < ICON_SIZE; y++) {
        const auto* from = static_cast<const uint32_t*>(sheet->pixels) + static_cast<size_t>(y0 + y / scale) * (sheet->pitch / 4);
        auto* to = static_cast<uint32_t*>(icon->pixels) + static_cast<size_t>(y) * (icon->pitch / 4);
        for (int x = 0; x < ICON_SIZE; x++)
            to[x] = from[x0 + x / scale];
    }
    SDL_FreeSurface(sheet);
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, SDL_MapRGB(icon->format, 255, 0, 255));
    return icon;
}

void gfxShutdown()
{
    if (black != nullptr) {
        SDL_FreeSurface(black);
        black = nullptr;
    }
    // In a scaled mode `screen` is our own work buffer; the display surface
    // itself belongs to SDL and goes with SDL_Quit.
    if (fscreen != nullptr && screen != nullptr) {
        SDL_FreeSurface(screen);
        screen = nullptr;
    }
}

int fontGlyphCount(SDL_Surface* const* glyphs)
{
    if (glyphs == nullptr)
        return 0;
    int n = 0;
    while (glyphs[n] != nullptr)
        n++;
    return n;
}

SDL_Surface** createFont(SDL_Surface* sheet, int cellWidth, int cellHeight)
{
    int columns = 0;
    int rows = 0;
    if (sheet != nullptr && cellWidth > 0 && cellHeight > 0) {
        columns = sheet->w / cellWidth;
        rows = sheet->h / cellHeight;
    }
    const size_t count = static_cast<size_t>(columns) * static_cast<size_t>(rows);
    auto** glyphs = static_cast<SDL_Surface**>(std::calloc(count + 1, sizeof(SDL_Surface*)));
    if (glyphs == nullptr)
        return nullptr;
    size_t made = 0;
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            SDL_Surface* glyph = createLike(SDL_HWSURFACE | SDL_SRCCOLORKEY, cellWidth, cellHeight, screen->format);
            if (glyph == nullptr)
                return glyphs;  // the table ends at the first glyph that could not be made
            SDL_Rect cell;
            cell.x = static_cast<Sint16>(column * cellWidth);
            cell.y = static_cast<Sint16>(row * cellHeight);
            cell.w = static_cast<Uint16>(cellWidth);
            cell.h = static_cast<Uint16>(cellHeight);
            SDL_Rect at;
            at.x = 0;
            at.y = 0;
            at.w = 0;
            at.h = 0;
            SDL_BlitSurface(sheet, &cell, glyph, &at);
            setColorKey(glyph);
            glyphs[made++] = glyph;
        }
    }
    return glyphs;
}

void destroyFont(SDL_Surface** glyphs)
{
    if (glyphs == nullptr)
        return;
    for (int i = 0; glyphs[i] != nullptr; i++)
        SDL_FreeSurface(glyphs[i]);
    std::free(glyphs);
}

void loadSpriteFont()
{
    SDL_Surface* sheet = loadGFX("font", 0, 0, 0, 0);
    font = createFont(sheet, FONT_SMALL_CELL, FONT_SMALL_CELL);
    freeSurface(sheet);
    sheet = loadGFX("fontbig", 0, 0, 0, 0);
    fontbig = createFont(sheet, FONT_BIG_CELL, FONT_BIG_CELL);
    freeSurface(sheet);
}

void destroyFonts()
{
    destroyFont(font);
    font = nullptr;
    destroyFont(fontbig);
    fontbig = nullptr;
}

void drawTextNAt(SDL_Surface* dst, const char* text, int count, int x, int y, SDL_Surface* const* glyphs)
{
    drawRun(dst, text, count, x, y, glyphs);
}

void drawTextAt(SDL_Surface* dst, const char* text, int x, int y, SDL_Surface* const* glyphs)
{
    if (text == nullptr)
        return;
    drawRun(dst, text, static_cast<long long>(std::strlen(text)), x, y, glyphs);
}

void drawTextCenterAt(SDL_Surface* dst, const char* text, int y, SDL_Surface* const* glyphs)
{
    if (text == nullptr)
        return;
    const long long length = static_cast<long long>(std::strlen(text));
    const long long half = glyphWidth(glyphs) >> 1;
    drawRun(dst, text, length, SCREEN_CENTRE_X - length * half, y, glyphs);
}

void drawTextRightAt(SDL_Surface* dst, const char* text, int xRight, int y, SDL_Surface* const* glyphs)
{
    if (text == nullptr)
        return;
    const long long length = static_cast<long long>(std::strlen(text));
    drawRun(dst, text, length, xRight - length * glyphWidth(glyphs), y, glyphs);
}

void drawNumberAt(SDL_Surface* dst, int value, int x, int y, int width, int zeroPad, SDL_Surface* const* glyphs)
{
    char digits[NUMBER_BUFFER];
    std::snprintf(digits, sizeof(digits), "%d", value);
    const long long length = static_cast<long long>(std::strlen(digits));
    const long long w = glyphWidth(glyphs);
    long long pen = x;
    if (zeroPad != 0 && length < width) {
        const long long pad = width - length;
        drawRun(dst, ZERO_PAD, pad < MAX_ZERO_GLYPHS ? pad : MAX_ZERO_GLYPHS, pen, y, glyphs);
        pen += pad * w;
    } else if (width > 0) {
        pen += (width - length) * w;
    }
    drawRun(dst, digits, length, pen, y, glyphs);
}
