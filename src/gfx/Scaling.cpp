#include "gfx/Scaling.h"

#include <SDL.h>
#include <cstdint>
#include <cstring>

#include "gfx/gfx_sdl.h"

const bool scalingHasSimd = false;
bool scalingUseSimd = true;

namespace {

constexpr int SRC_W = 320;  // pixels per source row
constexpr int SRC_H = 240;  // source rows
constexpr int DST_W = SRC_W * 2;
constexpr int DST_H = SRC_H * 2;

// Pixels are read and written through memcpy so that any byte buffer, at any
// alignment, can back a surface.
inline uint32_t load16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store16(uint8_t* p, uint32_t v)
{
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, sizeof w);
}

inline uint32_t load24(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

inline void store24(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
}

struct Job {
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int bytes;         // 2 or 3 bytes per pixel
    uint32_t avgMask;  // 16-bit: clears the low bit of green and red before halving
    uint32_t darkMask; // 16-bit: the top bit of every channel
    uint32_t meanMask; // 16-bit: every bit but the lowest of each channel
};

// Both surfaces must exist, be large enough for the whole frame at the bytes
// per pixel the filters will touch, and agree on their layout.
bool prepare(Job* job)
{
    if (screen == nullptr || fscreen == nullptr)
        return false;
    const SDL_PixelFormat* sf = screen->format;
    const SDL_PixelFormat* df = fscreen->format;
    if (sf == nullptr || df == nullptr || sf->BytesPerPixel != df->BytesPerPixel)
        return false;
    const int bytes = sf->BytesPerPixel == 2 ? 2 : 3;
    if (sf->BytesPerPixel < 2)
        return false;
    if (screen->w < SRC_W || screen->h < SRC_H || fscreen->w < DST_W || fscreen->h < DST_H)
        return false;
    if (screen->pitch < SRC_W * bytes || fscreen->pitch < DST_W * bytes)
        return false;
    job->srcPitch = screen->pitch;
    job->dstPitch = fscreen->pitch;
    job->bytes = bytes;
    const uint32_t lowBits = (1u << df->Rshift) | (1u << df->Gshift) | (1u << df->Bshift);
    job->avgMask = ((~lowBits) | 1u) & 0xFFFFu;
    job->meanMask = (~lowBits) & 0xFFFFu;
    job->darkMask = ((0x20u << df->Gshift) | (0x10u << df->Rshift) | (0x10u << df->Bshift)) & 0xFFFFu;
    return true;
}

// Locks fscreen then screen, runs the filter, unlocks in reverse order.
template <typename Filter>
void runLocked(Filter filter)
{
    Job job{};
    if (!prepare(&job))
        return;
    if (SDL_LockSurface(fscreen) != 0)
        return;
    if (SDL_LockSurface(screen) != 0) {
        SDL_UnlockSurface(fscreen);
        return;
    }
    job.src = static_cast<const uint8_t*>(screen->pixels);
    job.dst = static_cast<uint8_t*>(fscreen->pixels);
    if (job.src != nullptr && job.dst != nullptr)
        filter(job);
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(fscreen);
}

// Pixel layouts: a 16-bit word, or three channel bytes in memory order held in
// the low 24 bits of a uint32_t.
struct Layout16 {
    static constexpr int BYTES = 2;
    static uint32_t load(const uint8_t* p) { return load16(p); }
    static void store(uint8_t* p, uint32_t v) { store16(p, v); }
    static uint32_t avg2(uint32_t a, uint32_t b, const Job& j) { return (((a & j.avgMask) + (b & j.avgMask)) >> 1) & 0xFFFFu; }
    static uint32_t avg4(uint32_t p, uint32_t r, uint32_t d, uint32_t dr, const Job& j)
    {
        return avg2(avg2(p, r, j) & j.avgMask, avg2(d, dr, j) & j.avgMask, j);
    }
    static uint32_t dark(uint32_t p, const Job& j) { return (p & j.darkMask) >> 2; }
    static uint32_t mean(uint32_t a, uint32_t b, const Job& j) { return (a & b) + (((a ^ b) & j.meanMask) >> 1); }
};

struct Layout24 {
    static constexpr int BYTES = 3;
    static uint32_t load(const uint8_t* p) { return load24(p); }
    static void store(uint8_t* p, uint32_t v) { store24(p, v); }
    static uint32_t avg2(uint32_t a, uint32_t b, const Job&)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) >> 1) << shift;
        return out;
    }
    static uint32_t avg4(uint32_t p, uint32_t r, uint32_t d, uint32_t dr, const Job&)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = ((p >> shift) & 0xFF) + ((r >> shift) & 0xFF) + ((d >> shift) & 0xFF) + ((dr >> shift) & 0xFF);
            out |= (sum >> 2) << shift;
        }
        return out;
    }
    static uint32_t dark(uint32_t p, const Job&) { return (p >> 2) & 0x202020u; }
    static uint32_t mean(uint32_t a, uint32_t b, const Job&) { return (a & b) + (((a ^ b) & 0xFEFEFEu) >> 1); }
};

template <typename L>
const uint8_t* srcRow(const Job& j, int y)
{
    return j.src + static_cast<ptrdiff_t>(y) * j.srcPitch;
}

template <typename L>
uint8_t* dstRow(const Job& j, int y)
{
    return j.dst + static_cast<ptrdiff_t>(y) * j.dstPitch;
}

template <typename L>
void zoomScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = srcRow<L>(j, y);
        uint8_t* d = dstRow<L>(j, 2 * y);
        for (int x = 0; x < SRC_W; x++) {
            const uint32_t p = L::load(s + x * L::BYTES);
            L::store(d + 2 * x * L::BYTES, p);
            L::store(d + (2 * x + 1) * L::BYTES, p);
        }
        std::memcpy(d + j.dstPitch, d, DST_W * L::BYTES);
    }
}

