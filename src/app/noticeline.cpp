/*
 * Draws a still notice by looking up each line's message in the current language block and
 * centring it in its font; noticeDone reports any input since.
 */
#include "app/noticeline.h"

#include "app/i18n.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

void drawNotice(SDL_Surface* surface, const NoticeLine* lines, int count) {
    if (surface == nullptr) return;
    fillRect(surface, 0, 0, surface->w, surface->h, BLACK);
    for (int i = 0; i < count; i++) {
        const char* text = translation[lang_id * MESSAGES_PER_LANGUAGE + lines[i].message];
        drawTextCenterAt(surface, text, lines[i].y, lines[i].big ? fontbig : font);
    }
}

int noticeDone() { return lastKeyTyped != 0 || lastMouse != 0 ? 1 : 0; }
