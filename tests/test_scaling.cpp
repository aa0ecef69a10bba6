// The 2x presentation filters: exact pixels of each filter in both pixel
// layouts, border rules, pitch handling with guard bytes around the display,
// and agreement of the vector and scalar forms.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gfx/Scaling.h"
#include "gfx/gfx_sdl.h"

namespace {

constexpr int SW = 320;
constexpr int SH = 240;
constexpr int DW = 640;
constexpr int DH = 480;
constexpr uint8_t GUARD = 0xA5;   // fill of every byte outside the visible frame
constexpr int EXTRA_PITCH = 36;   // bytes of padding per row in the wide-pitch surfaces; not a multiple of 16
constexpr int TAIL = 64;          // guard bytes after the last row
constexpr int MISALIGN = 2;       // pixels start off a 16-byte boundary

enum class Pitch { SDL, TIGHT, WIDE };
enum class Path { SCALAR, SSE2, SSSE3 };

struct Config {
    int bytes;  // 2 or 3
    Pitch pitch;
    Path path;
};

const char* pathName(Path p)
{
    return p == Path::SCALAR ? "Scalar" : p == Path::SSE2 ? "Sse2" : "Ssse3";
}

// Selects a path; false when this build or processor cannot run it.
bool usePath(Path p)
{
    scalingUseSimd = p != Path::SCALAR;
    scalingUseSsse3 = p == Path::SSSE3;
    return p == Path::SCALAR || (scalingHasSimd && (p == Path::SSE2 || scalingHasSsse3));
}

void PrintTo(const Config& c, std::ostream* os)
{
    *os << c.bytes << " bytes per pixel, pitch " << static_cast<int>(c.pitch) << ", " << pathName(c.path);
}

std::string configName(const testing::TestParamInfo<Config>& info)
{
    const char* pitch = info.param.pitch == Pitch::SDL ? "SdlPitch" : info.param.pitch == Pitch::TIGHT ? "TightGuarded" : "WideGuarded";
    return std::string(info.param.bytes == 2 ? "Rgb565_" : "Rgb888_") + pitch + "_" + pathName(info.param.path);
}

struct Filter {
    const char* name;
    void (*run)();
};
const Filter FILTERS[] = {
    {"zoom2", zoom2}, {"Scale2X", Scale2X}, {"Scanline2x", Scanline2x}, {"Bilinear2", Bilinear2}, {"antiAlias2", antiAlias2},
};

// One surface, optionally over a buffer of our own with guard bytes around it.
struct Surface {
    std::vector<uint8_t> buffer;
    SDL_Surface* s = nullptr;
    int rowBytes = 0;

