// Level loading: start markers, ring counting, platforms, the exit door,
// waking map columns, the starting view, and the refusal of malformed files.
// Each test builds its level files in memory and packs them into a scratch
// maps archive.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/rgawrite.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"

namespace {

// A level under construction: `columns` x 12 empty cells.
struct LevelFile {
    // Cells are stored column-major: cell (col, row) is at col * MAP_ROWS + row. at() throws on a
    // cell outside the map.
    int columns;
    std::vector<uint8_t> cells;
    explicit LevelFile(int cols) : columns(cols), cells(static_cast<size_t>(cols) * MAP_ROWS, 0) {}
    LevelFile& set(int col, int row, int b) {
        cells.at(static_cast<size_t>(col) * MAP_ROWS + row) = static_cast<uint8_t>(b);
        return *this;
    }
    // The four open-door cells with the top-left at (col, row).
    LevelFile& door(int col, int row) {
        // The door takes four cells, so it needs col + 1 and row + 1 to exist.
        return set(col, row, BLK_DOOR_TL).set(col + 1, row, BLK_DOOR_TR).set(col, row + 1, BLK_DOOR_BL).set(col + 1, row + 1, BLK_DOOR_BR);
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> out;
        // The header is columns - 1 as two little-endian bytes. For example, 30 columns gives 29,
        // 0, which is the "header only" case below.
        out.push_back(static_cast<uint8_t>((columns - 1) & 0xff));
        out.push_back(static_cast<uint8_t>((columns - 1) >> 8));
        out.insert(out.end(), cells.begin(), cells.end());
        return out;
    }
};

std::string scratchArchive() { return "level-test-maps.rga"; }

// Packs the given levels as "<name>.bin" into the scratch maps archive.
void packMaps(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& levels) {
    std::vector<PackItem> items;
    for (const auto& l : levels) items.push_back({l.first + ".bin", l.second});
    std::string why;
    const std::vector<uint8_t> archive = encodeRGA(items, &why);
    ASSERT_FALSE(archive.empty()) << why;
    std::FILE* f = std::fopen(scratchArchive().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(archive.data(), 1, archive.size(), f), archive.size());
    std::fclose(f);
    // This points RGA_MAPS at the scratch archive, so loadLevel reads it instead of the installed
    // maps.
    setArchivePath(RGA_MAPS, scratchArchive().c_str());
}

// cell reads mapData and baseCell reads mapOri, both with the same column-major index as
// LevelFile.
int cell(int col, int row) { return mapData.at(static_cast<size_t>(col) * MAP_ROWS + row); }
int baseCell(int col, int row) { return mapOri.at(static_cast<size_t>(col) * MAP_ROWS + row); }

int activeMonsters() {
    int n = 0;
    for (const Monster& m : monst) n += m.active ? 1 : 0;
    return n;
}

// The state the level loop leaves before a fresh level: no checkpoint, the
// default start, empty actor tables.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        killMonsters();
        clearAnims();
        // Flag 0 leaves the start free for the level's markers to move.
        setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
        level = 1;
        door = 0;
        // It is set to 1 so RestartingAtACheckpoint can see the loader clear it.
        checkpoint = 1;
    }
    void load(const LevelFile& file, const char* name = "kwelt301") {
        packMaps({{name, file.bytes()}});
        loadLevel(name);
    }
};

// Each iteration calls SetUp itself because all the markers run inside one test. Column 6, row 9
// gives 6 * 16 = 96 and 9 * 16 = 144.
TEST_F(Loading, EveryStartMarkerPlacesTheHeroAndIsErased) {
    for (int marker : {1, 2, 3, 4, 5, 6, 7, 8, 65, 68, 24}) {
        SCOPED_TRACE(marker);
        SetUp();
        load(LevelFile(30).set(6, 9, marker));
        EXPECT_EQ(startx, 96);
        EXPECT_EQ(starty, 144);
        EXPECT_EQ(cell(6, 9), BLK_EMPTY);
        EXPECT_EQ(baseCell(6, 9), BLK_EMPTY);
    }
}

TEST_F(Loading, BlockTwentyFourIsScenicInTheTitleLevel) {
    level = 0;
    // In level 0, BLK_HERO_FACE is scenery: it stays in the map and the start stays at the
    // default.
    load(LevelFile(30).set(6, 9, BLK_HERO_FACE), "kwelt300");
    EXPECT_EQ(startx, DEFAULT_START_X);
    EXPECT_EQ(starty, DEFAULT_START_Y);
    EXPECT_EQ(cell(6, 9), BLK_HERO_FACE);
    // Other markers are still taken out of the title level.
    SetUp();
    level = 0;
    load(LevelFile(30).set(6, 9, BLK_HERO_STAND_RIGHT), "kwelt300");
    EXPECT_EQ(startx, 96);
    EXPECT_EQ(cell(6, 9), BLK_EMPTY);
}

