// The line reader shared by the text picture tools (pixsheet, pixscene):
// their sources are commands one a line, blank and '#' lines skipped, with
// rows of pixel characters under some commands, and "color C RRGGBB" lines
// that name the palette. Messages name "file:line" so an artist finds the
// fault at once; the tools decide how to fail.
#pragma once
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

struct PixSource {
    std::ifstream in;
    std::string path;    // as given, for messages
    std::string folder;  // where the file lies, to resolve the files it names
    int lineNo = 0;      // last line read, from 1
};

// Opens `path`; false when it cannot be read.
bool pixOpen(PixSource* src, const std::string& path);

// The next command line: its first word in *cmd, the rest in *words and its
// "file:line" in *where. False at the end of the file.
bool pixNextCommand(PixSource* src, std::string* cmd, std::istringstream* words, std::string* where);

// The next raw row (a row of pixels under a command), without its CR, and
// its "file:line". False at the end of the file.
bool pixNextRow(PixSource* src, std::string* row, std::string* where);

// The palette every tool shares: which characters paint which colour.
struct PixPalette {
    uint32_t colour[256] = {};  // 0xRRGGBB per character
    bool has[256] = {};         // the character has a colour
};

// Reads "C RRGGBB" from the rest of a "color" line into `palette`; on a
// fault returns false with the message in *why.
bool pixColourLine(std::istringstream& words, PixPalette* palette, std::string* why);
