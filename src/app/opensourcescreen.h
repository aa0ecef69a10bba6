// The open-source start-up screen: the credits naming the libraries the game
// uses, shown until any released key or button or any click. Row 2 of the
// start-up screen table (app/screen), the only one shown in test mode.
#pragma once

#include <SDL.h>

int opensourceInit();
int opensourceShutdown();
int opensourceUpdate();
int opensourceRender(SDL_Surface* surface);
