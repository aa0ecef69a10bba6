#include "gfx/Scaling.h"

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gfx/gfx_sdl.h"

#ifdef __SSE2__
#include <emmintrin.h>
#include <tmmintrin.h>
namespace {
bool detectSsse3();
}
const bool scalingHasSimd = true;
const bool scalingHasSsse3 = detectSsse3();
#else
const bool scalingHasSimd = false;
const bool scalingHasSsse3 = false;
#endif
bool scalingUseSimd = true;
bool scalingUseSsse3 = true;

namespace {

constexpr int SRC_W = 320;  // pixels per source row
constexpr int SRC_H = 240;  // source rows
constexpr int DST_W = SRC_W * 2;
constexpr int DST_H = SRC_H * 2;
constexpr uint32_t MASK24 = 0xFFFFFFu;        // one 24-bit pixel in the low bytes of a word
constexpr uint32_t NOT_LOW_BIT24 = 0xFEFEFEu;  // every bit of a 24-bit pixel but each channel's lowest
constexpr uint32_t DARK_BIT24 = 0x202020u;     // 24-bit dark channel: 32 when the source byte was >= 128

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

// One frame to enlarge: both pixel buffers with their pitches, and the 16-bit
// channel masks derived from the display's format.
struct Job {
    const uint8_t* src;
    int srcPitch;
    uint8_t* dst;
    int dstPitch;
    int bytes;          // 2 or 3 bytes per pixel
    uint32_t avgMask;   // 16-bit: clears the low bit of green and red before halving
    uint32_t darkMask;  // 16-bit: the top bit of every channel
    uint32_t meanMask;  // 16-bit: every bit but the lowest of each channel

    const uint8_t* srcRow(int y) const { return src + static_cast<ptrdiff_t>(y) * srcPitch; }
    uint8_t* dstRow(int y) const { return dst + static_cast<ptrdiff_t>(y) * dstPitch; }
};

// Both surfaces must exist, be large enough for the whole frame at the bytes
// per pixel the filters touch, and agree on their layout.
bool prepare(Job* job)
{
    if (screen == nullptr || fscreen == nullptr)
        return false;
    const SDL_PixelFormat* sf = screen->format;
    const SDL_PixelFormat* df = fscreen->format;
    if (sf == nullptr || df == nullptr || sf->BytesPerPixel != df->BytesPerPixel || sf->BytesPerPixel < 2)
        return false;
    const int bytes = sf->BytesPerPixel == 2 ? 2 : 3;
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

// ---------------------------------------------------------------------------
// Scalar forms: the reference, and what a processor without SSE2 runs.

// Pixel layouts: a 16-bit word, or three channel bytes in memory order held in
// the low 24 bits of a word.
struct Layout16 {
    static constexpr int BYTES = 2;
    static uint32_t load(const uint8_t* p) { return load16(p); }
    static void store(uint8_t* p, uint32_t v) { store16(p, v); }
    static uint32_t avg2(uint32_t a, uint32_t b, const Job& j)
    {
        return (((a & j.avgMask) + (b & j.avgMask)) >> 1) & 0xFFFFu;
    }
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
    static uint32_t channel(uint32_t v, int shift) { return (v >> shift) & 0xFFu; }
    static uint32_t avg2(uint32_t a, uint32_t b, const Job&)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((channel(a, shift) + channel(b, shift)) >> 1) << shift;
        return out;
    }
    static uint32_t avg4(uint32_t p, uint32_t r, uint32_t d, uint32_t dr, const Job&)
    {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const uint32_t sum = channel(p, shift) + channel(r, shift) + channel(d, shift) + channel(dr, shift);
            out |= (sum >> 2) << shift;
        }
        return out;
    }
    static uint32_t dark(uint32_t p, const Job&) { return (p >> 2) & DARK_BIT24; }
    static uint32_t mean(uint32_t a, uint32_t b, const Job&) { return (a & b) + (((a ^ b) & NOT_LOW_BIT24) >> 1); }
};

inline uint32_t allOnesIf(bool c)
{
    return 0u - static_cast<uint32_t>(c);
}

template <typename L>
inline void storeBlock(uint8_t* top, uint8_t* bottom, int x, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br)
{
    L::store(top + 2 * x * L::BYTES, tl);
    L::store(top + (2 * x + 1) * L::BYTES, tr);
    L::store(bottom + 2 * x * L::BYTES, bl);
    L::store(bottom + (2 * x + 1) * L::BYTES, br);
}

