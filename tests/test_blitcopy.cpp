// Unkeyed images are copied, and the playfield darkened in 24-bit, by the
// graphics layer itself rather than by SDL. Both must leave every byte as
// SDL's own blit leaves it: the same clipping against the source, the
// destination's clip rectangle and the surface edges, the same blend, in
// both colour depths.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "gfx/gfx_sdl.h"
#include "support_video.h"

namespace {

constexpr int SRC_W = 24;
constexpr int SRC_H = 20;
constexpr int DST_W = 64;
constexpr int DST_H = 48;
constexpr uint32_t FLOOR_RGB = 0x102030;

struct CopyCase {
    const char* name;
    int x, y;           // where the image (or its part) goes
    bool usePart;       // false: the whole image
    SDL_Rect part;      // the part of the image, may reach outside it
    bool useClip;       // false: the destination's clip is the whole surface
    SDL_Rect clip;
};

const CopyCase CASES[] = {
    {"inside", 10, 12, false, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
    {"off the top left", -5, -7, false, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
    {"off the bottom right", DST_W - 9, DST_H - 4, false, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
    {"a part", 30, 5, true, {3, 2, 8, 9}, false, {0, 0, 0, 0}},
    {"a part starting left of and above the image", 4, 6, true, {-4, -3, 10, 10}, false, {0, 0, 0, 0}},
    {"a part reaching past the image", 2, 2, true, {12, 10, 20, 20}, false, {0, 0, 0, 0}},
    {"a part at the right edge", DST_W - 3, 0, true, {5, 0, 16, 8}, false, {0, 0, 0, 0}},
    {"into a clip rectangle", 5, 3, false, {0, 0, 0, 0}, true, {9, 8, 20, 11}},
    {"a part into a clip rectangle", 20, 10, true, {1, 1, 22, 18}, true, {25, 0, 30, 20}},
};

// Every pixel of the image a different colour, so a byte out of place shows.
SDL_Surface* patternedImage()
{
    SDL_Surface* image = makeSurfaceLikeScreen(SRC_W, SRC_H, 0);
    for (int y = 0; y < SRC_H; y++)
        for (int x = 0; x < SRC_W; x++)
            putPixelRGB(image, x, y, static_cast<uint32_t>((x * 10) << 16 | (y * 12) << 8 | (x + y) * 5));
    return image;
}

bool sameBytes(SDL_Surface* a, SDL_Surface* b)
{
    const size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; y++) {
        if (std::memcmp(static_cast<Uint8*>(a->pixels) + y * a->pitch, static_cast<Uint8*>(b->pixels) + y * b->pitch,
                        row) != 0)
            return false;
    }
    return true;
}

// Pixels of `s` that differ from the untouched floor.
int changedPixels(SDL_Surface* s, SDL_Surface* floor)
{
    int n = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            n += pixelRGB(s, x, y) != pixelRGB(floor, x, y);
    return n;
}

class BlitCopy : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        openVideo(GetParam(), 0);
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { openVideo(16, 0); }
};

INSTANTIATE_TEST_SUITE_P(Depths, BlitCopy, ::testing::Values(16, 24));

TEST_P(BlitCopy, PutsEveryByteWhereSdlPutsIt)
{
    SDL_Surface* image = patternedImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->flags & (SDL_SRCCOLORKEY | SDL_SRCALPHA), 0u);
    SDL_Surface* floor = makeSurfaceLikeScreen(DST_W, DST_H, FLOOR_RGB);
    ASSERT_NE(floor, nullptr);
    for (const CopyCase& c : CASES) {
        SCOPED_TRACE(c.name);
        SDL_Surface* ours = makeSurfaceLikeScreen(DST_W, DST_H, FLOOR_RGB);
        SDL_Surface* theirs = makeSurfaceLikeScreen(DST_W, DST_H, FLOOR_RGB);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        if (c.useClip) {
            SDL_Rect clip = c.clip;
            SDL_SetClipRect(ours, &clip);
            SDL_SetClipRect(theirs, &clip);
        }
        SDL_Rect part = c.part;
        if (c.usePart)
            blitPart(image, &part, c.x, c.y, ours);
        else
            blitImage(image, c.x, c.y, ours);
        SDL_Rect from = c.part;
        SDL_Rect at = {static_cast<Sint16>(c.x), static_cast<Sint16>(c.y), 0, 0};
        SDL_BlitSurface(image, c.usePart ? &from : nullptr, theirs, &at);
        EXPECT_TRUE(sameBytes(ours, theirs));
        EXPECT_GT(changedPixels(ours, floor), 0) << "the copy drew nothing";
        SDL_FreeSurface(ours);
        SDL_FreeSurface(theirs);
    }
    SDL_FreeSurface(floor);
    SDL_FreeSurface(image);
}

// Every value of every channel occurs on the playfield.
void paintEveryShade(SDL_Surface* s)
{
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            putPixelRGB(s, x, y,
                        static_cast<uint32_t>(((x + y) & 0xFF) << 16 | ((x * 3 + y * 7) & 0xFF) << 8 | ((x * y) & 0xFF)));
}

TEST_P(BlitCopy, DarkeningMatchesSdlsBlendOfTheOverlay)
{
    ASSERT_NE(black, nullptr);
    const SDL_Rect clips[] = {{0, 0, SCREEN_W, SCREEN_H}, {10, 20, 100, 50}, {300, 180, 20, 60}};
    for (const SDL_Rect& c : clips) {
        SCOPED_TRACE(testing::Message() << "clip " << c.x << "," << c.y << " " << c.w << "x" << c.h);
        SDL_SetClipRect(screen, nullptr);
        paintEveryShade(screen);
        SDL_Surface* theirs = makeSurfaceLikeScreen(SCREEN_W, SCREEN_H, 0);
        SDL_Surface* before = makeSurfaceLikeScreen(SCREEN_W, SCREEN_H, 0);
        ASSERT_NE(theirs, nullptr);
        ASSERT_NE(before, nullptr);
        paintEveryShade(theirs);
        paintEveryShade(before);
        SDL_Rect clip = c;
        SDL_SetClipRect(screen, &clip);
        SDL_SetClipRect(theirs, &clip);
        SDL_Rect at = {0, 0, 0, 0};
        SDL_BlitSurface(black, nullptr, theirs, &at);
        darken();
        SDL_SetClipRect(screen, nullptr);
        EXPECT_TRUE(sameBytes(screen, theirs));
        EXPECT_GT(changedPixels(screen, before), 0) << "nothing was darkened";
        SDL_FreeSurface(theirs);
        SDL_FreeSurface(before);
    }
}

}  // namespace
