// Screenshots: F12 (while no control is bound to it) asks for one, and the
// next presented frame is saved as the player saw it, 2x filter included, as
// a numbered BMP in the player's folder. The input poll sets the request,
// flipScreen takes the picture; nothing here touches the game's state.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int SCREENSHOT_KEY = SDLK_F12;  // key symbol that asks for a screenshot
constexpr int SCREENSHOT_MAX = 9999;      // shot0001.bmp .. shot9999.bmp

constexpr uint32_t SCREENSHOT_NOTICE_MS = 1000;  // how long the notice of a saved picture shows

extern int screenshotPending;  // 1 when the next presented frame is to be saved
extern int screenshotLast;     // number of the last screenshot saved this run, 0 when none

extern uint32_t screenshotNoticeEnd;  // SDL clock (ms) at which the notice of the last picture ends

// 1 while the notice of the last saved picture is due: from the save for
// SCREENSHOT_NOTICE_MS on the SDL clock. Presentation only; no game state.
int screenshotNoticeShowing();

// Whether a key press of `sym` asks for a screenshot: F12 while none of the
// seven keyboard bindings is F12.
int screenshotKey(int sym);

// The uncompressed 24-bit BMP of a surface of any pixel format.
std::vector<uint8_t> encodeSurfaceBMP(SDL_Surface* surface);

// Saves `shown` as the first free "shotNNNN.bmp" in the player's folder
// (written whole to a temporary file, then renamed) and names it in one line
// on standard output, and starts the on-screen notice. Returns the number used, 0 when nothing was saved (no
// free number, or the file could not be written: one warning on standard
// error).
int saveScreenshot(SDL_Surface* shown);