TEST_F(Loading, TheLastMarkerInFileOrderWins) {
    // Column-major order reads (5,3) before (8,2), so the 1 at (8,2) wins: 8 * 16 = 128, 2 * 16 =
    // 32.
    load(LevelFile(30).set(8, 2, 1).set(5, 3, 65));
    EXPECT_EQ(startx, 128);
    EXPECT_EQ(starty, 32);
    SetUp();
    // (7,2) comes before (7,8), so the 5 at (7,8) wins with 112,128. Both markers are erased.
    load(LevelFile(30).set(7, 8, 5).set(7, 2, 24));
    EXPECT_EQ(startx, 112);
    EXPECT_EQ(starty, 128);
    EXPECT_EQ(cell(7, 2), BLK_EMPTY);
    EXPECT_EQ(cell(7, 8), BLK_EMPTY);
}

TEST_F(Loading, AFixedStartIgnoresMarkersButTheyAreStillErased) {
    // With flag 1, 64 is column 4, and the ring in column 3 is the one column left that still
    // counts.
    setStart(64, 80, 1);
    load(LevelFile(30).set(9, 4, 65).set(3, 5, BLK_RING).door(20, 3));
    EXPECT_EQ(startx, 64);
    EXPECT_EQ(starty, 80);
    EXPECT_EQ(startf, 1);
    EXPECT_EQ(cell(9, 4), BLK_EMPTY);
    EXPECT_EQ(stars, 1);  // the ring one column left of the checkpoint counts
}

TEST_F(Loading, RingsBehindTheStartAreNotCounted) {
    // Start in column 5; rings in columns 3 (two behind), 4 (one behind), 5 and 12.
    load(LevelFile(30).set(5, 9, 65).set(3, 2, BLK_RING).set(4, 2, BLK_RING).set(5, 2, BLK_RING).set(12, 0, BLK_RING).door(20, 8));
    EXPECT_EQ(stars, 3);
    EXPECT_EQ(cell(3, 2), BLK_RING);  // left in place all the same
    EXPECT_EQ(door, 20 * MAP_ROWS + 8);
    EXPECT_EQ(cell(20, 8), BLK_DOOR_CLOSED_TL);
    EXPECT_EQ(cell(21, 8), BLK_DOOR_CLOSED_TR);
    EXPECT_EQ(cell(20, 9), BLK_DOOR_CLOSED_BL);
    EXPECT_EQ(cell(21, 9), BLK_DOOR_CLOSED_BR);
    EXPECT_EQ(baseCell(21, 9), BLK_DOOR_CLOSED_BR);
}

TEST_F(Loading, ALevelWithoutRingsKeepsItsExitOpen) {
    load(LevelFile(30).set(5, 9, 65).door(20, 8));
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(door, 20 * MAP_ROWS + 8);
    EXPECT_EQ(cell(20, 8), BLK_DOOR_TL);
    EXPECT_EQ(cell(21, 9), BLK_DOOR_BR);
}

TEST_F(Loading, APlatformMarkerBecomesATableEntry) {
    // (2,11) becomes x 32, y 176, dy 1, and the marker is removed from both maps.
    load(LevelFile(30).set(2, 11, BLK_PLATFORM).set(9, 4, BLK_PLATFORM).set(9, 5, BLK_PLATFORM));
    ASSERT_EQ(pcount, 3);
    const int expected[3][3] = {{32, 176, 1}, {144, 64, 1}, {144, 80, 1}};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(platforms[i].x, expected[i][0]);
        EXPECT_EQ(platforms[i].y, expected[i][1]);
        EXPECT_EQ(platforms[i].dy, expected[i][2]);
    }
    for (int v : mapData) EXPECT_NE(v, BLK_PLATFORM);
    for (int v : mapOri) EXPECT_NE(v, BLK_PLATFORM);
}

