// Stand-ins for the title menu and the pause states, enough to play a game
// from the title through the levels and back. Each function is replaced whole
// by the screen that owns it (title menu and options, pause and quit
// confirmation); the level loop's calls stay as they are.
#include "game/flow.h"

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/scores.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int PAUSE_ITEM_COUNT = 3;  // SUICIDE, GO ON, EXIT
constexpr int PAUSE_SUICIDE = 1;
constexpr int PAUSE_EXIT = 3;
constexpr int SUICIDE_ANIM = 14;
constexpr int MSG_SUICIDE = 12;

bool confirmReleased() { return lastKeyTyped == ACT_START || lastKeyTyped == ACT_JUMP; }

}  // namespace

int titleTurn(Figure*) {
    scrollOnePixel();
    if (workflow == WORKFLOW_HISCORES) {
        hiscoreTableTurn();
        return TURN_PLAYING;
    }
    // Stand-in: no menu yet, so every other title state acts as the prompt.
    if (workflow < 0 || !(confirmReleased() || lastKeyTyped == ACT_PAUSE)) return TURN_PLAYING;
    // Stand-in: no menu and no story yet; start goes straight into level 1.
    playSFX(SFX_JIPIE);
    level = 1;
    keyReleaseWait();
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    return nextAttempt() ? TURN_NEW_GAME : TURN_QUIT;
}

void titleAfterDraw(int frame, int present) {
    if (workflow == WORKFLOW_HISCORES) {
        const int drawn = drawEnabled && !skipFrame;
        if (drawn) drawHiscoreTable(frame);
        if (present) {
            if (drawn) flipScreen();
            controlFPS();
        }
        return;
    }
    if (workflow < 0) return;
    scrolldx += 1;
    if (scrolldx >= 16) {
        scrolldx = 0;
        scrollidx += 1;
        if (scrollidx >= scrollmax) scrollidx = 0;
    }
}

int titleQuit() {
    if (workflow >= 0) return 1;
    workflow = -workflow;
    escape = 0;
    done = 0;
    levelStart();
    return 0;
}

void pauseTurn(Figure* hero) {
    if (lastKeyTyped == ACT_RIGHT || lastKeyTyped == ACT_DOWN) {
        workflow = workflow % PAUSE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (lastKeyTyped == ACT_LEFT || lastKeyTyped == ACT_UP) {
        workflow = (workflow + PAUSE_ITEM_COUNT - 2) % PAUSE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (confirmReleased()) {
        paused = 0;
        if (workflow == PAUSE_SUICIDE)
            figureDying(hero, translation[lang_id * MESSAGES_PER_LANGUAGE + MSG_SUICIDE], SUICIDE_ANIM);
        else if (workflow == PAUSE_EXIT)
            escape = 1;
        else
            playSFX(SFX_JIPIE);
        workflow = 0;
    }
}

// Stand-in: every quit request is taken as confirmed.
void quitConfirm(Figure*) {}
