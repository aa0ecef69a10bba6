// What the replay tool, the level search and the golden-replay tests share:
// bringing the game up without a window (or with one), finding the bytes of a
// replay's level, reading a replay or compiling a script on the fly, and the
// tolerance measure (how often a replay still wins when its changes of input
// are moved by a few frames).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/replayrun.h"
#include "store/replay.h"

// SDL on the dummy drivers (unless `window`), video, audio, the archives (of
// `dataDir` when not null, else the game's own search), the sprite font, and
// the backdrop; drawing and presenting on only with a window. `scale` is a
// ScalingMethod (0 plain 320 x 240). The game's own files (saved progress,
// hiscores) go to a private folder (common/toolfiles.h). Returns false with
// the reason.
bool hostOpen(const char* dataDir, bool window, int scale, std::string* why);
void hostClose();

// The bytes of the level a replay names: `mapPath` when given, else the maps
// archive entry NAME.bin (the test map: maps/test.bin). Returns false with
// the reason.
bool hostLevelBytes(const char* name, int level, const char* mapPath, std::vector<uint8_t>* bytes, std::string* why);

// A replay from a file: an input script when the path ends in ".txt"
// (compiled against its level's bytes), else a replay file checked against
// them. On success *levelPath is the path to pass to replayBegin (empty for
// the game's own level). Returns false with the reason.
bool hostLoadReplay(const char* path, const char* mapPath, Replay* replay, std::string* levelPath, std::string* why);

// The inputs with every change of input moved by a random -shift..+shift
// frames (runs shorter than what a neighbour took vanish); `seed` drives the
// tool's own generator, never the game's.
std::vector<uint8_t> jitterInputs(const std::vector<uint8_t>& inputs, int shift, uint64_t* seed);

// Plays `runs` jittered copies of the replay (already begun with
// replayBegin, before any turn) and returns how many won; with `failures`,
// a line per lost run tells how and where it ended; `failedInputs` receives
// the inputs of the first lost run.
int toleranceWins(const std::vector<uint8_t>& inputs, int runs, int shift, uint64_t seed,
                  std::vector<std::string>* failures = nullptr, std::vector<uint8_t>* failedInputs = nullptr);

// The frames where the input differs from the frame before (never frame 0).
std::vector<size_t> inputChanges(const std::vector<uint8_t>& inputs);

// The inputs with change k of `changes` (inputChanges of them) moved by d
// frames, or empty when that would reach or pass a neighbouring change.
std::vector<uint8_t> moveInputChange(const std::vector<uint8_t>& inputs, const std::vector<size_t>& changes, size_t k,
                                     int d);

// The replay at `path` (see hostLoadReplay) begun headless, or in a window
// when `window`; on failure prints "replay: PATH: refused: WHY", closes the
// host again and returns false. *levelPath as for hostLoadReplay.
bool hostBeginReplay(const char* dataDir, bool window, int scale, const char* path, const char* mapPath, Replay* replay,
                     std::string* levelPath);

// Moves one change of input at a time by each of -shift..shift frames (never
// past its neighbours) and plays each copy; returns how many won and stores
// how many were played in *tried. Tells how much room each single move has.
int singleShiftWins(const std::vector<uint8_t>& inputs, int shift, int* tried);

// A ring at a cell of the live map, also one a push block stands or slides on
// (the base layer keeps it; it shows again when the block moves on).
bool ringAt(int col, int row);

// A ring that can no longer be reached: left of the view, which never
// scrolls back.
bool ringLost();
