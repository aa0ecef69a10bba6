// The list of a level's faults with their cells: the sound checks all at
// once, the ring limit and the cells that would leave a square of sky when
// taken or woken, and how mapc prints them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/levelfaults.h"
#include "game/defines.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

// Plain filler cells for the cases: GROUND closes the map-edge case and floors the sound-faults
// level, and ROCK walls in taken blocks.
constexpr int GROUND = 21;      // grass top
constexpr int ROCK = 93;        // cave rock

// plainLevel with its exit at columns 30-31: sound, so every fault a case
// adds is the one listed.
LevelFile soundLevel() {
    LevelFile level = plainLevel();
    // door(col,row) lays the 2x2 exit from its top-left cell, so columns 30-31 keep it clear of
    // every cell these tests set.
    level.door(30, 9);
    return level;
}

// One fault a case expects: its cell, its rule, and a piece of text that must appear somewhere in
// the fault's message.
struct Expected {
    int column;
    int row;
    FaultRule rule;
    const char* message;  // a part of the message
};

// Matches the faults of the file, read as a played level, to the expected ones by position, so
// each case also fixes the order of the report.
void expectFaults(const std::vector<uint8_t>& file, const std::vector<Expected>& expected) {
    const std::vector<LevelFault> faults = listLevelFaults(file, LevelRole::Played);
    // ASSERT leaves the helper on a count mismatch, which keeps the indexing below in range; the
    // first fault found is printed to show what differed.
    ASSERT_EQ(faults.size(), expected.size()) << (faults.empty() ? "" : describeFault(faults[0]));
    for (size_t i = 0; i < faults.size(); i++) {
        SCOPED_TRACE(describeFault(faults[i]));
        EXPECT_EQ(faults[i].column, expected[i].column);
        EXPECT_EQ(faults[i].row, expected[i].row);
        EXPECT_EQ(faults[i].rule, expected[i].rule);
        EXPECT_NE(faults[i].message.find(expected[i].message), std::string::npos);
    }
}

TEST(LevelFaults, TakenOrWokenCellsThatWouldLeaveASquareOfSky) {
    struct Case {
        const char* why;
        std::vector<std::pair<std::pair<int, int>, int>> cells;  // (col, row) -> block
        std::vector<Expected> faults;
    };
    const FaultRule F = FaultRule::Fairness;
    // In these cases, water or surface beside or above a taken block is a fault while surface
    // below it is not. A group of taken blocks is walled in only when none of them reaches open
    // sky, and rock, ground and the map edge all count as walls. So one open cell above a pair of
    // rings frees both.
    const std::vector<Case> cases = {
        {"a ring with water to its right", {{{10, 10}, BLK_RING}, {{11, 10}, BLK_WATER}},
         {{10, 10, F, "ring in water (taking it leaves a dry square of sky)"}}},
        {"a ring with the surface to its left", {{{10, 10}, BLK_RING}, {{9, 10}, BLK_SURFACE_RIGHT}},
         {{10, 10, F, "ring in water"}}},
        {"food under water", {{{10, 10}, BLK_FOOD}, {{10, 9}, BLK_SURFACE_LEFT}}, {{10, 10, F, "food in water"}}},
        {"a ring over the surface", {{{10, 9}, BLK_RING}, {{10, 10}, BLK_SURFACE_LEFT}}, {}},
        {"a Masky in water", {{{10, 10}, BLK_MASKY}, {{11, 10}, BLK_WATER}},
         {{10, 10, F, "Masky in water (waking it"}}},
        {"an Acid fish in water becomes water", {{{10, 10}, BLK_ACIDFISH}, {{11, 10}, BLK_WATER}, {{10, 9}, BLK_WATER}}, {}},
        {"a flag walled in by rock",
         {{{10, 10}, BLK_FLAG_LOWERED}, {{9, 10}, ROCK}, {{11, 10}, ROCK}, {{10, 9}, ROCK}},
         {{10, 10, F, "checkpoint flag walled in"}}},
        {"two rings walled in together are both listed",
         {{{10, 10}, BLK_RING}, {{11, 10}, BLK_RING}, {{9, 10}, ROCK}, {{12, 10}, ROCK}, {{10, 9}, ROCK}, {{11, 9}, ROCK}},
         {{10, 10, F, "ring walled in"}, {11, 10, F, "ring walled in"}}},
        {"a walled-in ring beside one in the open sky",
         {{{10, 10}, BLK_RING}, {{11, 10}, BLK_RING}, {{9, 10}, ROCK}, {{12, 10}, ROCK}, {{10, 9}, ROCK}}, {}},
        {"a column of a ring and a Skull reaching the sky", {{{10, 9}, BLK_RING}, {{10, 10}, BLK_SKULL}}, {}},
        {"the edge of the map is not sky",
         {{{0, 10}, BLK_EXTRA_LIFE}, {{1, 10}, GROUND}, {{0, 9}, GROUND}},
         {{0, 10, F, "extra life walled in"}}},
        {"a ring in water and walled in breaks both rules",
         {{{10, 10}, BLK_RING}, {{9, 10}, BLK_WATER}, {{11, 10}, BLK_WATER}, {{10, 9}, BLK_WATER}},
         {{10, 10, F, "ring in water"}, {10, 10, F, "ring walled in"}}},
    };
    // Each case starts from a fresh sound level, so the only faults are the ones its own cells
    // cause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        LevelFile level = soundLevel();
        for (const auto& cell : c.cells) level.set(cell.first.first, cell.first.second, cell.second);
        expectFaults(level.bytes(), c.faults);
    }
}

