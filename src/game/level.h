// Level files and the in-memory map: loading a level, the restart point, the
// exit door, rings and platforms, and waking each map column's monsters as it
// scrolls into view. The level loop calls loadLevel at every start and
// restart of a level; every other part of the world reads and changes the
// map through mapData (directly or through the tile queries of blocks.h).
//
// A level file is a 16-bit little-endian last-column index followed by
// 12 cells per column, column after column, top row first.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/defines.h"
#include "game/platforms.h"
#include "game/state.h"
#include "store/levelsource.h"

constexpr int LEVEL_COUNT = 11;        // levels 0..10; 0 is the title scenery
constexpr int LEVEL_HEADER_SIZE = 2;   // bytes of the last-column index
constexpr int VIEW_WIDTH = 320;        // pixels of the level shown at once
constexpr int WAKE_AHEAD = 336;        // pixels from step to the column woken by the scroll
constexpr int START_MARGIN = 16;       // pixels from the view's left edge to a freshly placed hero

extern const char* const levelNames[LEVEL_COUNT];  // archive entry of each level, "kwelt300".."kwelt310"

extern int step;               // scroll offset of the view in pixels; only grows during a level
extern int mapLength;          // columns of the loaded map, 21..65536; 0 before the first load
extern std::vector<int> mapData;  // live map, mapLength * 12 cells, cell (col, row) at col * 12 + row
extern std::vector<int> mapOri;   // base layer: mapData without the push-block markers 25 and 240

// Loads level `name` from the maps archive ("maps/test.bin" in the working
// directory when name is null), places the start, records the platforms,
// counts the rings, closes the exit while rings remain, and wakes the columns
// in view. A missing, short or malformed level is fatal ("Can't load file").
void loadLevel(const char* name);
// loadLevel for the level file or level source (".txt") at `path` (tools,
// tests, replays and "-level" play any level this way); fatal like loadLevel.
void loadLevelFile(const char* path);
// loadLevel for level bytes held in memory (the editor's test play); `shown`
// names the level in the fatal message.
void loadLevelData(const std::vector<uint8_t>& bytes, const char* shown);
// Whether `path` names a level source (".txt") rather than a level file.
bool isLevelSource(const char* path);
// The bytes of the level at `path`: a level source compiled with the shared
// legend of the maps archive (open the archives first), or a level file as
// it is; then the checks without which the loader would refuse it (header,
// cells, 21 columns, one door with room). `choice` (may be null) receives the
// level's name and tune: what a source chooses, with the level number of
// the file's name (kwelt3NN, else 1) when it chooses none. False with why.
bool readLevelFile(const char* path, std::vector<uint8_t>* bytes, LevelChoice* choice, std::string* why);
// What stops the loader from taking these level bytes, "" when nothing.
std::string levelBytesProblem(const std::vector<uint8_t>& bytes);
void setStart(int x, int y, int fixed);
// Releases the map and its base layer (the exit path); mapLength becomes 0.
void freeLevel();
// Wakes the monsters and traps of the map column holding pixel column x;
// nothing when x lies outside the map.
void tileScan(int x);
// One pixel of scroll: step advances unless the view's right edge reached the
// map's last pixel column but one, then the column at step + 336 is woken.
void scrollOnePixel();
// Reads a whole file into a malloc'd buffer (caller frees) and stores its
// length through size when size is not null. Null on any failure, when
// the file is empty or when it is not a regular file (never blocks).
unsigned char* loadBINFile(const char* path, int* size);
// Length in bytes of an open file (the position is back at the start
// afterwards); 0 on any failure.
long binfilesize(std::FILE* file);
