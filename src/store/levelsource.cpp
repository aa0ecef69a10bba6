/*
 * Turns level source text into level-file bytes. splitLines breaks the text into lines without
 * line-end marks. compileLevel reads the header's name, tune and legend lines into a copy of the
 * shared legend, then requires MAP_ROWS rows after a lone "map" line and writes the cells column
 * by column behind a two-byte last-column index. parseLegend fills the shared legend from its own
 * text with the same entry parser. The name and title lookups all go through the music title list,
 * where level n and module n share one title.
 */
#include "store/levelsource.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "audio/sound.h"
#include "game/defines.h"

namespace {

// Two header bytes hold the last column index, so 65536 columns (index 65535) is the most a file
// can describe.
constexpr int MAX_COLUMNS = 65536;  // the header's 16-bit last-column index
constexpr const char* MAP_KEYWORD = "map";
constexpr const char* LEGEND_KEYWORD = "legend";
constexpr const char* NAME_KEYWORD = "name";
constexpr const char* TUNE_KEYWORD = "tune";
constexpr const char* LEVEL_PREFIX = "kwelt3";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        // Drops a carriage return so files with CR LF line ends split the same way; a final line
        // without a line feed is still kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool blankOrComment(const std::string& line) {
    // Only spaces and tabs count as blank, and a '#' after leading blanks still makes a comment.
    size_t i = line.find_first_not_of(" \t");
    return i == std::string::npos || line[i] == '#';
}

// Parses "C N ..." into a legend entry.
bool parseEntry(const std::string& line, Legend* legend, std::string* why) {
    // line[0] is the mapped character itself, so any byte, even a blank, can be mapped. In a
    // legend text, a line whose first non-blank is '#' is skipped as a comment before reaching
    // here, so '#' can be mapped only through a "legend" line of a level source.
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
    // strtol saturates on huge numbers, so an overflowing value also fails the range check. A
    // non-blank right after the digits ("12x") is rejected, while a blank followed by any text is
    // taken as a comment.
    const long value = std::strtol(digits, &end, 10);
    if (value < 0 || value > MAX_CELL || (*end != '\0' && *end != ' ' && *end != '\t')) {
        *why = "block number must be 0 to 255";
        return false;
    }
    // A later entry for the same character replaces the earlier one.
    legend->block[c] = static_cast<int>(value);
    return true;
}

