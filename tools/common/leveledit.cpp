/*
 * Edits a level as both its source text and its compiled cells, and keeps the two in step so a
 * saved source keeps its author's lines. editOpen compiles the text once and splits it into three
 * parts: the header up to and including "map", the map's rows, and the trailer. After that, each
 * change writes the block into the cells and the matching legend character into the row text,
 * adding a "legend" header line when no character stands for that block. editBytes and editSource
 * rebuild the level file and the text from that state. EditHistory keeps whole copies of the
 * level: call editRemember before a change and editForgetIfSame after it.
 */
#include "common/leveledit.h"

#include <algorithm>
#include <cstdlib>

#include "game/defines.h"

namespace {

// The line that ends the header; the MAP_ROWS lines after it are the map's rows.
constexpr const char* MAP_LINE = "map";
constexpr const char* LEGEND_PREFIX = "legend ";
constexpr const char* NAME_PREFIX = "name ";
constexpr const char* TUNE_PREFIX = "tune ";
constexpr const char* NEW_HEADER = "# A level made with kwelt3-edit.";
constexpr char PREFERRED_EMPTY = '.';
constexpr int FIRST_PRINTABLE = 33;  // '!': a new legend character is never a blank
constexpr int LAST_PRINTABLE = 126;  // '~'
constexpr int MAX_COLUMNS = 65536;   // the level file's 16-bit last-column index

// The four blocks of the 2 x 2 exit door; editing a cell that holds any one of them takes the
// whole door down first.
bool isDoorPiece(int b) { return b == BLK_DOOR_TL || b == BLK_DOOR_TR || b == BLK_DOOR_BL || b == BLK_DOOR_BR; }

// Start markers are the walk-right through walk-left+3 range plus the three standing and facing
// blocks. editPlaceStart clears every one of them before setting the new marker.
bool isStartBlock(int b) {
    return (b >= BLK_HERO_WALK_RIGHT && b <= BLK_HERO_WALK_LEFT + 3) || b == BLK_HERO_STAND_RIGHT ||
           b == BLK_HERO_STAND_LEFT || b == BLK_HERO_FACE;
}

// rfind starting at position 0 can only match at the front, so this is a prefix test that never
// searches the rest of the string.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Splits text into lines and keeps each line's own ending ("\r\n", "\n", or "" for a last line
// without one), so editSource rebuilds the text byte for byte. A trailing newline gives no empty
// last line: "a\nb\n" yields two lines, and empty text yields none.
std::vector<SourceLine> splitSource(const std::string& text) {
    std::vector<SourceLine> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        if (nl == std::string::npos) {
            lines.push_back({text.substr(at), ""});
            break;
        }
        // A carriage return just before the newline belongs to the ending, not to the text, so a
        // row's text holds only map characters and the ending still round-trips.
        if (nl > at && text[nl - 1] == '\r')
            lines.push_back({text.substr(at, nl - 1 - at), "\r\n"});
        else
            lines.push_back({text.substr(at, nl - at), "\n"});
        at = nl + 1;
    }
    return lines;
}

// The shared legend with the level's own "legend C N" lines over it.
Legend mergedLegend(const EditLevel& level) {
    Legend legend = level.shared;
    const size_t prefix = std::string(LEGEND_PREFIX).size();
    for (const SourceLine& line : level.header) {
        // A bare "legend " line has no character and is skipped. The number starts one past the
        // character, so "legend X 21" maps 'X' to 21, since atoi skips the space.
        if (!startsWith(line.text, LEGEND_PREFIX) || line.text.size() <= prefix) continue;
        // The character is read as unsigned so that characters above 127 still index the legend
        // table with a non-negative value.
        const unsigned char c = static_cast<unsigned char>(line.text[prefix]);
        const int b = std::atoi(line.text.c_str() + prefix + 1);
        // Numbers out of range leave the shared meaning in place; a later line for the same
        // character overrides an earlier one.
        if (b >= 0 && b <= MAX_CELL) legend.block[c] = b;
    }
    return legend;
}