    void create(int w, int h, int bytes, Pitch pitch)
    {
        const int depth = bytes * 8;
        const Uint32 r = bytes == 2 ? 0xF800 : 0xFF0000;
        const Uint32 g = bytes == 2 ? 0x07E0 : 0x00FF00;
        const Uint32 b = bytes == 2 ? 0x001F : 0x0000FF;
        rowBytes = w * bytes;
        if (pitch == Pitch::SDL) {
            s = SDL_CreateRGBSurface(0, w, h, depth, r, g, b, 0);
        } else {
            const int p = pitch == Pitch::WIDE ? rowBytes + EXTRA_PITCH : rowBytes;
            buffer.assign(MISALIGN + static_cast<size_t>(p) * h + TAIL, GUARD);
            s = SDL_CreateRGBSurfaceFrom(buffer.data() + MISALIGN, w, h, depth, p, r, g, b, 0);
        }
        ASSERT_NE(s, nullptr);
    }
    ~Surface()
    {
        if (s != nullptr)
            SDL_FreeSurface(s);
    }
    uint8_t* at(int x, int y) const { return static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel; }
    uint32_t get(int x, int y) const
    {
        const uint8_t* p = at(x, y);
        if (s->format->BytesPerPixel == 2)
            return p[0] | p[1] << 8;
        return p[0] | p[1] << 8 | p[2] << 16;
    }
    void put(int x, int y, uint32_t v)
    {
        uint8_t* p = at(x, y);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        if (s->format->BytesPerPixel == 3)
            p[2] = static_cast<uint8_t>(v >> 16);
    }
    void fill(uint32_t v)
    {
        for (int y = 0; y < s->h; y++)
            for (int x = 0; x < s->w; x++)
                put(x, y, v);
    }
    // Every byte of our buffer outside the w x h frame still holds GUARD.
    bool guardsIntact() const
    {
        if (buffer.empty())
            return true;
        const uint8_t* base = static_cast<const uint8_t*>(s->pixels);
        for (size_t i = 0; i < buffer.size(); i++) {
            const long off = static_cast<long>(i) - MISALIGN;
            const bool inFrame = off >= 0 && off < static_cast<long>(s->pitch) * s->h && off % s->pitch < rowBytes;
            if (!inFrame && buffer[i] != GUARD) {
                ADD_FAILURE() << "guard byte at buffer offset " << i << " (" << static_cast<const void*>(base) << ") changed";
                return false;
            }
        }
        return true;
    }
};

// Random frames of the kinds the simd/scalar comparison walks through.
void randomFrame(Surface& src, std::mt19937& rng, int kind)
{
    const uint32_t mask = src.s->format->BytesPerPixel == 2 ? 0xFFFF : 0xFFFFFF;
    const uint32_t three[3] = {static_cast<uint32_t>(rng()) & mask, static_cast<uint32_t>(rng()) & mask,
                               static_cast<uint32_t>(rng()) & mask};
    for (int y = 0; y < SH; y++)
        for (int x = 0; x < SW; x++) {
            uint32_t v = 0;
            if (kind == 0)
                v = static_cast<uint32_t>(rng()) & mask;
            else if (kind == 1)
                v = three[rng() % 3];
            else
                v = ((x / 16 + y / 16) % 3 == 0 || (x - y) % 23 == 0) ? three[(x * 7 + y) / 40 % 3] : three[2];
            src.put(x, y, v);
        }
}

class ScalingTest : public testing::TestWithParam<Config> {
protected:
    Surface src, dst;

