// The lines of a still start-up notice (warning, credits): message number,
// row and font, drawn centred on a black surface by drawNotice.
#pragma once

#include <SDL.h>

struct NoticeLine {
    int message;  // message number (app/i18n)
    int y;        // pixels, top of the line
    int big;      // 1: the big font, 0: the small one
};

// Black surface, then every line centred.
void drawNotice(SDL_Surface* surface, const NoticeLine* lines, int count);
// 1 when any key, button or click has come in since the screen began.
int noticeDone();
