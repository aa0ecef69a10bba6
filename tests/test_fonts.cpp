// Sprite fonts: cutting the sheets, glyph placement of the text routines and
// number formatting. The fixture sheets give every glyph cell its own colour,
// so the character drawn in any cell of the screen can be read back, and a
// magenta bottom-right pixel, so transparency shows as the background.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "gfx/gfx_sdl.h"
#include "support_scratch.h"
#include "support_video.h"

namespace {

constexpr int SMALL_COLUMNS = 16, SMALL_ROWS = 6;  // 96 glyphs: codes 32..127
constexpr int BIG_COLUMNS = 16, BIG_ROWS = 4;      // 64 glyphs: codes 32..95
constexpr uint32_t MAGENTA = 0xFF00FF;
constexpr uint32_t BACKGROUND = 0x000000;
constexpr int TEXT_Y = 40;

// Each glyph's colour encodes its index in steps that survive 5-6-5 pixels.
uint32_t glyphColour(int index)
{
    const uint32_t r = static_cast<uint32_t>(index & 31) << 3;
    const uint32_t g = 64 + (static_cast<uint32_t>(index >> 5) << 5);
    return (r << 16) | (g << 8) | 32;
}

// The character whose glyph colour is at (x, y): '.' for the background,
// '?' for anything that is no glyph colour.
char charAt(int x, int y, SDL_Surface* from = screen)
{
    const uint32_t rgb = pixelRGB(from, x, y);
    if (rgb == BACKGROUND)
        return '.';
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (b < 24 || b > 40 || g < 64)
        return '?';
    const int index = (r >> 3) + ((g - 64) >> 5) * 32;
    return static_cast<char>(FONT_FIRST_CHAR + index);
}

// Reads `cells` glyph cells of width w from x on, sampling each cell's
// second pixel of its second row.
std::string readCells(int x, int y, int w, int cells, SDL_Surface* from = screen)
{
    std::string s;
    for (int i = 0; i < cells; i++)
        s += charAt(x + i * w + 1, y + 1, from);
    return s;
}

int paintedPixels()
{
    int n = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            n += pixelRGB(screen, x, y) != BACKGROUND;
    return n;
}

std::vector<uint8_t> glyphSheet(int columns, int rows, int cell)
{
    const int w = columns * cell, h = rows * cell;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool corner = x % cell == cell - 1 && y % cell == cell - 1;
            pixels[static_cast<size_t>(y) * w + x] =
                corner ? MAGENTA : glyphColour((y / cell) * columns + x / cell);
        }
    return encodeBMP24(w, h, pixels);
}

class Fonts : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        openVideo(GetParam(), 0);
        ASSERT_NE(screen, nullptr);
        const std::string dir = scratchDir("fonts" + std::to_string(GetParam()));
        ASSERT_FALSE(useGfxArchive(dir, {{"font.bmp", glyphSheet(SMALL_COLUMNS, SMALL_ROWS, FONT_SMALL_CELL)},
                                         {"fontbig.bmp", glyphSheet(BIG_COLUMNS, BIG_ROWS, FONT_BIG_CELL)}})
                         .empty());
        loadSpriteFont();
        ASSERT_NE(font, nullptr);
        ASSERT_NE(fontbig, nullptr);
        fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    }
    void TearDown() override
    {
        destroyFonts();
        dropGfxArchive();
    }
};

INSTANTIATE_TEST_SUITE_P(Depths, Fonts, ::testing::Values(16, 24));

TEST_P(Fonts, SheetsAreCutRowByRowIntoKeyedCells)
{
    ASSERT_EQ(fontGlyphCount(font), SMALL_COLUMNS * SMALL_ROWS);
    ASSERT_EQ(fontGlyphCount(fontbig), BIG_COLUMNS * BIG_ROWS);
    EXPECT_EQ(font[0]->w, FONT_SMALL_CELL);
    EXPECT_EQ(font[0]->h, FONT_SMALL_CELL);
    EXPECT_EQ(fontbig[0]->w, FONT_BIG_CELL);
    EXPECT_EQ(fontbig[0]->h, FONT_BIG_CELL);
    EXPECT_EQ(font[0]->format->BitsPerPixel, screen->format->BitsPerPixel);

    // The whole small set, 32 characters a line: every cell shows its own
    // glyph, and the magenta corner lets the background through.
    std::string all;
    for (int c = FONT_FIRST_CHAR; c < FONT_FIRST_CHAR + SMALL_COLUMNS * SMALL_ROWS; c++)
        all += static_cast<char>(c);
    for (int line = 0; line < 3; line++) {
        const std::string part = all.substr(static_cast<size_t>(line) * 32, 32);
        const int y = line * 10;
        drawTextAt(screen, part.c_str(), 0, y, font);
        EXPECT_EQ(readCells(0, y, FONT_SMALL_CELL, 32), part);
        for (int i = 0; i < 32; i++) {
            EXPECT_EQ(charAt(i * 8 + 7, y + 7), '.') << "corner of " << part[static_cast<size_t>(i)];
            EXPECT_EQ(charAt(i * 8 + 6, y + 7), part[static_cast<size_t>(i)]);
        }
    }
    drawTextAt(screen, "Z_", 0, 100, fontbig);
    EXPECT_EQ(readCells(0, 100, FONT_BIG_CELL, 2), "Z_");
    EXPECT_EQ(charAt(15, 115), '.');
    EXPECT_EQ(charAt(14, 115), 'Z');
}