    void SetUp() override
    {
        const Config c = GetParam();
        if (!usePath(c.path))
            GTEST_SKIP() << pathName(c.path) << " forms cannot run here";
        src.create(SW, SH, c.bytes, c.pitch);
        dst.create(DW, DH, c.bytes, c.pitch);
        screen = src.s;
        fscreen = dst.s;
    }
    void TearDown() override
    {
        screen = nullptr;
        fscreen = nullptr;
        usePath(Path::SSSE3);
    }
    bool is16() const { return GetParam().bytes == 2; }
    uint32_t rgb(int r, int g, int b) const { return SDL_MapRGB(src.s->format, r, g, b); }
    uint32_t white() const { return rgb(255, 255, 255); }
    uint32_t blackPx() const { return 0; }
    // The four cells of the destination block of source pixel (x, y): TL, TR, BL, BR.
    void block(int x, int y, uint32_t out[4]) const
    {
        out[0] = dst.get(2 * x, 2 * y);
        out[1] = dst.get(2 * x + 1, 2 * y);
        out[2] = dst.get(2 * x, 2 * y + 1);
        out[3] = dst.get(2 * x + 1, 2 * y + 1);
    }
    void expectBlock(int x, int y, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, const char* what) const
    {
        uint32_t got[4];
        block(x, y, got);
        EXPECT_EQ(got[0], tl) << what << " top-left of block " << x << "," << y;
        EXPECT_EQ(got[1], tr) << what << " top-right of block " << x << "," << y;
        EXPECT_EQ(got[2], bl) << what << " bottom-left of block " << x << "," << y;
        EXPECT_EQ(got[3], br) << what << " bottom-right of block " << x << "," << y;
    }
    uint32_t dark(uint32_t c) const { return is16() ? (c & 0x8410) >> 2 : (c >> 2) & 0x202020; }
};

TEST_P(ScalingTest, UniformFrameStaysUniformOrTakesItsDocumentedShades)
{
    const uint32_t colours[] = {white(), blackPx(), rgb(200, 100, 50), rgb(24, 250, 130)};
    for (const uint32_t c : colours) {
        src.fill(c);
        const uint32_t masked = is16() ? c & 0xF7DF : c;  // a 16-bit average drops the low bits of red and green
        for (const Filter& f : FILTERS) {
            dst.fill(c ^ 0x5555);
            f.run();
            const bool bilinear = f.run == Bilinear2;
            const bool scanline = f.run == Scanline2x;
            int wrong = 0;
            for (int y = 0; y < DH && wrong < 5; y++)
                for (int x = 0; x < DW && wrong < 5; x++) {
                    uint32_t want = c;
                    if (scanline && (y & 1))
                        want = dark(c);
                    if (bilinear) {
                        const bool right = x & 1, bottom = y & 1;
                        const bool lastCol = x / 2 == SW - 1, lastRow = y / 2 == SH - 1;
                        if (lastRow)
                            want = right && !lastCol ? masked : c;
                        else if (lastCol)
                            want = bottom ? masked : c;
                        else
                            want = right || bottom ? masked : c;
                    }
                    if (dst.get(x, y) != want) {
                        ADD_FAILURE() << f.name << " colour " << std::hex << c << " at " << std::dec << x << "," << y
                                      << ": " << std::hex << dst.get(x, y) << " want " << want;
                        wrong++;
                    }
                }
        }
    }
    if (is16()) {
        src.fill(0xFFFF);
        Bilinear2();
        expectBlock(10, 10, 0xFFFF, 0xF7DF, 0xF7DF, 0xF7DF, "white bilinear");
    }
}

TEST_P(ScalingTest, ScanlinesDarkenOddRowsToAnEighthOfTheUpperHalfChannels)
{
    struct Case {
        uint32_t c16, dark16, c24, dark24;
    };
    const Case cases[] = {
        {0xFFFF, 0x2104, 0xFFFFFF, 0x202020},
        {0x0000, 0x0000, 0x000000, 0x000000},
        {0x8410, 0x2104, 0x808080, 0x202020},
        {0x7BEF, 0x0000, 0x7F7F7F, 0x000000},
        {0xF800, 0x2000, 0xFF0000, 0x200000},
        {0x07E0, 0x0100, 0x00FF7F, 0x002000},
    };
    src.fill(0);
    for (int i = 0; i < static_cast<int>(sizeof cases / sizeof cases[0]); i++)
        for (int y = 0; y < SH; y++)
            src.put(i * 50 + 3, y, is16() ? cases[i].c16 : cases[i].c24);
    Scanline2x();
    for (int i = 0; i < static_cast<int>(sizeof cases / sizeof cases[0]); i++) {
        const uint32_t c = is16() ? cases[i].c16 : cases[i].c24;
        const uint32_t d = is16() ? cases[i].dark16 : cases[i].dark24;
        for (const int y : {0, 117, SH - 1})
            expectBlock(i * 50 + 3, y, c, c, d, d, "scanline");
    }
}

TEST_P(ScalingTest, BilinearAveragesNeighboursPerChannel)
{
    const uint32_t w = white();
    const uint32_t half = is16() ? 0x7BEF : 0x7F7F7F;
    src.fill(0);
    // P black, R white, D white, DR black: the four-pixel cell is the average
    // of the two masked pair averages in 16-bit, the plain mean in 24-bit.
    src.put(101, 50, w);
    src.put(100, 51, w);
    Bilinear2();
    expectBlock(100, 50, 0, half, half, is16() ? 0x73CF : 0x7F7F7F, "checker");
    // White P with black neighbours.
    expectBlock(101, 50, w, half, half, is16() ? 0x39E7 : 0x3F3F3F, "white pixel");

    if (!is16()) {
        // The four-pixel sum is shifted once, not averaged twice: 1+0+3+0 gives 1 per channel.
        src.fill(0);
        src.put(20, 20, 0x010101);
        src.put(20, 21, 0x030303);
        Bilinear2();
        expectBlock(20, 20, 0x010101, 0x000000, 0x020202, 0x010101, "sum of four");
    }
}

TEST_P(ScalingTest, BilinearBordersRepeatTheEdgePixel)
{
    const uint32_t w = white();
    const uint32_t half = is16() ? 0x7BEF : 0x7F7F7F;
    src.fill(w);
    // Column 319: no right neighbour, so the right cells copy the left ones.
    src.put(SW - 1, 100, w);
    src.put(SW - 1, 101, 0);
    // Row 239: both destination rows are the top rule; row 0 below-wraps would show black.
    src.put(200, SH - 1, 0);
    src.put(201, SH - 1, w);
    src.put(200, 0, 0);
    src.put(201, 0, 0);
    // The corner block is its pixel in all four cells.
    src.put(SW - 1, SH - 1, 0);
    src.put(SW - 1, SH - 2, w);
    Bilinear2();
    expectBlock(SW - 1, 100, w, w, half, half, "right column");
    expectBlock(200, SH - 1, 0, half, 0, half, "bottom row");
    expectBlock(SW - 1, SH - 1, 0, 0, 0, 0, "corner");
    expectBlock(SW - 2, SH - 1, w, half, w, half, "bottom row next to the corner");
}

TEST_P(ScalingTest, Scale2xTurnsAOnePixelDiagonalIntoASmoothTwoPixelLine)
{
    const uint32_t w = white();
    src.fill(0);
    for (int i = 0; i < 10; i++)
        src.put(100 + i, 50 + i, w);
    Scale2X();
    // Away from the ends every destination row holds one run of three white
    // cells that moves right by exactly one cell per row.
    for (int r = 2 * 51; r <= 2 * 58 + 1; r++)
        for (int x = 180; x < 260; x++)
            EXPECT_EQ(dst.get(x, r), x >= r + 99 && x <= r + 101 ? w : 0u) << "row " << r << " col " << x;

    src.fill(0);
    src.put(200, 120, w);
    Scale2X();
    for (int y = 236; y < 246; y++)
        for (int x = 396; x < 406; x++)
            EXPECT_EQ(dst.get(x, y), x / 2 == 200 && y / 2 == 120 ? w : 0u) << "isolated pixel at " << x << "," << y;
}

TEST_P(ScalingTest, Scale2xUsesThePixelItselfForMissingNeighbours)
{
    const uint32_t a = rgb(250, 10, 10), b = rgb(10, 10, 250), c = rgb(10, 200, 10);
    struct Set {
        int x, y;
        char colour;
    };
    struct Case {
        const char* what;
        Set sets[4];
        int bx, by;
        const char* expect;  // TL TR BL BR
    };
    // Background c; row 0, row 239 and the columns are seeded so that wrapping
    // to the opposite edge or to the neighbouring row would change the result.
    const Case cases[] = {
        {"top row", {{99, 0, 'b'}, {100, 0, 'a'}, {101, 0, 'a'}, {100, 1, 'b'}}, 100, 0, "aaba"},
        {"bottom row", {{199, SH - 1, 'b'}, {200, SH - 1, 'a'}, {201, SH - 1, 'a'}, {200, SH - 2, 'b'}}, 200, SH - 1, "baaa"},
        {"left column", {{0, 100, 'a'}, {1, 100, 'b'}, {0, 99, 'b'}, {0, 101, 'a'}}, 0, 100, "abaa"},
        {"right column", {{SW - 1, 150, 'a'}, {SW - 2, 150, 'b'}, {SW - 1, 149, 'b'}, {SW - 1, 151, 'a'}}, SW - 1, 150, "baaa"},
    };
    auto colour = [&](char k) { return k == 'a' ? a : k == 'b' ? b : c; };
    src.fill(c);
    // Wrap traps: the opposite edges hold b next to the cases.
    for (int x = 95; x < 205; x++) {
        src.put(x, 0, b);
        src.put(x, SH - 1, b);
    }
    src.put(SW - 1, 99, b);  // the pixel before (0, 100) in memory
    src.put(0, 151, b);      // the pixel after (319, 150) in memory
    for (const Case& k : cases)
        for (const Set& s : k.sets)
            src.put(s.x, s.y, colour(s.colour));
    Scale2X();
    for (const Case& k : cases)
        expectBlock(k.bx, k.by, colour(k.expect[0]), colour(k.expect[1]), colour(k.expect[2]), colour(k.expect[3]), k.what);
}

TEST_P(ScalingTest, NothingOutsideTheFrameIsWrittenAndTheSourceStaysIntact)
{
    std::mt19937 rng(7);
    randomFrame(src, rng, 0);
    std::vector<uint8_t> before(src.buffer);
    SDL_Surface* s = src.s;
    std::vector<uint8_t> sdlCopy(static_cast<uint8_t*>(s->pixels), static_cast<uint8_t*>(s->pixels) + s->pitch * s->h);
    for (const Filter& f : FILTERS) {
        f.run();
        EXPECT_TRUE(dst.guardsIntact()) << f.name;
        EXPECT_EQ(src.buffer, before) << f.name;
        EXPECT_EQ(0, std::memcmp(s->pixels, sdlCopy.data(), sdlCopy.size())) << f.name;
        EXPECT_EQ(src.s->locked, 0u) << f.name;
        EXPECT_EQ(dst.s->locked, 0u) << f.name;
    }
}

TEST_P(ScalingTest, AntiAliasFillsEveryPixelKeepsFlatAreasAndSoftensStaircases)
{
    const uint32_t w = white();
    const uint32_t mid = is16() ? 0x7BEF : 0x7F7F7F;  // exact mean of black and white
    // A filled area under a 45-degree staircase, plus a flat square.
    src.fill(0);
    for (int y = 0; y < SH; y++)
        for (int x = 0; x < SW; x++)
            if (x < y + 40 || (x >= 250 && x < 300 && y >= 20 && y < 70))
                src.put(x, y, w);
    const uint32_t sentinel = is16() ? 0x0821 : 0x123456;
    dst.fill(sentinel);
    zoom2();
    std::vector<uint32_t> zoomed(static_cast<size_t>(DW) * DH);
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++)
            zoomed[static_cast<size_t>(y) * DW + x] = dst.get(x, y);
    dst.fill(sentinel);
    antiAlias2();
    int blended = 0, differing = 0;
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++) {
            const uint32_t v = dst.get(x, y);
            const uint32_t z = zoomed[static_cast<size_t>(y) * DW + x];
            ASSERT_TRUE(v == w || v == 0 || v == mid) << "at " << x << "," << y << ": " << std::hex << v;
            blended += v == mid;
            differing += v != z;
            // Cells whose whole 3x3 source neighbourhood is one colour keep it.
            const int sx = x / 2, sy = y / 2;
            bool flat = true;
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++) {
                    const int nx = std::min(std::max(sx + dx, 0), SW - 1), ny = std::min(std::max(sy + dy, 0), SH - 1);
                    flat = flat && src.get(nx, ny) == src.get(sx, sy);
                }
            if (flat) {
                ASSERT_EQ(v, z) << "flat area at " << x << "," << y;
            }
        }
    // Each step of the staircase gets its corner blended: one cell on each
    // side of the edge for every source row the edge crosses.
    EXPECT_GE(blended, 2 * 200);
    EXPECT_EQ(blended, differing);
    // Along the edge the blended cells sit exactly in the corners of the steps.
    expectBlock(99, 60, w, mid, w, w, "staircase, inside");
    expectBlock(100, 60, 0, 0, mid, 0, "staircase, outside");

    // A random three-colour frame: every cell is written.
    std::mt19937 rng(11);
    randomFrame(src, rng, 1);
    dst.fill(sentinel);
    antiAlias2();
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++)
            ASSERT_NE(dst.get(x, y), sentinel) << "unwritten at " << x << "," << y;
}

