// The shipped block sheet as the game reads it from gfx.rga: its size, that
// every block number has a picture, that the other-direction frames of the
// hero and the monsters are true mirror images in the order the game plays
// them, that sprites carry a dark border, that water cells have no holes, that
// the two water-surface blocks form one seamless ring for the ripple, that
// scenery in front of the actors never hides them completely, and that only
// the game's palette is used.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/defines.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_video.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;
constexpr int BLOCK = 16;
constexpr int SHEET_W = BLOCK_SHEET_COLUMNS * BLOCK;
constexpr int SHEET_H = BLOCK_SHEET_ROWS * BLOCK;
constexpr int DARK_LUMA = 80;  // border colours lie below this brightness
constexpr int RING = 32;       // pixel columns of the two surface blocks side by side

struct Sheet {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;  // row by row, 0xRRGGBB

    uint32_t at(int block, int x, int y) const
    {
        const int px = (block % BLOCK_SHEET_COLUMNS) * BLOCK + x;
        const int py = (block / BLOCK_SHEET_COLUMNS) * BLOCK + y;
        return rgb[static_cast<size_t>(py) * width + px];
    }
    bool clear(int block, int x, int y) const { return at(block, x, y) == MAGENTA; }
};

int luma(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

Sheet loadSheet()
{
    Sheet sheet;
    if (!loadBuiltPicture("blocks", &sheet.width, &sheet.height, &sheet.rgb))
        return Sheet{};
    return sheet;
}

int paintedPixels(const Sheet& sheet, int block)
{
    int count = 0;
    for (int y = 0; y < BLOCK; y++)
        for (int x = 0; x < BLOCK; x++)
            count += sheet.clear(block, x, y) ? 0 : 1;
    return count;
}

// The sheet is decoded once; a missing or undecodable sheet fails every test.
class BlockSheet : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sheet = loadSheet(); }
    static void TearDownTestSuite() { sheet = Sheet(); }
    void SetUp() override
    {
        ASSERT_EQ(sheet.width, SHEET_W) << "blocks.bmp missing, undecodable or of the wrong size in gfx.rga";
        ASSERT_EQ(sheet.height, SHEET_H);
    }
    static Sheet sheet;
};
Sheet BlockSheet::sheet;

TEST_F(BlockSheet, EmptyCellDrawsNothingAndEveryOtherNumberHasAPicture)
{
    EXPECT_EQ(paintedPixels(sheet, 0), 0) << "block 0 is the empty cell";
    for (int block = 1; block < BLOCK_COUNT; block++)
        EXPECT_GT(paintedPixels(sheet, block), 0) << "block " << block << " is blank";
}

// Walking left, the hero shows 5 8 7 6 and the Skull 144 143 142 141, so
// those frames must mirror the right-facing cycle step by step, or the figure
// walks backwards.
struct MirrorPair {
    int left, right;
};
constexpr MirrorPair MIRRORS[] = {
    {5, 1},    {8, 2},    {7, 3},    {6, 4},    {68, 65},  // hero: walking, standing
    {15, 13},  {16, 14},                                   // Beetle: facing right, facing left
    {55, 53},  {56, 54},                                   // Acid fish
    {144, 121}, {143, 122}, {142, 123}, {141, 124},        // Skull walking
};