// The end of the line that new header lines take: that of the "map" line.
std::string lineEnd(const EditLevel& level) {
    // header.back() is the "map" line in every level editOpen or editNew builds. An empty ending,
    // as on a "map" line at the very end of the text, falls back to "\n".
    const std::string& end = level.header.back().end;
    return end.empty() ? "\n" : end;
}

// A character that stands for block b: '.' for the empty cell when it can,
// then the level's own legend characters in the order of their lines, then
// any other; with none, a new "legend C N" line gives an unused character
// that meaning. Returns -1 when every character is taken.
int charFor(EditLevel* level, int b) {
    // '.' is used for the empty cell only while the legend still maps it to empty; a level that
    // redefines '.' gets another character.
    if (b == BLK_EMPTY && level->legend.block[static_cast<unsigned char>(PREFERRED_EMPTY)] == BLK_EMPTY)
        return PREFERRED_EMPTY;
    const size_t prefix = std::string(LEGEND_PREFIX).size();
    // The level's own legend lines are searched before the character scan, so a block the level
    // names gets the character its author chose.
    for (const SourceLine& line : level->header)
        if (startsWith(line.text, LEGEND_PREFIX) && line.text.size() > prefix) {
            const unsigned char c = static_cast<unsigned char>(line.text[prefix]);
            if (level->legend.block[c] == b) return c;
        }
    // Next comes any printable character the merged legend already maps to b, lowest code first.
    for (int c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; c++)
        if (level->legend.block[c] == b) return c;
    // A character is free only when neither the shared nor the level's legend maps it (NO_BLOCK).
    // '#' is skipped, as it opens comment lines such as the new-level header.
    for (int c = FIRST_PRINTABLE; c <= LAST_PRINTABLE; c++) {
        if (c == '#' || level->legend.block[c] != NO_BLOCK) continue;
        const SourceLine line = {std::string(LEGEND_PREFIX) + static_cast<char>(c) + " " + std::to_string(b),
                                 lineEnd(*level)};
        // The new legend line goes just before "map", the header's last line, so it stays in the
        // header ahead of the rows.
        level->header.insert(level->header.end() - 1, line);
        level->legend.block[c] = b;
        return c;
    }
    return -1;
}

// Cells are stored column by column: column 3, row 2 is at 3 * MAP_ROWS + 2. A whole column is
// therefore MAP_ROWS neighbouring bytes, which column insert and delete rely on.
size_t cellIndex(int col, int row) { return static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row); }

bool inside(const EditLevel& level, int col, int row) {
    return col >= 0 && col < level.columns && row >= 0 && row < MAP_ROWS;
}

// Writes block b into a cell and its character into the row's text.
bool setCell(EditLevel* level, int col, int row, int b) {
    // Returns false for a cell off the map or already holding b, so callers can tell whether
    // anything changed.
    if (!inside(*level, col, row) || level->cells[cellIndex(col, row)] == b) return false;
    std::string& text = level->rows[static_cast<size_t>(row)].text;
    const size_t at = static_cast<size_t>(col);
    // Rows may end before the map does. Emptying a cell past a row's end only updates the cell
    // array and leaves the text short.
    if (at >= text.size() && b == BLK_EMPTY) {
        level->cells[cellIndex(col, row)] = static_cast<uint8_t>(b);  // beyond a short row: empty already
        return true;
    }
    // The character is found before the row is touched, so a full legend (charFor gives -1) leaves
    // the text and the cells as they were.
    const int c = charFor(level, b);
    if (c < 0) return false;
    // Writing past a row's end first pads the gap with the empty character. Setting column 7 of a
    // 5-character row appends two empty characters and then c.
    if (at >= text.size()) {
        const int empty = charFor(level, BLK_EMPTY);
        if (empty < 0) return false;
        text.append(at - text.size(), static_cast<char>(empty));
        text.push_back(static_cast<char>(c));
    } else {
        text[at] = static_cast<char>(c);
    }
    level->cells[cellIndex(col, row)] = static_cast<uint8_t>(b);
    return true;
}

