/*
 * Runs the pause menu and the quit confirmation. pauseTurn reads one frame's input while paused,
 * with workflow holding the highlighted item 1..3. Confirming clears paused and workflow, then
 * acts on the chosen item. quitConfirm draws a still picture and then blocks in waitQuitAnswer,
 * polling input until left, right or a click answers. A no clears escape and done so play goes on.
 */
#include "game/pausemenu.h"

#include <SDL.h>

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "audio/sound.h"
#include "game/flow.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int MSG_SUICIDE = 12;
constexpr int MSG_SURE = 61;
constexpr int MSG_LEFT_RIGHT = 62;
constexpr int MSG_HISCORE_LOST = 63;

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

// A released left or right, or any click, ends the wait.
bool answered() { return lastKeyTyped == ACT_LEFT || lastKeyTyped == ACT_RIGHT || lastMouse != 0; }

// Without this a scripted run whose input has ended would wait for ever.
bool feedRunDry() { return inputFeed != nullptr && inputsLeft() == 0; }

}  // namespace

void pauseTurn(Figure* hero) {
    if (lastMouse) checkMouseKey(0, PAUSE_MENU_Y, PAUSE_ITEM_COUNT, PAUSE_MENU_STEP);
    lastMouse = 0;
    if (lastKeyTyped == ACT_RIGHT || lastKeyTyped == ACT_DOWN) {
        // Items wrap 1..3: from 3, right gives 3 % 3 + 1 = 1.
        workflow = workflow % PAUSE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (lastKeyTyped == ACT_LEFT || lastKeyTyped == ACT_UP) {
        // Adding 3 - 2 before the modulo steps back without a negative value: from 1, (1 + 1) % 3
        // + 1 = 3.
        workflow = (workflow + PAUSE_ITEM_COUNT - 2) % PAUSE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (lastKeyTyped == ACT_START || lastKeyTyped == ACT_JUMP) {
        paused = 0;
        if (workflow == PAUSE_SUICIDE)
            figureDying(hero, message(MSG_SUICIDE), SUICIDE_ANIM);
        else if (workflow == PAUSE_GO_ON)
            playSFX(SFX_JIPIE);
        else if (workflow == PAUSE_EXIT)
            escape = 1;
        workflow = 0;
    }
}

void drawQuitConfirm(const Figure* hero) {
    drawScreen(0, hero, 0);
    darken();
    drawTextCenterAt(screen, message(MSG_SURE), QUIT_TITLE_Y, fontbig);
    drawTextCenterAt(screen, message(MSG_LEFT_RIGHT), QUIT_KEYS_Y, font);
    drawTextCenterAt(screen, message(MSG_HISCORE_LOST), QUIT_WARNING_Y, font);
}

int waitQuitAnswer() {
    lastMouse = 0;
    while (!answered()) {
        if (quitting) return 1;
        if (feedRunDry()) return 0;
        checkInput();
        if (presentEnabled) SDL_Delay(QUIT_POLL_MS);
    }
    if (lastKeyTyped == ACT_LEFT) return 1;
    if (lastKeyTyped == ACT_RIGHT) return 0;
    int x = -1;
    int y = -1;
    checkMouseLine(&x, &y, 0, 0, 0, nullptr);
    lastMouse = 0;
    // A click left of QUIT_SPLIT_X answers yes, and any other click answers no.
    return x < QUIT_SPLIT_X ? 1 : 0;
}

void quitConfirm(Figure* hero) {
    if (quitting) return;  // nobody is there to answer; escape stays and the run ends next turn
    skipFrame = 0;
    if (drawEnabled && screen != nullptr) {
        drawQuitConfirm(hero);
        if (presentEnabled) flipScreen();
    }
    if (waitQuitAnswer()) {
        playSFX(SFX_AJ);
        return;
    }
    // A no clears done and escape, undoing the quit request before play resumes.
    done = 0;
    escape = 0;
    initFPS();
    playSFX(SFX_JIPIE);
}
