#include "common/levelcompile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "common/levelfaults.h"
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
    for (const LevelFault& fault : listLevelFaults(file, role))
        if (faultRefuses(fault)) return describeFault(fault);
    return "";
}

LevelRole roleOfLevel(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    return base == TITLE_LEVEL ? LevelRole::Title : LevelRole::Played;
}
