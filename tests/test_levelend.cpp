// The ends of an attempt, played headless through the level loop: the tally
// of a won level with its bonus frames and caps, the saved progress, the end
// of the game after level 10, game over with the continue prompt by keys and
// by click, and a quit request during each of them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/defines.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/levelend.h"
#include "game/progress.h"
#include "game/scores.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "support_game.h"
#include "support_scratch.h"
#include "support_script.h"

namespace {

constexpr int SOLID = 20;
constexpr int START = BLK_HERO_STAND_RIGHT;

// A table no score of these tests reaches, so no name entry interferes.
void highTable()
{
    for (int i = 0; i < HISCORE_PLACES; i++) {
        std::snprintf(hiscores[i].name, sizeof hiscores[i].name, "HIGH%d", i);
        hiscores[i].kind = HS_PLAYER;
        hiscores[i].score = 9999 + 100 * (HISCORE_PLACES - i);
    }
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

class LevelEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        highTable();
    }
    void TearDown() override
    {
        endScript();
        levelFileOverride = nullptr;
        configFolder = nullptr;
    }
    // Level n of a fresh run, its opening over.
    void startAt(int n)
    {
        startLevelFile(plainLevel().write(folder + "/level.bin"), n);
        frameCount = 181;
    }
    std::string folder;
};

struct Sample {
    int score, lives, level;
};

// Wins the current level with the given score, time and lives, recording the state at
// every poll of the tally (poll i shows the state after frame 192 + i - 1).
std::vector<Sample> tally(int startScore, int seconds, int startLives, std::vector<int> keys, int* result)
{
    std::vector<Sample> seen;
    score = startScore;
    timeLeft = seconds * 60 + 59;
    lives = startLives;
    hero.madeIt = 1;
    runScript(keys, nullptr, [&seen] { seen.push_back({score, lives, level}); });
    *result = turns(1);
    return seen;
}

TEST_F(LevelEnd, TheTallyAddsItsBonusesAtTheirFrames)
{
    struct Case {
        const char* what;
        int score, seconds, lives;
        int afterTime, afterLives, finalLives;
    } cases[] = {
        {"9950 with 45 s", 9950, 45, 3, 9995, 9998, 3},
        {"180 with 25 s and 3 lives", 180, 25, 3, 205, 208, 4},
        {"the life bonus alone reaches a hundred", 290, 5, 6, 295, 301, 7},
        {"both reach a hundred: one life only", 190, 15, 95, 205, 300, 96},
        {"capped at 9999, no new hundred", 9990, 30, 3, 9999, 9999, 3},
        {"9999 receives nothing", 9999, 100, 5, 9999, 9999, 5},
        {"lives stop at 99", 180, 25, 99, 205, 304, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt(3);
        int result = 0;
        const std::vector<Sample> seen = tally(c.score, c.seconds, c.lives, std::vector<int>(360, 0), &result);
        EXPECT_EQ(result, TURN_WON);
        ASSERT_EQ(seen.size(), 360u);
        for (int i = 0; i < 360; i++) {
            const int shownAfter = 192 + i - 1;  // the last frame completed when poll i came
            const int expectScore = shownAfter >= LIFE_BONUS_FRAME ? c.afterLives
                                  : shownAfter >= TIME_BONUS_FRAME ? c.afterTime : c.score;
            const int expectLives = shownAfter >= EXTRA_LIFE_FRAME ? c.finalLives : c.lives;
            EXPECT_EQ(seen[static_cast<size_t>(i)].score, expectScore) << "frame " << shownAfter;
            EXPECT_EQ(seen[static_cast<size_t>(i)].lives, expectLives) << "frame " << shownAfter;
        }
        EXPECT_EQ(score, c.afterLives);
        EXPECT_EQ(lives, c.finalLives);
        EXPECT_EQ(level, 4);
        EXPECT_EQ(frameCount, 0);  // the next level has started
    }
}

TEST_F(LevelEnd, KeysCannotShortenTheTally)
{
    const std::vector<int> patterns[] = {
        std::vector<int>(400, ACT_START),
        [] { std::vector<int> v; for (int i = 0; i < 200; i++) v.insert(v.end(), {ACT_START | ACT_JUMP | ACT_PAUSE, 0}); return v; }(),
        [] { std::vector<int> v; for (int i = 0; i < 400; i++) v.push_back(i & 0xff); return v; }(),
    };
    for (const std::vector<int>& keys : patterns) {
        startAt(2);
        int result = 0;
        const std::vector<Sample> seen = tally(100, 60, 3, keys, &result);
        EXPECT_EQ(result, TURN_WON);
        EXPECT_EQ(seen.size(), 360u);
        EXPECT_EQ(level, 3);
    }
}

TEST_F(LevelEnd, ProgressIsSavedAfterEachLevelBelowTheTenth)
{
    const std::string save = folder + "/savegame.dat";
    startAt(1);
    int result = 0;
    tally(0, 10, 3, std::vector<int>(360, 0), &result);
    EXPECT_EQ(result, TURN_WON);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loadGame(), 1);
    EXPECT_EQ(level, 2);

    startAt(9);
    tally(0, 10, 3, std::vector<int>(360, 0), &result);
    EXPECT_EQ(loadGame(), 9);

    // The tenth: nothing is written; the ending and the title follow.
    std::remove(save.c_str());
    startAt(10);
    std::vector<int> keys(360, 0);
    keys.insert(keys.end(), {ACT_START, 0, 0, ACT_START, 0, 0});  // each ending picture, then the release wait
    tally(50, 10, 3, keys, &result);
    EXPECT_EQ(result, TURN_WON);
    EXPECT_EQ(scriptOverrun(), 0);
    EXPECT_EQ(scriptTaken(), 366);
    EXPECT_FALSE(exists(save));
    EXPECT_EQ(level, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, START_LIVES);
    EXPECT_EQ(workflow, 0);
    EXPECT_EQ(hsRank, -1);
}

