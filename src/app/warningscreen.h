// The warning start-up screen: a notice that the game is hard, shown until
// any released key or button or any click. Row 1 of the start-up screen
// table (app/screen).
#pragma once

#include <SDL.h>

int warningInit();
int warningShutdown();
int warningUpdate();
int warningRender(SDL_Surface* surface);
