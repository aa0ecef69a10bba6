// Stand-ins for the states around play, enough to play a game from the title
// through the levels and back. Each function is replaced whole by the screen
// that owns it (title menu and options, pause and quit confirmation, game
// over and level end, story, hiscores, saved progress); the level loop's
// calls stay as they are.
#include "game/flow.h"

#include "app/i18n.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"

namespace {

constexpr int PAUSE_ITEM_COUNT = 3;  // SUICIDE, GO ON, EXIT
constexpr int PAUSE_SUICIDE = 1;
constexpr int PAUSE_EXIT = 3;
constexpr int SUICIDE_ANIM = 14;
constexpr int MSG_SUICIDE = 12;
constexpr int LAST_LEVEL = 10;

bool confirmReleased() { return lastKeyTyped == ACT_START || lastKeyTyped == ACT_JUMP; }

// The new-game reset shared by game over and the end of the game: back to
// the title with a fresh score and six lives.
void backToTitle() {
    initVars0(-1);
    escape = 0;
    done = 0;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
}

}  // namespace

int titleTurn(Figure*) {
    scrollOnePixel();
    if (workflow != 0 || !(confirmReleased() || lastKeyTyped == ACT_PAUSE)) return TURN_PLAYING;
    // Stand-in: no menu and no story yet; start goes straight into level 1.
    playSFX(SFX_JIPIE);
    level = 1;
    keyReleaseWait();
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    return nextAttempt() ? TURN_NEW_GAME : TURN_QUIT;
}

void titleAfterDraw(int, int) {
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

// Stand-in: no game-over screen, continue prompt or hiscore entry yet.
void gameOver(Figure*) { backToTitle(); }

// Stand-in: no tally, bonuses, saved progress or ending yet.
void levelEnd(Figure* hero) {
    playSFX(SFX_JIPIE);
    hero->active = 0;
    level += 1;
    if (level > LAST_LEVEL) backToTitle();
}

// Stand-in: no saved progress yet.
int loadGame() { return 0; }