TEST_F(LevelEnd, AGoodFinalScoreOpensTheTitleOnTheTable)
{
    for (int i = 0; i < HISCORE_PLACES; i++) hiscores[i].score = 1000 - 100 * i;
    startAt(10);
    std::vector<int> keys(360, 0);
    keys.insert(keys.end(), {ACT_START, 0, 0, ACT_START, 0, 0});  // the ending
    keys.insert(keys.end(), {ACT_UP, 0, ACT_START, 0, 0});        // the name "B", the release waits
    int result = 0;
    tally(950, 10, 3, keys, &result);
    EXPECT_EQ(result, TURN_WON);
    EXPECT_EQ(scriptOverrun(), 0);
    EXPECT_EQ(hsRank, 1);  // 950 + 10 + 3 = 963, below 1000
    EXPECT_EQ(hiscores[1].score, 963);
    EXPECT_STREQ(hiscores[1].name, "B");
    EXPECT_EQ(level, 0);
    EXPECT_EQ(workflow, WORKFLOW_HISCORES);
}

// Loses the last life of the current level and runs the game over with `script`,
// taken from the first poll after the death.
int loseLastLife(int atScore, const std::vector<int>& script)
{
    lives = 1;
    score = atScore;
    killFigure(&hero, "OUCH", 0);
    runScript(script, [] { return lives == 0; });
    return turns(400);
}

TEST_F(LevelEnd, TheContinuePromptByKeysAndClicks)
{
    struct Case {
        const char* what;
        int answer;   // the prompt's input: a key released, or a click
        bool yes;
    } cases[] = {
        {"left continues", ACT_LEFT, true},
        {"right returns to the title", ACT_RIGHT, false},
        {"a click at x 159 continues", SCRIPT_CLICK | 159, true},
        {"a click at x 160 returns", SCRIPT_CLICK | 160, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt(4);
        std::vector<int> script = {ACT_START, 0, 0};  // "GAME OVER!" passed, then the release wait
        if (c.answer & SCRIPT_CLICK) {
            script.push_back(c.answer);
        } else {
            script.insert(script.end(), {c.answer, 0});
        }
        EXPECT_EQ(loseLastLife(300, script), TURN_LIFE_LOST);
        EXPECT_EQ(scriptOverrun(), 0);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(lives, START_LIVES);
        EXPECT_EQ(level, c.yes ? 4 : 0);
        EXPECT_EQ(workflow, 0);
        EXPECT_EQ(hsRank, -1);
        EXPECT_EQ(messageString[0], '\0');
        EXPECT_EQ(frameCount, 0);
        EXPECT_EQ(escape, 0);
    }
}

TEST_F(LevelEnd, GameOverWithAnEntryReturnsToTheBlinkingTable)
{
    for (int i = 0; i < HISCORE_PLACES; i++) hiscores[i].score = 1000 - 100 * i;
    startAt(6);
    // "GAME OVER!", the release wait, the name "A" by start, then right.
    EXPECT_EQ(loseLastLife(850, {ACT_START, 0, 0, ACT_START, 0, ACT_RIGHT, 0}), TURN_LIFE_LOST);
    EXPECT_EQ(scriptOverrun(), 0);
    EXPECT_EQ(hsRank, 2);
    EXPECT_STREQ(hiscores[2].name, "A");
    EXPECT_EQ(level, 0);
    EXPECT_EQ(workflow, WORKFLOW_HISCORES);
}

TEST_F(LevelEnd, AQuitDuringEachSequenceEndsTheRunAndKeepsTheScore)
{
    // During the tally: it runs to its end at once, bonuses and progress included.
    startAt(5);
    int result = 0;
    tally(180, 25, 3, {INPUT_QUIT}, &result);
    EXPECT_EQ(result, TURN_QUIT);
    EXPECT_EQ(score, 208);
    EXPECT_EQ(lives, 4);
    EXPECT_EQ(loadGame(), 5);

    // On "GAME OVER!": no continue prompt; a qualifying score is kept.
    for (int i = 0; i < HISCORE_PLACES; i++) hiscores[i].score = 1000 - 100 * i;
    startAt(6);
    EXPECT_EQ(loseLastLife(950, {INPUT_QUIT}), TURN_QUIT);
    EXPECT_EQ(hsRank, 1);
    EXPECT_STREQ(hiscores[1].name, "A");

    // During the name entry: the name as spelled so far.
    for (int i = 0; i < HISCORE_PLACES; i++) hiscores[i].score = 1000 - 100 * i;
    startAt(6);
    EXPECT_EQ(loseLastLife(990, {ACT_START, 0, 0, ACT_UP, 0, ACT_RIGHT, 0, ACT_UP, INPUT_QUIT}), TURN_QUIT);
    EXPECT_EQ(hsRank, 1);
    EXPECT_STREQ(hiscores[1].name, "BB");

    // On "CONTINUE?".
    highTable();
    startAt(6);
    EXPECT_EQ(loseLastLife(10, {ACT_START, 0, 0, INPUT_QUIT}), TURN_QUIT);
    EXPECT_EQ(level, 0);
}

}  // namespace
