#include "game/game.h"

#include <SDL.h>

#include <cstring>

#include "app/fpshelper.h"
#include "app/i18n.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/flow.h"
#include "game/level.h"
#include "game/levelend.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/progress.h"
#include "game/runrecord.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"

Figure hero = {};
int frameCount = 0;
int drawEnabled = 1;
int presentEnabled = 1;
const char* levelFileOverride = nullptr;
const std::vector<uint8_t>* levelBytesOverride = nullptr;
int levelTuneOverride = -1;
int oneLevelGame = 0;
int runTestMode = 0;
int newMusic = 1;
int splashed = 0;
int levelModule = -1;

namespace {

constexpr int MSG_TIME_UP = 59;
constexpr int MSG_DROWNED = 60;
constexpr int TITLE_MODULE = 0;       // the title tune, also the test level's
constexpr int LEVEL_MODULES = 10;     // modules 1..10 belong to levels 1..10
constexpr int TITLE_HERO_TIMER = 180; // the title's hero is out of play with this countdown
constexpr int DROWN_ANIM = 16;        // death animation of a drowned hero
constexpr int AIR_REFILL = 2;         // oxygen frames regained per frame out of water
constexpr int AIR_REFILL_BELOW = FULL_AIR - AIR_REFILL;  // refill only up to a full tank
constexpr int FIRST_PLAY_FRAME = OPENING_LAST_FRAME + 1;

ModPlugFile* levelMusic = nullptr;  // the module now playing for the level or the title

// Scripted input installed by playInputs.
std::vector<int> feedFrames;
size_t feedNext = 0;

int nextFedFrame() {
    if (feedNext >= feedFrames.size()) return 0;
    return feedFrames[feedNext++];
}

const char* message(int n) { return translation[lang_id * MESSAGES_PER_LANGUAGE + n]; }

bool hurryReleased() { return lastKeyTyped == ACT_JUMP || lastKeyTyped == ACT_START; }

// The cell of column `col` that holds pixel row y + 16 (the row below a hero
// whose top edge is y); rows above the map count as row 0.
int cellBelow(int col, long long y) {
    long long row = (y + TILE) / TILE;
    if (y + TILE < 0) row = 0;
    if (row >= MAP_ROWS) return BLK_EMPTY;
    return mapData[static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row)];
}

bool standsOn(int b) {
    return b >= HIDDEN_SOLID || blockClass(b) == BLOCK_SOLID || blockClass(b) == BLOCK_PUSH;
}

// Drops the hero from the restart point to the first ground below it. A
// column without ground (or a restart point outside the map) leaves him at
// the restart point itself.
int groundBelowStart() {
    if (startx < 0 || startx >= mapLength * TILE) return starty;
    const int col = startx / TILE;
    long long y = starty;
    // Every y above -16 looks at row 0; one look stands for them all.
    if (y < -TILE) {
        if (standsOn(cellBelow(col, y))) return starty;
        y = -TILE;
    }
    for (; y <= GROUND_LOWEST_Y; y++)
        if (standsOn(cellBelow(col, y))) return static_cast<int>(y);
    return starty;
}

int levelMusicModule() {
    if (levelTuneOverride >= 0) return levelTuneOverride;
    if (level <= 0 || runTestMode) return TITLE_MODULE;
    return (level - 1) % LEVEL_MODULES + 1;
}

void loadCurrentLevel() {
    if (levelBytesOverride != nullptr) {
        loadLevelData(*levelBytesOverride, "the level held");
    } else if (levelFileOverride != nullptr) {
        loadLevelFile(levelFileOverride);
    } else if (runTestMode || level == TEST_LEVEL) {
        loadLevel(nullptr);
    } else {
        // Only the flow sets level; a value outside the table has no file.
        loadLevel(level >= 0 && level < LEVEL_COUNT ? levelNames[level] : "");
    }
}

void sleepBetweenPolls() {
    if (presentEnabled) SDL_Delay(WAIT_SLEEP_MS);
}

// Abandoning: back to the title without a hiscore entry; in test mode the
// run ends instead.
int abandonGame() {
    if (runTestMode || oneLevelGame) {
        stopLevelMusic();
        return TURN_QUIT;
    }
    initVars0(-1);
    escape = 0;
    done = 0;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    return nextAttempt() ? TURN_ABANDONED : TURN_QUIT;
}