std::vector<Config> allConfigs()
{
    std::vector<Config> out;
    for (const int bytes : {2, 3})
        for (const Pitch p : {Pitch::SDL, Pitch::TIGHT, Pitch::WIDE})
            for (const Path path : {Path::SCALAR, Path::SSE2, Path::SSSE3})
                if (bytes == 3 || path != Path::SSSE3)  // SSSE3 only changes the 24-bit forms
                    out.push_back({bytes, p, path});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScalingTest, testing::ValuesIn(allConfigs()), configName);

// Every pixel of the display, read back in row order.
std::vector<uint32_t> readAll(const Surface& dst)
{
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(DW) * DH);
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++)
            out.push_back(dst.get(x, y));
    return out;
}

TEST(ScalingPaths, VectorAndScalarFormsGiveIdenticalPixels)
{
    if (!scalingHasSimd)
        GTEST_SKIP() << "no vector forms in this build";
    const Path vectorPaths[] = {Path::SSE2, Path::SSSE3};
    for (const Path path : vectorPaths)
        for (const int bytes : {2, 3})
            for (const Pitch p : {Pitch::SDL, Pitch::WIDE}) {
                if (!usePath(path))
                    continue;
                Surface src, dst;
                src.create(SW, SH, bytes, p);
                dst.create(DW, DH, bytes, p);
                screen = src.s;
                fscreen = dst.s;
                std::mt19937 rng(1234 + bytes);
                for (int kind = 0; kind < 3; kind++) {
                    randomFrame(src, rng, kind);
                    for (const Filter& f : FILTERS) {
                        dst.fill(0x5A5A5A);
                        usePath(Path::SCALAR);
                        f.run();
                        const std::vector<uint32_t> scalar = readAll(dst);
                        dst.fill(0xA5A5A5);
                        usePath(path);
                        f.run();
                        const std::vector<uint32_t> vector = readAll(dst);
                        size_t first = 0;
                        while (first < scalar.size() && scalar[first] == vector[first])
                            first++;
                        EXPECT_EQ(first, scalar.size())
                            << f.name << " " << pathName(path) << ", " << bytes << " bytes per pixel, frame kind " << kind
                            << ": first difference at " << first % DW << "," << first / DW;
                    }
                }
                screen = nullptr;
                fscreen = nullptr;
            }
    usePath(Path::SSSE3);
}