template <typename L>
void zoomScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        uint8_t* d = j.dstRow(2 * y);
        for (int x = 0; x < SRC_W; x++) {
            const uint32_t p = L::load(s + x * L::BYTES);
            L::store(d + 2 * x * L::BYTES, p);
            L::store(d + (2 * x + 1) * L::BYTES, p);
        }
        // Only the visible row: a wider pitch may hold bytes that are not ours.
        std::memcpy(d + j.dstPitch, d, DST_W * L::BYTES);
    }
}

template <typename L>
void scanlineScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        uint8_t* d = j.dstRow(2 * y);
        for (int x = 0; x < SRC_W; x++) {
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t q = L::dark(p, j);
            storeBlock<L>(d, d + j.dstPitch, x, p, p, q, q);
        }
    }
}

// Scale2x, and with `blend` the antialiasing variant that mixes each borrowed
// cell half and half with the pixel. Missing neighbours at the picture's
// edges are the pixel itself.
template <typename L, bool blend>
void scale2xScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        const uint8_t* su = j.srcRow(y > 0 ? y - 1 : y);
        const uint8_t* sd = j.srcRow(y < SRC_H - 1 ? y + 1 : y);
        uint8_t* d = j.dstRow(2 * y);
        for (int x = 0; x < SRC_W; x++) {
            const int xl = x > 0 ? x - 1 : x;
            const int xr = x < SRC_W - 1 ? x + 1 : x;
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t u = L::load(su + x * L::BYTES);
            const uint32_t dn = L::load(sd + x * L::BYTES);
            const uint32_t l = L::load(s + xl * L::BYTES);
            const uint32_t r = L::load(s + xr * L::BYTES);
            // Masks instead of branches: the cost must not depend on the picture.
            const uint32_t edge = allOnesIf(u != dn) & allOnesIf(l != r);
            const uint32_t fromU = (blend ? L::mean(u, p, j) : u) ^ p;
            const uint32_t fromD = (blend ? L::mean(dn, p, j) : dn) ^ p;
            const uint32_t tl = p ^ (fromU & edge & allOnesIf(l == u));
            const uint32_t tr = p ^ (fromU & edge & allOnesIf(u == r));
            const uint32_t bl = p ^ (fromD & edge & allOnesIf(l == dn));
            const uint32_t br = p ^ (fromD & edge & allOnesIf(r == dn));
            storeBlock<L>(d, d + j.dstPitch, x, tl, tr, bl, br);
        }
    }
}

template <typename L>
void bilinearScalar(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        const uint8_t* sd = j.srcRow(y < SRC_H - 1 ? y + 1 : y);
        const bool lastRow = y == SRC_H - 1;
        uint8_t* d = j.dstRow(2 * y);
        for (int x = 0; x < SRC_W; x++) {
            const bool lastCol = x == SRC_W - 1;
            const uint32_t p = L::load(s + x * L::BYTES);
            const uint32_t dn = L::load(sd + x * L::BYTES);
            uint32_t tr = p;
            uint32_t bl = L::avg2(p, dn, j);
            uint32_t br = bl;
            if (!lastCol) {
                const uint32_t r = L::load(s + (x + 1) * L::BYTES);
                const uint32_t dr = L::load(sd + (x + 1) * L::BYTES);
                tr = L::avg2(p, r, j);
                br = L::avg4(p, r, dn, dr, j);
            }
            if (lastRow) {
                bl = p;
                br = tr;
            }
            storeBlock<L>(d, d + j.dstPitch, x, p, tr, bl, br);
        }
    }
}

using Kernel = void (*)(const Job&);

enum FilterId { FILTER_ZOOM, FILTER_SCALE2X, FILTER_SCANLINE, FILTER_BILINEAR, FILTER_ANTIALIAS, FILTER_COUNT };
constexpr int LAYOUT_COUNT = 2;  // column 0: 16-bit pixels, column 1: 24-bit pixels

constexpr Kernel SCALAR_KERNELS[FILTER_COUNT][LAYOUT_COUNT] = {
    {zoomScalar<Layout16>, zoomScalar<Layout24>},
    {scale2xScalar<Layout16, false>, scale2xScalar<Layout24, false>},
    {scanlineScalar<Layout16>, scanlineScalar<Layout24>},
    {bilinearScalar<Layout16>, bilinearScalar<Layout24>},
    {scale2xScalar<Layout16, true>, scale2xScalar<Layout24, true>},
};
static_assert(sizeof(SCALAR_KERNELS) / sizeof(SCALAR_KERNELS[0]) == FILTER_COUNT, "one row per filter");

