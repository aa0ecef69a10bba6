// Level sources: the editable text form of a level (twelve rows of
// characters, translated through a legend of characters to block numbers),
// its compilation into the game's level file, and the checks every level
// must pass before it goes into the maps archive. Used by the map compiler,
// the map viewer and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int LEGEND_SIZE = 256;  // one entry per byte value of a character
constexpr int NO_BLOCK = -1;      // a legend entry for a character without a meaning

// Character -> block number (0..255), NO_BLOCK for characters not in the legend.
struct Legend {
    int block[LEGEND_SIZE];
};

// What a level is for, which decides the start-marker rule.
enum class LevelRole {
    Title,   // the scenery behind the title menu: no hero, so no start marker
    Played,  // a level the hero plays: at least one start marker
};

// A legend with no characters.
Legend emptyLegend();

// Reads "C N" lines (a character, blanks, a block number 0..255, anything after
// is comment) into legend, on top of what it holds. Blank lines and lines
// starting with '#' are skipped. On failure returns false and sets *why.
bool parseLegend(const std::string& text, Legend* legend, std::string* why);

// Compiles a level source (see assets/maps/README.md) with the shared legend
// into the bytes of a level file: the last-column index, then 12 cells per
// column. Rows shorter than the longest are padded with empty cells. Does not
// run checkLevel. On failure returns false and sets *why.
bool compileLevel(const std::string& source, const Legend& shared, std::vector<uint8_t>* file, std::string* why);

// Checks the bytes of a level file: complete, at least 21 columns, exactly one
// door with room for its 2 x 2 cells 27 28 / 47 48, start markers as the role
// requires, no cell without an image (241..255), at most 64 platforms, every
// restart loadable, and the fairness rules when they refuse (levelfaults.h).
// Returns an empty string when the level may be built, else its first
// refusing fault with the cell it stands on.
std::string checkLevel(const std::vector<uint8_t>& file, LevelRole role);

// The role of a level by its file name: "kwelt300" (any folder or extension)
// is the title scenery, every other name a played level.
LevelRole roleOfLevel(const std::string& path);