// The 16-bit masks follow the channel shifts of the display's format: in
// 5-5-5 the dark mask is 0x4410 and the averaging mask 0xFBDF.
TEST(ScalingFormats, SixteenBitMasksComeFromTheChannelShifts)
{
    for (const Path path : {Path::SCALAR, Path::SSE2}) {
        if (!usePath(path))
            continue;
        SDL_Surface* src = SDL_CreateRGBSurface(0, SW, SH, 16, 0x7C00, 0x03E0, 0x001F, 0);
        SDL_Surface* dst = SDL_CreateRGBSurface(0, DW, DH, 16, 0x7C00, 0x03E0, 0x001F, 0);
        ASSERT_NE(src, nullptr);
        ASSERT_NE(dst, nullptr);
        screen = src;
        fscreen = dst;
        auto at = [](SDL_Surface* s, int x, int y) {
            return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch) + x;
        };
        SDL_FillRect(src, nullptr, 0x7FFF);
        Scanline2x();
        EXPECT_EQ(*at(dst, 10, 10), 0x7FFF) << pathName(path);
        EXPECT_EQ(*at(dst, 10, 11), 0x1104) << pathName(path);
        *at(src, 21, 5) = 0;  // black right of white
        Bilinear2();
        EXPECT_EQ(*at(dst, 41, 10), 0x3DEF) << pathName(path);  // (0x7FFF AND 0xFBDF) / 2
        EXPECT_EQ(*at(dst, 3, 3), 0x7BDF) << pathName(path);    // white averaged with itself
        screen = nullptr;
        fscreen = nullptr;
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
    usePath(Path::SSSE3);
}