#ifdef __SSE2__
// ---------------------------------------------------------------------------
// SSE2 forms. 16-bit: eight pixels per register. 24-bit: rows are widened to
// one pixel per 32-bit lane (Scale2x family), or handled as byte streams of
// the already doubled row (bilinear, where every operation is per channel).

constexpr int LANES16 = 8;                  // 16-bit pixels per register
constexpr int BLOCKS16 = SRC_W / LANES16;   // registers per source row
static_assert(SRC_W % LANES16 == 0, "16-bit rows are whole registers");
constexpr int ZROW24 = DST_W * 3;           // bytes per 24-bit destination row
constexpr int GROUP24 = 4;                  // 24-bit pixels unpacked into words at a time
constexpr int STEP24 = 2 * GROUP24;         // 24-bit pixels per step of the row loops: 24 source bytes
constexpr int STEP24_IN = STEP24 * 3;       // source bytes per step
constexpr int STEP24_OUT = STEP24 * 6;      // doubled bytes per step: three registers
static_assert(SRC_W % STEP24 == 0, "24-bit rows are whole steps");
static_assert(ZROW24 % 16 == 0, "24-bit destination rows are whole registers");
constexpr int WIDE_ROW = SRC_W + 4;         // 32-bit pixels per widened row: edge copies on both sides, plus slack
constexpr int ZBUF24 = ZROW24 + 32;         // bytes per doubled-row buffer: the row, a copy of its last pixel, slack

inline __m128i loadV(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void storeV(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// mask ? a : b, lane by lane.
inline __m128i select(__m128i mask, __m128i a, __m128i b)
{
    return _mm_xor_si128(b, _mm_and_si128(mask, _mm_xor_si128(a, b)));
}

inline uint64_t load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Left and right neighbours of the eight 16-bit pixels starting at pixel
// 8 * block of row s; at the row's ends the pixel itself.
inline void sides16(const uint8_t* s, int block, __m128i p, __m128i* l, __m128i* r)
{
    const __m128i firstLane = _mm_setr_epi16(-1, 0, 0, 0, 0, 0, 0, 0);
    const __m128i lastLane = _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    const uint8_t* at = s + block * 2 * LANES16;
    *l = block > 0 ? loadV(at - 2) : _mm_or_si128(_mm_slli_si128(p, 2), _mm_and_si128(p, firstLane));
    *r = block < BLOCKS16 - 1 ? loadV(at + 2) : _mm_or_si128(_mm_srli_si128(p, 2), _mm_and_si128(p, lastLane));
}

inline void storePair16(uint8_t* row, int block, __m128i left, __m128i right)
{
    storeV(row + block * 4 * LANES16, _mm_unpacklo_epi16(left, right));
    storeV(row + block * 4 * LANES16 + 16, _mm_unpackhi_epi16(left, right));
}

void zoomSimd16(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        uint8_t* d = j.dstRow(2 * y);
        for (int b = 0; b < BLOCKS16; b++) {
            const __m128i p = loadV(s + b * 2 * LANES16);
            storePair16(d, b, p, p);
        }
        std::memcpy(d + j.dstPitch, d, DST_W * 2);
    }
}

void scanlineSimd16(const Job& j)
{
    const __m128i darkMask = _mm_set1_epi16(static_cast<short>(j.darkMask));
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        uint8_t* d = j.dstRow(2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int b = 0; b < BLOCKS16; b++) {
            const __m128i p = loadV(s + b * 2 * LANES16);
            const __m128i q = _mm_srli_epi16(_mm_and_si128(p, darkMask), 2);
            storePair16(d, b, p, p);
            storePair16(e, b, q, q);
        }
    }
}

// Exact per-channel mean rounded down, for 16-bit lanes or 32-bit lanes
// holding 24-bit pixels; notLow clears each channel's lowest bit.
inline __m128i mean16(__m128i a, __m128i b, __m128i notLow)
{
    return _mm_add_epi16(_mm_and_si128(a, b), _mm_srli_epi16(_mm_and_si128(_mm_xor_si128(a, b), notLow), 1));
}

inline __m128i mean32(__m128i a, __m128i b, __m128i notLow)
{
    return _mm_add_epi32(_mm_and_si128(a, b), _mm_srli_epi32(_mm_and_si128(_mm_xor_si128(a, b), notLow), 1));
}

