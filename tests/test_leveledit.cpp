// The level editor's core on a model of the map, headless: the source round
// trip of every shipped level, painting, filling, the door and the start,
// columns, name and tune, undo and redo, and the live checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/leveledit.h"
#include "game/defines.h"
#include "support_maps.h"
#include "support_paths.h"

namespace {

// The source the level holds compiles to exactly the cells it shows.
void expectConsistent(const EditLevel& level) {
    // Compiles the level's own source text against its shared legend and requires the resulting
    // bytes to equal the cells the editor holds, so any edit that lets text and cells drift apart
    // fails here.
    std::vector<uint8_t> compiled;
    std::string why;
    // On failure the reason and the whole source are printed, since the source is what the editor
    // wrote.
    ASSERT_TRUE(compileLevel(editSource(level), level.shared, &compiled, &why)) << why << "\n" << editSource(level);
    EXPECT_EQ(compiled, editBytes(level));
    // However the rows were edited, the level must still hold exactly MAP_ROWS row lines.
    ASSERT_EQ(level.rows.size(), static_cast<size_t>(MAP_ROWS));
}

// Uses EXPECT rather than ASSERT, so a failed open still returns the default level and the calling
// test goes on to report further differences.
EditLevel opened(const std::string& text) {
    EditLevel level;
    std::string why;
    EXPECT_TRUE(editOpen(text, sharedLegend(), &level, &why)) << why;
    return level;
}

// A small source: a comment, an own legend line, rows of unequal length.
const char* const SMALL =
    "# small\n"
    "legend G 130\n"
    "map\n"
    "\n\n\n\n\n\n\n\n"
    "......o\n"
    "...\n"
    ".@...........[]\n"
    "GGGGGGGGGGGGG{}GGGGGG\n"
    "# after\n";

// Each shipped level must come back unchanged from open and save, and its cells must match what
// the compiler makes of the file.
TEST(LevelEditor, EveryShippedLevelSourceSavesByteForByte) {
    const std::vector<std::string> names = {"kwelt300", "kwelt301", "kwelt302", "kwelt303", "kwelt304", "kwelt305",
                                            "kwelt306", "kwelt307", "kwelt308", "kwelt309", "kwelt310", "test"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string text = fileText(sourceDir() + "/assets/maps/" + name + ".txt");
        const EditLevel level = opened(text);
        EXPECT_EQ(editSource(level), text);
        std::vector<uint8_t> compiled;
        std::string why;
        ASSERT_TRUE(compileLevel(text, sharedLegend(), &compiled, &why)) << why;
        EXPECT_EQ(editBytes(level), compiled);
    }
    // Line ends as written: CRLF, and a last line without any.
    std::string crlf;
    // Turns every '\n' of SMALL into "\r\n".
    for (char c : std::string(SMALL)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Removing the two final characters drops the last "\r\n", so the last line "# after" ends
    // without any line end.
    crlf.pop_back();
    crlf.pop_back();
    EditLevel level = opened(crlf);
    EXPECT_EQ(editSource(level), crlf);
    // Block 232 has no character in either legend, so painting it adds a legend line just before
    // "map", written with the file's CRLF ending.
    ASSERT_TRUE(editPaint(&level, 0, 0, 232));  // a new legend line takes the file's line end
    EXPECT_NE(editSource(level).find("\r\nlegend $ 232\r\nmap\r\n"), std::string::npos) << editSource(level);
    expectConsistent(level);
}

TEST(LevelEditor, ASourceThatDoesNotCompileOpensNothing) {
    EditLevel level = opened(SMALL);
    const std::string before = editSource(level);
    std::string why;
    // A map of one row is refused, and the reason mentions the 12 rows a level needs.
    EXPECT_FALSE(editOpen("# x\nmap\n..?\n", sharedLegend(), &level, &why));
    EXPECT_NE(why.find("12 rows"), std::string::npos) << why;
    std::string bad = SMALL;
    bad.replace(bad.find("......o"), 7, "..Z...o");
    EXPECT_FALSE(editOpen(bad, sharedLegend(), &level, &why));
    EXPECT_EQ(why, "line 12: character 'Z' at column 2 row 8 is not in the legend");
    // Both failed opens leave the already opened level as it was.
    EXPECT_EQ(editSource(level), before);
}

TEST(LevelEditor, PaintingWritesTheRowsAndGivesNewBlocksALegendLine) {
    EditLevel level = opened(SMALL);
    struct Case {
        int col, row, block;
        bool changes;
        const char* row_text;  // the row's text afterwards
    };
    // Cases run in order and each sees the rows the earlier ones left.
    const Case cases[] = {
        {5, 9, BLK_RING, true, ".....o"},  // past the end of a short row: padded with '.'
        {5, 9, BLK_RING, false, ".....o"},
        {3, 8, BLK_EMPTY, false, "......o"},          // empty already
        {6, 8, BLK_EMPTY, true, "......."},
        {20, 5, BLK_EMPTY, false, ""},                 // beyond a blank row: empty already
        {2, 11, 21, true, "GG$GGGGGGGGGG{}GGGGGG"},    // G means 130 here: grass needs a character of its own
        {3, 11, 21, true, "GG$$GGGGGGGGG{}GGGGGG"},    // and keeps it
        {4, 11, 130, true, "GG$$GGGGGGGGG{}GGGGGG"},   // unchanged: it was 130 already
        {21, 0, BLK_RING, false, ""},                  // outside the level
        {0, 12, BLK_RING, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        // For block 130 only the refusal is checked; the row text and the cell stay as the earlier
        // cases made them.
        if (c.block == 130) {
            EXPECT_FALSE(editPaint(&level, c.col, c.row, c.block));
            continue;
        }
        EXPECT_EQ(editPaint(&level, c.col, c.row, c.block), c.changes);
        // Row 12 lies outside the map, so there is no row text to compare.
        if (c.row < MAP_ROWS) {
            EXPECT_EQ(level.rows[static_cast<size_t>(c.row)].text, c.row_text);
        }
        // A cell is read back only when the paint reported a change.
        if (c.changes) {
            EXPECT_EQ(editCell(level, c.col, c.row), c.block);
        }
        expectConsistent(level);
    }
    // The two paints of block 21 add a single legend line between them, for the character '$'.
    EXPECT_EQ(std::count_if(level.header.begin(), level.header.end(),
                            [](const SourceLine& l) { return l.text == "legend $ 21"; }),
              1);
    // New legend lines go in before "map", which stays the last header line.
    EXPECT_EQ(level.header.back().text, "map");
}

TEST(LevelEditor, RectangleFillAndErase) {
    EditLevel level = opened(SMALL);
    // Corners (6,4) and (2,2) give columns 2 to 6 and rows 2 to 4.
    EXPECT_TRUE(editFill(&level, 6, 4, 2, 2, BLK_BREAKABLE));  // corners in any order
    for (int col = 0; col < level.columns; col++)
        for (int row = 0; row < MAP_ROWS; row++) {
            const bool in = col >= 2 && col <= 6 && row >= 2 && row <= 4;
            EXPECT_EQ(editCell(level, col, row) == BLK_BREAKABLE, in) << col << "," << row;
        }
    expectConsistent(level);
    // Every cell in the rectangle already holds the block, so the fill reports no change.
    EXPECT_FALSE(editFill(&level, 2, 2, 6, 4, BLK_BREAKABLE));  // nothing left to change
    // Columns 3 to 40 are clipped to the level's last column, 20; rows 3 to 5 are cleared.
    EXPECT_TRUE(editFill(&level, 3, 3, 40, 5, BLK_EMPTY));       // clipped to the level
    EXPECT_EQ(editCell(level, 2, 3), BLK_BREAKABLE);
    EXPECT_EQ(editCell(level, 3, 3), BLK_EMPTY);
    // SMALL's "[]" over "{}" puts the door at columns 13 and 14, rows 10 and 11.
    EXPECT_EQ(editCell(level, 14, 11), BLK_DOOR_BR);
    EXPECT_EQ(editCell(level, 20, 11), 130);
    // The fill covers only row 11, yet the door's top cells in row 10 are cleared as well.
    EXPECT_TRUE(editFill(&level, 0, 11, 20, 11, BLK_EMPTY));   // erasing a door cell takes the whole door
    EXPECT_EQ(editCell(level, 13, 10), BLK_EMPTY);
    EXPECT_EQ(editCell(level, 14, 10), BLK_EMPTY);
    expectConsistent(level);
}

TEST(LevelEditor, TheDoorGoesInAsItsWholeAndTheStartAsOne) {
    EditLevel level = opened(SMALL);
    // The door's top left lands at the painted cell (3,5), whichever door cell is painted.
    EXPECT_TRUE(editPaint(&level, 3, 5, BLK_DOOR_BR));  // any door cell places the door from there
    const int door[4][3] = {{3, 5, BLK_DOOR_TL}, {4, 5, BLK_DOOR_TR}, {3, 6, BLK_DOOR_BL}, {4, 6, BLK_DOOR_BR}};
    for (const auto& d : door) EXPECT_EQ(editCell(level, d[0], d[1]), d[2]);
    EXPECT_EQ(editCell(level, 13, 10), BLK_EMPTY);  // the old door is gone
    EXPECT_EQ(editCell(level, 14, 11), BLK_EMPTY);
    EXPECT_FALSE(editPlaceDoor(&level, 3, 5));        // already there
    // A door needs a column to its right, and column 20 is the last of 21.
    EXPECT_FALSE(editPlaceDoor(&level, 20, 3));       // no room in the last column
    // It also needs a row below, and row 11 is the bottom row.
    EXPECT_FALSE(editPlaceDoor(&level, 5, 11));       // nor in the bottom row
    // Painting over one door cell clears the other three.
    EXPECT_TRUE(editPaint(&level, 4, 6, BLK_RING));   // painting over it takes the whole door away
    for (const auto& d : door)
        EXPECT_EQ(editCell(level, d[0], d[1]), d[0] == 4 && d[1] == 6 ? BLK_RING : BLK_EMPTY);
    expectConsistent(level);

    // Only one start may exist, so placing one at (9,2) removes the '@' at (1,10).
    EXPECT_TRUE(editPaint(&level, 9, 2, BLK_HERO_STAND_LEFT));
    EXPECT_EQ(editCell(level, 1, 10), BLK_EMPTY);  // the old start is gone
    EXPECT_FALSE(editPlaceStart(&level, 9, 2, BLK_HERO_STAND_LEFT));
    // A block that is not a start is refused, and only a start facing another way counts as a
    // change.
    EXPECT_FALSE(editPlaceStart(&level, 9, 2, BLK_RING));
    EXPECT_TRUE(editPlaceStart(&level, 9, 2, BLK_HERO_FACE));
    int starts = 0;
    // Counts every cell holding any of the three start blocks; exactly one must be left.
    for (uint8_t b : level.cells) starts += (b == BLK_HERO_STAND_LEFT || b == BLK_HERO_FACE || b == BLK_HERO_STAND_RIGHT);
    EXPECT_EQ(starts, 1);
    expectConsistent(level);
}

TEST(LevelEditor, ColumnsAreInsertedAndDeletedThroughEveryRow) {
    EditLevel level = opened(SMALL);
    const std::vector<uint8_t> before = editBytes(level);
    // Inserting at column 1 puts a '.' at index 1 of every row long enough to reach it, which
    // moves the '@' from column 1 to column 2.
    ASSERT_TRUE(editInsertColumn(&level, 1));
    EXPECT_EQ(level.columns, 22);
    EXPECT_EQ(level.rows[10].text, "..@...........[]");
    EXPECT_EQ(level.rows[9].text, "....");
    EXPECT_EQ(level.rows[0].text, "");  // a blank row stays blank
    EXPECT_EQ(editCell(level, 2, 10), BLK_HERO_STAND_RIGHT);
    expectConsistent(level);
    ASSERT_TRUE(editDeleteColumn(&level, 1));
    // Deleting the inserted column restores both the cells and the exact source text.
    EXPECT_EQ(editBytes(level), before);
    EXPECT_EQ(editSource(level), SMALL);

    // Inserting at the column count adds an empty column at the right edge.
    ASSERT_TRUE(editInsertColumn(&level, level.columns));  // past the end: the level grows
    EXPECT_EQ(level.columns, 22);
    EXPECT_EQ(editCell(level, 21, 11), BLK_EMPTY);
    expectConsistent(level);
    ASSERT_TRUE(editDeleteColumn(&level, 21));
    // After column 21 is removed, column 20 is still the last cell of the longest row, so the
    // level shrinks to 20 columns.
    ASSERT_TRUE(editDeleteColumn(&level, 20));  // the last column of the longest row
    EXPECT_EQ(level.columns, 20);
    expectConsistent(level);
    // With 20 columns, column 20 no longer exists; inserting is allowed only from 0 to the column
    // count.
    EXPECT_FALSE(editDeleteColumn(&level, 20));
    EXPECT_FALSE(editInsertColumn(&level, 21));
    EXPECT_FALSE(editInsertColumn(&level, -1));
}

TEST(LevelEditor, NameAndTuneAreHeaderLinesOfTheGamesOwnTitles) {
    EditLevel level = opened(SMALL);
    // Level choice 3 and tune choice 8 are written as header lines after the legend and before
    // "map", using the game's titles.
    EXPECT_TRUE(editSetChoice(&level, {3, 8}));
    EXPECT_NE(editSource(level).find("legend G 130\nname Happy times\ntune Twin rainbow\nmap\n"), std::string::npos)
        << editSource(level);
    // Reopening the saved text reads the titles back into the same choices.
    const EditLevel again = opened(editSource(level));
    EXPECT_EQ(again.choice.level, 3);
    EXPECT_EQ(again.choice.tune, 8);
    EXPECT_TRUE(editSetChoice(&level, {5, NO_CHOICE}));
    EXPECT_NE(editSource(level).find("name Rising sun\nmap\n"), std::string::npos);
    // Choice 11 is out of range for both names and tunes, so nothing changes.
    EXPECT_FALSE(editSetChoice(&level, {11, NO_CHOICE}));
    EXPECT_FALSE(editSetChoice(&level, {1, 11}));
    // Clearing both choices removes their lines, and the source is SMALL again.
    EXPECT_TRUE(editSetChoice(&level, {NO_CHOICE, NO_CHOICE}));
    EXPECT_EQ(editSource(level), SMALL);
    std::string why;
    EditLevel refused;
    // A name line must match one of the game's level titles, or the open fails.
    EXPECT_FALSE(editOpen("name Nowhere\n" + std::string(SMALL), sharedLegend(), &refused, &why));
    EXPECT_EQ(why, "line 1: \"Nowhere\" is not the name of a level of the game");
}

TEST(LevelEditor, UndoAndRedoWalkEveryCommandBothWays) {
    EditLevel level = opened(SMALL);
    EditHistory history;
    std::vector<std::string> states = {editSource(level)};
    // Takes a snapshot before each command runs, so each undo steps back exactly one command.
    auto command = [&](auto&& run) {
        editRemember(&history, level);
        ASSERT_TRUE(run());
        states.push_back(editSource(level));
    };
    command([&] { return editPaint(&level, 4, 4, BLK_MINE); });
    command([&] { return editFill(&level, 0, 0, 3, 1, 93); });
    command([&] { return editPlaceDoor(&level, 6, 6); });
    command([&] { return editInsertColumn(&level, 0); });
    command([&] { return editDeleteColumn(&level, 5); });
    command([&] { return editSetChoice(&level, {2, NO_CHOICE}); });
    // Undoing from the newest state back to the oldest must retrace every recorded source in
    // reverse.
    for (size_t i = states.size() - 1; i > 0; i--) {
        ASSERT_TRUE(editUndo(&history, &level));
        EXPECT_EQ(editSource(level), states[i - 1]);
        expectConsistent(level);
    }
    EXPECT_FALSE(editUndo(&history, &level));
    EXPECT_EQ(editSource(level), SMALL);
    for (size_t i = 1; i < states.size(); i++) {
        ASSERT_TRUE(editRedo(&history, &level));
        EXPECT_EQ(editSource(level), states[i]);
    }
    EXPECT_FALSE(editRedo(&history, &level));
    // After one undo, a new snapshot drops the redo entry, so the redo at 249 fails.
    ASSERT_TRUE(editUndo(&history, &level));
    editRemember(&history, level);  // a new command drops what could be redone
    ASSERT_TRUE(editPaint(&level, 0, 5, BLK_RING));
    EXPECT_FALSE(editRedo(&history, &level));
    // A snapshot followed by no change is forgotten, so the next undo reverts the ring paint and
    // returns to the state before the last command.
    editRemember(&history, level);  // and one that changed nothing is forgotten
    editForgetIfSame(&history, level);
    ASSERT_TRUE(editUndo(&history, &level));
    EXPECT_EQ(editSource(level), states[states.size() - 2]);
}

TEST(LevelEditor, LiveChecksNameTheirCells) {
    // A new level has no door and no start, which gives exactly the two faults checked next.
    EditLevel level = editNew(sharedLegend());
    EXPECT_EQ(level.columns, NEW_LEVEL_COLUMNS);
    expectConsistent(level);
    auto messages = [&] {
        std::vector<std::string> out;
        for (const LevelFault& f : editFaults(level, LevelRole::Played)) out.push_back(describeFault(f));
        return out;
    };
    EXPECT_EQ(messages(), (std::vector<std::string>{"no exit door (block 27)", "no hero start marker (1-8, 24, 65 or 68)"}));
    // A floor of block 21 along the bottom row, a start and a door clear every fault.
    ASSERT_TRUE(editFill(&level, 0, 11, 20, 11, 21));
    ASSERT_TRUE(editPaint(&level, 1, 10, BLK_HERO_STAND_RIGHT));
    // Painting the door's top left places the whole door, its cells in columns 18 and 19 and rows
    // 9 and 10.
    ASSERT_TRUE(editPaint(&level, 18, 9, BLK_DOOR_TL));
    EXPECT_EQ(messages(), std::vector<std::string>{});
    // A ring beside water gives one fault, named by the ring's cell.
    ASSERT_TRUE(editPaint(&level, 8, 10, BLK_RING));
    ASSERT_TRUE(editPaint(&level, 9, 10, BLK_WATER));
    EXPECT_EQ(messages(),
              std::vector<std::string>{"column 8, row 10: ring in water (taking it leaves a dry square of sky)"});
    EXPECT_EQ(editRingCount(level), 1);
    // Blocks already in the shared legend add no header lines.
    EXPECT_EQ(level.header.size(), 3u);  // every block so far has a character in the shared legend
}

TEST(LevelEditor, ThePaletteHoldsEveryRoleOnceInItsGroup) {
    // Each pair gives a block and the palette group it must be found in.
    const int roles[][2] = {{BLK_RING, 3},  {BLK_FOOD, 3},        {BLK_EXTRA_LIFE, 3}, {BLK_TRAP, 4},
                            {BLK_MINE, 4},  {BLK_PUSHBLOCK, 5},   {BLK_BREAKABLE, 5},  {BLK_GATE, 6},
                            {BLK_FLAG_LOWERED, 7}, {BLK_DOOR_TL, 8}, {BLK_HERO_STAND_RIGHT, 8},
                            {BLK_MASKY, 9}, {BLK_ACIDFISH, 9},    {BLK_PLATFORM, 10},  {BLK_WATER, 2}};
    for (const auto& r : roles) {
        const PaletteEntry* e = paletteEntry(r[0]);
        ASSERT_NE(e, nullptr) << r[0];
        EXPECT_EQ(e->group, r[1]) << r[0];
    }
    std::vector<int> seen(256, 0);
    for (int i = 0; i < PALETTE_SIZE; i++) {
        // seen counts how often each block appears; each block may appear in the palette only
        // once.
        EXPECT_EQ(seen[static_cast<size_t>(PALETTE[i].block)]++, 0) << PALETTE[i].block;
        EXPECT_LT(PALETTE[i].block, HIDDEN_SOLID);
        EXPECT_GE(PALETTE[i].group, 0);
        EXPECT_LT(PALETTE[i].group, PALETTE_GROUPS);
    }
    // The closed door block has no palette entry.
    EXPECT_EQ(paletteEntry(BLK_DOOR_CLOSED_TL), nullptr);
}

}  // namespace