TEST_F(Loading, TheSixtyFourthPlatformEndsTheObjectScan) {
    LevelFile f(30);
    // Columns 2 to 6 give 60 platforms, so the 64th is column 7, row 3 (112,48). Cells after it
    // stay unconverted, and the ring at (7,8), the ring at (15,0) and the door at 24 are never
    // seen.
    for (int col = 2; col <= 7; col++)
        for (int row = 0; row < MAP_ROWS; row++) f.set(col, row, BLK_PLATFORM);  // 72 markers
    f.door(0, 9).set(1, 2, BLK_RING);   // seen before the limit
    f.set(7, 8, BLK_RING);              // after the 64th platform (column 7, row 3)
    f.set(15, 0, BLK_RING);
    f.set(24, 2, BLK_DOOR_TL);          // a second door nobody sees
    load(f);
    EXPECT_EQ(pcount, MAX_PLATFORMS);
    EXPECT_EQ(platforms[63].x, 112);
    EXPECT_EQ(platforms[63].y, 48);
    EXPECT_EQ(cell(7, 3), BLK_EMPTY);
    for (int row = 4; row < MAP_ROWS; row++) {
        if (row != 8) {
            EXPECT_EQ(cell(7, row), BLK_PLATFORM) << row;
        }
    }
    EXPECT_EQ(stars, 1);
    // The door at (0,9) was scanned before the limit: index 0 * 12 + 9 = 9, closed because of the
    // ring at (1,2).
    EXPECT_EQ(door, 9);
    EXPECT_EQ(cell(0, 9), BLK_DOOR_CLOSED_TL);
    EXPECT_EQ(cell(24, 2), BLK_DOOR_TL);
}

// step 64 is 4 * 16, one column left of the hero. Columns 4 to 25 are woken at load. Each monster
// sits at col * 16, row * 16. The acid fish leaves water and the trap becomes armed in both maps.
TEST_F(Loading, ColumnsInViewWakeTheirMonstersAndTraps) {
    // Start in column 5: the woken columns are 4 to 25.
    LevelFile f(40);
    f.set(5, 10, 65);
    f.set(4, 3, BLK_MASKY).set(10, 5, BLK_BEETLE).set(12, 1, BLK_WINGEDEYE).set(14, 9, BLK_ACIDFISH);
    f.set(16, 4, BLK_SKULL).set(25, 7, BLK_SKULL_ALT).set(18, 11, BLK_TRAP);
    f.set(3, 3, BLK_MASKY).set(26, 3, BLK_BEETLE);  // behind the start and beyond the view
    load(f);
    EXPECT_EQ(step, 64);
    for (int col = 4; col <= 25; col++)
        for (int row = 0; row < MAP_ROWS; row++)
            for (int marker : {9, 13, 33, 53, 67, 121, 87}) {
                EXPECT_NE(cell(col, row), marker) << col << "," << row;
                EXPECT_NE(baseCell(col, row), marker) << col << "," << row;
            }
    EXPECT_EQ(cell(3, 3), BLK_MASKY);
    EXPECT_EQ(cell(26, 3), BLK_BEETLE);
    EXPECT_EQ(cell(14, 9), BLK_WATER);
    EXPECT_EQ(baseCell(14, 9), BLK_WATER);
    EXPECT_EQ(cell(18, 11), BLK_TRAP_ARMED);
    EXPECT_EQ(baseCell(18, 11), BLK_TRAP_ARMED);

    struct Woken {
        int x, y, kind, dx, stompable;
    };
    const Woken expected[] = {
        {64, 48, MONSTER_MASKY, -1, 1},   {160, 80, MONSTER_BEETLE, -1, 0}, {192, 16, MONSTER_WINGEDEYE, -1, 1},
        {224, 144, MONSTER_ACIDFISH, -1, 0}, {256, 64, MONSTER_SKULL, -2, 1}, {400, 112, MONSTER_SKULL, -2, 1},
    };
    ASSERT_EQ(activeMonsters(), 6);
    for (const Woken& w : expected) {
        bool seen = false;
        for (const Monster& m : monst) {
            if (!m.active || m.x != w.x || m.y != w.y) continue;
            seen = true;
            EXPECT_EQ(m.kind, w.kind);
            EXPECT_EQ(m.dx, w.dx);
            EXPECT_EQ(m.stompable, w.stompable);
            EXPECT_EQ(m.fall, 0);
            EXPECT_EQ(m.frame, 0);
            EXPECT_EQ(m.hits, 0);
            if (w.kind == MONSTER_SKULL) {
                EXPECT_EQ(m.savedDx, -2);
            }
        }
        EXPECT_TRUE(seen) << w.x << "," << w.y;
    }
    // The next column wakes when the view has moved one column on, and only once.
    for (int i = 0; i < 15; i++) scrollOnePixel();
    EXPECT_EQ(cell(26, 3), BLK_BEETLE);
    EXPECT_EQ(activeMonsters(), 6);
    scrollOnePixel();
    EXPECT_EQ(step, 80);
    EXPECT_EQ(cell(26, 3), BLK_EMPTY);
    EXPECT_EQ(activeMonsters(), 7);
    for (int i = 0; i < 15; i++) scrollOnePixel();
    EXPECT_EQ(activeMonsters(), 7);
}

