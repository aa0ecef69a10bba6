// The level sources: compiling text with the legend, the checks every level
// must pass, the map compiler program, the shipped levels themselves, and
// the map viewer's drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/debug.h"
#include "common/filewriters.h"
#include "common/levelcompile.h"
#include "common/levelrender.h"
#include "game/anims.h"
#include "game/defines.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"
#include "support_maps.h"
#include "support_paths.h"

namespace {

// Twelve rows of `width` dots with a ground row, a start and a door; the
// caller changes single cells.
std::vector<std::string> plainRows(int width) {
    // The door's four cells sit in the two columns before the last, so the last column stays free;
    // a door whose top-left cell is in the final column fails the 2 x 2 room check. In the
    // compiled file '[' ']' over '{' '}' become 27 28 over 47 48, which is the shape checkLevel
    // asks for.
    std::vector<std::string> rows(MAP_ROWS, std::string(static_cast<size_t>(width), '.'));
    rows[11] = std::string(static_cast<size_t>(width), 'G');
    rows[10][1] = '@';
    rows[9][width - 3] = '[';
    rows[9][width - 2] = ']';
    rows[10][width - 3] = '{';
    rows[10][width - 2] = '}';
    return rows;
}

// Header lines such as comments and legend overrides go before the "map" line. Each row gets its
// own newline, so the compiler sees exactly as many map lines as there are rows.
std::string source(const std::vector<std::string>& rows, const std::string& header = "") {
    std::string text = header + "map\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// Two header bytes come first, then the cells column by column with MAP_ROWS bytes per column.
// With 12 rows, column 2 row 3 is byte 2 + 2 * 12 + 3 = 29; at() throws rather than reading past a
// short file.
int cellOf(const std::vector<uint8_t>& file, int col, int row) { return file.at(2 + static_cast<size_t>(col) * MAP_ROWS + row); }

TEST(LevelSource, CompilesColumnMajorWithTheLegendAndPadsShortRows) {
    std::vector<std::string> rows = plainRows(24);
    rows[3] = "..Q";  // a short row, with a character of this level only
    std::vector<uint8_t> file;
    std::string why;
    // The header mixes a comment, a blank line and two per-level legend lines, so all three kinds
    // of header line are accepted before "map".
    ASSERT_TRUE(compileLevel(source(rows, "# a comment\n\nlegend Q 154\nlegend G 130\n"), sharedLegend(), &file, &why)) << why;
    // The header stores the width minus one: 24 columns give 23 in the low byte and 0 in the high
    // byte.
    ASSERT_EQ(file.size(), 2u + 24 * MAP_ROWS);
    EXPECT_EQ(file[0], 23);
    EXPECT_EQ(file[1], 0);
    EXPECT_EQ(cellOf(file, 2, 3), 154);
    // Row 3 is only three characters long, so every cell after the 'Q' is padded with block 0 out
    // to the full width.
    EXPECT_EQ(cellOf(file, 3, 3), 0);   // padded
    EXPECT_EQ(cellOf(file, 23, 3), 0);
    EXPECT_EQ(cellOf(file, 0, 11), 130);  // the override wins over the shared legend
    // '@' at column 1 row 10 compiles to block 65 through the shared legend.
    EXPECT_EQ(cellOf(file, 1, 10), 65);
    EXPECT_EQ(cellOf(file, 21, 9), 27);
    EXPECT_EQ(cellOf(file, 22, 10), 48);
    EXPECT_EQ(checkLevel(file, LevelRole::Played), "");
}

TEST(LevelSource, WidthBeyondOneByteGoesIntoTheHighHeaderByte) {
    std::vector<uint8_t> file;
    std::string why;
    ASSERT_TRUE(compileLevel(source(plainRows(300)), sharedLegend(), &file, &why)) << why;
    // 300 columns are stored as 299 = 0x12B, so the low byte holds 43 and the high byte holds 1.
    EXPECT_EQ(file[0], 299 & 0xff);
    EXPECT_EQ(file[1], 299 >> 8);
    EXPECT_EQ(checkLevel(file, LevelRole::Played), "");
}

TEST(LevelSource, MalformedSourcesAreRefusedWithTheLine) {
    std::vector<std::string> eleven = plainRows(24);
    eleven.pop_back();
    std::vector<std::string> unknown = plainRows(24);
    unknown[4][7] = '?';
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"# nothing\n", "no \"map\" line"},
        {source(eleven), "12 rows"},
        {source(unknown), "line 6: character '?' at column 7 row 4 is not in the legend"},
        {source(plainRows(24)) + "more\n", "text after the 12 map rows"},
        {source(plainRows(24), "legend Q 256\n"), "line 1: block number must be 0 to 255"},
        {source(plainRows(24), "rows 12\n"), "line 1: expected"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file;
        std::string why;
        EXPECT_FALSE(compileLevel(c.text, sharedLegend(), &file, &why)) << c.message;
        EXPECT_NE(why.find(c.message), std::string::npos) << why;
    }
    // parseLegend refuses a key longer than one character and a key with no number. It skips
    // comments and blank lines and ignores words after the number.
    Legend legend = emptyLegend();
    std::string why;
    EXPECT_FALSE(parseLegend("ab 12\n", &legend, &why));
    EXPECT_FALSE(parseLegend("a\n", &legend, &why));
    EXPECT_TRUE(parseLegend("# c\n\na 12 x\n", &legend, &why));
    EXPECT_EQ(legend.block['a'], 12);
}

TEST(LevelChecks, EveryUnsoundLevelIsRefused) {
    struct Case {
        const char* why;
        int width;
        std::vector<std::pair<std::pair<int, int>, char>> cells;  // (col, row) -> character
        LevelRole role;
        std::string message;
    };
    // The level compiles in every case; only checkLevel refuses it. Clearing (21, 9) removes the
    // door's top-left cell, and clearing (22, 10) leaves a door whose cells are not 27 28 over 47
    // 48.
    const std::vector<Case> cases = {
        {"twenty columns", 20, {}, LevelRole::Played, "20 columns; at least 21"},
        {"no door", 24, {{{21, 9}, '.'}}, LevelRole::Played, "no exit door"},
        {"two doors", 30, {{{5, 2}, '['}, {{6, 2}, ']'}, {{5, 3}, '{'}, {{6, 3}, '}'}}, LevelRole::Played, "2 exit doors"},
        {"door in the last column", 24, {{{23, 4}, '['}, {{21, 9}, '.'}}, LevelRole::Played, "no room for its 2 x 2"},
        {"door in the bottom row", 24, {{{5, 11}, '['}, {{21, 9}, '.'}}, LevelRole::Played, "no room for its 2 x 2"},
        {"door cells wrong", 24, {{{22, 10}, '.'}}, LevelRole::Played, "not 27 28 over 47 48"},
        {"no start", 24, {{{1, 10}, '.'}}, LevelRole::Played, "no hero start marker"},
        {"start in the title", 24, {}, LevelRole::Title, "no start marker"},
        {"block without image", 24, {{{4, 4}, 'Z'}}, LevelRole::Played, "column 4, row 4: block 250 has no image"},
        {"hidden marker", 24, {{{4, 4}, 'H'}}, LevelRole::Played, "column 4, row 4: block 240"},
    };
    // 'Z' and 'H' are not in the shared legend, so this copy maps them to 250 and 240. That lets
    // the compile step pass and leaves the refusal to the checks.
    Legend legend = sharedLegend();
    legend.block['Z'] = 250;
    legend.block['H'] = 240;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::string> rows = plainRows(c.width);
        // The rows are strings indexed [row][col], so each (col, row) pair is applied the other
        // way round.
        for (const auto& cell : c.cells) rows[cell.first.second][cell.first.first] = cell.second;
        std::vector<uint8_t> file;
        std::string why;
        ASSERT_TRUE(compileLevel(source(rows), legend, &file, &why)) << why;
        const std::string fault = checkLevel(file, c.role);
        EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    }
}

