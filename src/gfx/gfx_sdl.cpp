#include "gfx/gfx_sdl.h"

SDL_Surface* screen = nullptr;
SDL_Surface* fscreen = nullptr;
int fs = 0;
int ScalingMethod = 0;
int bpp = 16;
SDL_Surface* black = nullptr;
uint32_t BLACK = 0, RED = 0, DRED = 0, BLUE = 0, DBLUE = 0, PURPLE = 0, GREY = 0, LGREY = 0, DGREY = 0;