TEST_F(Loading, AFullMonsterTableStillConsumesTheMarkers) {
    LevelFile f(30);
    // 33 markers fill columns 2 to 4. Those beyond MAX_MONSTERS get no slot but are still erased.
    for (int i = 0; i < 33; i++) f.set(2 + i / MAP_ROWS, i % MAP_ROWS, BLK_MASKY);
    load(f);
    EXPECT_EQ(activeMonsters(), MAX_MONSTERS);
    for (int i = 0; i < 33; i++) EXPECT_EQ(cell(2 + i / MAP_ROWS, i % MAP_ROWS), BLK_EMPTY) << i;
}

TEST_F(Loading, TheViewStartsOneColumnLeftOfTheHeroOrAtTheMapEnd) {
    load(LevelFile(40).set(0, 5, 65));
    // Column 0 cannot be preceded, so step stays 0. Column 10 gives 9 * 16 = 144. Column 38 caps
    // at 40 * 16 - 321 = 319.
    EXPECT_EQ(step, 0);
    SetUp();
    load(LevelFile(40).set(10, 5, 65));
    EXPECT_EQ(step, 144);
    SetUp();
    load(LevelFile(40).set(38, 5, 65));  // too near the end for a full view
    EXPECT_EQ(step, 40 * TILE - 321);
    EXPECT_EQ(mapLength, 40);
}

TEST_F(Loading, RestartingAtACheckpointRaisesItsFlagAndClearsTheReachedMark) {
    // 160,144 is column 10, row 9. That flag is raised in both maps, the one at column 20 is
    // untouched, and checkpoint drops from 1 to 0.
    setStart(160, 144, 1);
    load(LevelFile(30).set(10, 9, BLK_FLAG_LOWERED).set(20, 9, BLK_FLAG_LOWERED));
    EXPECT_EQ(cell(10, 9), BLK_FLAG_RAISED);
    EXPECT_EQ(baseCell(10, 9), BLK_FLAG_RAISED);
    EXPECT_EQ(cell(20, 9), BLK_FLAG_LOWERED);
    EXPECT_EQ(checkpoint, 0);
}

TEST_F(Loading, CellsWithoutAnImageAreKeptAndSolid) {
    load(LevelFile(30).set(8, 11, 250).set(9, 11, 255));
    EXPECT_EQ(cell(8, 11), 250);
    EXPECT_EQ(cell(9, 11), 255);
    // Cells 250 and 255 are solid at any pixel but neither lethal nor pushing.
    EXPECT_EQ(isSolidPos(8 * 16 + 3, 11 * 16 + 3), 1);
    EXPECT_EQ(isSolidPos(9 * 16 + 15, 11 * 16 + 15), 1);
    EXPECT_EQ(isLeathalPos(8 * 16 + 3, 11 * 16 + 3), 0);
    EXPECT_EQ(isPushPos(8 * 16 + 3, 11 * 16 + 3), 0);
}

TEST_F(Loading, WakingOutsideTheMapDoesNothing) {
    load(LevelFile(30).set(29, 3, BLK_MASKY));
    killMonsters();
    const std::vector<int> before = mapData;
    // tileScan takes a pixel x. -1, -16 and 30 * TILE are outside the 30-column map and change
    // nothing. 30 * TILE - 1 falls in column 29.
    tileScan(-1);
    tileScan(-16);
    tileScan(30 * TILE);
    EXPECT_EQ(mapData, before);
    EXPECT_EQ(activeMonsters(), 0);
    tileScan(30 * TILE - 1);
    ASSERT_EQ(activeMonsters(), 1);
    EXPECT_EQ(monst[0].x, 29 * TILE);  // on the grid, whatever pixel of the column was asked
    EXPECT_EQ(monst[0].y, 3 * TILE);
}