// Empties every cell holding one of the blocks `which` accepts.
template <typename Which>
bool clearAll(EditLevel* level, Which which) {
    // setCell is called before the || so it runs for every matching cell; changed becomes true if
    // any cell changed.
    bool changed = false;
    for (int col = 0; col < level->columns; col++)
        for (int row = 0; row < MAP_ROWS; row++)
            if (which(level->cells[cellIndex(col, row)])) changed = setCell(level, col, row, BLK_EMPTY) || changed;
    return changed;
}

// Replaces the first header line that starts with prefix, or erases it when value is empty, or
// else adds one before "map". The "map" line itself is never searched, and the function always
// returns true.
bool setHeaderLine(EditLevel* level, const char* prefix, const std::string& value) {
    const std::string end = lineEnd(*level);
    for (size_t i = 0; i + 1 < level->header.size(); i++) {
        if (!startsWith(level->header[i].text, prefix)) continue;
        if (value.empty())
            level->header.erase(level->header.begin() + static_cast<long>(i));
        else
            level->header[i].text = prefix + value;
        return true;
    }
    if (!value.empty()) level->header.insert(level->header.end() - 1, {prefix + value, end});
    return true;
}

}  // namespace

// Empty text opens a new level. Otherwise the text must compile: that gives the cells and the name
// and tune choice, while the split text keeps the author's own lines.
bool editOpen(const std::string& text, const Legend& shared, EditLevel* level, std::string* why) {
    if (text.empty()) {
        *level = editNew(shared);
        return true;
    }
    std::vector<uint8_t> bytes;
    LevelChoice choice;
    if (!compileLevel(text, shared, &bytes, why, &choice)) return false;
    const std::vector<SourceLine> lines = splitSource(text);
    size_t map = 0;
    while (map < lines.size() && lines[map].text != MAP_LINE) map++;
    EditLevel out;
    out.header.assign(lines.begin(), lines.begin() + static_cast<long>(map) + 1);
    out.rows.assign(lines.begin() + static_cast<long>(map) + 1, lines.begin() + static_cast<long>(map) + 1 + MAP_ROWS);
    out.trailer.assign(lines.begin() + static_cast<long>(map) + 1 + MAP_ROWS, lines.end());
    out.shared = shared;
    // The merged legend reads the header's legend lines, so it can only be built after the split.
    out.legend = mergedLegend(out);
    // Bytes 0 and 1 hold the last column's index, low byte first, so 63, 0 gives 64 columns; the
    // cells follow, column by column.
    out.columns = bytes[0] + 256 * bytes[1] + 1;
    out.cells.assign(bytes.begin() + 2, bytes.end());
    out.choice = choice;
    *level = std::move(out);
    return true;
}

// A new level has a comment header, a blank line and "map", NEW_LEVEL_COLUMNS of empty columns,
// and no name or tune chosen.
EditLevel editNew(const Legend& shared) {
    EditLevel level;
    level.header = {{NEW_HEADER, "\n"}, {"", "\n"}, {MAP_LINE, "\n"}};
    level.shared = shared;
    level.legend = mergedLegend(level);
    level.columns = NEW_LEVEL_COLUMNS;
    level.cells.assign(static_cast<size_t>(NEW_LEVEL_COLUMNS) * MAP_ROWS, BLK_EMPTY);
    level.choice = {NO_CHOICE, NO_CHOICE};
    int empty = charFor(&level, BLK_EMPTY);
    if (empty < 0) empty = ' ';  // a legend without an empty cell: short rows pad with empty cells
    for (int row = 0; row < MAP_ROWS; row++)
        level.rows.push_back({std::string(NEW_LEVEL_COLUMNS, static_cast<char>(empty)), "\n"});
    if (empty == ' ') level.rows[0].text = std::string(1, ' ');
    return level;
}

// Joins header, rows and trailer with each line's own ending, so the text editOpen split comes
// back byte for byte until an edit changes a line.
std::string editSource(const EditLevel& level) {
    std::string text;
    for (const auto* part : {&level.header, &level.rows, &level.trailer})
        for (const SourceLine& line : *part) text += line.text + line.end;
    return text;
}

