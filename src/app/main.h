// Entry point and shutdown. gameMain parses the command line into the
// presentation settings, brings SDL up in a fixed order, runs the start-up
// screens and hands over to the game flow; exitGame releases everything in a
// fixed order. The process's `main` only forwards to gameMain.
#pragma once

#include <SDL.h>

extern SDL_Joystick* joystick;    // the first joystick, or null when none could be opened
extern SDL_Surface* logo;         // title logo, colour-keyed; loaded at start-up
extern SDL_Surface* background;   // playfield backdrop, unkeyed; null until loaded after the start-up screens
extern int _mus_volume_100_;      // music volume in percent, 0..100; 100 at start
extern int _sfx_volume_100_;      // sound-effect volume in percent, 0..100; 80 at start
extern int _mus_volume_;          // music volume on the mixer's scale, 0..128
extern int _sfx_volume_;          // sound-effect volume on the mixer's scale, 0..128
extern const char* levelArgument; // FILE of "-level FILE": play that one level and end; null when not given

// Applies the command-line options in order to fs, ScalingMethod and bpp, then
// the full-screen rule. Sets *testMode for "-t" and levelArgument for
// "-level FILE" (a "-level" without FILE is ignored). Returns 1 when "-h" was met:
// the help text has then been written to standard output and the caller must
// exit with status 0 before touching SDL; 0 otherwise.
int parseCommandLine(int argc, char** argv, int* testMode);

// The lines of the help text, each ended by a line feed.
extern const char* const HELP_TEXT;

int volumeToMixer(int percent);  // percent 0..100 to the mixer's 0..128, truncating

extern int userFolderWarned;  // 1 once start-up said that no per-user folder could be used

// Sets configFolder to the per-user folder, or, when none can be had, to the
// working folder, saying so once on standard error (the folder tried and
// the one used instead).
void getConfigFolder();
int gameMain(int argc, char** argv);
int exitGame();
