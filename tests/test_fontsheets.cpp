// The shipped font sheets as the game reads them from gfx.rga: their size and
// cell grid, that every glyph the messages need is painted, that no two glyphs
// are alike, that the ink is ringed by a dark border for bright scenery, and
// that only the game's palette is used.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/i18n.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_video.h"

namespace {

// Pixels of exactly this colour are transparent: hasInk treats them as empty and the border test
// treats them as what ink must not touch.
constexpr uint32_t MAGENTA = 0xFF00FF;
// Glyph index = character code - 32, so the space is glyph 0 and 'A' (65) is glyph 33.
constexpr int FIRST_CODE = 32;
constexpr int DARK_LUMA = 80;  // border colours lie below this brightness, ink above

// The size and cell each shipped sheet must have; PrintTo makes gtest print the name instead of
// the struct's bytes.
struct SheetLayout {
    const char* name;
    int width, height, cell;
};
void PrintTo(const SheetLayout& layout, std::ostream* out) { *out << layout.name; }

constexpr SheetLayout SHEETS[] = {
    {"font", 128, 32, 8},
    {"fontbig", 256, 64, 16},
};

// A decoded sheet; a default Sheet with an empty rgb is what loadSheet returns on failure.
struct Sheet {
    int width = 0, height = 0, cell = 0;
    std::vector<uint32_t> rgb;  // row by row, 0xRRGGBB

    // Integer division drops any partial cell at the right or bottom edge.
    int cells() const { return (width / cell) * (height / cell); }
    // Glyphs run row by row. With width 128 and cell 8, perRow is 16, so glyph 17 at (2, 3) reads
    // pixel (10, 11). x and y are not checked and must lie in 0..cell-1.
    uint32_t at(int glyph, int x, int y) const
    {
        const int perRow = width / cell;
        const int px = (glyph % perRow) * cell + x;
        const int py = (glyph / perRow) * cell + y;
        return rgb[static_cast<size_t>(py) * width + px];
    }
};

// Brightness 0..255 from weights 299/587/114: white gives 255, pure blue only 29.
int luma(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// The cell size comes from the layout, not the file, so the size checks compare the decoded
// picture against the layout.
Sheet loadSheet(const SheetLayout& layout)
{
    Sheet sheet;
    if (!loadBuiltPicture(layout.name, &sheet.width, &sheet.height, &sheet.rgb))
        return Sheet{};
    sheet.cell = layout.cell;
    return sheet;
}

// Any non-magenta pixel counts as ink, dark border pixels included.
bool hasInk(const Sheet& sheet, int glyph)
{
    for (int y = 0; y < sheet.cell; y++)
        for (int x = 0; x < sheet.cell; x++)
            if (sheet.at(glyph, x, y) != MAGENTA)
                return true;
    return false;
}

class FontSheets : public ::testing::TestWithParam<SheetLayout> {
protected:
    // Stopping here keeps the tests from indexing an empty pixel vector.
    void SetUp() override
    {
        sheet = loadSheet(GetParam());
        ASSERT_FALSE(sheet.rgb.empty()) << GetParam().name << ".bmp missing or undecodable in gfx.rga";
    }
    Sheet sheet;
};

TEST_P(FontSheets, CoversCodes32To95InWholeCells)
{
    EXPECT_EQ(sheet.width, GetParam().width);
    EXPECT_EQ(sheet.height, GetParam().height);
    EXPECT_EQ(sheet.width % sheet.cell, 0);
    EXPECT_EQ(sheet.height % sheet.cell, 0);
    EXPECT_EQ(sheet.cells(), 64);
}

TEST_P(FontSheets, BlankIsEmptyAndEveryOtherGlyphHasInk)
{
    // Glyph 0 is the space.
    EXPECT_FALSE(hasInk(sheet, 0)) << "the blank must draw nothing";
    for (int glyph = 1; glyph < sheet.cells(); glyph++)
        EXPECT_TRUE(hasInk(sheet, glyph)) << "'" << static_cast<char>(FIRST_CODE + glyph) << "' is empty";
}

TEST_P(FontSheets, NoTwoGlyphsAreAlike)
{
    // insert reports false when an identical pixel block is already in the set.
    std::set<std::vector<uint32_t>> seen;
    for (int glyph = 0; glyph < sheet.cells(); glyph++) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < sheet.cell; y++)
            for (int x = 0; x < sheet.cell; x++)
                pixels.push_back(sheet.at(glyph, x, y));
        EXPECT_TRUE(seen.insert(pixels).second)
            << "'" << static_cast<char>(FIRST_CODE + glyph) << "' repeats an earlier glyph";
    }
}

// Bright ink that touches a transparent pixel has no dark edge there and
// melts into sky or sand.
TEST_P(FontSheets, InkIsRingedByADarkBorder)
{
    // Glyph 0 is skipped because it has no ink. Each bright pixel (not magenta, luma 80 or more)
    // must have no magenta among its up to 8 neighbours. Neighbours outside the cell are not
    // checked, so ink may reach the cell edge.
    for (int glyph = 1; glyph < sheet.cells(); glyph++) {
        for (int y = 0; y < sheet.cell; y++) {
            for (int x = 0; x < sheet.cell; x++) {
                const uint32_t pixel = sheet.at(glyph, x, y);
                if (pixel == MAGENTA || luma(pixel) < DARK_LUMA)
                    continue;
                for (int dy = -1; dy <= 1; dy++) {
                    for (int dx = -1; dx <= 1; dx++) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= sheet.cell || ny >= sheet.cell)
                            continue;
                        EXPECT_NE(sheet.at(glyph, nx, ny), MAGENTA)
                            << "'" << static_cast<char>(FIRST_CODE + glyph) << "' ink at (" << x << ", " << y
                            << ") touches transparency at (" << nx << ", " << ny << ")";
                    }
                }
            }
        }
    }
}

TEST_P(FontSheets, PaintsOnlyWithThePaletteColours)
{
    const std::set<uint32_t> foreign = coloursOutsidePalette(sheet.rgb);
    EXPECT_TRUE(foreign.empty()) << foreign.size() << " colours outside the palette, e.g. " << std::hex
                                 << (foreign.empty() ? 0 : *foreign.begin());
}

TEST_P(FontSheets, EveryMessageHasItsGlyphs)
{
    for (int message = 0; message < MESSAGES_PER_LANGUAGE * LANGUAGES; message++) {
        for (const char* p = translation[message]; *p != '\0'; p++) {
            // The unsigned cast makes bytes above 127 give codes 128..255 rather than negatives,
            // so they fail the range check.
            const int code = static_cast<unsigned char>(*p);
            const int glyph = code - FIRST_CODE;
            // ASSERT ends the test at the first code without a glyph.
            ASSERT_TRUE(glyph >= 0 && glyph < sheet.cells())
                << "message " << message << " uses code " << code << ", which has no glyph";
            // A space maps to the blank glyph, which is empty on purpose.
            if (code != ' ') {
                EXPECT_TRUE(hasInk(sheet, glyph)) << "message " << message << " uses empty '" << *p << "'";
            }
        }
    }
}

// The name generator labels the runs "font" and "fontbig".
INSTANTIATE_TEST_SUITE_P(Shipped, FontSheets, ::testing::ValuesIn(SHEETS),
                         [](const ::testing::TestParamInfo<SheetLayout>& info) { return std::string(info.param.name); });

}  // namespace