// Runs in a folder holding maps/test.bin, the loose map of the test mode.
TEST_F(Loading, NoNameReadsTheLooseTestMap) {
    const std::string dir = "level-test-loose";
    // mkdir errors are ignored, so a folder left from an earlier run is reused.
    mkdir(dir.c_str(), 0755);
    mkdir((dir + "/maps").c_str(), 0755);
    const std::vector<uint8_t> bytes = LevelFile(25).set(3, 6, 65).set(7, 7, BLK_BREAKABLE).bytes();
    std::FILE* f = std::fopen((dir + "/maps/test.bin").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // loadLevel(nullptr) reads maps/test.bin relative to the working directory. The old directory
    // is restored before the checks. startx 48 is column 3.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    loadLevel(nullptr);
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(mapLength, 25);
    EXPECT_EQ(startx, 48);
    EXPECT_EQ(cell(7, 7), BLK_BREAKABLE);
}

TEST(LoadBINFile, ReadsAWholeFileAndRefusesMissingOrEmptyOnes) {
    const char* path = "level-test-whole.bin";
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char content[5] = {1, 0, 255, 7, 9};
    std::fwrite(content, 1, 5, f);
    std::fclose(f);
    int size = -1;
    // The buffer is released with std::free. A missing or empty file gives nullptr and leaves size
    // at -1.
    unsigned char* got = loadBINFile(path, &size);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 5), std::vector<unsigned char>(content, content + 5));
    std::free(got);
    got = loadBINFile(path, nullptr);  // size is optional
    EXPECT_NE(got, nullptr);
    std::free(got);

    std::fclose(std::fopen("level-test-empty.bin", "wb"));
    size = -1;
    EXPECT_EQ(loadBINFile("level-test-empty.bin", &size), nullptr);
    EXPECT_EQ(loadBINFile("level-test-none.bin", &size), nullptr);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(binfilesize(nullptr), 0);
}

// Every malformed level ends the program with the loader's message; none of
// them may be read or closed outside its map.
TEST(RefusedLevel, MalformedFilesAreFatal) {
    struct Case {
        const char* why;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> shortFile = LevelFile(30).bytes();
    shortFile.resize(shortFile.size() - 1);
    const std::vector<Case> cases = {
        {"one byte", {5}},
        {"header promises more cells than the file holds", shortFile},
        {"header only", {29, 0}},
        {"twenty columns", LevelFile(20).set(3, 3, 65).bytes()},
        {"door in the last column", LevelFile(30).set(5, 5, BLK_RING).set(29, 4, BLK_DOOR_TL).bytes()},
        {"door in the bottom row", LevelFile(30).set(5, 5, BLK_RING).set(10, 11, BLK_DOOR_TL).bytes()},
        {"rings but no door", LevelFile(30).set(5, 5, BLK_RING).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        packMaps({{"kwelt305", c.bytes}});
        startf = 0;
        startx = DEFAULT_START_X;
        // EXPECT_EXIT runs loadLevel in a child process, so each fatal load exits there with
        // status 1 and the message.
        EXPECT_EXIT(loadLevel("kwelt305"), ::testing::ExitedWithCode(1), "Can't load file: kwelt305");
    }
    packMaps({{"kwelt305", LevelFile(30).bytes()}});
    EXPECT_EXIT(loadLevel("kwelt306"), ::testing::ExitedWithCode(1), "Can't load file: kwelt306");
    // The working directory here holds no maps/test.bin, so the loose test map fails too.
    EXPECT_EXIT(loadLevel(nullptr), ::testing::ExitedWithCode(1), "Can't load file: maps/test.bin");
}

TEST(RefusedLevel, TheSmallestValidLevelLoads) {
    // door(19,10) puts its bottom-right cell at (20,11). mapData holds exactly columns * MAP_ROWS
    // cells, so trailing bytes are dropped and the extra BLK_PLATFORM adds no platform.
    std::vector<uint8_t> bytes = LevelFile(MAP_MIN_COLUMNS).set(1, 3, BLK_RING).door(19, 10).bytes();
    bytes.insert(bytes.end(), {BLK_RING, BLK_RING, BLK_PLATFORM});  // bytes after the last cell are ignored
    packMaps({{"kwelt307", bytes}});
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    loadLevel("kwelt307");
    EXPECT_EQ(mapLength, MAP_MIN_COLUMNS);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(cell(20, 11), BLK_DOOR_CLOSED_BR);
    EXPECT_EQ(pcount, 0);
    EXPECT_EQ(mapData.size(), static_cast<size_t>(MAP_MIN_COLUMNS * MAP_ROWS));
}

}  // namespace
