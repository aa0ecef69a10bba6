// The level editor's core: a level source held as its lines (so an unedited
// level saves byte for byte as it was opened), its cells as block numbers,
// and the commands that change it: paint, rectangle fill, the exit door as
// its 2 x 2 whole, the one start marker, inserting and deleting columns, the
// level's name and tune, with unlimited undo and redo. The checks of
// levelfaults.h run on it at any time. No SDL and no files here: the editor's
// window (editorapp.h) and the tests drive it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/levelcompile.h"
#include "common/levelfaults.h"

constexpr int NEW_LEVEL_COLUMNS = 21;  // columns of a level made from nothing: one screen and one more

// One line of the source as it stands in the file: its text and the line end
// that followed it ("\n", "\r\n", or "" for a last line without one).
struct SourceLine {
    std::string text;
    std::string end;
};

struct EditLevel {
    std::vector<SourceLine> header;   // every line before "map", the "map" line last
    std::vector<SourceLine> rows;     // the 12 map rows, top first, as written (short rows stay short)
    std::vector<SourceLine> trailer;  // blank and comment lines after the rows
    Legend shared;                    // the shared legend
    Legend legend;                    // the shared legend with this level's own legend lines over it
    int columns;                      // 1..65536
    std::vector<uint8_t> cells;       // columns x 12 block numbers, cell (col, row) at col * 12 + row
    LevelChoice choice;               // the name and tune lines of the header
};

// Opens a level source. An empty text is a new level (see editNew). A text
// that does not compile opens nothing: false, with "line N: fault" in *why.
bool editOpen(const std::string& text, const Legend& shared, EditLevel* level, std::string* why);
// A new level: a header comment, NEW_LEVEL_COLUMNS empty columns.
EditLevel editNew(const Legend& shared);
// The source text: exactly the opened text while nothing was edited.
std::string editSource(const EditLevel& level);
// The level file bytes the source compiles to.
std::vector<uint8_t> editBytes(const EditLevel& level);

// The block at (col, row); 0 outside the level.
int editCell(const EditLevel& level, int col, int row);
// Every fault of the level (levelfaults.h) for the given role.
std::vector<LevelFault> editFaults(const EditLevel& level, LevelRole role);
int editRingCount(const EditLevel& level);

// Commands. Each returns false, changing nothing, when it cannot act
// (outside the level, no room for a door, the last column...). Painting a
// door cell places the whole door with its top-left there; painting a start
// marker removes every other one; painting over a cell of the door removes
// the whole door first. A block no legend character stands for gets a
// "legend C N" line of its own in the header.
bool editPaint(EditLevel* level, int col, int row, int block);
bool editFill(EditLevel* level, int col0, int row0, int col1, int row1, int block);  // corners in any order
bool editPlaceDoor(EditLevel* level, int col, int row);   // top-left cell
bool editPlaceStart(EditLevel* level, int col, int row, int marker);
bool editInsertColumn(EditLevel* level, int col);   // an empty column before col (col may be columns)
bool editDeleteColumn(EditLevel* level, int col);
// The name (a level number 1..10, or NO_CHOICE) and tune (0..10, or
// NO_CHOICE) lines of the header.
bool editSetChoice(EditLevel* level, const LevelChoice& choice);

// Unlimited undo and redo over whole states: call editRemember before every
// command (once for a stroke of painting), and editUndo/editRedo to step.
struct EditHistory {
    std::vector<EditLevel> undo;  // states before each remembered command, oldest first
    std::vector<EditLevel> redo;  // states undone, most recent last
};
void editRemember(EditHistory* history, const EditLevel& level);
bool editUndo(EditHistory* history, EditLevel* level);
bool editRedo(EditHistory* history, EditLevel* level);
// Drops the last remembered state when the command after it changed nothing.
void editForgetIfSame(EditHistory* history, const EditLevel& level);

// The palette: the blocks a level is made of, grouped by role.
constexpr int PALETTE_GROUPS = 11;
struct PaletteEntry {
    int block;
    int group;         // 0..PALETTE_GROUPS-1
    const char* name;  // what the block is, for the tooltip
};
extern const char* const PALETTE_GROUP_NAMES[PALETTE_GROUPS];  // "GROUND AND WALLS", ...
extern const PaletteEntry PALETTE[];
extern const int PALETTE_SIZE;
// The palette entry of a block, or null for a block not in the palette.
const PaletteEntry* paletteEntry(int block);
