#include "game/levelend.h"

#include <cstdio>

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/progress.h"
#include "game/scene.h"
#include "game/scores.h"
#include "game/state.h"
#include "game/story.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

namespace {

constexpr int MSG_CONGRATULATIONS = 66;
constexpr int MSG_TIME_BONUS = 64;
constexpr int MSG_LIFE_BONUS = 65;
constexpr int MSG_NEXT_STAGE = 67;
constexpr int MSG_COMING_UP = 68;
constexpr int MSG_SCORE = 74;
constexpr int MSG_GAME_OVER = 75;
constexpr int MSG_CONTINUE = 76;
constexpr int MSG_CONTINUE_HOW = 62;

constexpr int CONGRATULATIONS_Y = 70;   // pixels, tally lines (big font)
constexpr int TIME_BONUS_Y = 110;
constexpr int LIFE_BONUS_Y = 130;
constexpr int NEXT_STAGE_Y = 160;
constexpr int COMING_UP_Y = 180;
constexpr int GAME_OVER_Y = 96;         // pixels, game-over lines (big font)
constexpr int CAUSE_Y = 116;
constexpr int SCORE_LINE_Y = 136;
constexpr int CONTINUE_Y = 96;          // pixels, "CONTINUE?" (big font)
constexpr int CONTINUE_HOW_Y = 128;     // pixels, its explanation (small font)

constexpr int TITLE_TUNE = 0;           // loops during game over
constexpr int LINE_ROOM = 64;           // bytes of a "%s: %d" line

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

void present() {
    if (presentEnabled) flipScreen();
}
void pace() {
    if (presentEnabled) controlFPS();
}
void startPacing() {
    if (presentEnabled) initFPS();
}

// Inputs played with playInputs (a replay) that have run out can answer no
// question: the screens that wait for one end as if it had been declined, so
// a replay never hangs.
bool feedRunDry() { return playInputsRunDry() != 0; }

// The world under the game-over screens: animations and monsters move on.
void stillWorldFrame(Figure* hero) {
    updateAnims(hero);
    updateMonsters(hero);
}

// The new-game reset after game over and the end of the game; hsRank keeps
// the place the game reached. A quit request made during the sequence stays,
// so the run ends at the next level start.
void newGameReset(int keepQuit) {
    initVars0(hsRank);
    escape = keepQuit;
    done = keepQuit;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
}

void drawTally(int n, Figure* hero, const char* timeLine, const char* lifeLine) {
    if (!drawEnabled) return;
    drawScreen(n, hero, 0);
    if (skipFrame || screen == nullptr) return;
    darken();
    drawTextCenterAt(screen, message(MSG_CONGRATULATIONS), CONGRATULATIONS_Y, fontbig);
    if (n >= TIME_BONUS_FRAME) drawTextCenterAt(screen, timeLine, TIME_BONUS_Y, fontbig);
    if (n >= LIFE_BONUS_FRAME) drawTextCenterAt(screen, lifeLine, LIFE_BONUS_Y, fontbig);
    if (level < LAST_LEVEL && blinkVisible(n)) {
        drawTextCenterAt(screen, message(MSG_NEXT_STAGE), NEXT_STAGE_Y, fontbig);
        drawTextCenterAt(screen, message(MSG_COMING_UP), COMING_UP_Y, fontbig);
    }
    present();
}

void drawGameOver(Figure* hero, const char* scoreLine) {
    if (!drawEnabled) return;
    drawScreen(frameCount, hero, 0);
    if (skipFrame || screen == nullptr) return;
    drawTextCenterAt(screen, message(MSG_GAME_OVER), GAME_OVER_Y, fontbig);
    drawTextCenterAt(screen, scoreLine, SCORE_LINE_Y, fontbig);
    if (messageString[0] != '\0' && blinkVisible(frameCount))
        drawTextCenterAt(screen, messageString, CAUSE_Y, fontbig);
    present();
}

void drawContinue(Figure* hero) {
    if (!drawEnabled) return;
    drawScreen(frameCount, hero, 0);
    if (skipFrame || screen == nullptr) return;
    darken();
    drawTextCenterAt(screen, message(MSG_CONTINUE), CONTINUE_Y, fontbig);
    drawTextCenterAt(screen, message(MSG_CONTINUE_HOW), CONTINUE_HOW_Y, font);
    present();
}

// "CONTINUE?" until left or right is released or a click comes. Returns 1
// for yes; a quit request answers no.
int continuePrompt(Figure* hero) {
    startPacing();
    lastMouse = 0;
    lastKeyTyped = 0;  // a release from the screens before is no answer
    while (lastKeyTyped != ACT_LEFT && lastKeyTyped != ACT_RIGHT && lastMouse == 0 && !escape && !feedRunDry()) {
        checkKey(level, 0);
        stillWorldFrame(hero);
        drawContinue(hero);
        pace();
        frameCount++;
    }
    if (escape) return 0;
    if (lastKeyTyped == ACT_LEFT) return 1;
    if (lastKeyTyped == ACT_RIGHT || lastMouse == 0) return 0;  // no answer from a feed run dry
    const int yes = lastmx < CONTINUE_SPLIT_X ? 1 : 0;
    lastMouse = 0;
    return yes;
}

}  // namespace

