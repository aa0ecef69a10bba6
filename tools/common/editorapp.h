// The level editor's window: a thin layer of SDL over the editing core of
// leveledit.h. It draws the level as the game draws it (backdrop, both block
// planes, the actors at their markers), the palette grouped by role, the
// live checks and the status lines, turns keys and the mouse into commands,
// saves safely, and plays the level in the same window through the game's own
// frame turn. kwelt3-edit's main only calls editorMain; the tests and the
// benchmark drive the parts below on the dummy drivers.
#pragma once

#include <string>

#include "common/leveledit.h"

// How the last test play ended.
constexpr int TEST_NONE = -1;  // no test play yet
constexpr int TEST_WON = 0;    // the hero walked into the open exit
constexpr int TEST_DIED = 1;   // a death (or the time ran out)
constexpr int TEST_LEFT = 2;   // Escape (the pause key), a closed window or the end of a fed input list

extern EditLevel editorLevel;      // the level being edited
extern EditHistory editorHistory;  // its undo and redo
extern std::string editorPath;     // the level source's path
extern int editorDirty;            // 1 while the level differs from the file on disk
extern int editorViewX;            // pixels of the level left of the view, 0..16 x columns - 320
extern int editorPaced;            // 1: 60 frames per second, presented; 0: unpaced, unpresented (tests, benchmark)
extern int editorTestOutcome;      // TEST_ value of the last test play
extern std::string editorMessage;  // the last message of the status line

// The whole program: the command line (-x2 and the other filters of the
// game, FILE.txt), SDL and the game's data, the editor until it closes.
// Returns the exit status: 1 when the file cannot be opened or does not parse.
int editorMain(int argc, char** argv);
// With video, audio, archives and fonts up: block images, backdrop, the
// shared legend. False with why when the data is missing.
bool editorPrepare(std::string* why);
// Opens a level source: a missing or empty file is a new level; a file
// that does not parse opens nothing (false with "line N: fault").
bool editorOpenFile(const std::string& path, std::string* why);
// The event loop until the editor is closed; returns 0.
int editorLoop();
// One frame of the editor into `screen`, not presented.
void editorDrawFrame();
// Writes the level source safely (temporary file, flushed, renamed).
bool editorSave(std::string* why);
