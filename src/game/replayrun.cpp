/*
 * Plays a recorded input list through the game's own frame turn and sums up what happened.
 * replayBegin starts the run and feeds the inputs, and replayFinish steps frames until the inputs
 * run out or the outcome is settled. replayRerun restarts from a WorldSnapshot taken by worldSave,
 * keeping the level path and start level of the last replayBegin. The helpers share the module
 * state below and the game's globals.
 */
#include "game/replayrun.h"

#include <cstring>

#include "game/game.h"
#include "game/level.h"
#include "input/keyhelper.h"
#include "store/replay.h"

namespace {

int startLevel = 0;      // level number of the replay being played
int attemptRings = 0;    // rings asked for at the start of the current attempt
std::string levelPathHeld;  // keeps levelFileOverride's text alive

// The cause of the death under way, when there is one.
void noteDeath(std::string* cause) {
    // Only a non-empty message replaces the cause, so it holds the latest death text seen.
    if ((hero.dying || !hero.active) && messageString[0] != '\0') *cause = messageString;
}

}  // namespace

void replayBegin(const Replay& replay, const char* levelPath) {
    levelPathHeld = levelPath != nullptr ? levelPath : "";
    cfgUp2Jump = (replay.flags & REPLAY_FLAG_UP_JUMPS) ? 1 : 0;
    beginRun(replay.level == TEST_LEVEL ? 1 : 0);
    levelFileOverride = levelPath != nullptr ? levelPathHeld.c_str() : nullptr;
    startLevel = replay.level;
    // The replay's inputs are widened to int frames because playInputs takes an int array.
    std::vector<int> frames(replay.inputs.begin(), replay.inputs.end());
    playInputs(frames.data(), static_cast<int>(frames.size()));
    if (replay.level == TEST_LEVEL)
        levelStart();
    else
        playLevel(replay.level);
    // These are the rings still wanted when the attempt starts; the rings gained are this value
    // minus stars at the end.
    attemptRings = stars;
}

ReplayOutcome replayFinish(void (*perFrame)()) {
    ReplayOutcome o = {};
    const int total = inputsLeft();
    std::string cause;
    o.outcome = OUTCOME_UNFINISHED;
    o.lastX = -1;
    while (inputsLeft() > 0) {
        // The turn that takes the last life leads to game over and the
        // continue prompt, which waits for a player: the replay ends here.
        if (!hero.active && hero.timer <= 1 && lives <= 1 && !escape && level >= 1) {
            o.deaths++;
            o.outcome = OUTCOME_GAME_OVER;
            break;
        }
        const int r = frameTurn();
        if (perFrame != nullptr) perFrame();
        // A lost life on startLevel restarts the attempt and its ring count, while a lost life on
        // a level other than startLevel ends the replay as game over.
        if (r == TURN_LIFE_LOST) {
            o.deaths++;
            if (level != startLevel) {
                o.outcome = OUTCOME_GAME_OVER;
                break;
            }
            attemptRings = stars;
            continue;
        }
        // Any turn result other than playing or a lost life means the level was left.
        if (r != TURN_PLAYING) {
            o.outcome = OUTCOME_LEFT;
            break;
        }
        noteDeath(&cause);
        // lastX records where the hero was when the first attempt's first death began; otherwise
        // the final x is used.
        if ((hero.dying || !hero.active) && o.lastX < 0 && o.deaths == 0) o.lastX = hero.x;
        if (hero.active && hero.madeIt) {
            o.outcome = OUTCOME_WON;
            break;
        }
    }
    // If the inputs ran out during a death, a zero timeLeft tells a time-up apart from other
    // deaths.
    if (o.outcome == OUTCOME_UNFINISHED && (hero.dying || !hero.active))
        o.outcome = timeLeft == 0 ? OUTCOME_TIME_UP : OUTCOME_DIED;
    o.frames = total - inputsLeft();
    o.playFrames = LEVEL_TIME - timeLeft;
    o.score = score;
    o.ringsTotal = attemptRings;
    // For example, 10 rings at the attempt's start and 4 still wanted at the end give rings 6.
    o.rings = attemptRings - stars;
    o.cause = cause;
    if (o.lastX < 0) o.lastX = hero.x;
    stopInputs();
    levelFileOverride = nullptr;
    return o;
}

