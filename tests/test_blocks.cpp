// Tile queries at and beyond every edge of the map, the two-layer writes of
// setBlock, the block classes and planes, and the cutting of the block and
// water-surface images.
#include <gtest/gtest.h>

#include <SDL.h>

#include <set>
#include <vector>

#include "game/blocks.h"
#include "game/defines.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_video.h"

namespace {

constexpr int COLUMNS = 24;

// A small map with one of each interesting block in column 3 and a solid
// top-row cell in column 5; everything else empty.
class TileMap : public ::testing::Test {
protected:
    void SetUp() override {
        mapLength = COLUMNS;
        mapData.assign(COLUMNS * MAP_ROWS, BLK_EMPTY);
        put(3, 0, BLK_PUSHBLOCK);
        put(3, 1, HIDDEN_SOLID);
        put(3, 2, BLK_MINE);
        put(3, 3, BLK_TRAP);
        put(3, 4, BLK_SPIKES);
        put(3, 5, BLK_BREAKABLE);
        put(3, 6, 250);            // no image: counts as solid
        put(3, 7, 81);             // front-plane scenery
        put(3, 11, BLK_CRUMBLE);   // solid bottom row
        put(5, 0, 130);            // solid top row
        put(0, 6, BLK_MINE);       // lethal at the very left edge
        put(COLUMNS - 1, 7, 150);  // solid at the very right edge
        mapOri = mapData;
    }
    void put(int col, int row, int b) { mapData[col * MAP_ROWS + row] = b; }
    static int px(int col) { return col * TILE + 7; }
    static int py(int row) { return row * TILE + 9; }
};

TEST_F(TileMap, SolidQueryTreatsLevelEndsAsWallsAndNothingBelowThePlayfield) {
    const int right = COLUMNS * TILE;
    EXPECT_EQ(isSolidPos(-1, 100), 1);
    EXPECT_EQ(isSolidPos(-1, 300), 1);  // the ends are walls at every height
    EXPECT_EQ(isSolidPos(right, 100), 1);
    EXPECT_EQ(isSolidPos(right - 1, 100), 0);
    EXPECT_EQ(isSolidPos(right - 1, py(7)), 1);
    EXPECT_EQ(isSolidPos(0, 100), 0);
    // Below row 11 nothing is solid, even under a solid bottom cell.
    EXPECT_EQ(isSolidPos(px(3), 191), 1);
    EXPECT_EQ(isSolidPos(px(3), 192), 0);
    EXPECT_EQ(isSolidPos(px(3), 500), 0);
    // Above the playfield every position answers for the top row.
    EXPECT_EQ(isSolidPos(px(5), -40), 1);
    EXPECT_EQ(isSolidPos(px(5), -1), 1);
    EXPECT_EQ(isSolidPos(px(4), -40), 0);
    EXPECT_EQ(isSolidPos(px(3), -40), 1);  // the push block in the top row
}

TEST_F(TileMap, EachQueryClassifiesEveryKindOfCell) {
    struct Case {
        int row;
        int solid, lethal, push;
    };
    const Case cases[] = {
        {0, 1, 0, 1},             // push block: solid and pushable
        {1, 1, 0, 0},             // hidden marker: solid, not pushable
        {2, 0, BLK_MINE, 0},      // mine reports its own number
        {3, 0, BLK_TRAP, 0},      // low spikes
        {4, 0, BLK_SPIKES, 0},    // high spikes
        {5, 1, 0, 0},             // breakable
        {6, 1, 0, 0},             // a number without image counts as solid
        {7, 0, 0, 0},             // scenery
        {8, 0, 0, 0},             // empty
        {11, 1, 0, 0},            // crumbling floor
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(isSolidPos(px(3), py(c.row)), c.solid);
        EXPECT_EQ(isLeathalPos(px(3), py(c.row)), c.lethal);
        EXPECT_EQ(isPushPos(px(3), py(c.row)), c.push);
    }
    EXPECT_EQ(isPushBlock(BLK_PUSHBLOCK), 1);
    EXPECT_EQ(isPushBlock(HIDDEN_SOLID), 0);
    EXPECT_EQ(isPushBlock(255), 0);
    EXPECT_EQ(isPushBlock(-1), 0);
}

TEST_F(TileMap, CellQueriesAnswerNothingOutsideTheMap) {
    const int right = COLUMNS * TILE;
    EXPECT_EQ(isLeathalPos(0, py(6)), BLK_MINE);
    const int outside[][2] = {{-1, py(6)}, {right, py(6)}, {px(3), -1}, {px(3), -40}, {px(3), 192}};
    for (const auto& p : outside) {
        SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
        EXPECT_EQ(getBlockAtPos(p[0], p[1]), 0);
        EXPECT_EQ(isLeathalPos(p[0], p[1]), 0);
        EXPECT_EQ(isPushPos(p[0], p[1]), 0);
    }
    // Above the top row the push query must not answer for row 0.
    EXPECT_EQ(isPushPos(px(3), -1), 0);
    EXPECT_EQ(getBlock(-1, 0), 0);
    EXPECT_EQ(getBlock(COLUMNS, 0), 0);
    EXPECT_EQ(getBlock(3, -1), 0);
    EXPECT_EQ(getBlock(3, MAP_ROWS), 0);
    EXPECT_EQ(getBlock(3, 2), BLK_MINE);
    EXPECT_EQ(getBlockAtPos(right - 1, 191), 0);
    EXPECT_EQ(getBlockAtPos(px(3), 191), BLK_CRUMBLE);
}

TEST_F(TileMap, SetBlockKeepsTransientMarkersOutOfTheBaseLayer) {
    setBlock(7, 4, BLK_PUSHBLOCK);
    setBlock(8, 4, HIDDEN_SOLID);
    setBlock(9, 4, BLK_FOOD_EATEN);
    EXPECT_EQ(mapData[7 * MAP_ROWS + 4], BLK_PUSHBLOCK);
    EXPECT_EQ(mapOri[7 * MAP_ROWS + 4], BLK_EMPTY);
    EXPECT_EQ(mapData[8 * MAP_ROWS + 4], HIDDEN_SOLID);
    EXPECT_EQ(mapOri[8 * MAP_ROWS + 4], BLK_EMPTY);
    EXPECT_EQ(mapData[9 * MAP_ROWS + 4], BLK_FOOD_EATEN);
    EXPECT_EQ(mapOri[9 * MAP_ROWS + 4], BLK_FOOD_EATEN);
}

TEST_F(TileMap, SetBlockOutsideTheMapChangesNothing) {
    const std::vector<int> live = mapData;
    const std::vector<int> base = mapOri;
    const int outside[][2] = {{3, MAP_ROWS}, {3, -1}, {-1, 0}, {COLUMNS, 0}, {COLUMNS, 11}, {-100000, 5}};
    for (const auto& c : outside) setBlock(c[0], c[1], BLK_FOOD_EATEN);
    EXPECT_EQ(mapData, live);
    EXPECT_EQ(mapOri, base);
    EXPECT_EQ(mapData.size(), static_cast<size_t>(COLUMNS * MAP_ROWS));
}

std::set<int> range(std::initializer_list<std::pair<int, int>> spans) {
    std::set<int> out;
    for (const auto& s : spans)
        for (int b = s.first; b <= s.second; b++) out.insert(b);
    return out;
}

TEST(BlockCatalogue, ClassesAndPlanesMatchTheCatalogue) {
    const std::set<int> solid = range({{20, 23}, {40, 40}, {43, 44}, {63, 64}, {66, 66}, {69, 69}, {77, 80},
                                       {92, 93}, {95, 96}, {100, 100}, {110, 113}, {115, 116}, {120, 120},
                                       {130, 136}, {150, 154}, {170, 172}, {180, 181}, {240, 240}});
    const std::set<int> lethal = {87, 105, 140};
    const std::set<int> front = range({{81, 84}, {94, 94}, {97, 99}, {101, 104}, {106, 109}, {114, 114},
                                       {117, 119}, {127, 129}, {147, 149}, {155, 157}, {167, 168}, {175, 177}});
    for (int b = 0; b < BLOCK_TYPES; b++) {
        SCOPED_TRACE(b);
        int expected = BLOCK_SPACE;
        if (solid.count(b)) expected = BLOCK_SOLID;
        if (lethal.count(b)) expected = BLOCK_LETHAL;
        if (b == BLK_PUSHBLOCK) expected = BLOCK_PUSH;
        EXPECT_EQ(block_type[b], expected);
        if (b < BLOCK_COUNT) {
            EXPECT_EQ(block_plan[b], front.count(b) ? 1 : 0);
        }
    }
    for (int b = BLOCK_TYPES; b <= MAX_CELL; b++) {
        EXPECT_EQ(blockClass(b), BLOCK_SOLID);
        EXPECT_EQ(blockPlane(b), -1);  // never drawn
    }
    EXPECT_EQ(blockPlane(HIDDEN_SOLID), -1);
}

// Block images are cut in the format of `screen`; a plain 32-bit software
// surface stands in for the display.
class SheetCutting : public ::testing::Test {
protected:
    void SetUp() override {
        savedScreen = screen;
        screen = makePlainSurface32(320, 240);
        ASSERT_NE(screen, nullptr);
        BLACK = 0;
        sheet = makePlainSurface32(320, 192);
        ASSERT_NE(sheet, nullptr);
        // Every pixel different, so a misplaced copy shows.
        for (int y = 0; y < sheet->h; y++)
            for (int x = 0; x < sheet->w; x++) pixelAt(sheet, x, y) = sheetPixel(x, y);
    }
    void TearDown() override {
        freeBlocks();
        SDL_FreeSurface(sheet);
        SDL_FreeSurface(screen);
        screen = savedScreen;
    }
    static Uint32 sheetPixel(int x, int y) { return static_cast<Uint32>(((x * 7 + 3) << 8) ^ (y * 131 + 17)) & 0xffffff; }
    static Uint32& pixelAt(SDL_Surface* s, int x, int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x];
    }
    static std::vector<Uint32> column(SDL_Surface* s, int x) {
        std::vector<Uint32> out;
        for (int y = 0; y < TILE; y++) out.push_back(pixelAt(s, x, y) & 0xffffff);
        return out;
    }
    static std::vector<Uint32> sheetColumn(int x) {
        std::vector<Uint32> out;
        for (int y = 0; y < TILE; y++) out.push_back(sheetPixel(x, WATER_SHEET_Y + y));
        return out;
    }
    SDL_Surface* savedScreen = nullptr;
    SDL_Surface* sheet = nullptr;
};

