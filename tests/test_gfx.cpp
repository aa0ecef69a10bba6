// Graphics layer: video modes, named colours, image loading and colour keys,
// sprite culling, rectangles, darkening, presentation and the fatal paths of
// image loading. Runs under the dummy video driver in 16- and 24-bit modes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "game/blocks.h"
#include "game/level.h"
#include "gfx/Scaling.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"
#include "support_scratch.h"
#include "support_video.h"

namespace {

// The default key colour, which loadGFX callers pass as 255, 0, 255.
constexpr uint32_t MAGENTA = 0xFF00FF;
// What fillRect with RED reads back as. The keyed-image test compares against it exactly.
constexpr uint32_t RED_RGB = 0xFF0000;
// The Sprites fixture fills block slot SPRITE_INDEX with a tile of this colour.
constexpr uint32_t SPRITE_RGB = 0x20C040;
constexpr int SPRITE_INDEX = 7;

// Largest difference per channel between two 0xRRGGBB values.
int channelDistance(uint32_t a, uint32_t b)
{
    // Checks the three bytes separately, e.g. 0x102030 against 0x182030 gives 8.
    int worst = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = d > worst ? d : worst;
    }
    return worst;
}

// A 16-bit mode keeps only 5 or 6 bits per channel, so a read-back value can be off by up to 7.
// Tests accept a difference below quantum, or up to it in the darken test.
int quantum() { return bpp == 16 ? 8 : 1; }  // colour resolution of the current mode, per channel

int paintedPixels(SDL_Surface* s, uint32_t background)
{
    int n = 0;
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            n += pixelRGB(s, x, y) != background;
    return n;
}

class Gfx : public ::testing::TestWithParam<int> {
protected:
    // Each test starts unscaled (method 0) at the parameter's depth, on a black screen.
    void SetUp() override
    {
        openVideo(GetParam(), 0);
        ASSERT_NE(screen, nullptr);
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    }
    // Tests that switch to scaled modes are reset here to 16-bit unscaled, so the next test does
    // not inherit their mode.
    void TearDown() override
    {
        dropGfxArchive();
        openVideo(16, 0);
    }
    // The folder name includes the depth, so the 16- and 24-bit runs use different archives.
    // Returns the archive path, or empty when it could not be made.
    std::string archive(const std::vector<PackItem>& items)
    {
        const std::string dir = scratchDir("gfx" + std::to_string(GetParam()));
        return useGfxArchive(dir, items);
    }
};

INSTANTIATE_TEST_SUITE_P(Depths, Gfx, ::testing::Values(16, 24));

TEST_P(Gfx, UnscaledModeDrawsStraightIntoTheDisplay)
{
    EXPECT_EQ(fscreen, nullptr);
    EXPECT_EQ(screen, SDL_GetVideoSurface());
    EXPECT_EQ(screen->w, SCREEN_W);
    EXPECT_EQ(screen->h, SCREEN_H);
    EXPECT_EQ(screen->format->BitsPerPixel, GetParam());
}

TEST_P(Gfx, ScaledModeDrawsIntoAWorkSurfaceOfTheDisplayFormat)
{
    openVideo(GetParam(), 2);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(fscreen, nullptr);
    EXPECT_EQ(fscreen, SDL_GetVideoSurface());
    EXPECT_NE(screen, fscreen);
    EXPECT_EQ(fscreen->w, ZOOM_W);
    EXPECT_EQ(fscreen->h, ZOOM_H);
    EXPECT_EQ(screen->w, SCREEN_W);
    EXPECT_EQ(screen->h, SCREEN_H);
    EXPECT_EQ(screen->format->BitsPerPixel, fscreen->format->BitsPerPixel);
    EXPECT_EQ(screen->format->Rmask, fscreen->format->Rmask);
    EXPECT_EQ(screen->format->Gmask, fscreen->format->Gmask);
    EXPECT_EQ(screen->format->Bmask, fscreen->format->Bmask);

    // Both the work surface and the darkening overlay are released and their globals set to null.
    gfxShutdown();
    EXPECT_EQ(screen, nullptr);  // the work surface went, the display stays with SDL
    EXPECT_EQ(black, nullptr);
}