TEST(LevelChecks, SixtyFourPlatformsAreTheLimitAndTheTitleMayShowTheHeroFace) {
    std::vector<std::string> rows = plainRows(40);
    // Platform i goes to row i / 8 and column 2 + (i % 8) * 2. The 64th, i = 63, lands at row 7,
    // column 16, so none of them collide.
    for (int i = 0; i < 64; i++) rows[i / 8][2 + i % 8 * 2] = '_';
    std::vector<uint8_t> file;
    std::string why;
    ASSERT_TRUE(compileLevel(source(rows), sharedLegend(), &file, &why)) << why;
    EXPECT_EQ(checkLevel(file, LevelRole::Played), "");
    // A 65th platform at row 8, column 30 crosses the limit.
    rows[8][30] = '_';
    ASSERT_TRUE(compileLevel(source(rows), sharedLegend(), &file, &why)) << why;
    EXPECT_NE(checkLevel(file, LevelRole::Played).find("65 moving platforms"), std::string::npos);

    rows = plainRows(24);
    // The hero face replaces the start marker at (1, 10). The title accepts it, and so does a
    // played level.
    rows[10][1] = 'Y';
    Legend legend = sharedLegend();
    legend.block['Y'] = BLK_HERO_FACE;
    ASSERT_TRUE(compileLevel(source(rows), legend, &file, &why)) << why;
    EXPECT_EQ(checkLevel(file, LevelRole::Title), "");
    EXPECT_EQ(checkLevel(file, LevelRole::Played), "");  // a start marker in played levels

    // Dropping one byte from the end leaves the file too short for its header's width.
    std::vector<uint8_t> cut = file;
    cut.pop_back();
    EXPECT_NE(checkLevel(cut, LevelRole::Played).find("fewer cells"), std::string::npos);
    // The role comes from the name alone: "kwelt300", with or without a path and extension, is the
    // title, and every other name is a played level.
    EXPECT_EQ(roleOfLevel("assets/maps/kwelt300.txt"), LevelRole::Title);
    EXPECT_EQ(roleOfLevel("kwelt300"), LevelRole::Title);
    EXPECT_EQ(roleOfLevel("assets/maps/kwelt301.txt"), LevelRole::Played);
    EXPECT_EQ(roleOfLevel("test.txt"), LevelRole::Played);
}