void levelEnd(Figure* hero) {
    playSFX(SFX_JIPIE);
    const int s = timeLeft / 60;
    const int l = lives;
    char timeLine[LINE_ROOM], lifeLine[LINE_ROOM];
    std::snprintf(timeLine, sizeof timeLine, "%s: %d", message(MSG_TIME_BONUS), s);
    std::snprintf(lifeLine, sizeof lifeLine, "%s: %d", message(MSG_LIFE_BONUS), l);
    stopLevelMusic();
    ModPlugFile* tune = loadMusic(MUSIC_LEVEL_COMPLETE);
    MP_PlayMusic(tune, 0);
    hero->active = 0;

    startPacing();
    int newHundred = 0;
    for (int n = TALLY_FIRST_FRAME; n <= TALLY_LAST_FRAME; n++) {
        checkInput();
        lastKey = 0;
        lastKeyTyped = 0;
        if (n == TIME_BONUS_FRAME) newHundred = addScore2(s, 0);
        if (n == LIFE_BONUS_FRAME && addScore2(l, 0)) newHundred = 1;
        if (n == EXTRA_LIFE_FRAME && newHundred && lives < MAX_LIVES) {
            playSFX(SFX_TADA);
            lives += 1;
        }
        // A quit request lets the rest of the tally run unseen and unpaced.
        if (done) continue;
        drawTally(n, hero, timeLine, lifeLine);
        pace();
    }
    if (done) escape = 1;

    level += 1;
    if (oneLevelGame) {
        // A level played on its own is no step of the game's progress.
    } else if (level > LAST_LEVEL) {
        endOfGame();
    } else if (level > 1) {
        saveGame();
    }
    stopMusic(tune);
}

void gameOver(Figure* hero) {
    stopLevelMusic();
    ModPlugFile* tune = loadMusic(TITLE_TUNE);
    MP_PlayMusic(tune, MP_LOOP_FOREVER);
    keyReleaseWait();
    char scoreLine[LINE_ROOM];
    std::snprintf(scoreLine, sizeof scoreLine, "%s: %d", message(MSG_SCORE), score);

    startPacing();
    while (!confirmTyped(lastKeyTyped) && !escape && !feedRunDry()) {
        checkKey(level, 0);
        stillWorldFrame(hero);
        drawGameOver(hero, scoreLine);
        pace();
        frameCount++;
    }
    keyReleaseWait();
    messageString[0] = '\0';
    if (oneLevelGame) {
        // A level played on its own enters no hiscore and offers no continue.
        stopMusic(tune);
        return;
    }
    hsRank = checkHiscore();

    const int lostLevel = level;
    const int yes = escape ? 0 : continuePrompt(hero);
    newGameReset(escape);
    if (yes) {
        level = lostLevel;
    } else if (hsRank >= 0) {
        workflow = WORKFLOW_HISCORES;
    }
    stopMusic(tune);
}

void endOfGame() {
    keyReleaseWait();
    closeStory();
    escape = 0;
    done = 0;
    const int r = checkHiscore();
    hsRank = r;
    newGameReset(escape);
    if (r >= 0) workflow = WORKFLOW_HISCORES;
}