TEST_P(Gfx, NamedColoursAndTheDarkeningOverlay)
{
    const struct {
        const uint32_t* colour;
        uint32_t rgb;
    } named[] = {
        {&BLACK, 0x000000}, {&RED, 0xFF0000},  {&DRED, 0x800000},  {&BLUE, 0x0000FF},  {&DBLUE, 0x000080},
        {&PURPLE, 0xFF00FF}, {&GREY, 0x808080}, {&LGREY, 0xC0C0C0}, {&DGREY, 0x606060},
    };
    int x = 0;
    for (const auto& n : named) {
        fillRect(screen, x, 0, 4, 4, *n.colour);
        EXPECT_LT(channelDistance(pixelRGB(screen, x + 1, 1), n.rgb), quantum()) << std::hex << n.rgb;
        x += 4;
    }
    // A playfield-sized black surface at alpha 128, which halves whatever it is blended over.
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->w, SCREEN_W);
    EXPECT_EQ(black->h, PLAYFIELD_H);
    EXPECT_NE(black->flags & SDL_SRCALPHA, 0u);
    EXPECT_EQ(black->format->alpha, 128);
    EXPECT_EQ(pixelRGB(black, 100, 100), 0x000000u);
}

TEST_P(Gfx, DarkenHalvesThePlayfieldAndSparesTheStatusBar)
{
    const uint32_t colours[] = {0xC87828, 0xFFFFFF, 0x40E0A0};
    for (int band = 0; band < 3; band++)
        fillRect(screen, 0, band * 80, SCREEN_W, 80,
                 SDL_MapRGB(screen->format, colours[band] >> 16, (colours[band] >> 8) & 0xFF, colours[band] & 0xFF));
    std::vector<uint32_t> before(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++)
            before[static_cast<size_t>(y) * SCREEN_W + x] = pixelRGB(screen, x, y);

    darken();

    int wrong = 0;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x += 7) {
            const uint32_t was = before[static_cast<size_t>(y) * SCREEN_W + x];
            const uint32_t now = pixelRGB(screen, x, y);
            if (y >= PLAYFIELD_H) {
                wrong += now != was;
            } else {
                // The mask clears the bit each channel receives from the channel above. For
                // example, 0xC87828 halves to 0x643C14.
                const uint32_t half = ((was >> 1) & 0x7F7F7F);
                wrong += channelDistance(now, half) > quantum();
            }
        }
    EXPECT_EQ(wrong, 0);
    // The rows on either side of PLAYFIELD_H differ, so the darkened area ends exactly at that
    // row.
    EXPECT_NE(pixelRGB(screen, 5, PLAYFIELD_H - 1), pixelRGB(screen, 5, PLAYFIELD_H));
}

TEST_P(Gfx, KeyedImagesLetTheBackgroundThroughWhereMagentaWas)
{
    // 4 x 2: magenta in the corners, green and blue between them.
    const std::vector<uint32_t> pixels = {MAGENTA, 0x00FF00, 0x0000FF, MAGENTA, 0x00FF00, MAGENTA, MAGENTA, 0x0000FF};
    ASSERT_FALSE(archive({{"pic.bmp", encodeBMP24(4, 2, pixels)}}).empty());

    // The second argument turns keying on and the last three give the key colour. With 0 the image
    // stays opaque.
    SDL_Surface* keyed = loadGFX("pic", 1, 255, 0, 255);
    SDL_Surface* opaque = loadGFX("pic", 0, 0, 0, 0);
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(opaque, nullptr);
    EXPECT_EQ(keyed->format->BitsPerPixel, screen->format->BitsPerPixel);
    EXPECT_NE(keyed->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(opaque->flags & SDL_SRCCOLORKEY, 0u);

    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, RED);
    blitImage(keyed, 10, 10, screen);
    blitImage(opaque, 10, 20, screen);
    for (size_t i = 0; i < pixels.size(); i++) {
        const int x = 10 + static_cast<int>(i % 4), y = static_cast<int>(i / 4);
        // Where the picture had magenta, the red fill must show through.
        const uint32_t expectKeyed = pixels[i] == MAGENTA ? RED_RGB : pixels[i];
        EXPECT_EQ(pixelRGB(screen, x, 10 + y), expectKeyed) << "keyed pixel " << i;
        EXPECT_EQ(pixelRGB(screen, x, 20 + y), pixels[i]) << "opaque pixel " << i;
    }
    freeSurface(keyed);
    freeSurface(opaque);
}