void replayRerun(const WorldSnapshot& start, const std::vector<uint8_t>& inputs) {
    worldRestore(start);
    // An empty held path means the replay had none, so no override is set.
    levelFileOverride = levelPathHeld.empty() ? nullptr : levelPathHeld.c_str();
    std::vector<int> frames(inputs.begin(), inputs.end());
    playInputs(frames.data(), static_cast<int>(frames.size()));
    attemptRings = stars;
}

ReplayOutcome replayPlay(const Replay& replay, const char* levelPath) {
    replayBegin(replay, levelPath);
    return replayFinish();
}

std::string replayOutcomeText(const ReplayOutcome& o) {
    // The deaths suffix reads ", 1 life lost" or ", 3 lives lost", and is empty with no deaths;
    // game over and leaving omit it.
    std::string deaths = o.deaths > 0 ? ", " + std::to_string(o.deaths) + (o.deaths == 1 ? " life" : " lives") + " lost" : "";
    switch (o.outcome) {
    case OUTCOME_WON:
        return "won with all rings (" + std::to_string(o.rings) + ")" + deaths;
    case OUTCOME_DIED:
        return "died (" + o.cause + ")" + deaths;
    case OUTCOME_TIME_UP:
        return "time up" + deaths;
    case OUTCOME_GAME_OVER:
        return "game over (last: " + o.cause + ")";
    case OUTCOME_LEFT:
        return "left the level";
    default:
        // ringsTotal minus rings is the stars count at the end, the rings not yet taken.
        return "not finished: inputs ran out with " + std::to_string(o.ringsTotal - o.rings) + " of " +
               std::to_string(o.ringsTotal) + " rings left" + deaths;
    }
}

// Copies the listed globals, including the monster, platform and aos tables, so that worldRestore
// can rewind to this point. A global added to one of the two functions must be added to both, in
// the same sense.
void worldSave(WorldSnapshot* s) {
    s->hero = hero;
    s->frameCount = frameCount;
    s->newMusic = newMusic;
    s->splashed = splashed;
    s->score = score;
    s->lives = lives;
    s->level = level;
    s->workflow = workflow;
    s->hsRank = hsRank;
    s->saved = saved;
    s->stars = stars;
    s->door = door;
    s->checkpoint = checkpoint;
    s->startx = startx;
    s->starty = starty;
    s->startf = startf;
    s->timeLeft = timeLeft;
    s->airLeft = airLeft;
    s->pushForce = pushForce;
    s->lastLeft = last_left;
    s->lastRight = last_right;
    std::memcpy(s->message, messageString, MESSAGE_LEN);
    s->step = step;
    s->mapLength = mapLength;
    s->mapData = mapData;
    s->mapOri = mapOri;
    std::memcpy(s->monst, monst, sizeof monst);
    std::memcpy(s->platforms, platforms, sizeof platforms);
    s->pcount = pcount;
    std::memcpy(s->aos, aos, sizeof aos);
    s->lastKey = lastKey;
    s->lastKeyTyped = lastKeyTyped;
    s->feedHeld = feedHeld;
    s->space = space;
    s->left = left;
    s->right = right;
    s->jump = jump;
    s->crawl = crawl;
    s->escape = escape;
    s->paused = paused;
    s->done = done;
}

void worldRestore(const WorldSnapshot& s) {
    hero = s.hero;
    frameCount = s.frameCount;
    newMusic = s.newMusic;
    splashed = s.splashed;
    score = s.score;
    lives = s.lives;
    level = s.level;
    workflow = s.workflow;
    hsRank = s.hsRank;
    saved = s.saved;
    stars = s.stars;
    door = s.door;
    checkpoint = s.checkpoint;
    startx = s.startx;
    starty = s.starty;
    startf = s.startf;
    timeLeft = s.timeLeft;
    airLeft = s.airLeft;
    pushForce = s.pushForce;
    last_left = s.lastLeft;
    last_right = s.lastRight;
    std::memcpy(messageString, s.message, MESSAGE_LEN);
    step = s.step;
    mapLength = s.mapLength;
    mapData = s.mapData;
    mapOri = s.mapOri;
    std::memcpy(monst, s.monst, sizeof monst);
    std::memcpy(platforms, s.platforms, sizeof platforms);
    pcount = s.pcount;
    std::memcpy(aos, s.aos, sizeof aos);
    lastKey = s.lastKey;
    lastKeyTyped = s.lastKeyTyped;
    feedHeld = s.feedHeld;
    space = s.space;
    left = s.left;
    right = s.right;
    jump = s.jump;
    crawl = s.crawl;
    escape = s.escape;
    paused = s.paused;
    done = s.done;
}