int loseLife() {
    lives -= 1;
    if (lives > 0) {
        messageString[0] = '\0';
        newMusic = 0;
        return nextAttempt() ? TURN_LIFE_LOST : TURN_QUIT;
    }
    gameOver(&hero);
    stopLevelMusic();
    newMusic = 1;
    if (oneLevelGame) return TURN_QUIT;
    return nextAttempt() ? TURN_LIFE_LOST : TURN_QUIT;
}

int winLevel() {
    if (runTestMode) {
        stopLevelMusic();
        return TURN_QUIT;
    }
    levelEnd(&hero);
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    if (oneLevelGame) return TURN_QUIT;
    return nextAttempt() ? TURN_WON : TURN_QUIT;
}

// Time and oxygen of one frame of play.
void countdowns() {
    timeLeft -= 1;
    if (timeLeft == 0) killFigure(&hero, message(MSG_TIME_UP), 0);
    if (isWet(&hero)) {
        airLeft -= 1;
        if (airLeft == 0 && !hero.dying) figureDying(&hero, message(MSG_DROWNED), DROWN_ANIM);
        if (!splashed && hero.active && !hero.dying) {
            playSFX(SFX_SPLASH);
            splashed = 1;
        }
    } else {
        splashed = 0;
        if (hero.active && !hero.dying && airLeft <= AIR_REFILL_BELOW) airLeft += AIR_REFILL;
    }
}

void drawTurn(int f) {
    const int present = (level != 0 || workflow >= 0) ? 1 : 0;
    const int shown = present && presentEnabled;
    if (drawEnabled)
        drawScreen(f, &hero, shown);
    else if (shown)
        controlFPS();
    if (level == 0) titleAfterDraw(f, presentEnabled);
}

template <typename T>
void appendBytes(std::vector<unsigned char>* out, const T* data, size_t count) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    out->insert(out->end(), bytes, bytes + sizeof(T) * count);
}

void appendInts(std::vector<unsigned char>* out, std::initializer_list<int> values) {
    for (int v : values) appendBytes(out, &v, 1);
}

}  // namespace

void stopLevelMusic() {
    stopMusic(levelMusic);
    levelMusic = nullptr;
    levelModule = -1;
}

void switchLevelMusic(int module) {
    stopLevelMusic();
    levelMusic = loadMusic(module);
    MP_PlayMusic(levelMusic, MP_LOOP_FOREVER);
    levelModule = module;
}

void keyReleaseWait() {
    while ((lastKeyTyped == ACT_START || lastKeyTyped == ACT_PAUSE || lastKeyTyped == ACT_JUMP) && !quitting) {
        checkKey(level, 0);
        sleepBetweenPolls();
    }
}

int nextAttempt() {
    keyReleaseWait();
    if (escape) {
        stopLevelMusic();
        return 0;
    }
    levelStart();
    return 1;
}

void beginRun(int testMode) {
    initStuff();
    // A run starts with nothing held and no quit pending, so a scripted run
    // does not depend on what came before it.
    lastKey = 0;
    lastKeyTyped = 0;
    feedHeld = 0;
    done = 0;
    hero = Figure{};
    runTestMode = testMode ? 1 : 0;
    if (runTestMode)
        level = TEST_LEVEL;
    else
        saved = loadGame();
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    stopLevelMusic();
    newMusic = 1;
    frameCount = 0;
}

void levelStart() {
    timeLeft = LEVEL_TIME;
    airLeft = FULL_AIR;
    pushForce = 0;
    if (screen != nullptr) fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    killMonsters();
    clearAnims();
    loadCurrentLevel();
    if (level == 0) {
        hero.active = 0;
        hero.timer = TITLE_HERO_TIMER;
        messageString[0] = '\0';
    } else {
        placeFigure(&hero, startx, groundBelowStart());
    }
    if (newMusic) {
        const int module = levelMusicModule();
        levelMusic = loadMusic(module);
        MP_FadeInMusic(levelMusic, MP_LOOP_FOREVER);
        levelModule = module;
        newMusic = 0;
    }
    paused = 0;
    splashed = 0;
    frameCount = 0;
    initFPS();
}

