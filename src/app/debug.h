// Fatal errors. Any condition the game cannot recover from (SDL or the mixer
// will not start, a picture, sound or level is missing or undecodable) ends
// here: one line on standard error and exit status 1. Nothing is cleaned up;
// SDL_Quit still runs through the atexit hook the graphics layer registers.
//
// The fuzzers and the corpus tests feed readers files that must be refused;
// they set errorTrap to see a refusal without losing the process.
#pragma once

// Called by error() instead of printing and exiting, when set; null in the
// game. The trap must not return (it longjmps back to the caller that set it,
// past frames that own nothing); if it does return, error() exits as usual.
using ErrorTrap = void (*)(const char* message, const char* detail);
extern ErrorTrap errorTrap;  // null, or the trap described above

// Writes "message: detail" (or just the message when detail is null or empty)
// as one line on standard error and ends the process with status 1.
[[noreturn]] void error(const char* message, const char* detail);
