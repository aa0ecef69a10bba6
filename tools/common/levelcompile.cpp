#include "common/levelcompile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "game/defines.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"

namespace {

constexpr int MAX_COLUMNS = 65536;  // the header's 16-bit last-column index
constexpr const char* MAP_KEYWORD = "map";
constexpr const char* LEGEND_KEYWORD = "legend";
constexpr const char* TITLE_LEVEL = "kwelt300";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool blankOrComment(const std::string& line) {
    size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line[i] == '#';
}

// Parses "C N ..." into a legend entry.
bool parseEntry(const std::string& line, Legend* legend, std::string* why) {
    if (line.size() < 3 || (line[1] != ' ' && line[1] != '\t')) {
        *why = "expected a character, a blank and a block number";
        return false;
    }
    const unsigned char c = static_cast<unsigned char>(line[0]);
    const char* digits = line.c_str() + 1;
    while (*digits == ' ' || *digits == '\t') digits++;
    if (!std::isdigit(static_cast<unsigned char>(*digits))) {
        *why = "expected a block number after the character";
        return false;
    }
    char* end = nullptr;
    const long value = std::strtol(digits, &end, 10);
    if (value < 0 || value > MAX_CELL || (*end != '\0' && *end != ' ' && *end != '\t')) {
        *why = "block number must be 0 to 255";
        return false;
    }
    legend->block[c] = static_cast<int>(value);
    return true;
}

std::string at(int col, int row) {
    return "column " + std::to_string(col) + " row " + std::to_string(row);
}

bool isStartMarker(int b) {
    return (b >= BLK_HERO_WALK_RIGHT && b <= BLK_HERO_WALK_LEFT + 3) || b == BLK_HERO_STAND_RIGHT ||
           b == BLK_HERO_STAND_LEFT || b == BLK_HERO_FACE;
}

// The loader counts the rings at or right of the column before the restart
// point, and it stops looking at cells once it has recorded the last moving
// platform its table holds. A ring it counts with no door seen before that
// point is fatal, so a map must not allow that on any restart: the fresh
// start (the last start marker, or the default when there is none) or any
// checkpoint flag, since a death after raising it restarts there.
std::string checkRestarts(const std::vector<uint8_t>& file, long columns, LevelRole role) {
    auto cellAt = [&](long col, long row) { return static_cast<int>(file[2 + col * MAP_ROWS + row]); };
    long fresh = DEFAULT_START_X;
    long earliest = -1;  // the leftmost restart column, -1 before the first
    for (long col = 0; col < columns; col++)
        for (long row = 0; row < MAP_ROWS; row++) {
            const int b = cellAt(col, row);
            if (isStartMarker(b) && !(role == LevelRole::Title && b == BLK_HERO_FACE)) fresh = col * TILE;
            if (b == BLK_FLAG_LOWERED && earliest < 0) earliest = col;
        }
    long restart = fresh / TILE;
    if (earliest >= 0 && earliest < restart) restart = earliest;

    int platformCount = 0;
    bool doorSeen = false;
    long ringCol = -1;
    long ringRow = -1;
    for (long col = 0; col < columns && platformCount < MAX_PLATFORMS; col++)
        for (long row = 0; row < MAP_ROWS && platformCount < MAX_PLATFORMS; row++) {
            const int b = cellAt(col, row);
            if (b == BLK_DOOR_TL) doorSeen = true;
            if (b == BLK_PLATFORM) platformCount++;
            if (b == BLK_RING && ringCol < 0 && col * TILE >= restart * TILE - TILE) {
                ringCol = col;
                ringRow = row;
            }
        }
    if (ringCol >= 0 && !doorSeen)
        return "the ring at " + at(static_cast<int>(ringCol), static_cast<int>(ringRow)) +
               " counts on a restart at column " + std::to_string(restart) +
               " but the game finds no exit door before its 64th moving platform";
    return "";
}

}  // namespace

Legend emptyLegend() {
    Legend l;
    for (int& b : l.block) b = NO_BLOCK;
    return l;
}

bool parseLegend(const std::string& text, Legend* legend, std::string* why) {
    const std::vector<std::string> lines = splitLines(text);
    for (size_t i = 0; i < lines.size(); i++) {
        if (blankOrComment(lines[i])) continue;
        std::string problem;
        if (!parseEntry(lines[i], legend, &problem)) {
            *why = "legend line " + std::to_string(i + 1) + ": " + problem;
            return false;
        }
    }
    return true;
}