int frameTurn() {
    const int f = frameCount;

    // A quit signal ends the run from any state, asking nothing: the flows
    // it interrupted have already saved what they had (a name as spelled).
    if (quitting) {
        stopLevelMusic();
        return TURN_QUIT;
    }

    // End checks.
    if (!hero.active) {
        hero.timer -= 1;
        if (hero.timer <= 0 && level != 0) return escape ? abandonGame() : loseLife();
    } else if (hero.madeIt) {
        return escape ? abandonGame() : winLevel();
    }
    if (escape) {
        if (level != 0) return abandonGame();
        if (titleQuit()) {
            stopLevelMusic();
            return TURN_QUIT;
        }
        return TURN_PLAYING;
    }

    // The opening: the world stands still and nothing pressed carries into play.
    if (f <= OPENING_LAST_FRAME && level != 0) {
        checkInput();
        const bool cut = level >= 1 && hurryReleased();
        lastKeyTyped = 0;
        lastKey = 0;
        drawTurn(f);
        frameCount = cut ? FIRST_PLAY_FRAME : f + 1;
        return TURN_PLAYING;
    }

    checkKey(level, hero.active && !hero.dying ? 1 : 0);
    if (level >= 1 && hurryReleased()) {
        if (hero.dying) hero.y = HURRIED_BODY_Y;
        if (!hero.active) hero.timer = 1;
    }

    if (paused) {
        pauseTurn(&hero);
    } else {
        updateAnims(&hero);
        updateMonsters(&hero);
        updatePlatforms(&hero);
        if (!hero.active) {
            if (level == 0) {
                const int result = titleTurn(&hero);
                if (result != TURN_PLAYING) return result;
            }
        } else {
            walk(&hero, left, right, jump, crawl, step);
            countdowns();
        }
    }

    drawTurn(f);
    if (level != 0 && escape) quitConfirm(&hero);
    frameCount = f + 1;
    return TURN_PLAYING;
}

namespace {

// Starts the level set up by beginRun and plays turns until the game is quit.
// The player's runs are recorded around the turns, never inside them.
void playUntilQuit() {
    levelStart();
    recordAfterTurn(TURN_PLAYING);
    int result;
    do {
        result = frameTurn();
        recordAfterTurn(result);
    } while (result != TURN_QUIT);
}

}  // namespace

void run(int testMode) {
    beginRun(testMode);
    playUntilQuit();
}

void runOneLevel(int n) {
    beginRun(0);
    oneLevelGame = 1;
    level = n;
    playUntilQuit();
    oneLevelGame = 0;
}

void playLevel(int n) {
    level = n;
    setStart(DEFAULT_START_X, DEFAULT_START_Y, 0);
    messageString[0] = '\0';
    levelStart();
}

void playInputs(const int* frames, int count) {
    feedFrames.clear();
    if (frames != nullptr && count > 0) feedFrames.assign(frames, frames + count);
    feedNext = 0;
    inputFeed = nextFedFrame;
}

int inputsLeft() { return static_cast<int>(feedFrames.size() - feedNext); }

int playInputsRunDry() { return inputFeed == nextFedFrame && feedNext >= feedFrames.size() ? 1 : 0; }

void stopInputs() {
    inputFeed = nullptr;
    feedFrames.clear();
    feedNext = 0;
    feedHeld = 0;
}

void stateSnapshot(std::vector<unsigned char>* out) {
    out->clear();
    appendBytes(out, &hero, 1);
    appendInts(out, {frameCount, runTestMode, newMusic, splashed, levelModule});
    appendInts(out, {score, lives, level, workflow, hsRank, scrollidx, scrolldx, scrollmax, saved});
    appendInts(out, {stars, door, checkpoint, startx, starty, startf, timeLeft, airLeft, pushForce, last_left,
                     last_right});
    appendBytes(out, messageString, MESSAGE_LEN);
    appendInts(out, {step, mapLength, static_cast<int>(mapData.size()), static_cast<int>(mapOri.size())});
    appendBytes(out, mapData.data(), mapData.size());
    appendBytes(out, mapOri.data(), mapOri.size());
    appendBytes(out, monst, MAX_MONSTERS);
    appendBytes(out, platforms, MAX_PLATFORMS);
    appendInts(out, {pcount});
    appendBytes(out, aos, MAX_ANIMS);
    appendInts(out, {lastKey, lastKeyTyped, feedHeld, space, left, right, jump, crawl, escape, paused, done});
}