template <bool blend>
void scale2xSimd16(const Job& j)
{
    const __m128i notLow = _mm_set1_epi16(static_cast<short>(j.meanMask));
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        const uint8_t* su = j.srcRow(y > 0 ? y - 1 : y);
        const uint8_t* sd = j.srcRow(y < SRC_H - 1 ? y + 1 : y);
        uint8_t* d = j.dstRow(2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int b = 0; b < BLOCKS16; b++) {
            const int at = b * 2 * LANES16;
            const __m128i p = loadV(s + at);
            const __m128i u = loadV(su + at);
            const __m128i dn = loadV(sd + at);
            __m128i l, r;
            sides16(s, b, p, &l, &r);
            const __m128i keep = _mm_or_si128(_mm_cmpeq_epi16(u, dn), _mm_cmpeq_epi16(l, r));
            // What a borrowed cell changes in P, cleared where the pixel keeps all four.
            const __m128i changeU = _mm_andnot_si128(keep, _mm_xor_si128(blend ? mean16(u, p, notLow) : u, p));
            const __m128i changeD = _mm_andnot_si128(keep, _mm_xor_si128(blend ? mean16(dn, p, notLow) : dn, p));
            const __m128i tl = _mm_xor_si128(p, _mm_and_si128(changeU, _mm_cmpeq_epi16(l, u)));
            const __m128i tr = _mm_xor_si128(p, _mm_and_si128(changeU, _mm_cmpeq_epi16(u, r)));
            const __m128i bl = _mm_xor_si128(p, _mm_and_si128(changeD, _mm_cmpeq_epi16(l, dn)));
            const __m128i br = _mm_xor_si128(p, _mm_and_si128(changeD, _mm_cmpeq_epi16(r, dn)));
            storePair16(d, b, tl, tr);
            storePair16(e, b, bl, br);
        }
    }
}

// ((a AND m) + (b AND m)) >> 1 in 16-bit lanes without losing the carry out
// of the top channel: the rounding-up average minus the dropped half.
inline __m128i avg16(__m128i a, __m128i b, __m128i m, __m128i one)
{
    const __m128i x = _mm_and_si128(a, m);
    const __m128i y = _mm_and_si128(b, m);
    return _mm_sub_epi16(_mm_avg_epu16(x, y), _mm_and_si128(_mm_xor_si128(x, y), one));
}

void bilinearSimd16(const Job& j)
{
    const __m128i m = _mm_set1_epi16(static_cast<short>(j.avgMask));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i lastLane = _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    for (int y = 0; y < SRC_H; y++) {
        const uint8_t* s = j.srcRow(y);
        const bool lastRow = y == SRC_H - 1;
        const uint8_t* sd = j.srcRow(lastRow ? y : y + 1);
        uint8_t* d = j.dstRow(2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int b = 0; b < BLOCKS16; b++) {
            const int at = b * 2 * LANES16;
            const __m128i p = loadV(s + at);
            const __m128i dn = loadV(sd + at);
            __m128i l, r, dl, dr;
            sides16(s, b, p, &l, &r);
            sides16(sd, b, dn, &dl, &dr);
            __m128i tr = avg16(p, r, m, one);
            __m128i bl = avg16(p, dn, m, one);
            __m128i br = avg16(tr, avg16(dn, dr, m, one), m, one);
            if (b == BLOCKS16 - 1) {
                // Column 319 has no right neighbour: its right cells repeat the left ones.
                tr = select(lastLane, p, tr);
                br = select(lastLane, bl, br);
            }
            if (lastRow) {
                bl = p;
                br = tr;
            }
            storePair16(d, b, p, tr);
            storePair16(e, b, bl, br);
        }
    }
}

// Four 24-bit pixels starting at s, as words.
inline void unpack4x24(const uint8_t* s, uint64_t* a, uint64_t* b, uint64_t* c, uint64_t* d)
{
    const uint64_t lo = load64(s);
    const uint64_t hi = load32(s + 8);
    *a = lo & MASK24;
    *b = (lo >> 24) & MASK24;
    *c = (lo >> 48) | ((hi & 0xFFu) << 16);
    *d = hi >> 8;
}

// Dark version of 16 bytes of 24-bit pixels: bit 7 of each byte moved to bit
// 5; the bits shifted in from the neighbouring byte fall outside the mask.
inline __m128i darkBytes(__m128i v)
{
    return _mm_and_si128(_mm_srli_epi16(v, 2), _mm_set1_epi8(0x20));
}

// Stores step `g` of a doubled 24-bit row (48 bytes in three registers) and,
// when `dark` is not null, its dark version at the same place of that row.
inline void storeGroup24(uint8_t* d, uint8_t* dark, int g, __m128i o0, __m128i o1, __m128i o2)
{
    uint8_t* out = d + g * STEP24_OUT;
    storeV(out, o0);
    storeV(out + 16, o1);
    storeV(out + 32, o2);
    if (dark != nullptr) {
        uint8_t* q = dark + g * STEP24_OUT;
        storeV(q, darkBytes(o0));
        storeV(q + 16, darkBytes(o1));
        storeV(q + 32, darkBytes(o2));
    }
}