TEST(LevelFaults, NinetyNineRingsAreTheLimitAndTheHundredthIsNamed) {
    LevelFile level = soundLevel();
    int placed = 0;
    // Odd rows leave an empty row above every ring, so none is walled in. With the 99-ring limit,
    // five rings a column fill columns 5 to 23 (95 rings) and put the last four in column 24.
    for (int col = 5; col < 29 && placed < MAX_RINGS; col++)
        for (int row = 1; row < 10 && placed < MAX_RINGS; row += 2, placed++) level.set(col, row, BLK_RING);
    expectFaults(level.bytes(), {});
    // The test expects (35,4) as ring 100, which holds only when rings are counted column by
    // column; only that first ring past the limit is listed, not ring 101.
    level.set(35, 4, BLK_RING);
    level.set(36, 4, BLK_RING);
    expectFaults(level.bytes(), {{35, 4, FaultRule::Fairness, "ring 100 of 101; a level holds at most 99 rings"}});
}

// Every sound fault at once, each at its cell, in the order of the checks;
// checkLevel names the first.
TEST(LevelFaults, AllSoundFaultsAreListedWithTheirCells) {
    LevelFile level(24);
    level.fillRow(11, GROUND);
    // Two doors from door() and a bare top-left door block at (22,3) count as three, and each is
    // listed at its top-left cell.
    level.door(2, 2).door(10, 9);
    level.set(5, 4, 250);
    level.set(6, 6, HIDDEN_SOLID);
    level.set(22, 3, BLK_DOOR_TL);
    const FaultRule S = FaultRule::Sound;
    // Block faults come first, then one door-count fault per door, and last the missing hero
    // start, which has no cell.
    expectFaults(level.bytes(), {{5, 4, S, "block 250 has no image"},
                                 {6, 6, S, "block 240 is the game's own marker"},
                                 {2, 2, S, "3 exit doors (block 27); exactly one is needed"},
                                 {10, 9, S, "3 exit doors"},
                                 {22, 3, S, "3 exit doors"},
                                 {NO_CELL, NO_CELL, S, "no hero start marker"}});
    EXPECT_EQ(checkLevel(level.bytes(), LevelRole::Played), "column 5, row 4: block 250 has no image");

    // For the title role a hero marker is itself a fault, and faults without a cell print without
    // the column prefix.
    LevelFile title(20);
    title.set(3, 3, BLK_HERO_STAND_LEFT).set(4, 3, BLK_HERO_FACE);
    const std::vector<LevelFault> faults = listLevelFaults(title.bytes(), LevelRole::Title);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_EQ(describeFault(faults[0]), "the level has 20 columns; at least 21 are needed");
    EXPECT_EQ(describeFault(faults[1]), "no exit door (block 27)");
    EXPECT_EQ(describeFault(faults[2]), "column 3, row 3: the title scenery has no hero, so no start marker (1-8, 65, 68)");

    // A file one byte short of a sound level gives exactly one fault, and for a one-byte file the
    // first fault is the missing header.
    std::vector<uint8_t> cut = soundLevel().bytes();
    cut.pop_back();
    ASSERT_EQ(listLevelFaults(cut, LevelRole::Played).size(), 1u);
    EXPECT_EQ(listLevelFaults({7}, LevelRole::Played)[0].message, "the file has no header");
}