TEST_F(SheetCutting, EveryBlockIsItsOwnSquareOfTheSheetWithTheMagentaKey) {
    cutBlocks(sheet);
    for (int k : {0, 19, 20, 41, 160, 161, 239}) {
        SCOPED_TRACE(k);
        SDL_Surface* b = blocks[k];
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->w, TILE);
        ASSERT_EQ(b->h, TILE);
        for (int y = 0; y < TILE; y++)
            for (int x = 0; x < TILE; x++)
                ASSERT_EQ(pixelAt(b, x, y) & 0xffffff, sheetPixel((k % 20) * TILE + x, (k / 20) * TILE + y));
    }
    // A sheet without magenta still gets the key where the format keeps it.
    EXPECT_TRUE(blocks[5]->flags & SDL_SRCCOLORKEY);
    EXPECT_EQ(blocks[5]->format->colorkey, 0xff00ffu);
}

TEST_F(SheetCutting, RippleOffsetZeroGivesTheTwoSurfaceBlocks) {
    cutBlocks(sheet);
    for (int f = 0; f < WATER_FRAMES; f++) {
        cutWaterFrame(sheet, f, 0);
        for (int x = 0; x < TILE; x++) {
            EXPECT_EQ(column(wblocks[2 * f], x), column(blocks[BLK_SURFACE_LEFT], x));
            EXPECT_EQ(column(wblocks[2 * f + 1], x), column(blocks[BLK_SURFACE_RIGHT], x));
        }
    }
}

