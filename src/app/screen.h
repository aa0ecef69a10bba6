// The start-up screen table and its driver. Each screen is a row of four
// operations; the driver runs the rows in order under the frame pacer until
// the row whose name is null. gameMain runs it once, before the game flow.
#pragma once

#include <SDL.h>

struct ScreenEntry {
    const char* name;                  // the screen's name; null ends the table
    int (*init)();                     // loads and resets the screen; result ignored
    int (*shutdown)();                 // releases what init loaded; result ignored
    int (*update)();                   // one step of logic per frame; nonzero ends the screen
    int (*render)(SDL_Surface* dst);   // draws one frame; result ignored
};

constexpr int SCREEN_SLOTS = 4;  // table rows, the terminating row included

extern ScreenEntry screens[SCREEN_SLOTS];  // start-up screens in order, ended by a row with a null name
extern int currentScreen;                  // index of the running row, 0..SCREEN_SLOTS-1
constexpr int gameScreen = 2;              // the row test mode starts at

// Runs the rows from currentScreen on: for each, clear lastKeyTyped, init,
// initFPS, then per frame update (nonzero leaves), render and flipScreen
// unless the frame is skipped, controlFPS and checkInput; finally shutdown.
void runScreens();
