// Where the player's own files live: the per-user folder that getConfigFolder
// finds (and makes) at start-up, and the path of each user file in it. The
// configuration, hiscores, saved progress, replays and screenshots all build
// their paths here; when no per-user folder can be had, the working directory
// serves, as it did before there was one.
#pragma once

#include <cstddef>

constexpr size_t USER_FOLDER_SIZE = 900;  // bytes of userFolder, NUL included
constexpr size_t USER_PATH_SIZE = 1024;   // bytes of a user file's path, NUL included

extern char userFolder[USER_FOLDER_SIZE];  // absolute path of the per-user folder; "" = the working directory

// The per-user folder for these environment values, the way Linux programs
// find theirs: `xdgConfigHome`/kwelt3 when it is an absolute path, else
// `home`/.config/kwelt3 when `home` is an absolute path; either may be null
// or empty. The folder and any missing parents are created (owner only).
// Returns 1 with the path in `out` when the folder exists and can be written;
// 0 with `out` empty when there is no such folder to be had (no home, a path
// through a file, a read-only place, a path too long for `capacity`).
int findUserFolder(const char* xdgConfigHome, const char* home, char* out, size_t capacity);

// Sets userFolder from the process environment (XDG_CONFIG_HOME, HOME), or
// to "" when findUserFolder finds none. Returns 1 when a per-user folder is
// in use.
int useUserFolder();

// The path of the user file `name`.`ext` ("hiscores", "dat"): in userFolder,
// else "./name.ext". Written into `out` (cut to fit `capacity`) and returned.
const char* userFilePath(const char* name, const char* ext, char* out, size_t capacity);