// While gameLoads runs, errorTrap jumps back here, so a refused level returns false instead of
// ending the test run.
std::jmp_buf refusedJump;

[[noreturn]] void refusedTrap(const char*, const char*) { std::longjmp(refusedJump, 1); }

// Loads `file` as the game does after a death: fixed start at (col, row) when
// col >= 0, else a fresh start. True when the loader accepts it.
bool gameLoads(const std::vector<uint8_t>& file, int col, int row) {
    // Monsters and animations left over from the last load are cleared first, so each load starts
    // from the same state.
    killMonsters();
    clearAnims();
    level = 1;
    if (col >= 0)
        setStart(col * TILE, row * TILE, 1);
    else
        setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    EXPECT_TRUE(writeFile("restart.bin", file));
    errorTrap = refusedTrap;
    // The flag is volatile because it must keep its value across the longjmp that setjmp returns
    // through.
    volatile bool loaded = false;
    if (setjmp(refusedJump) == 0) {
        loadLevelFile("restart.bin");
        loaded = true;
    }
    // The trap is removed once the call is over, so a later error cannot jump into a frame that
    // has already returned.
    errorTrap = nullptr;
    return loaded;
}

// The loader counts only the rings from the column before the restart point
// on and stops reading cells at its 64th moving platform, so what it refuses
// depends on where the hero restarts. Every map the checks pass must load on
// every restart the game can make: fresh, and at each checkpoint flag.
TEST(LevelChecks, AMapPassesOnlyWhenEveryRestartLoads) {
    struct Case {
        const char* why;
        std::vector<std::pair<std::pair<int, int>, char>> cells;  // (col, row) -> character
        std::string message;                                      // "" when the map must pass
    };
    // Start at column 30; a ring at column 3, behind it; 64 platforms in
    // columns 10 to 25, all before the door in file order.
    const std::vector<Case> cases = {
        {"ring behind the start, no door, flag before the ring",
         {{{37, 9}, '.'}, {{37, 10}, 'G'}, {{2, 10}, 'F'}},
         "no exit door"},
        {"ring behind the start, door past the platforms, flag before the ring",
         {{{2, 10}, 'F'}},
         "column 3, row 8: the ring counts on a restart at column 2"},
        {"ring behind the start, door past the platforms, flag in the ring's column",
         {{{3, 10}, 'F'}},
         "column 3, row 8: the ring counts on a restart at column 3"},
        {"the same with the flag two columns past the ring", {{{5, 10}, 'F'}}, ""},
        {"the same with no flag", {}, ""},
        {"a ring after the platforms is never seen", {{{3, 8}, '.'}, {{30, 8}, 'o'}, {{2, 10}, 'F'}}, ""},
        {"door before the platforms", {{{37, 9}, '.'}, {{38, 9}, '.'}, {{37, 10}, 'G'}, {{38, 10}, 'G'},
                                       {{6, 9}, '['}, {{7, 9}, ']'}, {{6, 10}, '{'}, {{7, 10}, '}'}, {{2, 10}, 'F'}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The start moves from column 1 to column 30, and a ring is placed at (3, 8). Platform i
        // goes to row i % 4 and column 10 + i / 4, so the 64 platforms fill columns 10 to 25, and
        // i = 63 lands at row 3, column 25.
        std::vector<std::string> rows = plainRows(40);
        rows[10][1] = '.';
        rows[10][30] = '@';
        rows[8][3] = 'o';
        for (int i = 0; i < 64; i++) rows[i % 4][10 + i / 4] = '_';
        for (const auto& cell : c.cells) rows[cell.first.second][cell.first.first] = cell.second;
        std::vector<uint8_t> file;
        std::string why;
        ASSERT_TRUE(compileLevel(source(rows), sharedLegend(), &file, &why)) << why;
        const std::string fault = checkLevel(file, LevelRole::Played);
        if (c.message.empty())
            EXPECT_EQ(fault, "");
        else
            EXPECT_NE(fault.find(c.message), std::string::npos) << fault;

        // A fresh start is tried first. Then every lowered flag in the file is tried as a restart
        // point, because the game may restart the hero at any of them.
        bool everyRestartLoads = gameLoads(file, -1, 0);
        EXPECT_TRUE(everyRestartLoads) << "a fresh start";
        for (int col = 0; col < 40; col++)
            for (int row = 0; row < MAP_ROWS; row++)
                if (cellOf(file, col, row) == BLK_FLAG_LOWERED && !gameLoads(file, col, row)) everyRestartLoads = false;
        // The checks must agree with the loader: a map passes exactly when every restart loaded.
        EXPECT_EQ(everyRestartLoads, fault.empty()) << fault;
    }
    // The level from the last load is released before the next test.
    freeLevel();
}

TEST(MapCompiler, WritesTheLevelOrExitsWithTheFault) {
    const std::string good = "mapc-good.txt";
    const std::string bad = "mapc-bad.txt";
    std::vector<std::string> rows = plainRows(24);
    const std::string text = source(rows);
    ASSERT_TRUE(writeFile(good, std::vector<uint8_t>(text.begin(), text.end())));
    rows[10][1] = '.';
    const std::string noStart = source(rows);
    ASSERT_TRUE(writeFile(bad, std::vector<uint8_t>(noStart.begin(), noStart.end())));
    // mapc takes the source, the output and the legend file as its three arguments.
    const std::string mapc = builtProgram("mapc");
    const std::string legend = sourceDir() + "/assets/maps/legend.txt";
    // Earlier outputs are removed, so a stale file cannot satisfy the reads below.
    std::remove("mapc-good.bin");
    std::remove("mapc-bad.bin");

    EXPECT_EQ(std::system((mapc + " " + good + " mapc-good.bin " + legend).c_str()), 0);
    std::vector<uint8_t> written;
    ASSERT_TRUE(readFile("mapc-good.bin", written));
    std::vector<uint8_t> expected;
    std::string why;
    ASSERT_TRUE(compileLevel(text, sharedLegend(), &expected, &why));
    // The program's output must match the in-process compile byte for byte.
    EXPECT_EQ(written, expected);

    // stderr is sent to a file, so the fault message can be searched. The message is prefixed with
    // the source file's name.
    const int status = std::system((mapc + " " + bad + " mapc-bad.bin " + legend + " 2> mapc-bad.err").c_str());
    EXPECT_NE(status, 0);
    EXPECT_NE(fileText("mapc-bad.err").find("mapc-bad.txt: no hero start marker"), std::string::npos);
    std::vector<uint8_t> none;
    // A refused level leaves no output file behind.
    EXPECT_FALSE(readFile("mapc-bad.bin", none));
}

// This gives the set of distinct block numbers in the cells, skipping the two header bytes.
std::set<int> cellsOf(const std::vector<uint8_t>& file) { return std::set<int>(file.begin() + 2, file.end()); }

TEST(ShippedLevels, TheTestLevelHoldsEveryBlockWithARole) {
    std::vector<uint8_t> file;
    std::string why;
    ASSERT_TRUE(compileLevel(fileText(sourceDir() + "/assets/maps/test.txt"), sharedLegend(), &file, &why)) << why;
    EXPECT_EQ(checkLevel(file, LevelRole::Played), "");
    const std::set<int> used = cellsOf(file);
    const int roles[] = {BLK_HERO_STAND_RIGHT, BLK_RING, BLK_DOOR_TL, BLK_DOOR_TR, BLK_DOOR_BL, BLK_DOOR_BR,
                         BLK_WATER, BLK_SURFACE_LEFT, BLK_SURFACE_RIGHT, BLK_TRAP, BLK_SPIKES, BLK_MINE,
                         BLK_CRUMBLE, BLK_BREAKABLE, BLK_BOUNCE, BLK_PUSHBLOCK, BLK_GATE, BLK_FOOD,
                         BLK_EXTRA_LIFE, BLK_FLAG_LOWERED, BLK_MASKY, BLK_BEETLE, BLK_WINGEDEYE,
                         BLK_ACIDFISH, BLK_SKULL, BLK_SKULL_ALT, BLK_PLATFORM};
    // Each block in the list must appear at least once in the test level.
    for (int b : roles) EXPECT_TRUE(used.count(b)) << "block " << b << " missing";
}

TEST(ShippedLevels, TheTitleSceneryIsALongLandscapeWithActorsAndNoHero) {
    std::vector<uint8_t> file;
    std::string why;
    ASSERT_TRUE(compileLevel(fileText(sourceDir() + "/assets/maps/kwelt300.txt"), sharedLegend(), &file, &why)) << why;
    EXPECT_EQ(checkLevel(file, LevelRole::Title), "");
    // The width is rebuilt from the header, low byte plus 256 times the high byte, plus one.
    EXPECT_GE(file[0] + 256 * file[1] + 1, 60);
    const std::set<int> used = cellsOf(file);
    EXPECT_TRUE(used.count(BLK_PLATFORM));
    int monsters = 0;
    // This counts distinct kinds of monster, not monsters, so at least three kinds must appear.
    for (int b : {BLK_MASKY, BLK_BEETLE, BLK_WINGEDEYE, BLK_ACIDFISH, BLK_SKULL, BLK_SKULL_ALT}) monsters += static_cast<int>(used.count(b));
    EXPECT_GE(monsters, 3);
}

// The built data as the game reads it: the archive entry and the loose file.
TEST(ShippedLevels, TheBuiltLevelsLoadInTheGame) {
    killMonsters();
    clearAnims();
    // Level 0 loads the title by name from the built maps archive. With no fixed start, startx
    // keeps the default.
    setArchivePath(RGA_MAPS, (buildDir() + "/data/maps.rga").c_str());
    level = 0;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    loadLevel("kwelt300");
    EXPECT_GE(mapLength, 60);
    EXPECT_GT(pcount, 0);
    EXPECT_EQ(startx, DEFAULT_START_X);

    killMonsters();
    // With level -1 and no name, the loader reads the loose file from the current directory. The
    // test therefore changes into the build directory and back before checking anything.
    level = -1;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(buildDir().c_str()), 0);
    loadLevel(nullptr);
    ASSERT_EQ(chdir(here), 0);
    // The start is given in pixels of 16 per cell: column 2, row 8.
    EXPECT_EQ(startx, 2 * 16);
    EXPECT_EQ(starty, 8 * 16);
    EXPECT_EQ(stars, 6);
    // The cell at the door index holds the closed top-left door block.
    EXPECT_EQ(mapData.at(static_cast<size_t>(door)), BLK_DOOR_CLOSED_TL);
    EXPECT_EQ(pcount, 1);
}

// A sheet whose block k is filled with colour k + 1, with one transparent
// pixel in its top row at x = k mod 13, so blocks drawn over each other show
// through each other's holes.
Picture numberedSheet() {
    Picture sheet;
    sheet.w = 320;
    sheet.h = 192;
    sheet.pixels.assign(320 * 192, 0);
    // The sheet is 20 blocks across and 12 down, and block k sits at sheet column k % 20, row k /
    // 20. Block 130, for example, is at column 10, row 6, is filled with colour 131, and has its
    // hole at x = 130 % 13 = 0.
    for (int y = 0; y < 192; y++)
        for (int x = 0; x < 320; x++) {
            const int k = (y / 16) * 20 + x / 16;
            sheet.pixels[y * 320 + x] = (x % 16 == k % 13 && y % 16 == 0) ? KEY_COLOUR : static_cast<uint32_t>(k + 1);
        }
    return sheet;
}

TEST(MapViewer, DrawsBlocksActorsAndMarkersAsTheGameShowsThem) {
    // The header byte 20 means 21 columns, and every other cell is 0.
    std::vector<uint8_t> file(2 + 21 * MAP_ROWS, 0);
    file[0] = 20;
    auto set = [&](int col, int row, int b) { file[2 + col * MAP_ROWS + row] = static_cast<uint8_t>(b); };
    set(0, 11, 130);
    set(1, 5, BLK_ACIDFISH);
    set(2, 5, BLK_TRAP);
    set(3, 5, BLK_MINE);
    set(4, 5, BLK_PLATFORM);
    set(5, 5, 250);
    set(6, 5, HIDDEN_SOLID);
    Picture out;
    std::string why;
    // An empty background picture means the sky colour fills behind the blocks.
    ASSERT_TRUE(renderLevel(file, numberedSheet(), Picture{}, &out, &why)) << why;
    ASSERT_EQ(out.w, 21 * 16);
    ASSERT_EQ(out.h, 192);
    auto at = [&](int x, int y) { return out.pixels[static_cast<size_t>(y) * out.w + x]; };
    EXPECT_EQ(at(5, 11 * 16 + 5), 131u);
    // Block 130's hole is at x = 0 of its top row, so the sky shows through at that point.
    EXPECT_EQ(at(0, 11 * 16), SKY_COLOUR);  // the key colour lets the sky through
    EXPECT_EQ(at(16 + 5, 80 + 5), static_cast<uint32_t>(BLK_ACIDFISH + 1));
    // At the fish's transparent pixel, the water block drawn beneath it shows through.
    EXPECT_EQ(at(16 + BLK_ACIDFISH % 13, 80), static_cast<uint32_t>(BLK_WATER + 1));  // water under the fish
    EXPECT_EQ(at(32 + 5, 80 + 5), static_cast<uint32_t>(BLK_TRAP_ARMED + 1));
    EXPECT_EQ(at(48 + 5, 80 + 5), static_cast<uint32_t>(BLK_MINE_FRAME + 1));
    EXPECT_EQ(at(64 + 5, 80 + 5), static_cast<uint32_t>(BLK_PLATFORM + 1));
    // Block 250 has no image on the sheet and HIDDEN_SOLID is not drawn, so both cells show sky.
    EXPECT_EQ(at(80 + 5, 80 + 5), SKY_COLOUR);  // no image
    EXPECT_EQ(at(96 + 5, 80 + 5), SKY_COLOUR);

    Picture back;
    back.w = 7;
    back.h = 192;
    // Every background pixel has its own value, so each drawn pixel shows which background pixel
    // it came from.
    for (int i = 0; i < 7 * 192; i++) back.pixels.push_back(static_cast<uint32_t>(0x100000 + i));
    ASSERT_TRUE(renderLevel(file, numberedSheet(), back, &out, &why)) << why;
    EXPECT_EQ(at(0, 0), 0x100000u);
    // The background is tiled from the left: x = 9 wraps to 9 % 7 = 2, giving 0x100000 + 3 * 7 +
    // 2.
    EXPECT_EQ(at(9, 3), static_cast<uint32_t>(0x100000 + 3 * 7 + 2));  // tiled from the left

    file.pop_back();
    // A file one byte short of its header's width is refused.
    EXPECT_FALSE(renderLevel(file, numberedSheet(), Picture{}, &out, &why));
    Picture small;
    small.w = 16;
    small.h = 16;
    small.pixels.assign(256, 0);
    file.push_back(0);
    // With the length restored, a 16 x 16 sheet holding a single block is refused.
    EXPECT_FALSE(renderLevel(file, small, Picture{}, &out, &why));
}

}  // namespace