// Row operations of the 24-bit vector forms, over whole rows of 320 pixels:
// `zoom` doubles a row into 1920 bytes (and writes its dark version when
// `dark` is not null), `widen` spreads it to one pixel per 32-bit lane at
// w[1..320], `narrow8` stores eight lane pixels as 24 packed bytes.
// Sse2Rows works with shifts and masks; Ssse3Rows shuffles bytes and is used
// when the processor has SSSE3.
struct Sse2Rows {
    // Eight pixels per step: two groups of four, one in each 64-bit half,
    // doubled with shifts into three words per group.
    static void zoom(const uint8_t* s, uint8_t* d, uint8_t* dark)
    {
        const __m128i low24 = _mm_set1_epi64x(MASK24);
        const __m128i low8 = _mm_set1_epi64x(0xFF);
        for (int g = 0; g < SRC_W / STEP24; g++) {
            const uint8_t* in = s + g * STEP24_IN;
            const __m128i lo = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in)),
                                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 12)));
            const __m128i hi = _mm_srli_epi64(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 4)),
                                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 16))),
                                              32);
            const __m128i a = _mm_and_si128(lo, low24);
            const __m128i b = _mm_and_si128(_mm_srli_epi64(lo, 24), low24);
            const __m128i c = _mm_or_si128(_mm_srli_epi64(lo, 48), _mm_slli_epi64(_mm_and_si128(hi, low8), 16));
            const __m128i e = _mm_srli_epi64(hi, 8);
            const __m128i w0 = _mm_or_si128(_mm_or_si128(a, _mm_slli_epi64(a, 24)), _mm_slli_epi64(b, 48));
            const __m128i w1 = _mm_or_si128(_mm_or_si128(_mm_srli_epi64(b, 16), _mm_slli_epi64(b, 8)),
                                            _mm_or_si128(_mm_slli_epi64(c, 32), _mm_slli_epi64(c, 56)));
            const __m128i w2 = _mm_or_si128(_mm_or_si128(_mm_srli_epi64(c, 8), _mm_slli_epi64(e, 16)), _mm_slli_epi64(e, 40));
            // First group's three words, then the second's.
            const __m128i o0 = _mm_unpacklo_epi64(w0, w1);
            const __m128i o1 = _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(w2), _mm_castsi128_pd(w0), 2));
            const __m128i o2 = _mm_unpackhi_epi64(w1, w2);
            storeGroup24(d, dark, g, o0, o1, o2);
        }
    }

    static void widen(const uint8_t* s, uint32_t* w)
    {
        for (int g = 0; g < SRC_W / GROUP24; g++) {
            uint64_t a, b, c, d;
            unpack4x24(s + g * 3 * GROUP24, &a, &b, &c, &d);
            const uint64_t ab = a | b << 32;
            const uint64_t cd = c | d << 32;
            std::memcpy(w + 1 + g * GROUP24, &ab, sizeof ab);
            std::memcpy(w + 3 + g * GROUP24, &cd, sizeof cd);
        }
    }

    // Four lane pixels squeezed into their 12 packed bytes, left in bytes 0..11.
    static __m128i narrow4(__m128i v)
    {
        const __m128i low24 = _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF);
        const __m128i high32 = _mm_set_epi32(-1, 0, -1, 0);
        const __m128i lane0 = _mm_set_epi32(0, 0, -1, -1);
        // Each 64-bit half: its first pixel in bytes 0..2, its second in bytes 3..5.
        const __m128i pairs = _mm_or_si128(_mm_and_si128(v, low24), _mm_srli_epi64(_mm_and_si128(v, high32), 8));
        // Move the upper half's six bytes down against the lower half's.
        return _mm_or_si128(_mm_and_si128(pairs, lane0), _mm_srli_si128(_mm_andnot_si128(lane0, pairs), 2));
    }

    static void narrow8(uint8_t* d, __m128i first, __m128i second)
    {
        const __m128i a = narrow4(first);
        const __m128i b = narrow4(second);
        storeV(d, _mm_or_si128(a, _mm_slli_si128(b, 12)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), _mm_srli_si128(b, 4));
    }
};

// Byte shuffle controls. A negative entry yields a zero byte.
struct Shuffle {
    int8_t at[16];
};

