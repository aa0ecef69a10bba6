#include "game/story.h"

#include <SDL.h>

#include <cstdio>

#include "app/i18n.h"
#include "game/game.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int PICTURE_OPENING_FIRST = 0;  // storya
constexpr int PICTURE_OPENING_LAST = 2;   // storyc, also the opening of a continued game
constexpr int PICTURE_ENDING_FIRST = 3;   // storyd
constexpr int PICTURE_ENDING_LAST = 4;    // storye
constexpr int PICTURE_MESSAGES[STORY_PICTURES] = {71, 72, 73, 69, 70};  // line under each picture
constexpr int BAND_H = SCREEN_H - STORY_BAND_Y;

void showPicture(int picture) {
    if (!drawEnabled || screen == nullptr) return;
    char name[16];
    std::snprintf(name, sizeof name, "story%c", 'a' + picture);
    SDL_Surface* image = loadGFX(name, 0, 0, 0, 0);
    blitImage(image, 0, 0, screen);
    freeSurface(image);
    fillRect(screen, 0, STORY_BAND_Y, SCREEN_W, BAND_H, BLACK);
    drawTextCenterAt(screen, translation[lang_id * MESSAGES_PER_LANGUAGE + PICTURE_MESSAGES[picture]], STORY_TEXT_Y,
                     fontbig);
    if (presentEnabled) flipScreen();
}

// Holds an opening picture until it is passed.
void waitOpening() {
    lastMouse = 0;
    for (;;) {
        if (lastMouse != 0 || escape) return;
        idlePoll();
        if (confirmTyped(lastKeyTyped)) {
            keyReleaseWait();
            return;
        }
    }
}

// Holds an ending picture until it is passed; clicks do not count.
void waitEnding() {
    while (!escape) {
        idlePoll();
        if (confirmTyped(lastKeyTyped)) {
            keyReleaseWait();
            return;
        }
    }
}

}  // namespace

void idlePoll() {
    checkKey(level, 0);
    if (presentEnabled) SDL_Delay(POLL_SLEEP_MS);
}

int confirmTyped(int typed) { return typed == ACT_START || typed == ACT_PAUSE || typed == ACT_JUMP; }

void storyLine(int level) {
    const int first = level == 1 ? PICTURE_OPENING_FIRST : PICTURE_OPENING_LAST;
    for (int p = first; p <= PICTURE_OPENING_LAST; p++) {
        showPicture(p);
        waitOpening();
    }
    lastMouse = 0;  // the click that passed the last picture is spent
    if (screen != nullptr) fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
}

void closeStory() {
    for (int p = PICTURE_ENDING_FIRST; p <= PICTURE_ENDING_LAST; p++) {
        showPicture(p);
        waitEnding();
    }
}