std::vector<uint8_t> editBytes(const EditLevel& level) {
    std::vector<uint8_t> bytes;
    bytes.reserve(2 + level.cells.size());
    // columns - 1 fits in these two bytes because editInsertColumn stops at MAX_COLUMNS.
    bytes.push_back(static_cast<uint8_t>((level.columns - 1) & 0xff));
    bytes.push_back(static_cast<uint8_t>((level.columns - 1) >> 8));
    bytes.insert(bytes.end(), level.cells.begin(), level.cells.end());
    return bytes;
}

// Cells off the map read as empty, so callers can look past the edges without checking.
int editCell(const EditLevel& level, int col, int row) {
    return inside(level, col, row) ? level.cells[cellIndex(col, row)] : BLK_EMPTY;
}

// Faults are found on the rebuilt bytes, so they follow the current cells rather than the source
// text.
std::vector<LevelFault> editFaults(const EditLevel& level, LevelRole role) {
    return listLevelFaults(editBytes(level), role);
}

int editRingCount(const EditLevel& level) {
    return static_cast<int>(std::count(level.cells.begin(), level.cells.end(), BLK_RING));
}

// The door's top-left goes at (col, row), so both that cell and the one diagonally below and to
// the right must be on the map. Placing the same door again is no change; otherwise every door
// piece already placed is emptied first.
bool editPlaceDoor(EditLevel* level, int col, int row) {
    if (!inside(*level, col, row) || !inside(*level, col + 1, row + 1)) return false;
    if (level->cells[cellIndex(col, row)] == BLK_DOOR_TL && level->cells[cellIndex(col + 1, row)] == BLK_DOOR_TR &&
        level->cells[cellIndex(col, row + 1)] == BLK_DOOR_BL && level->cells[cellIndex(col + 1, row + 1)] == BLK_DOOR_BR)
        return false;
    clearAll(level, isDoorPiece);
    setCell(level, col, row, BLK_DOOR_TL);
    setCell(level, col + 1, row, BLK_DOOR_TR);
    setCell(level, col, row + 1, BLK_DOOR_BL);
    setCell(level, col + 1, row + 1, BLK_DOOR_BR);
    return true;
}

bool editPlaceStart(EditLevel* level, int col, int row, int marker) {
    if (!inside(*level, col, row) || !isStartBlock(marker)) return false;
    int starts = 0;
    for (uint8_t b : level->cells) starts += isStartBlock(b) ? 1 : 0;
    // Moving the start to where the only marker already stands is no change. With several markers
    // on the map, the call still clears them down to this one.
    if (starts == 1 && level->cells[cellIndex(col, row)] == marker) return false;
    // Putting the start on a door piece takes the whole door away, so no part of a door is left
    // behind.
    if (isDoorPiece(level->cells[cellIndex(col, row)])) clearAll(level, isDoorPiece);
    clearAll(level, isStartBlock);
    return setCell(level, col, row, marker);
}

bool editPaint(EditLevel* level, int col, int row, int block) {
    if (!inside(*level, col, row) || block < 0 || block > MAX_CELL) return false;
    // Any door piece stands for the whole door, placed with its top-left at this cell.
    if (isDoorPiece(block)) return editPlaceDoor(level, col, row);
    if (isStartBlock(block)) return editPlaceStart(level, col, row, block);
    if (level->cells[cellIndex(col, row)] == block) return false;
    if (isDoorPiece(level->cells[cellIndex(col, row)])) clearAll(level, isDoorPiece);
    return setCell(level, col, row, block);
}

// The rectangle is given by any two opposite corners and clipped to the map. For example, (5,0)
// and (-2,0) cover columns 0 to 5 of row 0 on a map at least six columns wide. A door or start
// marker is placed once, at the top-left corner, instead of filling.
bool editFill(EditLevel* level, int col0, int row0, int col1, int row1, int block) {
    const int left = std::max(0, std::min(col0, col1));
    const int right = std::min(level->columns - 1, std::max(col0, col1));
    const int top = std::max(0, std::min(row0, row1));
    const int bottom = std::min(MAP_ROWS - 1, std::max(row0, row1));
    if (left > right || top > bottom) return false;
    if (isDoorPiece(block) || isStartBlock(block)) return editPaint(level, left, top, block);
    bool changed = false;
    for (int col = left; col <= right; col++)
        for (int row = top; row <= bottom; row++) changed = editPaint(level, col, row, block) || changed;
    return changed;
}