// Doubling: destination byte o of a row holds source byte
// 3 * (o / 6) + o % 3; control c makes destination bytes 16c..16c+15 from
// the 16 source bytes loaded at 4c.
constexpr Shuffle zoomShuffle(int c)
{
    Shuffle s{};
    for (int k = 0; k < 16; k++) {
        const int o = 16 * c + k;
        s.at[k] = static_cast<int8_t>(3 * (o / 6) + o % 3 - 4 * c);
    }
    return s;
}

// Widening: lane k takes the three bytes of the k-th of four pixels whose
// first byte is at `first` in the 16 loaded bytes; the lane's top byte is 0.
constexpr Shuffle widenShuffle(int first)
{
    Shuffle s{};
    for (int k = 0; k < 16; k++)
        s.at[k] = static_cast<int8_t>(k % 4 == 3 ? -1 : first + 3 * (k / 4) + k % 4);
    return s;
}

// Narrowing eight lane pixels held in two registers: packed byte o (0..23)
// is byte o % 3 of lane (o % 12) / 3 of register o / 12. This control picks,
// for the 16 output bytes from firstOut on, those that come from register `reg`.
constexpr Shuffle narrowShuffle(int reg, int firstOut)
{
    Shuffle s{};
    for (int k = 0; k < 16; k++) {
        const int o = firstOut + k;
        const bool mine = o >= 0 && o < 24 && o / 12 == reg;
        const int cell = (o % 12) / 3;
        s.at[k] = static_cast<int8_t>(mine ? 4 * cell + o % 3 : -1);
    }
    return s;
}

constexpr Shuffle ZOOM_SHUFFLE[3] = {zoomShuffle(0), zoomShuffle(1), zoomShuffle(2)};
static_assert(sizeof(ZOOM_SHUFFLE) / sizeof(ZOOM_SHUFFLE[0]) == 3, "48 destination bytes per eight pixels");
constexpr Shuffle WIDEN_LOW = widenShuffle(0);     // pixels 0..3 of eight, loaded at byte 0
constexpr Shuffle WIDEN_HIGH = widenShuffle(4);    // pixels 4..7, from the 16 bytes loaded at byte 8
constexpr Shuffle NARROW_FIRST = narrowShuffle(0, 0);    // bytes 0..11 from the first register
constexpr Shuffle NARROW_SECOND = narrowShuffle(1, 0);   // bytes 12..15 from the second
constexpr Shuffle NARROW_TAIL = narrowShuffle(1, 16);    // bytes 16..23 from the second

struct Ssse3Rows {
    __attribute__((target("ssse3"))) static __m128i shuffle(__m128i v, const Shuffle& s)
    {
        return _mm_shuffle_epi8(v, loadV(s.at));
    }

    // Eight pixels (24 source bytes) per step; the three loads overlap so
    // that each destination register has all its source bytes in one.
    __attribute__((target("ssse3"))) static void zoom(const uint8_t* s, uint8_t* d, uint8_t* dark)
    {
        const __m128i c0 = loadV(ZOOM_SHUFFLE[0].at);
        const __m128i c1 = loadV(ZOOM_SHUFFLE[1].at);
        const __m128i c2 = loadV(ZOOM_SHUFFLE[2].at);
        for (int g = 0; g < SRC_W / STEP24; g++) {
            const uint8_t* in = s + g * STEP24_IN;
            const __m128i o0 = _mm_shuffle_epi8(loadV(in), c0);
            const __m128i o1 = _mm_shuffle_epi8(loadV(in + 4), c1);
            const __m128i o2 = _mm_shuffle_epi8(loadV(in + 8), c2);
            storeGroup24(d, dark, g, o0, o1, o2);
        }
    }

    __attribute__((target("ssse3"))) static void widen(const uint8_t* s, uint32_t* w)
    {
        const __m128i lo = loadV(WIDEN_LOW.at);
        const __m128i hi = loadV(WIDEN_HIGH.at);
        for (int g = 0; g < SRC_W / STEP24; g++) {
            const uint8_t* in = s + g * STEP24_IN;
            storeV(w + 1 + g * STEP24, _mm_shuffle_epi8(loadV(in), lo));
            storeV(w + 1 + g * STEP24 + GROUP24, _mm_shuffle_epi8(loadV(in + 8), hi));
        }
    }

    __attribute__((target("ssse3"))) static void narrow8(uint8_t* d, __m128i first, __m128i second)
    {
        storeV(d, _mm_or_si128(shuffle(first, NARROW_FIRST), shuffle(second, NARROW_SECOND)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d + 16), shuffle(second, NARROW_TAIL));
    }
};