TEST_P(Fonts, CentredAndRightAlignedTextStartWhereTheFieldBegins)
{
    drawTextCenterAt(screen, "PRESS START", TEXT_Y, font);
    EXPECT_EQ(readCells(108, TEXT_Y, FONT_SMALL_CELL, 13), ".PRESS START.");

    drawTextCenterAt(screen, "PRESS START", 80, fontbig);
    EXPECT_EQ(readCells(56, 80, FONT_BIG_CELL, 13), ".PRESS START.");

    drawTextRightAt(screen, "HELLO", SCREEN_W, 120, fontbig);
    EXPECT_EQ(readCells(224, 120, FONT_BIG_CELL, 6), ".HELLO");

    drawTextRightAt(screen, "AB", 100, 160, font);
    EXPECT_EQ(readCells(76, 160, FONT_SMALL_CELL, 4), ".AB.");
}

TEST_P(Fonts, CentringUsesTheScreenCentreWhateverTheDestination)
{
    SDL_Surface* narrow = makeSurfaceLikeScreen(200, 20, BACKGROUND);
    drawTextCenterAt(narrow, "AB", 0, font);
    EXPECT_EQ(readCells(144, 0, FONT_SMALL_CELL, 4, narrow), ".AB.");
    SDL_FreeSurface(narrow);
}

TEST_P(Fonts, CentringHalvesAnOddGlyphWidthDownwards)
{
    SDL_Surface* sheet = makeSurfaceLikeScreen(7 * 3, 7, glyphColour(2));
    SDL_Surface** glyphs = createFont(sheet, 7, 7);
    ASSERT_EQ(fontGlyphCount(glyphs), 3);
    drawTextCenterAt(screen, "\"\"", 20, glyphs);  // two glyphs of 7 start at 160 - 2 * 3
    EXPECT_EQ(charAt(153, 21), '.');
    EXPECT_EQ(charAt(154, 21), '"');
    EXPECT_EQ(charAt(167, 21), '"');
    EXPECT_EQ(charAt(168, 21), '.');
    destroyFont(glyphs);
    SDL_FreeSurface(sheet);
}

TEST_P(Fonts, CountLimitsAndEmptyStrings)
{
    drawTextNAt(screen, "ABC", 0, 10, 10, font);
    drawTextCenterAt(screen, "", 10, font);
    drawTextRightAt(screen, "", 300, 10, font);
    drawTextAt(screen, "", 10, 10, fontbig);
    drawTextNAt(screen, "ABC", -3, 10, 10, font);
    EXPECT_EQ(paintedPixels(), 0);

    drawTextNAt(screen, "ABC", 2, 10, 10, font);
    EXPECT_EQ(readCells(10, 10, FONT_SMALL_CELL, 3), "AB.");
    drawTextNAt(screen, "AB", 10, 10, 30, font);
    EXPECT_EQ(readCells(10, 30, FONT_SMALL_CELL, 4), "AB..");
}

TEST_P(Fonts, CharactersWithoutGlyphAdvanceThePenAndDrawNothing)
{
    drawTextAt(screen, "A\x01" "B", 10, 10, font);
    EXPECT_EQ(readCells(10, 10, FONT_SMALL_CELL, 4), "A.B.");
    // 'a' lies past the big sheet's 64 glyphs, 0xFF past both sheets.
    drawTextAt(screen, "AaB\xFF" "C", 10, 30, fontbig);
    EXPECT_EQ(readCells(10, 30, FONT_BIG_CELL, 5), "A.B.C");
    drawTextAt(screen, "\x7F", 10, 60, font);
    EXPECT_EQ(readCells(10, 60, FONT_SMALL_CELL, 1), "\x7F");
}

TEST_P(Fonts, GlyphsAtTheLeftEdgeAreClippedOrSkipped)
{
    drawTextAt(screen, "AB", -FONT_SMALL_CELL + 1, 10, font);
    EXPECT_EQ(charAt(0, 11), 'A');  // the last column of A
    EXPECT_EQ(charAt(1, 11), 'B');

    drawTextAt(screen, "AB", -FONT_SMALL_CELL, 30, font);
    EXPECT_EQ(charAt(0, 31), 'B');

    // A scroller far to the left shows only what has reached the screen.
    drawTextNAt(screen, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26, -20 * FONT_SMALL_CELL + 3, 50, font);
    EXPECT_EQ(charAt(0, 51), 'T');
    EXPECT_EQ(readCells(3, 50, FONT_SMALL_CELL, 7), "UVWXYZ.");
}