// col may equal columns, which appends at the right end. Rows too short to reach col are left
// alone, since their missing cells are empty already.
bool editInsertColumn(EditLevel* level, int col) {
    if (col < 0 || col > level->columns || level->columns >= MAX_COLUMNS) return false;
    const int empty = charFor(level, BLK_EMPTY);
    if (empty < 0) return false;
    size_t longest = 0;
    for (SourceLine& row : level->rows) {
        if (static_cast<size_t>(col) < row.text.size())
            row.text.insert(row.text.begin() + col, static_cast<char>(empty));
        longest = std::max(longest, row.text.size());
    }
    level->columns += 1;
    // A column added past every row's end must still be written down.
    if (longest < static_cast<size_t>(level->columns)) {
        // With 20 columns and no row longer than 20 characters, appending at 20 pads row 0 to 21
        // characters.
        std::string& row = level->rows[0].text;
        row.append(static_cast<size_t>(level->columns) - row.size(), static_cast<char>(empty));
    }
    // A column is MAP_ROWS neighbouring cells starting at col's index, so inserting MAP_ROWS
    // empties there moves every later column right by one.
    level->cells.insert(level->cells.begin() + static_cast<long>(cellIndex(col, 0)), MAP_ROWS, BLK_EMPTY);
    return true;
}

bool editDeleteColumn(EditLevel* level, int col) {
    // The last remaining column cannot be deleted. A row that ends before col loses no character,
    // since its cell there is empty.
    if (col < 0 || col >= level->columns || level->columns <= 1) return false;
    for (SourceLine& row : level->rows)
        if (static_cast<size_t>(col) < row.text.size()) row.text.erase(row.text.begin() + col);
    level->columns -= 1;
    const auto first = level->cells.begin() + static_cast<long>(cellIndex(col, 0));
    level->cells.erase(first, first + MAP_ROWS);
    return true;
}

// Refuses a choice that changes nothing, or one whose level or tune has an empty name or title.
// Otherwise it rewrites the "name " and "tune " header lines, removing each one whose choice is
// NO_CHOICE.
bool editSetChoice(EditLevel* level, const LevelChoice& choice) {
    if (choice.level == level->choice.level && choice.tune == level->choice.tune) return false;
    if ((choice.level != NO_CHOICE && levelName(choice.level)[0] == '\0') ||
        (choice.tune != NO_CHOICE && tuneTitle(choice.tune)[0] == '\0'))
        return false;
    setHeaderLine(level, NAME_PREFIX, choice.level == NO_CHOICE ? "" : levelName(choice.level));
    setHeaderLine(level, TUNE_PREFIX, choice.tune == NO_CHOICE ? "" : tuneTitle(choice.tune));
    level->choice = choice;
    return true;
}

// Call before an edit, with the level as it was. Clearing redo drops states that no longer follow
// from the new one.
void editRemember(EditHistory* history, const EditLevel& level) {
    history->undo.push_back(level);
    history->redo.clear();
}

// The current level moves onto the redo stack and the newest undo copy takes its place; moving
// avoids copying the whole level.
bool editUndo(EditHistory* history, EditLevel* level) {
    if (history->undo.empty()) return false;
    history->redo.push_back(std::move(*level));
    *level = std::move(history->undo.back());
    history->undo.pop_back();
    return true;
}

// The mirror of editUndo, moving the level between the two stacks the other way.
bool editRedo(EditHistory* history, EditLevel* level) {
    if (history->redo.empty()) return false;
    history->undo.push_back(std::move(*level));
    *level = std::move(history->redo.back());
    history->redo.pop_back();
    return true;
}

// Call after an edit attempt. When the newest undo copy has the same cells and source text as the
// level, that copy is dropped, so undo never steps through edits that changed nothing. The cells
// are compared first, before the source strings are built.
void editForgetIfSame(EditHistory* history, const EditLevel& level) {
    if (!history->undo.empty() && history->undo.back().cells == level.cells &&
        editSource(history->undo.back()) == editSource(level))
        history->undo.pop_back();
}