// The text after "KEYWORD " on a header line, without trailing blanks, or
// false when the line is not one of that keyword.
bool keywordValue(const std::string& line, const char* keyword, std::string* value) {
    const std::string prefix = std::string(keyword) + " ";
    // Needs the keyword at the very start, followed by one space; a tab or a leading blank does
    // not match. Extra spaces after the keyword stay in the value and make the later lookup fail.
    if (line.compare(0, prefix.size(), prefix) != 0) return false;
    *value = line.substr(prefix.size());
    while (!value->empty() && (value->back() == ' ' || value->back() == '\t')) value->pop_back();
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

bool compileLevel(const std::string& source, const Legend& shared, std::vector<uint8_t>* file, std::string* why,
                  LevelChoice* choice) {
    LevelChoice chosen = {NO_CHOICE, NO_CHOICE};
    const std::vector<std::string> lines = splitLines(source);
    // Header legend lines change only this copy, overriding the shared legend for this level
    // without touching it.
    Legend legend = shared;
    size_t i = 0;
    for (; i < lines.size(); i++) {
        const std::string& line = lines[i];
        if (blankOrComment(line)) continue;
        // The map line must be exactly "map", with no blanks around it.
        if (line == MAP_KEYWORD) break;
        std::string value;
        // A later name or tune line replaces an earlier one.
        if (keywordValue(line, NAME_KEYWORD, &value)) {
            chosen.level = levelOfName(value);
            if (chosen.level == NO_CHOICE) {
                *why = "line " + std::to_string(i + 1) + ": \"" + value + "\" is not the name of a level of the game";
                return false;
            }
            continue;
        }
        if (keywordValue(line, TUNE_KEYWORD, &value)) {
            chosen.tune = tuneOfTitle(value);
            if (chosen.tune == NO_CHOICE) {
                *why = "line " + std::to_string(i + 1) + ": \"" + value + "\" is not the title of a tune of the game";
                return false;
            }
            continue;
        }
        const std::string prefix = std::string(LEGEND_KEYWORD) + " ";
        if (line.compare(0, prefix.size(), prefix) == 0) {
            std::string problem;
            if (!parseEntry(line.substr(prefix.size()), &legend, &problem)) {
                *why = "line " + std::to_string(i + 1) + ": " + problem;
                return false;
            }
            continue;
        }
        *why = "line " + std::to_string(i + 1) + ": expected a comment, \"legend C N\", \"name\", \"tune\" or \"map\"";
        return false;
    }
    if (i == lines.size()) {
        *why = "no \"map\" line";
        return false;
    }
    // Rows are taken by position, so a blank line or one starting with '#' inside the map rows
    // counts as a row.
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
    // The widest row fixes the column count; shorter rows keep BLK_EMPTY in their missing cells.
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
    // For a widest row of 40 characters the file is 2 + 40*12 = 482 bytes, with header bytes 39
    // and 0. At the 65536-column limit both header bytes are 255.
    file->assign(2 + columns * MAP_ROWS, BLK_EMPTY);
    (*file)[0] = static_cast<uint8_t>((columns - 1) & 0xff);
    (*file)[1] = static_cast<uint8_t>((columns - 1) >> 8);
    // Cells go column by column: column 3, row 5 lands at byte 2 + 3*12 + 5 = 43.
    for (int row = 0; row < MAP_ROWS; row++) {
        const std::string& text = lines[firstRow + row];
        // Every character up to a row's end must be in the legend, blanks included; only cells
        // past a row's end stay empty.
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
    // `choice` is written only on success; on failure it keeps what the caller put there.
    if (choice != nullptr) *choice = chosen;
    return true;
}

int levelOfName(const std::string& name) {
    // A name matches level n when it equals title n; the first match wins.
    for (int n = FIRST_NAMED_LEVEL; n <= LAST_NAMED_LEVEL; n++)
        if (name == musix_titles[n]) return n;
    return NO_CHOICE;
}

int tuneOfTitle(const std::string& title) {
    // Also searches module 0, which can be chosen as a tune but never as a level name.
    for (int n = 0; n < MUSIC_TITLE_COUNT; n++)
        if (title == musix_titles[n]) return n;
    return NO_CHOICE;
}

// A level's name is the title of its tune, as in the game's list of levels.
const char* levelName(int level) {
    // Any number outside the named levels gives an empty string rather than reading past the
    // titles.
    return level >= FIRST_NAMED_LEVEL && level <= LAST_NAMED_LEVEL ? musix_titles[level] : "";
}

const char* tuneTitle(int tune) { return tune >= 0 && tune < MUSIC_TITLE_COUNT ? musix_titles[tune] : ""; }

int levelOfFileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the text before the first dot counts as the base name.
    const size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    const std::string prefix = LEVEL_PREFIX;
    // The base must be the level prefix followed by exactly two digits, compared case-sensitively.
    // Digits 05 give level 5, while 00, 11 or any extra character fall back to level 1.
    if (base.size() == prefix.size() + 2 && base.compare(0, prefix.size(), prefix) == 0 &&
        std::isdigit(static_cast<unsigned char>(base[prefix.size()])) &&
        std::isdigit(static_cast<unsigned char>(base[prefix.size() + 1]))) {
        const int n = std::atoi(base.c_str() + prefix.size());
        if (n >= FIRST_NAMED_LEVEL && n <= LAST_NAMED_LEVEL) return n;
    }
    return FIRST_NAMED_LEVEL;
}

int tuneOfChoice(const LevelChoice& choice) {
    if (choice.tune != NO_CHOICE) return choice.tune;
    // With no tune chosen a level plays its own module n, since both share one title; with nothing
    // chosen at all, it plays module 1.
    return choice.level != NO_CHOICE ? choice.level : FIRST_NAMED_LEVEL;
}

std::string replayNameOfFile(const std::string& path) {
    constexpr size_t REPLAY_NAME_CHARS = 15;  // a replay's name field holds 16 bytes with its NUL
    const size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.find('.');
    if (dot != std::string::npos) base = base.substr(0, dot);
    std::string name;
    // Each character is lowered, and anything but a letter, digit or '-' becomes '_'; characters
    // beyond the fifteenth are dropped. "My Level.txt" gives "my_level", while ".hidden" leaves an
    // empty base and so "level".
    for (char c : base) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name.size() < REPLAY_NAME_CHARS) name += (std::isalnum(static_cast<unsigned char>(l)) || l == '-') ? l : '_';
    }
    return name.empty() ? "level" : name;
}
