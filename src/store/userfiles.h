// The player's own files (hiscores, saved progress, configuration): how they
// are written so that they are never damaged or lost, how they are read
// without trusting them, and the random source their keys and default names
// draw from. The hiscore, progress and configuration modules call it.
#pragma once

#include <cstddef>

// 1: this process has no player (the tools, which play levels to check or
// picture them): the player's files (configuration, hiscores, progress, run
// records, the lock) are neither read, written nor locked, so a tool leaves
// nothing where it runs; their readers find none, their writers do nothing
// and report success. Files a tool is asked to read or write are not
// concerned. 0 in the game.
extern int userFilesOff;

// Called, when set, after the temporary file is complete and synced and just
// before it replaces the old file. Tests use it to stop the process at that
// moment; null in the game.
extern void (*beforeUserFileReplace)(const char* tempPath);

// Writes `length` bytes as the new content of `path`: to a temporary file in
// the same folder, flushed to disk, then renamed over the old file, so at any
// moment `path` holds the old content or the new, never a part. On failure
// the old file stays as it was, the temporary file is removed, and one line
// naming the file and the reason goes to standard error, unless *warned is
// already set; *warned is set by a failure and cleared by a success, so a
// file that keeps failing warns once. Returns 1 on success, 0 on failure.
// A success also removes the temporary files of `path` that a killed game
// left behind (those of processes no longer running).
int writeUserFile(const char* path, const void* data, size_t length, int* warned);

// Outcome of readUserFile.
constexpr int USERFILE_OK = 0;          // the file was read whole into the buffer
constexpr int USERFILE_MISSING = 1;     // there is no such file
constexpr int USERFILE_UNREADABLE = 2;  // it exists but cannot be opened or read
constexpr int USERFILE_TOO_LONG = 3;    // it holds more than `capacity` bytes; the first `capacity` are in the buffer

// Reads at most `capacity` bytes of `path` into `buffer` and stores the count
// in *length (0 unless read). Never reads more than `capacity`, whatever the
// file holds. Returns a USERFILE_ value.
int readUserFile(const char* path, unsigned char* buffer, size_t capacity, size_t* length);

// The advisory lock every game of one player shares, so that two games
// running at once never lose each other's changes: a read of a player's
// file, the change and its write happen under it. `lockPath` names the lock
// file (created when missing, never removed). The lock nests: only the
// outermost lock and unlock touch the file. When no lock can be had (a
// read-only folder) the caller goes on unlocked; the writes then fail and
// say so themselves. Returns 1 when the lock is held.
int lockUserFiles(const char* lockPath);
void unlockUserFiles();
// Outermost locks currently held by this process (0 or 1; tests).
int userFilesLocked();

// A random 31-bit number, 0..0x7fffffff, for the keys and default names of
// the player's files. It has its own generator, seeded once from the system,
// so nothing it draws touches a sequence that gameplay or a replay could see.
int userRandom();
// Restarts userRandom's sequence from `seed` (tests).
void seedUserRandom(unsigned seed);