template <typename Rows>
inline void zoomSimd24(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        uint8_t* d = j.dstRow(2 * y);
        Rows::zoom(j.srcRow(y), d, nullptr);
        std::memcpy(d + j.dstPitch, d, ZROW24);
    }
}

template <typename Rows>
inline void scanlineSimd24(const Job& j)
{
    for (int y = 0; y < SRC_H; y++) {
        uint8_t* d = j.dstRow(2 * y);
        Rows::zoom(j.srcRow(y), d, d + j.dstPitch);
    }
}

// The doubled 24-bit row holds P, P, R, R, ...; averaging it with itself
// shifted by one pixel gives P, avg(P, R), R, ... which is the top row of the
// bilinear block. The bottom row is the same over the sum of this row and the
// row below, shifted right by two: (P + D) / 2 in the left cells and
// (P + R + D + DR) / 4 in the right ones. A copy of the last pixel after the
// row supplies the right-edge rule (the missing neighbour is the pixel itself).
template <typename Rows>
inline void bilinearSimd24(const Job& j)
{
    alignas(16) uint8_t zbuf[2][ZBUF24] = {};
    const __m128i ones = _mm_set1_epi8(1);
    uint8_t* cur = zbuf[0];
    uint8_t* next = zbuf[1];
    Rows::zoom(j.srcRow(0), cur, nullptr);
    std::memcpy(cur + ZROW24, cur + ZROW24 - 3, 3);
    for (int y = 0; y < SRC_H; y++) {
        const bool lastRow = y == SRC_H - 1;
        if (!lastRow) {
            Rows::zoom(j.srcRow(y + 1), next, nullptr);
            std::memcpy(next + ZROW24, next + ZROW24 - 3, 3);
        }
        uint8_t* d = j.dstRow(2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int i = 0; i < ZROW24; i += 16) {
            const __m128i a = loadV(cur + i);
            const __m128i b = loadV(cur + i + 3);
            const __m128i topLow = _mm_and_si128(_mm_xor_si128(a, b), ones);
            const __m128i top = _mm_sub_epi8(_mm_avg_epu8(a, b), topLow);
            storeV(d + i, top);
            if (lastRow) {
                storeV(e + i, top);
                continue;
            }
            const __m128i c = loadV(next + i);
            const __m128i f = loadV(next + i + 3);
            const __m128i belowLow = _mm_and_si128(_mm_xor_si128(c, f), ones);
            const __m128i below = _mm_sub_epi8(_mm_avg_epu8(c, f), belowLow);
            // (a + b + c + f) >> 2 = (top + below + carry) >> 1, where carry is
            // set when both pair sums were odd.
            const __m128i carry = _mm_and_si128(topLow, belowLow);
            const __m128i drop = _mm_andnot_si128(carry, _mm_and_si128(_mm_xor_si128(top, below), ones));
            storeV(e + i, _mm_sub_epi8(_mm_avg_epu8(top, below), drop));
        }
        uint8_t* t = cur;
        cur = next;
        next = t;
    }
}

// Widens row y into w[1..320] and repeats its edge pixels in w[0] and w[321].
template <typename Rows>
inline void widenRow24(const Job& j, int y, uint32_t* w)
{
    Rows::widen(j.srcRow(y), w);
    w[0] = w[1];
    w[SRC_W + 1] = w[SRC_W];
}