TEST_P(Gfx, PalettedImagesKeyTheMatchingEntryOrElseEntryZero)
{
    // Each palette index appears twice, once in each row.
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2, 1, 0};
    const std::vector<uint32_t> withoutMagenta = {0x102030, 0x00FF00, 0x0000FF, 0xFFFFFF};
    const std::vector<uint32_t> withMagenta = {0x102030, 0x00FF00, MAGENTA, 0xFFFFFF};
    ASSERT_FALSE(archive({{"plain.bmp", encodeBMP8(4, 2, withoutMagenta, indices)},
                          {"magic.bmp", encodeBMP8(4, 2, withMagenta, indices)}})
                     .empty());
    const struct {
        const char* name;
        const std::vector<uint32_t>& palette;
        int transparentIndex;
    } cases[] = {{"plain", withoutMagenta, 0}, {"magic", withMagenta, 2}};
    int row = 0;
    for (const auto& c : cases) {
        SDL_Surface* image = loadGFX(c.name, 1, 255, 0, 255);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format->BitsPerPixel, screen->format->BitsPerPixel);
        fillRect(screen, 0, row, 4, 2, RED);
        blitImage(image, 0, row, screen);
        for (size_t i = 0; i < indices.size(); i++) {
            const uint32_t drawn = pixelRGB(screen, static_cast<int>(i % 4), row + static_cast<int>(i / 4));
            const uint32_t expected = indices[i] == c.transparentIndex ? RED_RGB : c.palette[indices[i]];
            // The paletted image is converted to the screen's format, so in 16-bit mode exact
            // values can drift.
            EXPECT_LT(channelDistance(drawn, expected), quantum()) << c.name << " pixel " << i;
        }
        freeSurface(image);
        row += 4;
    }
}

TEST_P(Gfx, ColourKeyRulesForSurfacesInMemory)
{
    // A 16-bit surface without its key colour is left unkeyed, even when it
    // was keyed before; one key-coloured pixel in the last cell keys it.
    SDL_Surface* s = makeSurfaceLikeScreen(13, 5, 0x00FF00);
    // A key set beforehand shows that setColorKey also removes an existing key.
    SDL_SetColorKey(s, SDL_SRCCOLORKEY, 0);
    setColorKey(s);
    if (GetParam() == 16)
        EXPECT_EQ(s->flags & SDL_SRCCOLORKEY, 0u);
    else
        EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, 255, 0, 255));
    putPixelRGB(s, 12, 4, MAGENTA);
    setColorKey(s);
    EXPECT_NE(s->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, 255, 0, 255));
    // An explicit RGB replaces the default magenta key.
    setColorKey(s, 0, 255, 0);
    EXPECT_NE(s->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(s->format->colorkey, SDL_MapRGB(s->format, 0, 255, 0));
    SDL_FreeSurface(s);

    // Paletted: the first entry that matches, else entry 0.
    SDL_Surface* p = SDL_CreateRGBSurface(0, 4, 4, 8, 0, 0, 0, 0);
    ASSERT_NE(p, nullptr);
    // Green is at entries 1 and 3, so the first match, 1, must win.
    SDL_Color colours[4] = {{1, 2, 3, 0}, {0, 255, 0, 0}, {9, 9, 9, 0}, {0, 255, 0, 0}};
    SDL_SetColors(p, colours, 0, 4);
    setColorKey(p, 0, 255, 0);
    EXPECT_NE(p->flags & SDL_SRCCOLORKEY, 0u);
    EXPECT_EQ(p->format->colorkey, 1u);
    setColorKey(p, 9, 9, 9);
    EXPECT_EQ(p->format->colorkey, 2u);
    // With no colour given, magenta is looked up. It is not in the palette, so entry 0 is keyed.
    setColorKey(p);
    EXPECT_EQ(p->format->colorkey, 0u);
    SDL_FreeSurface(p);
}