template <typename L>
void scanlineScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = srcRow<L>(j, y);
        uint8_t* d = dstRow<L>(j, 2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int x = 0; x < SRC_W; x++) {
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t q = L::dark(p, j);
            L::store(d + 2 * x * L::BYTES, p);
            L::store(d + (2 * x + 1) * L::BYTES, p);
            L::store(e + 2 * x * L::BYTES, q);
            L::store(e + (2 * x + 1) * L::BYTES, q);
        }
    }
}

template <typename L>
void scale2xScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = srcRow<L>(j, y);
        const uint8_t* su = srcRow<L>(j, y > 0 ? y - 1 : y);
        const uint8_t* sd = srcRow<L>(j, y < SRC_H - 1 ? y + 1 : y);
        uint8_t* d = dstRow<L>(j, 2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int x = 0; x < SRC_W; x++) {
            const int xl = x > 0 ? x - 1 : x;
            const int xr = x < SRC_W - 1 ? x + 1 : x;
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t u = L::load(su + x * L::BYTES);
            const uint32_t dn = L::load(sd + x * L::BYTES);
            const uint32_t l = L::load(s + xl * L::BYTES);
            const uint32_t r = L::load(s + xr * L::BYTES);
            uint32_t tl = p, tr = p, bl = p, br = p;
            if (u != dn && l != r) {
                tl = l == u ? u : p;
                tr = u == r ? r : p;
                bl = l == dn ? dn : p;
                br = r == dn ? dn : p;
            }
            L::store(d + 2 * x * L::BYTES, tl);
            L::store(d + (2 * x + 1) * L::BYTES, tr);
            L::store(e + 2 * x * L::BYTES, bl);
            L::store(e + (2 * x + 1) * L::BYTES, br);
        }
    }
}

template <typename L>
void bilinearScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = srcRow<L>(j, y);
        const uint8_t* sd = srcRow<L>(j, y < SRC_H - 1 ? y + 1 : y);
        const bool lastRow = y == SRC_H - 1;
        uint8_t* d = dstRow<L>(j, 2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int x = 0; x < SRC_W; x++) {
            const bool lastCol = x == SRC_W - 1;
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t r = lastCol ? p : L::load(s + (x + 1) * L::BYTES);
            const uint32_t dn = L::load(sd + x * L::BYTES);
            const uint32_t dr = lastCol ? dn : L::load(sd + (x + 1) * L::BYTES);
            uint32_t tl = p, tr = L::avg2(p, r, j), bl = L::avg2(p, dn, j), br = L::avg4(p, r, dn, dr, j);
            if (lastCol) {
                tr = p;
                br = bl;
            }
            if (lastRow) {
                bl = tl;
                br = tr;
            }
            L::store(d + 2 * x * L::BYTES, tl);
            L::store(d + (2 * x + 1) * L::BYTES, tr);
            L::store(e + 2 * x * L::BYTES, bl);
            L::store(e + (2 * x + 1) * L::BYTES, br);
        }
    }
}

template <typename L>
void antiAliasScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = srcRow<L>(j, y);
        const uint8_t* su = srcRow<L>(j, y > 0 ? y - 1 : y);
        const uint8_t* sd = srcRow<L>(j, y < SRC_H - 1 ? y + 1 : y);
        uint8_t* d = dstRow<L>(j, 2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int x = 0; x < SRC_W; x++) {
            const int xl = x > 0 ? x - 1 : x;
            const int xr = x < SRC_W - 1 ? x + 1 : x;
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t u = L::load(su + x * L::BYTES);
            const uint32_t dn = L::load(sd + x * L::BYTES);
            const uint32_t l = L::load(s + xl * L::BYTES);
            const uint32_t r = L::load(s + xr * L::BYTES);
            uint32_t tl = p, tr = p, bl = p, br = p;
            if (u != dn && l != r) {
                tl = l == u ? L::mean(u, p, j) : p;
                tr = u == r ? L::mean(r, p, j) : p;
                bl = l == dn ? L::mean(dn, p, j) : p;
                br = r == dn ? L::mean(dn, p, j) : p;
            }
            L::store(d + 2 * x * L::BYTES, tl);
            L::store(d + (2 * x + 1) * L::BYTES, tr);
            L::store(e + 2 * x * L::BYTES, bl);
            L::store(e + (2 * x + 1) * L::BYTES, br);
        }
    }
}

template <template <typename> class K>
void dispatch(const Job& j)
{
    if (j.bytes == 2)
        K<Layout16>::run(j);
    else
        K<Layout24>::run(j);
}

template <typename L> struct ZoomK { static void run(const Job& j) { zoomScalar<L>(j); } };
template <typename L> struct ScanK { static void run(const Job& j) { scanlineScalar<L>(j); } };
template <typename L> struct Scale2xK { static void run(const Job& j) { scale2xScalar<L>(j); } };
template <typename L> struct BilinearK { static void run(const Job& j) { bilinearScalar<L>(j); } };
template <typename L> struct AntiAliasK { static void run(const Job& j) { antiAliasScalar<L>(j); } };

}  // namespace

void zoom2()
{
    runLocked(dispatch<ZoomK>);
}

void Scale2X()
{
    runLocked(dispatch<Scale2xK>);
}

void Scanline2x()
{
    runLocked(dispatch<ScanK>);
}

void Bilinear2()
{
    runLocked(dispatch<BilinearK>);
}

void antiAlias2()
{
    runLocked(dispatch<AntiAliasK>);
}