template <typename Rows, bool blend>
inline void scale2xSimd24(const Job& j)
{
    alignas(16) uint32_t wide[3][WIDE_ROW] = {};
    const __m128i notLow = _mm_set1_epi32(static_cast<int>(NOT_LOW_BIT24));
    uint32_t* up = wide[0];
    uint32_t* mid = wide[1];
    uint32_t* down = wide[2];
    widenRow24<Rows>(j, 0, mid);
    std::memcpy(up, mid, sizeof wide[0]);
    for (int y = 0; y < SRC_H; y++) {
        if (y < SRC_H - 1)
            widenRow24<Rows>(j, y + 1, down);
        else
            std::memcpy(down, mid, sizeof wide[0]);
        uint8_t* d = j.dstRow(2 * y);
        uint8_t* e = d + j.dstPitch;
        for (int x = 0; x < SRC_W; x += 4) {
            const __m128i p = loadV(mid + 1 + x);
            const __m128i l = loadV(mid + x);
            const __m128i r = loadV(mid + 2 + x);
            const __m128i u = loadV(up + 1 + x);
            const __m128i dn = loadV(down + 1 + x);
            const __m128i keep = _mm_or_si128(_mm_cmpeq_epi32(u, dn), _mm_cmpeq_epi32(l, r));
            // What a borrowed cell changes in P, cleared where the pixel keeps all four.
            const __m128i changeU = _mm_andnot_si128(keep, _mm_xor_si128(blend ? mean32(u, p, notLow) : u, p));
            const __m128i changeD = _mm_andnot_si128(keep, _mm_xor_si128(blend ? mean32(dn, p, notLow) : dn, p));
            const __m128i tl = _mm_xor_si128(p, _mm_and_si128(changeU, _mm_cmpeq_epi32(l, u)));
            const __m128i tr = _mm_xor_si128(p, _mm_and_si128(changeU, _mm_cmpeq_epi32(u, r)));
            const __m128i bl = _mm_xor_si128(p, _mm_and_si128(changeD, _mm_cmpeq_epi32(l, dn)));
            const __m128i br = _mm_xor_si128(p, _mm_and_si128(changeD, _mm_cmpeq_epi32(r, dn)));
            Rows::narrow8(d + x * 6, _mm_unpacklo_epi32(tl, tr), _mm_unpackhi_epi32(tl, tr));
            Rows::narrow8(e + x * 6, _mm_unpacklo_epi32(bl, br), _mm_unpackhi_epi32(bl, br));
        }
        uint32_t* t = up;
        up = mid;
        mid = down;
        down = t;
    }
}

// The SSSE3 kernels: compiled for SSSE3 as a whole (flatten pulls the shared
// kernel bodies in), called only when the processor has it.
__attribute__((target("ssse3"), flatten)) void zoomSsse3(const Job& j) { zoomSimd24<Ssse3Rows>(j); }
__attribute__((target("ssse3"), flatten)) void scanlineSsse3(const Job& j) { scanlineSimd24<Ssse3Rows>(j); }
__attribute__((target("ssse3"), flatten)) void bilinearSsse3(const Job& j) { bilinearSimd24<Ssse3Rows>(j); }
__attribute__((target("ssse3"), flatten)) void scale2xSsse3(const Job& j) { scale2xSimd24<Ssse3Rows, false>(j); }
__attribute__((target("ssse3"), flatten)) void antiAliasSsse3(const Job& j) { scale2xSimd24<Ssse3Rows, true>(j); }

// SSE2-only kernels for 24-bit pixels.
void zoomSse2(const Job& j) { zoomSimd24<Sse2Rows>(j); }
void scanlineSse2(const Job& j) { scanlineSimd24<Sse2Rows>(j); }
void bilinearSse2(const Job& j) { bilinearSimd24<Sse2Rows>(j); }
void scale2xSse2(const Job& j) { scale2xSimd24<Sse2Rows, false>(j); }
void antiAliasSse2(const Job& j) { scale2xSimd24<Sse2Rows, true>(j); }

// Columns: 16-bit pixels, 24-bit pixels with SSE2 only, 24-bit pixels with SSSE3.
constexpr Kernel SIMD_KERNELS[FILTER_COUNT][3] = {
    {zoomSimd16, zoomSse2, zoomSsse3},
    {scale2xSimd16<false>, scale2xSse2, scale2xSsse3},
    {scanlineSimd16, scanlineSse2, scanlineSsse3},
    {bilinearSimd16, bilinearSse2, bilinearSsse3},
    {scale2xSimd16<true>, antiAliasSse2, antiAliasSsse3},
};
static_assert(sizeof(SIMD_KERNELS) / sizeof(SIMD_KERNELS[0]) == FILTER_COUNT, "one row per filter");

bool detectSsse3()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3");
}
#endif

// Locks fscreen then screen, runs the filter, unlocks in reverse order.
void run(FilterId filter)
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
    if (job.src != nullptr && job.dst != nullptr) {
        const int layout = job.bytes == 2 ? 0 : 1;
        Kernel kernel = SCALAR_KERNELS[filter][layout];
#ifdef __SSE2__
        if (scalingUseSimd)
            kernel = SIMD_KERNELS[filter][layout == 0 ? 0 : scalingUseSsse3 && scalingHasSsse3 ? 2 : 1];
#endif
        kernel(job);
    }
    SDL_UnlockSurface(screen);
    SDL_UnlockSurface(fscreen);
}

}  // namespace

void zoom2()
{
    run(FILTER_ZOOM);
}

void Scale2X()
{
    run(FILTER_SCALE2X);
}

void Scanline2x()
{
    run(FILTER_SCANLINE);
}

void Bilinear2()
{
    run(FILTER_BILINEAR);
}

void antiAlias2()
{
    run(FILTER_ANTIALIAS);
}
