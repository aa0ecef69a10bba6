// Saved progress: how many levels the player has completed, kept in a
// four-byte scrambled file beside the other user files so that "CONTINUE"
// can resume at the next level. The level loop reads it once when a run
// starts and writes it after each won level below the tenth.
#pragma once

#include <cstdint>

constexpr int SAVEGAME_SIZE = 4;                    // bytes of the file
constexpr uint32_t SAVEGAME_XOR = 0x6B3E91D4u;      // scrambling word over the whole file
constexpr int SAVEGAME_FALLBACK_KEY = 0x4C57;       // key used when ten random draws all fail
constexpr int MAX_PROGRESS = 10;                    // highest progress value a file may hold

extern int progressWarned;  // 1 while writing the progress file keeps failing (warned once)

// The file's four bytes for progress v (1..10) under the 16-bit key k
// (neither 0 nor 65535).
void encodeProgress(int v, int k, unsigned char bytes[SAVEGAME_SIZE]);
// The progress value 1..10 held by four file bytes, or 0 when they are not a
// valid progress file.
int decodeProgress(const unsigned char bytes[SAVEGAME_SIZE]);

// Writes the progress for the level about to be played (`level` - 1) with a
// fresh key and sets `saved` to it, also when the write fails.
void saveGame();
// The progress of a valid file, else 0 (missing, short, long or altered).
int loadGame();
