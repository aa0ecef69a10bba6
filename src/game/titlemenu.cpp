/*
 * Drives the title screen on level 0 through workflow: 0 is the prompt, 1..5 the highlighted menu
 * item, and the negated items 3 and 4 the hiscore table and the options. titleTurn dispatches to
 * the prompt's, the menu's, the table's or the options' turn. Confirming an item starts a game
 * through beginGame, opens the table or options, or quits. titleAfterDraw scrolls the credits in
 * the non-negative states and draws and presents the overlays in the negative ones.
 */
#include "game/titlemenu.h"

#include "app/fpshelper.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/flow.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/keyconfig.h"
#include "game/level.h"
#include "game/levelend.h"
#include "game/monsters.h"
#include "game/options.h"
#include "game/scene.h"
#include "game/scores.h"
#include "game/state.h"
#include "game/story.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

// titleQuit returns from the table or the options to their own menu item by negating workflow,
// which needs these equalities.
static_assert(WORKFLOW_HISCORES == -TITLE_HISCORES, "the table is the negated menu item");
static_assert(WORKFLOW_OPTIONS == -TITLE_OPTIONS, "the options are the negated menu item");

bool confirmTyped() { return lastKeyTyped == ACT_START || lastKeyTyped == ACT_PAUSE || lastKeyTyped == ACT_JUMP; }
bool nextTyped() { return lastKeyTyped == ACT_RIGHT || lastKeyTyped == ACT_DOWN; }
bool previousTyped() { return lastKeyTyped == ACT_LEFT || lastKeyTyped == ACT_UP; }

// The frame drawn and paced as the level loop would, for the frames the
// prompt repeats while start is still being released.
void repeatFrame(Figure* hero) {
    updateAnims(hero);
    updateMonsters(hero);
    if (drawEnabled)
        drawScreen(frameCount, hero, presentEnabled);
    else if (presentEnabled)
        controlFPS();
    checkKey(level, 0);
}

}  // namespace

int promptTurn(Figure* hero) {
    if (lastMouse) {
        // The click only opens the menu; it does not also pick an item.
        lastMouse = 0;
        lastmx = -1;
        lastmy = -1;
        workflow = TITLE_NEW_GAME;
        return menuTurn(hero);
    }
    if (confirmTyped()) {
        // Frames keep running until checkKey no longer reports the typed key, so the menu's next
        // turn does not take it as a confirmation.
        do {
            repeatFrame(hero);
        } while (confirmTyped());
        workflow = saved > 0 ? TITLE_CONTINUE : TITLE_NEW_GAME;
    } else if (nextTyped()) {
        workflow = TITLE_NEW_GAME;
        playSFX(SFX_KLONK);
    } else if (previousTyped()) {
        workflow = TITLE_EXIT;
        playSFX(SFX_KLONK);
    }
    return TURN_PLAYING;
}

int menuTurn(Figure* hero) {
    if (lastMouse) checkMouseKey(0, TITLE_MENU_Y, TITLE_ITEM_COUNT, TITLE_MENU_STEP);
    if (nextTyped()) {
        // Wraps 5 to 1; e.g. 3 becomes 4.
        workflow = workflow % TITLE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (previousTyped()) {
        // Wraps 1 to 5: (1 + 5 - 2) % 5 + 1 = 5; e.g. 3 becomes 2.
        workflow = (workflow + TITLE_ITEM_COUNT - 2) % TITLE_ITEM_COUNT + 1;
        playSFX(SFX_KLONK);
    } else if (confirmTyped()) {
        return confirmTitleItem(hero);
    }
    return TURN_PLAYING;
}

int confirmTitleItem(Figure*) {
    switch (workflow) {
    case TITLE_NEW_GAME:
        playSFX(SFX_JIPIE);
        return beginGame(FIRST_LEVEL);
    case TITLE_CONTINUE:
        playSFX(SFX_JIPIE);
        // The level after the saved progress, e.g. saved 4 continues at level 5.
        return beginGame(saved + 1);
    case TITLE_HISCORES:
        workflow = WORKFLOW_HISCORES;
        return TURN_PLAYING;
    case TITLE_OPTIONS:
        optionsOpen();
        return TURN_PLAYING;
    case TITLE_EXIT:
        playSFX(SFX_AJ);
        escape = 1;
        keyReleaseWait();
        stopLevelMusic();
        return TURN_QUIT;
    default:
        return TURN_PLAYING;
    }
}

int beginGame(int first) {
    level = first;
    // E.g. with saved 10, continuing asks for level 11 and the game goes straight to its end.
    if (level > FINAL_LEVEL) {
        // Every level is done already: the game goes straight to its end.
        endOfGame();
        setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
        stopLevelMusic();
        newMusic = 1;
        return nextAttempt() ? TURN_WON : TURN_QUIT;
    }
    // The key that confirmed the item is let go first, so it cannot also pass the first story
    // picture.
    keyReleaseWait();
    storyLine(level);
    if (escape) {
        // A quit during the story: back to the title as after an abandoned
        // game, the title's tune running on.
        initVars0(-1);
        escape = 0;
        done = 0;
        setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
        levelStart();
        return TURN_ABANDONED;
    }
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    return nextAttempt() ? TURN_NEW_GAME : TURN_QUIT;
}

int titleTurn(Figure* hero) {
    // The credits stop scrolling while a key binding is awaited in the options.
    if (!(workflow == WORKFLOW_OPTIONS && cfgStatus)) scrollOnePixel();
    if (workflow == WORKFLOW_PROMPT) return promptTurn(hero);
    if (workflow >= TITLE_NEW_GAME && workflow <= TITLE_ITEM_COUNT) return menuTurn(hero);
    if (workflow == WORKFLOW_HISCORES) {
        // The table's turn sets workflow itself when it closes, so its result is not needed here.
        hiscoreTableTurn();
    } else if (workflow == WORKFLOW_OPTIONS) {
        if (cfgStatus)
            bindingTurn();
        else
            optionsTurn();
    }
    return TURN_PLAYING;
}

void titleAfterDraw(int frame, int present) {
    if (workflow >= 0) {
        scrolldx += 1;
        // scrolldx counts frames within a character: every 16 frames the next character shows,
        // wrapping after scrollmax characters, e.g. after 640 frames for 40.
        if (scrolldx >= SCROLLER_STEP_FRAMES) {
            scrolldx = 0;
            scrollidx += 1;
            if (scrollidx >= scrollmax) scrollidx = 0;
        }
        return;
    }
    const bool drawn = drawEnabled && !skipFrame && screen != nullptr;
    if (drawn && workflow == WORKFLOW_OPTIONS) drawOptions();
    if (drawn && workflow == WORKFLOW_HISCORES) drawHiscoreTable(frame);
    if (present) {
        if (drawn) flipScreen();
        // Pacing runs whether or not a frame was drawn.
        controlFPS();
    }
}

int titleQuit() {
    if (workflow >= 0) return 1;
    // Unsaved option changes are dropped; bindings a sequence had not yet
    // taken stay unbound for the rest of the run.
    workflow = -workflow;
    cfgStatus = 0;
    escape = 0;
    done = 0;
    levelStart();
    return 0;
}
