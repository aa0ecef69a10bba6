// Level sources: the editable text form of a level (a header of comments,
// legend lines and the level's name and tune, then twelve rows of
// characters translated through a legend to block numbers) and its
// compilation into the bytes of a level file. The map compiler builds the
// shipped levels with it; the game reads a level source given on its command
// line with it, through the shared legend packed into the maps archive. The
// format is described in assets/maps/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int LEGEND_SIZE = 256;  // one entry per byte value of a character
constexpr int NO_BLOCK = -1;      // a legend entry for a character without a meaning
constexpr int FIRST_NAMED_LEVEL = 1;   // the names a level may take are those of levels 1..10
constexpr int LAST_NAMED_LEVEL = 10;
constexpr int NO_CHOICE = -1;     // a name or tune the source does not choose

// Character -> block number (0..255), NO_BLOCK for characters not in the legend.
struct Legend {
    int block[LEGEND_SIZE];
};

// What a level source chooses beside its map.
struct LevelChoice {
    int level;  // 1..10: the level whose name and number it plays under; NO_CHOICE when not chosen
    int tune;   // 0..10: the module it plays; NO_CHOICE for the tune of its level
};

// A legend with no characters.
Legend emptyLegend();

// Reads "C N" lines (a character, blanks, a block number 0..255, anything after
// is comment) into legend, on top of what it holds. Blank lines and lines
// starting with '#' are skipped. On failure returns false and sets *why.
bool parseLegend(const std::string& text, Legend* legend, std::string* why);

// Compiles a level source with the shared legend into the bytes of a level
// file: the last-column index, then 12 cells per column. Rows shorter than
// the longest are padded with empty cells. Does not check the level. When
// `choice` is given it receives the name and tune lines of the header. On
// failure returns false and sets *why ("line N: ...").
bool compileLevel(const std::string& source, const Legend& shared, std::vector<uint8_t>* file, std::string* why,
                  LevelChoice* choice = nullptr);

// The level number whose name is `name` ("Labyrinth" .. "Tasty flowers"),
// NO_CHOICE for none; and the module number of a tune title ("Kwelt3 title",
// "Labyrinth" ..), NO_CHOICE for none.
int levelOfName(const std::string& name);
int tuneOfTitle(const std::string& title);
// The name of level 1..10 ("" outside), and the title of module 0..10.
const char* levelName(int level);
const char* tuneTitle(int tune);

// Where a level of a file plays when its source chooses nothing: the level
// number of a file named kwelt3NN (any folder or extension) for NN 1..10,
// else level 1.
int levelOfFileName(const std::string& path);
// The module a level plays: `choice.tune` when chosen, else that of its level.
int tuneOfChoice(const LevelChoice& choice);
// The name a replay of the level file at `path` is recorded under: the
// file's base name in the characters a replay name holds (at most 15 of
// a-z, 0-9, '_', '-'; others become '_'), "level" when nothing is left.
std::string replayNameOfFile(const std::string& path);
