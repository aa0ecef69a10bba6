// The player's files inside tools. A tool that plays the game (trace, the
// replay tool, the level search, the soak, the scene tool) runs the game's
// own code, which reads saved progress and, after a won level, writes it
// back, and may write hiscores, run records or screenshots. Those belong to
// the player, not to a tool run: a tool keeps them in a private folder of
// its own under the temporary folder, so it neither reads the player's real
// files nor leaves any in the folder it runs in.
#pragma once

#include <string>

// Points the player's files (configFolder, userFolder) at a fresh private
// folder under $TMPDIR (else /tmp), removed with everything in it when the
// process exits. Idempotent. Returns the folder, or "" when none could be
// made (the game's writes then warn and fail in a folder that does not
// exist, and still leave nothing behind).
std::string usePrivateUserFolder();