TEST_F(SheetCutting, RippleRotatesTheTwoBlocksAsOneRing) {
    for (int o : {1, 5, 14}) {
        SCOPED_TRACE(o);
        cutWaterFrame(sheet, 2, o);
        for (int x = 0; x < TILE; x++) {
            EXPECT_EQ(column(wblocks[4], x), sheetColumn(o + x));
            EXPECT_EQ(column(wblocks[5], x), sheetColumn((o + TILE + x) % WATER_RING));
        }
    }
    // The right image wraps round to the sheet's first columns.
    cutWaterFrame(sheet, 0, 14);
    EXPECT_EQ(column(wblocks[1], 2), sheetColumn(0));
    EXPECT_EQ(column(wblocks[1], 15), sheetColumn(13));
    EXPECT_EQ(wblocks[2], nullptr);  // other phases untouched
}

}  // namespace

namespace {

// The shipped block sheet, cut as the game does at start-up: every block is
// its square of the sheet and every ripple phase is some rotation 0..14 of
// the two surface blocks.
TEST(InitBlocks, CutsTheShippedSheetWithARippleOffsetPerPhase) {
    SDL_Surface* savedScreen = screen;
    screen = makePlainSurface32(320, 240);
    ASSERT_NE(screen, nullptr);
    BLACK = 0;
    setArchivePath(RGA_GFX, (buildDir() + "/data/gfx.rga").c_str());
    ASSERT_EQ(initBlocks(), 1);

    SDL_Surface* sheet = loadGFX("blocks", 0, 0, 0, 0);
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->format->BytesPerPixel, 4);
    auto px = [](SDL_Surface* s, int x, int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] & 0xffffff;
    };
    for (int k : {1, 41, 66, 140, 239}) {
        for (int y = 0; y < TILE; y++)
            for (int x = 0; x < TILE; x++)
                ASSERT_EQ(px(blocks[k], x, y), px(sheet, (k % 20) * TILE + x, (k / 20) * TILE + y)) << k;
    }
    for (int f = 0; f < WATER_FRAMES; f++) {
        int matches = 0;
        for (int o = 0; o < WATER_MAX_OFFSET; o++) {
            bool same = true;
            for (int y = 0; y < TILE && same; y++)
                for (int x = 0; x < TILE && same; x++)
                    same = px(wblocks[2 * f], x, y) == px(sheet, (o + x) % WATER_RING, WATER_SHEET_Y + y) &&
                           px(wblocks[2 * f + 1], x, y) == px(sheet, (o + TILE + x) % WATER_RING, WATER_SHEET_Y + y);
            matches += same ? 1 : 0;
        }
        EXPECT_GE(matches, 1) << "phase " << f;
    }
    SDL_FreeSurface(sheet);
    freeBlocks();
    for (SDL_Surface* b : blocks) EXPECT_EQ(b, nullptr);
    SDL_FreeSurface(screen);
    screen = savedScreen;
}

}  // namespace