class Sprites : public Gfx {
protected:
    void SetUp() override
    {
        Gfx::SetUp();
        // TearDown frees the tile, nulls the slot and resets step, because blocks and step are
        // globals that other tests read.
        blocks[SPRITE_INDEX] = makeSurfaceLikeScreen(TILE, TILE, SPRITE_RGB);
    }
    void TearDown() override
    {
        SDL_FreeSurface(blocks[SPRITE_INDEX]);
        blocks[SPRITE_INDEX] = nullptr;
        step = 0;
        Gfx::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Depths, Sprites, ::testing::Values(16, 24));

TEST_P(Sprites, CullingKeepsEveryTileThatCanTouchTheView)
{
    // Together the cases keep dx from -16 to 320 and y from -15 to 192, and y at INT_MIN or
    // INT_MAX is rejected.
    const struct {
        int dx, y;  // x relative to step
        bool kept;
    } cases[] = {
        {0, -15, true},  {0, 192, true},   {0, -16, false},    {0, 193, false},   {-16, 0, true},
        {-17, 0, false}, {320, 0, true},   {321, 0, false},    {100, INT_MIN, false}, {100, INT_MAX, false},
        {-16, 192, true}, {320, -15, true}, {-17, 193, false},
    };
    // The same results must hold at every scroll, including 70000, which is past 16 bits, so
    // culling may depend only on the offset from step.
    for (int scroll : {0, 1000, 70000}) {
        step = scroll;
        for (const auto& c : cases)
            EXPECT_EQ(spriteOnScreen(scroll + c.dx, c.y), c.kept) << "step " << scroll << " dx " << c.dx << " y " << c.y;
    }
}

TEST_P(Sprites, DrawnTilesLandAtWorldMinusStep)
{
    step = 70000;  // beyond 16 bits: the subtraction must come before SDL's rectangle
    const uint32_t bg = 0x000000;
    const struct {
        int dx, y;
        int probeX, probeY;  // a screen pixel the tile must cover, or -1 when nothing may be drawn
        int pixels;          // pixels painted in all
    } cases[] = {
        {10, -15, 10, 0, 16},          {10, 192, 25, 207, 256},  {10, -16, -1, -1, 0},
        {10, 193, -1, -1, 0},          {-15, 50, 0, 50, 16},     {-16, 50, -1, -1, 0},
        {319, 50, 319, 65, 16},        {320, 50, -1, -1, 0},     {100, 100, 115, 115, 256},
    };
    // A 16x16 tile at y -15 or x -15 leaves one row or column (16 pixels), and a whole tile paints
    // 256.
    for (const auto& c : cases) {
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        drawSprite(step + c.dx, c.y, SPRITE_INDEX);
        EXPECT_EQ(paintedPixels(screen, bg), c.pixels) << "dx " << c.dx << " y " << c.y;
        if (c.probeX >= 0) {
            // Comparing with the tile's own pixel avoids any colour conversion.
            EXPECT_EQ(pixelRGB(screen, c.probeX, c.probeY), pixelRGB(blocks[SPRITE_INDEX], 0, 0));
        }
    }
}

TEST_P(Sprites, UnknownOrMissingTilesDrawNothing)
{
    // Out-of-range indices and the empty slot after the fixture's tile must all be skipped, not
    // drawn.
    for (int index : {-1, BLOCK_IMAGES, INT_MAX, INT_MIN, SPRITE_INDEX + 1})
        drawSprite(50, 50, index);
    EXPECT_EQ(paintedPixels(screen, 0x000000), 0);
}

TEST_P(Gfx, RectanglesAreClippedToTheSurface)
{
    // (-10, -10, 20, 20) clips to 10x10 = 100 pixels. (-100, 0, INT_MAX, 1) fills one whole row.
    // Origins 65536 past the edge draw nothing instead of wrapping back to 5.
    const struct {
        int x, y, w, h;
        int pixels;
    } cases[] = {
        {-10, -10, 20, 20, 100},        {310, 230, 100, 100, 100}, {0, 0, 0, 10, 0},
        {0, 0, 10, -5, 0},              {65536 + 5, 5, 10, 10, 0}, {5, 65536 + 5, 10, 10, 0},
        {INT_MIN, 0, INT_MAX, 240, 0},  {-100, 0, INT_MAX, 1, 320}, {3, 4, 5, 6, 30},
    };
    for (const auto& c : cases) {
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
        fillRect(screen, c.x, c.y, c.w, c.h, RED);
        EXPECT_EQ(paintedPixels(screen, 0x000000), c.pixels) << c.x << "," << c.y << " " << c.w << "x" << c.h;
    }
}

TEST_P(Gfx, ImagesFarOffTheSurfaceDoNotWrapAround)
{
    SDL_Surface* img = makeSurfaceLikeScreen(8, 8, 0xFFFFFF);
    // A coordinate cut to 16 bits would wrap these to 4 and paint the image.
    blitImage(img, 65536 + 4, 4, screen);
    blitImage(img, 4, 65536 + 4, screen);
    blitImage(img, -65536 + 4, 4, screen);
    EXPECT_EQ(paintedPixels(screen, 0x000000), 0);
    // An 8x8 image at (-4, 236) leaves a 4x4 corner on screen, 16 pixels.
    blitImage(img, -4, 236, screen);
    EXPECT_EQ(paintedPixels(screen, 0x000000), 16);
    SDL_FreeSurface(img);
}

// The display's visible pixels, row by row.
std::vector<uint8_t> displayBytes()
{
    // Only w * BytesPerPixel bytes are copied from each row, so padding up to pitch never enters
    // the comparison.
    std::vector<uint8_t> bytes;
    SDL_LockSurface(fscreen);
    const auto* pixels = static_cast<const uint8_t*>(fscreen->pixels);
    const size_t row = static_cast<size_t>(fscreen->w) * fscreen->format->BytesPerPixel;
    for (int y = 0; y < fscreen->h; y++)
        bytes.insert(bytes.end(), pixels + static_cast<size_t>(y) * fscreen->pitch,
                     pixels + static_cast<size_t>(y) * fscreen->pitch + row);
    SDL_UnlockSurface(fscreen);
    return bytes;
}

// A frame on which every filter gives a different picture: a diagonal line,
// a staircase and single pixels over a flat background.
void paintFilterProbe()
{
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, LGREY);
    for (int i = 0; i < 60; i++) {
        fillRect(screen, 20 + i, 20 + i, 1, 1, BLUE);
        fillRect(screen, 150 + i, 40 + i / 3, 1, 1, DRED);
    }
    fillRect(screen, 250, 100, 1, 1, RED);
    // The black line stops one column short of the right edge.
    fillRect(screen, 0, 239, 319, 1, BLACK);
}