TEST_P(Fonts, PositionsBeyondSixteenBitsDrawNothing)
{
    drawTextAt(screen, "A", 65536 + 16, 16, font);
    drawTextAt(screen, "A", 16, 65536 + 16, font);
    drawTextAt(screen, "A", INT_MIN, INT_MIN, fontbig);
    drawNumberAt(screen, 5, INT_MAX, 16, 3, 1, font);
    drawTextRightAt(screen, "AB", INT_MIN, 16, fontbig);
    EXPECT_EQ(paintedPixels(), 0);

    // A field too wide for any screen still shows its first eight zeros.
    drawNumberAt(screen, 5, 16, 16, INT_MAX, 1, font);
    EXPECT_EQ(readCells(16, 16, FONT_SMALL_CELL, 9), "00000000.");
    EXPECT_EQ(paintedPixels(), 8 * (FONT_SMALL_CELL * FONT_SMALL_CELL - 1));
}

TEST_P(Fonts, MissingGlyphTableDrawsNothing)
{
    SDL_Surface* empty[1] = {nullptr};
    drawTextAt(screen, "ABC", 10, 10, nullptr);
    drawTextCenterAt(screen, "ABC", 10, empty);
    drawNumberAt(screen, 42, 10, 10, 4, 1, nullptr);
    EXPECT_EQ(paintedPixels(), 0);
}

struct NumberCase {
    int value, width, zeroPad, x;
    int readFrom;          // first cell read back, in pixels
    const char* expected;  // cells from readFrom on
};

TEST_P(Fonts, NumbersFillTheirFieldFromTheRight)
{
    const NumberCase cases[] = {
        {7, 2, 1, 100, 100, "07."},
        {123, 2, 1, 100, 84, ".123."},
        {5, 12, 1, 40, 32, ".00000000...5."},
        {-5, 4, 1, 40, 32, ".00-5."},
        {42, 5, 0, 40, 40, "...42."},
        {42, 0, 1, 40, 32, ".42."},
        {5, -3, 1, 40, 32, ".5."},
        {0, 1, 1, 40, 40, "0."},
        {9876, 4, 1, 40, 32, ".9876."},
        {INT_MIN, 3, 1, 100, 28, ".-2147483648."},
        {1, 9, 1, 0, 0, "00000000" "1."},
    };
    int y = 0;
    for (const NumberCase& c : cases) {
        drawNumberAt(screen, c.value, c.x, y, c.width, c.zeroPad, font);
        EXPECT_EQ(readCells(c.readFrom, y, FONT_SMALL_CELL, static_cast<int>(std::string(c.expected).size())),
                  c.expected)
            << "value " << c.value << " width " << c.width << " zeroPad " << c.zeroPad;
        y += 10;
    }
    drawNumberAt(screen, 12, 200, 200, 3, 1, fontbig);
    EXPECT_EQ(readCells(200, 200, FONT_BIG_CELL, 4), "012.");
}

TEST_P(Fonts, PartialCellsAreIgnoredAndAnUnkeyedDeepGlyphStaysKeyed)
{
    // Two whole cells and a partial one to the right and below.
    SDL_Surface* sheet = makeSurfaceLikeScreen(20, 10, glyphColour(1));
    putPixelRGB(sheet, 2, 2, MAGENTA);  // only the first cell holds magenta
    SDL_Surface** glyphs = createFont(sheet, 8, 8);
    ASSERT_NE(glyphs, nullptr);
    EXPECT_EQ(fontGlyphCount(glyphs), 2);
    EXPECT_NE(glyphs[0]->flags & SDL_SRCCOLORKEY, 0u);
    // A 16-bit glyph without magenta is made opaque; other depths keep the key.
    if (GetParam() == 16)
        EXPECT_EQ(glyphs[1]->flags & SDL_SRCCOLORKEY, 0u);
    else
        EXPECT_NE(glyphs[1]->flags & SDL_SRCCOLORKEY, 0u);
    drawTextAt(screen, " ", 0, 0, glyphs);
    EXPECT_EQ(charAt(1, 1), '!');
    EXPECT_EQ(charAt(2, 2), '.');
    drawTextAt(screen, "!", 20, 0, glyphs);
    EXPECT_EQ(charAt(22, 2), '!');
    destroyFont(glyphs);

    SDL_Surface** none = createFont(sheet, 32, 32);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(fontGlyphCount(none), 0);
    drawTextAt(screen, "AAAA", 0, 40, none);
    EXPECT_EQ(paintedPixels(), 64 - 1 + 64);
    destroyFont(none);
    SDL_FreeSurface(sheet);
}

}  // namespace
