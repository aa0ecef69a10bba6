/*
 * Holds the game's global state and the scoring rule that both scoring entry points pass through.
 * addScore and addScore2 go through addPoints, which clamps the score to 0..9999 and reports the
 * crossing into a new hundred, granting a life through addLife when asked. The reset routines
 * nest: initStuff calls initVars, which calls initVars0(-1).
 */
#include "game/state.h"

#include <cstring>

#include "app/i18n.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "input/keyhelper.h"

int score = 0;
int lives = START_LIVES;
int level = 0;
int workflow = 0;
int hsRank = -1;
const char* scroller = nullptr;
int scrollidx = 0;
int scrolldx = 0;
int scrollmax = 0;
int saved = 0;
int useSound = 1;

int stars = 0;
int door = 0;
int checkpoint = 0;
int startx = DEFAULT_START_X;
int starty = DEFAULT_START_Y;
int startf = 0;
int timeLeft = LEVEL_TIME;
int airLeft = FULL_AIR;
int pushForce = 0;
int last_left = 0;
int last_right = 0;
char messageString[MESSAGE_LEN] = "";

namespace {

constexpr int LIFE_HUNDREDS_CAP = MAX_SCORE / POINTS_PER_LIFE;  // 99: the hundred the score stops in

// The extra-life rule shared by every way of scoring. Returns 1 when the
// addition reached a new hundred.
int addPoints(int points, int giveLife) {
    // Once at 9999 the score no longer changes, negative points included.
    if (score >= MAX_SCORE) return 0;
    const int old = score;
    // Summed in long long so a large points value cannot overflow int.
    const long long sum = static_cast<long long>(score) + points;
    int hundreds;
    if (sum <= MAX_SCORE) {
        score = static_cast<int>(sum < 0 ? 0 : sum);
        hundreds = score / POINTS_PER_LIFE;
    } else {
        score = MAX_SCORE;
        hundreds = LIFE_HUNDREDS_CAP;
    }
    // E.g. 95 + 10 = 105 crosses into hundred 1 and gives a life; 50 + 250 = 300 still gives only
    // one; 9950 + 100 stops at 9999 in hundred 99 and gives none.
    if (old / POINTS_PER_LIFE >= hundreds) return 0;
    if (giveLife != 0) addLife();
    return 1;
}

// Writes one cell of the live map only, inside its bounds.
void setLiveCell(long long k, int b) {
    if (k >= 0 && k < static_cast<long long>(mapData.size())) mapData[static_cast<size_t>(k)] = b;
}

}  // namespace

void initVars0(int place) {
    score = 0;
    lives = START_LIVES;
    level = 0;
    workflow = 0;
    hsRank = place;
    scrollidx = 0;
    scrolldx = 0;
    // The credits line is replaced only when unset or empty.
    if (scroller == nullptr || scroller[0] == '\0')
        scroller = translation[lang_id * MESSAGES_PER_LANGUAGE + MSG_CREDITS];
    scrollmax = static_cast<int>(std::strlen(scroller));
    messageString[0] = '\0';
}

void initVars() {
    useSound = 1;
    jump = 0;
    left = 0;
    right = 0;
    crawl = 0;
    space = 0;
    escape = 0;
    last_left = 0;
    last_right = 0;
    paused = 0;
    mapLength = 0;
    step = 0;
    stars = 0;
    pushForce = 0;
    clearAnims();
    killMonsters();
    initVars0(-1);
}

void initStuff() {
    initVars();
    initBlocks();
    if (useSound != 0) loadSFX();
    mapData.clear();
    mapOri.clear();
    saved = 0;
}

void addScore(int points) { addPoints(points, 1); }

int addScore2(int points, int giveLife) { return addPoints(points, giveLife); }

void addLife() {
    if (lives >= MAX_LIVES) return;
    playSFX(SFX_TADA);
    lives++;
}

void eatStar(Figure* figure) {
    addScore(RING_POINTS);
    stars--;
    // Only the exact drop to zero opens the exit; a count already below zero does not.
    if (stars != 0) return;
    playSFX(SFX_KLACK);
    // Only the live map opens: a restart reloads the level with the exit closed.
    const long long d = door;
    setLiveCell(d, BLK_DOOR_TL);
    setLiveCell(d + MAP_ROWS, BLK_DOOR_TR);
    setLiveCell(d + 1, BLK_DOOR_BL);
    setLiveCell(d + MAP_ROWS + 1, BLK_DOOR_BR);
    if (figure != nullptr) figure->forgotRings = 0;
}