TEST_F(BlockSheet, OtherDirectionFramesMirrorTheCycleInPlayingOrder)
{
    for (const MirrorPair& pair : MIRRORS) {
        int differing = 0;
        for (int y = 0; y < BLOCK; y++)
            for (int x = 0; x < BLOCK; x++)
                differing += sheet.at(pair.left, x, y) != sheet.at(pair.right, BLOCK - 1 - x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "block " << pair.left << " is not block " << pair.right << " mirrored";
    }
}

// Sprites drawn over sky, cave, water and grass: a bright pixel that touches
// transparency has no dark edge there.
constexpr int SPRITES[] = {
    1, 2, 3, 4, 5, 6, 7, 8, 24, 65, 68,                    // hero
    9, 10, 11, 12, 13, 14, 15, 16,                          // Masky, Beetle
    33, 34, 35, 36, 37, 57, 53, 54, 55, 56,                 // Winged eye, Acid fish
    67, 121, 122, 123, 124, 125, 126, 141, 142, 143, 144,   // Skull
    17, 18, 19, 26, 41, 42, 137, 138,                       // flag, life, ring, score, food
    184, 185, 186, 187, 188, 189, 190, 191,                 // hero's death frames
    192, 193, 194, 195, 196, 197, 198, 199,
    204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215,
};

TEST_F(BlockSheet, SpritesAreRingedByADarkBorder)
{
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int block : SPRITES) {
        int bare = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < BLOCK; y++) {
            for (int x = 0; x < BLOCK; x++) {
                if (sheet.clear(block, x, y) || luma(sheet.at(block, x, y)) < DARK_LUMA)
                    continue;
                for (int k = 0; k < 4; k++) {
                    const int nx = x + dx[k], ny = y + dy[k];
                    if (nx >= 0 && ny >= 0 && nx < BLOCK && ny < BLOCK && sheet.clear(block, nx, ny)) {
                        if (bare++ == 0) {
                            firstX = x;
                            firstY = y;
                        }
                        break;
                    }
                }
            }
        }
        EXPECT_EQ(bare, 0) << "block " << block << ": " << bare << " bright pixels touch transparency, first at ("
                           << firstX << ", " << firstY << ")";
    }
}

// A hole in a water cell would show the scenery through the water; the mine
// sits in water and leaves water behind, so its images are water too.
constexpr int WATER_CELLS[] = {85, 145, 146, 162, 163, 164, 165, 166, 140, 220, 221, 222};

TEST_F(BlockSheet, WaterCellsHaveNoHoles)
{
    for (int block : WATER_CELLS)
        EXPECT_EQ(paintedPixels(sheet, block), BLOCK * BLOCK) << "block " << block;
}

// The ripple rotates the 32 columns of 160 and 161 as a ring, and maps place
// 160 161 160 161 ...: every column's surface must meet its neighbour's,
// across the middle and across the wrap, with solid water below it.
TEST_F(BlockSheet, WaterSurfaceIsOneSeamlessRing)
{
    int top[RING];
    for (int column = 0; column < RING; column++) {
        const int block = BLK_SURFACE_LEFT + column / BLOCK;
        const int x = column % BLOCK;
        top[column] = BLOCK;
        for (int y = 0; y < BLOCK && top[column] == BLOCK; y++)
            if (!sheet.clear(block, x, y))
                top[column] = y;
        ASSERT_LT(top[column], BLOCK) << "surface column " << column << " holds no water";
        for (int y = top[column]; y < BLOCK; y++)
            EXPECT_FALSE(sheet.clear(block, x, y)) << "hole under the surface at column " << column << ", row " << y;
    }
    for (int column = 0; column < RING; column++) {
        const int next = (column + 1) % RING;
        EXPECT_LE(std::abs(top[column] - top[next]), 1)
            << "the surface jumps between ring columns " << column << " and " << next;
    }
}

// An actor behind a front block must still show somewhere through it.
TEST_F(BlockSheet, FrontSceneryNeverHidesACellCompletely)
{
    for (int block = 0; block < BLOCK_COUNT; block++) {
        if (block_plan[block] == 1) {
            EXPECT_LT(paintedPixels(sheet, block), BLOCK * BLOCK) << "front block " << block << " is opaque";
        }
    }
}

TEST_F(BlockSheet, PaintsOnlyWithThePaletteColours)
{
    const std::set<uint32_t> foreign = coloursOutsidePalette(sheet.rgb);
    EXPECT_TRUE(foreign.empty()) << foreign.size() << " colours outside the palette, e.g. " << std::hex
                                 << (foreign.empty() ? 0 : *foreign.begin());
}

}  // namespace