bool compileLevel(const std::string& source, const Legend& shared, std::vector<uint8_t>* file, std::string* why) {
    const std::vector<std::string> lines = splitLines(source);
    Legend legend = shared;
    size_t i = 0;
    for (; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (blankOrComment(line)) continue;
        if (line == MAP_KEYWORD) break;
        const std::string prefix = std::string(LEGEND_KEYWORD) + " ";
        if (line.compare(0, prefix.size(), prefix) == 0) {
            std::string problem;
            if (!parseEntry(line.substr(prefix.size()), &legend, &problem)) {
                *why = "line " + std::to_string(i + 1) + ": " + problem;
                return false;
            }
            continue;
        }
        *why = "line " + std::to_string(i + 1) + ": expected a comment, \"legend C N\" or \"map\"";
        return false;
    }
    if (i == lines.size()) {
        *why = "no \"map\" line";
        return false;
    }
    const size_t firstRow = i + 1;
    if (lines.size() < firstRow + MAP_ROWS) {
        *why = "the map needs 12 rows after the \"map\" line";
        return false;
    }
    for (size_t k = firstRow + MAP_ROWS; k < lines.size(); k++) {
        if (!blankOrComment(lines[k])) {
            *why = "line " + std::to_string(k + 1) + ": text after the 12 map rows";
            return false;
        }
    }
    size_t columns = 0;
    for (int row = 0; row < MAP_ROWS; row++) columns = std::max(columns, lines[firstRow + row].size());
    if (columns == 0) {
        *why = "the map rows are empty";
        return false;
    }
    if (columns > static_cast<size_t>(MAX_COLUMNS)) {
        *why = "more than 65536 columns";
        return false;
    }
    file->assign(2 + columns * MAP_ROWS, BLK_EMPTY);
    (*file)[0] = static_cast<uint8_t>((columns - 1) & 0xff);
    (*file)[1] = static_cast<uint8_t>((columns - 1) >> 8);
    for (int row = 0; row < MAP_ROWS; row++) {
        const std::string& text = lines[firstRow + row];
        for (size_t col = 0; col < text.size(); col++) {
            const unsigned char c = static_cast<unsigned char>(text[col]);
            const int b = legend.block[c];
            if (b == NO_BLOCK) {
                *why = "line " + std::to_string(firstRow + row + 1) + ": character '" + std::string(1, text[col]) +
                       "' at " + at(static_cast<int>(col), row) + " is not in the legend";
                return false;
            }
            (*file)[2 + col * MAP_ROWS + static_cast<size_t>(row)] = static_cast<uint8_t>(b);
        }
    }
    return true;
}

std::string checkLevel(const std::vector<uint8_t>& file, LevelRole role) {
    if (file.size() < 2) return "the file has no header";
    const long columns = file[0] + 256L * file[1] + 1;
    if (static_cast<long>(file.size()) < 2 + columns * MAP_ROWS)
        return "the file holds fewer cells than its header promises";
    if (columns < MAP_MIN_COLUMNS)
        return "the level has " + std::to_string(columns) + " columns; at least 21 are needed";
    auto cellAt = [&](long col, long row) { return static_cast<int>(file[2 + col * MAP_ROWS + row]); };

    int doors = 0;
    long doorCol = 0;
    long doorRow = 0;
    int starts = 0;
    int platformCount = 0;
    for (long col = 0; col < columns; col++) {
        for (long row = 0; row < MAP_ROWS; row++) {
            const int b = cellAt(col, row);
            const std::string where = at(static_cast<int>(col), static_cast<int>(row));
            if (b > HIDDEN_SOLID) return "block " + std::to_string(b) + " at " + where + " has no image";
            if (b == HIDDEN_SOLID) return "block 240 at " + where + " is the game's own marker, not a map block";
            if (b == BLK_DOOR_TL) {
                doors++;
                doorCol = col;
                doorRow = row;
            }
            if (b == BLK_PLATFORM) platformCount++;
            // Block 24 is scenery in the title level.
            if (isStartMarker(b) && !(role == LevelRole::Title && b == BLK_HERO_FACE)) starts++;
        }
    }
    if (doors == 0) return "no exit door (block 27)";
    if (doors > 1) return std::to_string(doors) + " exit doors (block 27); exactly one is needed";
    const std::string doorAt = at(static_cast<int>(doorCol), static_cast<int>(doorRow));
    if (doorCol + 1 >= columns || doorRow + 1 >= MAP_ROWS)
        return "the exit door at " + doorAt + " has no room for its 2 x 2 cells";
    if (cellAt(doorCol + 1, doorRow) != BLK_DOOR_TR || cellAt(doorCol, doorRow + 1) != BLK_DOOR_BL ||
        cellAt(doorCol + 1, doorRow + 1) != BLK_DOOR_BR)
        return "the exit door at " + doorAt + " is not 27 28 over 47 48";
    if (platformCount > MAX_PLATFORMS)
        return std::to_string(platformCount) + " moving platforms (block 66); at most 64";
    if (role == LevelRole::Played && starts == 0) return "no hero start marker (1-8, 24, 65 or 68)";
    if (role == LevelRole::Title && starts > 0) return "the title scenery has no hero, so no start marker (1-8, 65, 68)";
    return checkRestarts(file, columns, role);
}

LevelRole roleOfLevel(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return base == TITLE_LEVEL ? LevelRole::Title : LevelRole::Played;
}
