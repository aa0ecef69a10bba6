// Fatal errors. Any condition the game cannot recover from (SDL or the mixer
// will not start, a picture, sound or level is missing or undecodable) ends
// here: one line on standard error and exit status 1. Nothing is cleaned up;
// SDL_Quit still runs through the atexit hook the graphics layer registers.
#pragma once

// Writes "message: detail" (or just the message when detail is null or empty)
// as one line on standard error and ends the process with status 1.
[[noreturn]] void error(const char* message, const char* detail);
