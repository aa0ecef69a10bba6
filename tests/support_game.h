// Headless game fixtures: brings up the dummy video and audio drivers, the
// built archives, the fonts and the game run, so a test can start any level
// file, feed it frames of input and read the state; and builds level files
// in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Once per process: SDL video (16-bit, unscaled) and audio on the dummy
// drivers, the mixer, the built data archives and the sprite fonts. Every
// call then makes the loop headless (nothing drawn, presented or waited for)
// and removes any input feed.
void openHeadlessGame();

// A level under construction: `columns` x 12 empty cells.
struct LevelFile {
    int columns;
    std::vector<uint8_t> cells;
    explicit LevelFile(int cols);
    LevelFile& set(int col, int row, int b);
    LevelFile& fillRow(int row, int b);  // the whole row
    // The four open-door cells with the top-left at (col, row).
    LevelFile& door(int col, int row);
    std::vector<uint8_t> bytes() const;
    // Writes the file to `path` and returns the path.
    std::string write(const std::string& path) const;
};

// 40 columns with a solid floor in row 11 and the start marker at column 3,
// row 5: the hero drops to y = 160.
LevelFile plainLevel();

// plainLevel with a ring at column 8 on the hero's way and the exit at
// columns 14-15: a small level to play replays and runs on.
LevelFile ringRun();

// Pushes one keyboard event (SDL_KEYDOWN or SDL_KEYUP) for `sym` onto SDL's
// queue; false when the queue refuses it.
bool pushKeyEvent(int type, int sym);

// Starts a game run (not test mode) on the level file at `path` as level
// `n`: beginRun, then levelStart with levelFileOverride set.
void startLevelFile(const std::string& path, int n);
// Runs frameTurn `count` times; returns the first result other than
// TURN_PLAYING (stopping there), or TURN_PLAYING.
int turns(int count);