TEST(LevelFaults, FairnessFaultsRefuseOnlyWhenTheConstantSaysSo) {
    LevelFile level = soundLevel();
    level.set(10, 10, BLK_RING).set(11, 10, BLK_WATER);
    const std::vector<LevelFault> faults = listLevelFaults(level.bytes(), LevelRole::Played);
    ASSERT_EQ(faults.size(), 1u);
    // The expectations follow the build constant, so the test holds however FAIRNESS_RULES_REFUSE
    // is set; sound faults refuse in every build.
    EXPECT_EQ(faultRefuses(faults[0]), FAIRNESS_RULES_REFUSE);
    EXPECT_EQ(checkLevel(level.bytes(), LevelRole::Played).empty(), !FAIRNESS_RULES_REFUSE);
    EXPECT_TRUE(faultRefuses(LevelFault{NO_CELL, NO_CELL, FaultRule::Sound, "x"}));
    // The alternate Skull block shares its name with the Skull, and the Acid fish, which the cases
    // allow in water, has no name.
    EXPECT_STREQ(takenBlockName(BLK_SKULL_ALT), "Skull");
    EXPECT_EQ(takenBlockName(BLK_ACIDFISH), nullptr);
}

// A level source: twelve rows of legend characters.
std::string sourceOf(std::vector<std::string> rows) {
    std::string text = "# a test level\nmap\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

std::vector<std::string> plainRows() {
    // The rows hold sky, ground along row 11 and the start '@' at (1,10). The [] over {} at
    // columns 20-21 must be the one exit, since broken.txt reports no door fault.
    std::vector<std::string> rows(MAP_ROWS, std::string(24, '.'));
    rows[11] = std::string(24, 'G');
    rows[10][1] = '@';
    rows[9].replace(20, 2, "[]");
    rows[10].replace(20, 2, "{}");
    return rows;
}

TEST(LevelFaults, MapcWarnsOrRefusesAndChecksOnlyOnAsk) {
    const std::string dir = scratchDir("levelfaults");
    const std::string legend = sourceDir() + "/assets/maps/legend.txt";
    std::vector<std::string> rows = plainRows();
    const std::string clean = sourceOf(rows);
    // wet.txt adds a ring 'o' at (5,10) with water at (6,10) and (6,9), a fairness fault only;
    // broken.txt also drops the start, a sound fault.
    rows[10].replace(5, 2, "ow");
    rows[9][6] = 'w';
    const std::string wet = sourceOf(rows);
    rows[10][1] = '.';
    const std::string broken = sourceOf(rows);
    for (const auto& f : {std::make_pair("clean", clean), std::make_pair("wet", wet), std::make_pair("broken", broken)})
        ASSERT_TRUE(writeFile(dir + "/" + f.first + ".txt", std::vector<uint8_t>(f.second.begin(), f.second.end())));
    const std::string mapc = builtProgram("mapc");

    std::string out;
    const int wetStatus = runCommand(mapc + " " + dir + "/wet.txt " + dir + "/wet.bin " + legend + " 2>&1", &out);
    EXPECT_NE(out.find("wet.txt: column 5, row 10: ring in water (taking it leaves a dry square of sky)"), std::string::npos) << out;
    // Both the exit status and whether wet.bin is written follow FAIRNESS_RULES_REFUSE.
    EXPECT_EQ(wetStatus == 0, !FAIRNESS_RULES_REFUSE) << out;
    EXPECT_EQ(exists(dir + "/wet.bin"), !FAIRNESS_RULES_REFUSE);

    out.clear();
    // A sound fault always fails with status 1 and no output file, yet the fairness fault is still
    // printed with it.
    EXPECT_EQ(runCommand(mapc + " " + dir + "/broken.txt " + dir + "/broken.bin " + legend + " 2>&1", &out), 1);
    EXPECT_NE(out.find("broken.txt: no hero start marker"), std::string::npos) << out;
    EXPECT_NE(out.find("broken.txt: column 5, row 10: ring in water"), std::string::npos) << out;
    EXPECT_FALSE(exists(dir + "/broken.bin"));

    out.clear();
    // -check writes no file and prints nothing for a clean source; given several files, it
    // prefixes each fault with its file's path and fails if any fault refuses.
    EXPECT_EQ(runCommand(mapc + " -check -legend " + legend + " " + dir + "/clean.txt", &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(runCommand(mapc + " -check -legend " + legend + " " + dir + "/clean.txt " + dir + "/broken.txt", &out), 1);
    EXPECT_EQ(out, dir + "/broken.txt: no hero start marker (1-8, 24, 65 or 68)\n" + dir +
                       "/broken.txt: column 5, row 10: ring in water (taking it leaves a dry square of sky)\n");
}

}  // namespace