TEST(ScalingMisuse, MissingOrMismatchedSurfacesLeaveTheDisplayUntouched)
{
    Surface small, src16, src24, dst16;
    small.create(160, 120, 2, Pitch::TIGHT);
    src16.create(SW, SH, 2, Pitch::TIGHT);
    src24.create(SW, SH, 3, Pitch::TIGHT);
    dst16.create(DW, DH, 2, Pitch::TIGHT);
    src16.fill(0xFFFF);
    src24.fill(0xFFFFFF);
    small.fill(0xFFFF);
    struct Case {
        const char* what;
        SDL_Surface* from;
        SDL_Surface* to;
    };
    const Case cases[] = {
        {"no display", src16.s, nullptr},
        {"no drawing surface", nullptr, dst16.s},
        {"depths differ", src24.s, dst16.s},
        {"source too small", small.s, dst16.s},
        {"display too small", src16.s, small.s},
    };
    for (const Case& k : cases)
        for (const Filter& f : FILTERS) {
            dst16.fill(0x1234);
            small.fill(0x1234);
            screen = k.from;
            fscreen = k.to;
            f.run();
            EXPECT_EQ(dst16.get(0, 0), 0x1234u) << k.what << " " << f.name;
            EXPECT_EQ(dst16.get(DW - 1, DH - 1), 0x1234u) << k.what << " " << f.name;
            EXPECT_EQ(small.get(0, 0), 0x1234u) << k.what << " " << f.name;
            EXPECT_TRUE(dst16.guardsIntact()) << k.what << " " << f.name;
        }
    screen = nullptr;
    fscreen = nullptr;
}

}  // namespace