TEST_P(Gfx, FlipPresentsThroughTheChosenFilter)
{
    paintFilterProbe();
    flipScreen();  // unscaled: just the display's own flip
    EXPECT_EQ(fscreen, nullptr);

    // Running each filter directly records its output as the reference for the flip cases below.
    void (*const filters[])() = {zoom2, Scale2X, Scanline2x, Bilinear2, antiAlias2};
    std::vector<std::vector<uint8_t>> expected;
    openVideo(GetParam(), 1);
    ASSERT_NE(fscreen, nullptr);
    paintFilterProbe();
    for (auto filter : filters) {
        filter();
        expected.push_back(displayBytes());
    }
    // If two filters gave the same picture, the method-to-filter cases could not tell which one
    // ran.
    for (size_t a = 0; a < expected.size(); a++)
        for (size_t b = a + 1; b < expected.size(); b++)
            ASSERT_NE(expected[a], expected[b]) << "the probe frame cannot tell filters " << a << " and " << b << " apart";

    const struct {
        int method;
        size_t filter;  // index into filters
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 0}, {-1, 0}};
    for (const auto& c : cases) {
        openVideo(GetParam(), c.method);
        ASSERT_NE(fscreen, nullptr);
        paintFilterProbe();
        // Filling the display green means stale pixels would show up unless flipScreen rewrites
        // every one of them.
        fillRect(fscreen, 0, 0, ZOOM_W, ZOOM_H, SDL_MapRGB(fscreen->format, 0, 255, 0));
        flipScreen();
        EXPECT_EQ(displayBytes(), expected[c.filter]) << "method " << c.method;
    }
}

TEST_P(Gfx, MissingImageEndsTheProgramNamingTheEntryAndTheArchive)
{
    const std::string path = archive({{"other.bmp", encodeBMP24(1, 1, {0})}});
    ASSERT_FALSE(path.empty());
    // The directory's name may hold characters the death-test pattern reads
    // as operators, so only its file name goes into the pattern.
    EXPECT_EXIT(loadGFX("nothere", 1, 255, 0, 255), ::testing::ExitedWithCode(1),
                "^Error loading gfx file: entry nothere\\.bmp of .*/gfx\\.rga\n");
    // An archive that does not open at all is named the same way.
    setArchivePath(RGA_GFX, (path + ".gone").c_str());
    EXPECT_EXIT(loadGFX("font1", 1, 255, 0, 255), ::testing::ExitedWithCode(1),
                "^Error loading gfx file: entry font1\\.bmp of .*/gfx\\.rga\\.gone\n");
}

TEST_P(Gfx, DamagedImageIsDumpedThenEndsTheProgram)
{
    std::vector<uint8_t> damaged = encodeBMP24(4, 4, std::vector<uint32_t>(16, 0x123456));
    // The file is cut to 30 bytes and one byte appended, so the expected dump content is known
    // exactly.
    damaged.resize(30);  // the headers are cut short
    damaged.push_back(0xA5);
    const std::string path = archive({{"broken.bmp", damaged}});
    ASSERT_FALSE(path.empty());
    const std::string dir = path.substr(0, path.rfind('/'));
    const std::string dump = dir + "/fuu.xxx";
    // Removing an old dump means the file read below can only come from this run.
    std::remove(dump.c_str());
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                std::exit(2);
            setArchivePath(RGA_GFX, "gfx.rga");
            loadGFX("broken", 0, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "Unable to load bitmap");
    std::vector<uint8_t> written;
    // The dump named fuu.xxx must hold the damaged entry byte for byte.
    ASSERT_TRUE(readFile(dump, written));
    EXPECT_EQ(written, damaged);
}

}  // namespace