// Names of the palette groups, indexed by the Group values below; the two lists must stay in the
// same order.
const char* const PALETTE_GROUP_NAMES[PALETTE_GROUPS] = {
    "GROUND AND WALLS", "SCENERY", "WATER", "RINGS AND PICK-UPS", "HAZARDS", "PUSH AND BREAKABLE",
    "GATES", "FLAGS", "START AND EXIT", "MONSTERS", "PLATFORMS",
};

namespace {
// Local names for the group numbers in the palette table; each value is an index into
// PALETTE_GROUP_NAMES.
enum Group { GROUND, SCENERY, WATER, PICKUPS, HAZARDS, BLOCKS, GATES, FLAGS, START_EXIT, MONSTERS, PLATFORMS };
}  // namespace

// The blocks a designer can pick, each with its group and a description, listed group by group.
// Only the door's top-left piece appears, since editPaint places the whole door from any piece.
const PaletteEntry PALETTE[] = {
    {21, GROUND, "grass ground"},           {43, GROUND, "grass ground, left end"},
    {44, GROUND, "grass ground, right end"}, {23, GROUND, "earth"},
    {63, GROUND, "earth, left side"},       {64, GROUND, "earth, right side"},
    {130, GROUND, "stone ground with moss"}, {131, GROUND, "stone ground with gems"},
    {132, GROUND, "stone ground with gold"}, {133, GROUND, "stone ground with crystal"},
    {134, GROUND, "stone ground"},          {135, GROUND, "stone ground, second"},
    {136, GROUND, "stone ceiling"},         {150, GROUND, "sand ground"},
    {151, GROUND, "sand"},                  {152, GROUND, "sand with shell"},
    {153, GROUND, "brown stone"},           {154, GROUND, "sandstone"},
    {92, GROUND, "cave rock top"},          {93, GROUND, "cave rock"},
    {77, GROUND, "stone wall"},             {78, GROUND, "stone wall, weathered"},
    {79, GROUND, "boulder"},                {95, GROUND, "wooden planks"},
    {96, GROUND, "log end"},                {110, GROUND, "brick wall top"},
    {111, GROUND, "brick wall"},            {112, GROUND, "brick wall with moss"},
    {113, GROUND, "brick wall cracked"},    {115, GROUND, "iron block"},
    {116, GROUND, "iron girder"},           {170, GROUND, "stone column top"},
    {171, GROUND, "stone column"},          {172, GROUND, "stone column foot"},
    {29, SCENERY, "cloud, top left"},       {30, SCENERY, "cloud, top right"},
    {49, SCENERY, "cloud, bottom left"},    {50, SCENERY, "cloud, bottom right"},
    {31, SCENERY, "tree behind, top left"}, {32, SCENERY, "tree behind, top right"},
    {51, SCENERY, "tree behind, bottom left"}, {52, SCENERY, "tree behind, bottom right"},
    {107, SCENERY, "tree in front 1 of 9"}, {108, SCENERY, "tree in front 2 of 9"},
    {109, SCENERY, "tree in front 3 of 9"}, {127, SCENERY, "tree in front 4 of 9"},
    {128, SCENERY, "tree in front 5 of 9"}, {129, SCENERY, "tree in front 6 of 9"},
    {147, SCENERY, "tree in front 7 of 9"}, {148, SCENERY, "tree in front 8 of 9"},
    {149, SCENERY, "tree in front 9 of 9"}, {83, SCENERY, "big bush, top left"},
    {84, SCENERY, "big bush, top right"},   {103, SCENERY, "big bush, bottom left"},
    {104, SCENERY, "big bush, bottom right"}, {101, SCENERY, "bush, left half"},
    {102, SCENERY, "bush, right half"},     {81, SCENERY, "tall grass, in front"},
    {82, SCENERY, "short grass, in front"}, {119, SCENERY, "flowers, in front"},
    {117, SCENERY, "fern"},                 {118, SCENERY, "mushrooms"},
    {90, SCENERY, "toadstool"},             {106, SCENERY, "reeds"},
    {178, SCENERY, "grass behind"},         {179, SCENERY, "flower behind"},
    {91, SCENERY, "pebbles"},               {139, SCENERY, "bone"},
    {75, SCENERY, "bones"},                 {237, SCENERY, "skull on the ground"},
    {94, SCENERY, "fence post"},            {97, SCENERY, "fence, left end"},
    {98, SCENERY, "fence"},                 {99, SCENERY, "fence, right end"},
    {45, SCENERY, "sign pointing right"},   {46, SCENERY, "warning sign"},
    {73, SCENERY, "ladder"},                {76, SCENERY, "barrel"},
    {232, SCENERY, "crates behind"},        {169, SCENERY, "pier post"},
    {173, SCENERY, "hill, rising"},         {174, SCENERY, "hill, falling"},
    {158, SCENERY, "moon"},                 {159, SCENERY, "stars"},
    {70, SCENERY, "cave wall behind"},      {71, SCENERY, "cave wall with crystals"},
    {72, SCENERY, "cave wall with roots"},  {238, SCENERY, "cave wall"},
    {155, SCENERY, "stalactites, left"},    {156, SCENERY, "stalactites"},
    {157, SCENERY, "stalactites, right"},   {175, SCENERY, "stalagmites, left"},
    {176, SCENERY, "stalagmites"},          {177, SCENERY, "stalagmites, right"},
    {114, SCENERY, "hanging vines"},        {168, SCENERY, "cobweb"},
    {62, SCENERY, "castle wall behind"},    {239, SCENERY, "castle wall behind, lit"},
    {233, SCENERY, "castle wall with vine"}, {234, SCENERY, "castle wall cracked"},
    {219, SCENERY, "red brick wall behind"}, {218, SCENERY, "column behind"},
    {61, SCENERY, "castle window"},         {216, SCENERY, "arched window"},
    {217, SCENERY, "banner"},               {60, SCENERY, "wall torch"},
    {236, SCENERY, "torch stand"},          {231, SCENERY, "lantern"},
    {74, SCENERY, "chain on the wall"},     {167, SCENERY, "hanging chain"},
    {235, SCENERY, "chain end"},            {85, WATER, "water"},
    {160, WATER, "water surface, left half (alternate with the right half)"},
    {161, WATER, "water surface, right half"}, {163, WATER, "deep water"},
    {146, WATER, "water with bubbles"},     {162, WATER, "water with weed"},
    {164, WATER, "water over sand"},        {165, WATER, "water over stones"},
    {166, WATER, "water over coral"},       {145, WATER, "waterfall"},
    {41, PICKUPS, "ring: take every one to open the exit"}, {137, PICKUPS, "food"},
    {26, PICKUPS, "extra life"},            {87, HAZARDS, "spike trap, springs when stepped on"},
    {105, HAZARDS, "spikes"},               {140, HAZARDS, "mine"},
    {25, BLOCKS, "push block"},             {40, BLOCKS, "breakable block, hit from below"},
    {22, BLOCKS, "crumbling floor"},        {20, BLOCKS, "bounce block"},
    {88, GATES, "gate that closes behind the hero"}, {17, FLAGS, "checkpoint flag"},
    {65, START_EXIT, "hero start, facing right (one a level)"},
    {68, START_EXIT, "hero start, facing left (one a level)"},
    {24, START_EXIT, "hero start, facing the player (one a level)"},
    {27, START_EXIT, "exit door (placed as its 2 x 2 whole)"},
    {9, MONSTERS, "Masky: stomp it"},       {13, MONSTERS, "Beetle: cannot be stomped"},
    {33, MONSTERS, "Winged eye: cannot be stomped"}, {53, MONSTERS, "Acid fish: put it in water"},
    {67, MONSTERS, "Skull"},                {121, MONSTERS, "Skull, walking right"},
    {66, PLATFORMS, "moving platform, starts moving down"},
};
// The count is taken from the array size, so it follows any additions to the table.
const int PALETTE_SIZE = static_cast<int>(sizeof(PALETTE) / sizeof(PALETTE[0]));

// A linear search: the first entry for a block wins, and null means the block is not on the
// palette.
const PaletteEntry* paletteEntry(int block) {
    for (const PaletteEntry& e : PALETTE)
        if (e.block == block) return &e;
    return nullptr;
}
