// The level loop played headless: the opening, the clocks, oxygen, losing a
// life and restarting, abandoning, the title, test mode, the drop to the
// ground, the input feed, and determinism of whole runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/i18n.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/scene.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_game.h"

namespace {

constexpr int SOLID = 20;
constexpr int PUSH = BLK_PUSHBLOCK;
constexpr int START = BLK_HERO_STAND_RIGHT;

std::string writeLevel(const LevelFile& f, const char* name = "level.bin") { return f.write(name); }

class Loop : public ::testing::Test {
protected:
    // No progress saved by an earlier test: start on the title opens the
    // menu on "NEW GAME".
    void SetUp() override
    {
        openHeadlessGame();
        std::remove("savegame.dat");
    }
    void TearDown() override
    {
        stopInputs();
        levelFileOverride = nullptr;
    }
    void start(const LevelFile& f, int n = 1) { startLevelFile(writeLevel(f), n); }
    // Feeds `frames` and runs as many turns.
    int feed(const std::vector<int>& frames)
    {
        playInputs(frames.data(), static_cast<int>(frames.size()));
        return turns(static_cast<int>(frames.size()));
    }
};

TEST_F(Loop, ALevelStartsWithFullClocksAndTheHeroOnTheGround)
{
    start(plainLevel(), 3);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(timeLeft, LEVEL_TIME);
    EXPECT_EQ(airLeft, FULL_AIR);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(hero.active, 1);
    EXPECT_EQ(hero.x, 48);
    EXPECT_EQ(hero.y, 160);
    EXPECT_EQ(hero.frame, BLK_HERO_FACE);
    EXPECT_EQ(levelModule, 3);
    EXPECT_EQ(newMusic, 0);
}

TEST_F(Loop, TheDropStopsOnSolidPushAndHiddenCellsOrStaysAtTheRestartPoint)
{
    struct Case {
        const char* what;
        int row;    // cell placed in column 3 below the marker (row 5)
        int block;
        int y;      // expected top edge
    };
    const Case cases[] = {
        {"solid", 8, SOLID, 112},
        {"push block", 9, PUSH, 128},
        {"cell 240 and above", 7, 250, 96},
        {"passable cells are fallen through", 8, BLK_FOOD, 160},
        {"lethal cells are fallen through", 8, BLK_SPIKES, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelFile f = plainLevel();
        f.set(3, c.row, c.block);
        start(f);
        EXPECT_EQ(hero.y, c.y);
        EXPECT_EQ(hero.x, 48);
    }
    // A column without ground below the restart point keeps the hero there.
    LevelFile bottomless = plainLevel();
    bottomless.set(3, 11, 0);
    start(bottomless);
    EXPECT_EQ(hero.y, 80);
    EXPECT_EQ(hero.active, 1);
}

TEST_F(Loop, TheOpeningStandsStillFor181FramesAndIgnoresWhatIsHeld)
{
    start(plainLevel());
    // Right held through the whole opening.
    EXPECT_EQ(feed(std::vector<int>(181, ACT_RIGHT)), TURN_PLAYING);
    EXPECT_EQ(frameCount, 181);
    EXPECT_EQ(timeLeft, LEVEL_TIME);
    EXPECT_EQ(lastKey, 0);
    // Still held on the first frame of play: nothing moves the hero.
    EXPECT_EQ(feed({ACT_RIGHT}), TURN_PLAYING);
    EXPECT_EQ(timeLeft, LEVEL_TIME - 1);
    EXPECT_EQ(right, 0);
    // Released and pressed again, it counts.
    feed({0, ACT_RIGHT});
    EXPECT_EQ(right, 1);
}

TEST_F(Loop, AReleaseCutsTheOpeningShortExceptOnTheTestLevel)
{
    for (int key : {ACT_JUMP, ACT_START}) {
        start(plainLevel());
        feed({key, 0});
        EXPECT_EQ(frameCount, 181) << key;
        EXPECT_EQ(timeLeft, LEVEL_TIME);
        feed({0});
        EXPECT_EQ(frameCount, 182);
        EXPECT_EQ(timeLeft, LEVEL_TIME - 1);
    }
    // Other releases do not.
    start(plainLevel());
    feed({ACT_LEFT, 0});
    EXPECT_EQ(frameCount, 2);
    // The test level plays its whole opening.
    start(plainLevel(), TEST_LEVEL);
    feed({ACT_JUMP, 0});
    EXPECT_EQ(frameCount, 2);
}

TEST_F(Loop, TimeRunsOutInTheTurnWithFrameCount9180)
{
    start(plainLevel());
    EXPECT_EQ(turns(9180), TURN_PLAYING);
    EXPECT_EQ(timeLeft, 1);
    EXPECT_EQ(hero.active, 1);
    EXPECT_EQ(turns(1), TURN_PLAYING);  // the turn with frame count 9180
    EXPECT_EQ(timeLeft, 0);
    EXPECT_EQ(hero.active, 0);
    EXPECT_EQ(hero.timer, 180);
    EXPECT_STREQ(messageString, "TIME UP");
    // Out of play for 180 turns, then the life is lost and the level restarts.
    EXPECT_EQ(turns(179), TURN_PLAYING);
    EXPECT_EQ(lives, START_LIVES);
    EXPECT_EQ(turns(1), TURN_LIFE_LOST);
    EXPECT_EQ(lives, START_LIVES - 1);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(timeLeft, LEVEL_TIME);
    EXPECT_EQ(hero.active, 1);
    EXPECT_STREQ(messageString, "");
}

TEST_F(Loop, AReleaseHurriesADeathAlong)
{
    start(plainLevel());
    feed({ACT_START, 0});
    // Dying: the body goes to the bottom of the world; the hero's step of the
    // same turn then moves it on by its speed.
    figureDying(&hero, "OUCH", 0);
    feed({ACT_JUMP});
    const int vy = hero.vy;
    feed({0});
    EXPECT_EQ(hero.y, HURRIED_BODY_Y + vy / 4);
    // Out of play: the wait ends next turn.
    killFigure(&hero, "OUCH", 0);
    feed({ACT_START});
    EXPECT_EQ(feed({0}), TURN_PLAYING);
    EXPECT_EQ(hero.timer, 1);
    EXPECT_EQ(feed({0}), TURN_LIFE_LOST);
    EXPECT_EQ(lives, START_LIVES - 1);
}

TEST_F(Loop, ARestartKeepsTheCheckpointAndTheMusic)
{
    start(plainLevel(), 2);
    feed({ACT_START, 0});
    setStart(160, 32, 1);
    const int module = levelModule;
    killFigure(&hero, "OUCH", 0);
    EXPECT_EQ(turns(200), TURN_LIFE_LOST);
    EXPECT_EQ(hero.x, 160);
    EXPECT_EQ(hero.y, 160);
    EXPECT_EQ(levelModule, module);
    EXPECT_EQ(newMusic, 0);
}

TEST_F(Loop, TheLastLifeReturnsToTheTitle)
{
    start(plainLevel(), 4);
    lives = 1;
    score = 77;  // below every place of the table: no name entry
    // Start hurries the death and passes "GAME OVER!"; right answers no to
    // "CONTINUE?".
    std::vector<int> presses;
    for (int i = 0; i < 100; i++) presses.insert(presses.end(), {ACT_START, 0, ACT_RIGHT, 0});
    playInputs(presses.data(), static_cast<int>(presses.size()));
    killFigure(&hero, "OUCH", 0);
    EXPECT_EQ(turns(200), TURN_LIFE_LOST);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(lives, START_LIVES);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(workflow, 0);
    EXPECT_EQ(hero.active, 0);
    EXPECT_EQ(levelModule, 0);
}

TEST_F(Loop, AWonLevelLeadsToTheNextAndTheTestLevelEndsTheRun)
{
    start(plainLevel(), 2);
    feed({ACT_START, 0});
    hero.madeIt = 1;
    EXPECT_EQ(turns(1), TURN_WON);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(frameCount, 0);
    EXPECT_EQ(levelModule, 3);

    beginRun(1);
    EXPECT_EQ(level, TEST_LEVEL);
    levelStart();
    EXPECT_EQ(levelModule, 0);
    turns(181);
    hero.madeIt = 1;
    EXPECT_EQ(turns(1), TURN_QUIT);
}

TEST_F(Loop, OxygenFallsInWaterAndRefillsOutsideUpToFull)
{
    // Water over the floor in columns 10..12.
    LevelFile f = plainLevel();
    for (int col = 10; col <= 12; col++)
        for (int row = 1; row <= 10; row++)
            f.set(col, row, BLK_WATER);
    start(f);
    feed({ACT_START, 0});
    // Dry: 619 stays 619, 618 becomes 620.
    airLeft = 619;
    turns(1);
    EXPECT_EQ(airLeft, 619);
    airLeft = 618;
    turns(1);
    EXPECT_EQ(airLeft, 620);
    EXPECT_EQ(splashed, 0);
    // Wet: one less per frame, and the splash once per stay.
    hero.x = 160;
    turns(1);
    EXPECT_EQ(airLeft, 619);
    EXPECT_EQ(splashed, 1);
    turns(10);
    EXPECT_EQ(airLeft, 609);
    hero.x = 48;
    turns(1);
    EXPECT_EQ(splashed, 0);
    EXPECT_EQ(airLeft, 611);
    hero.x = 176;
    turns(1);
    EXPECT_EQ(splashed, 1);
}

TEST_F(Loop, DrowningNeedsExactlyZero)
{
    LevelFile f = plainLevel();
    for (int row = 6; row <= 10; row++)
        f.set(3, row, BLK_WATER);
    start(f);
    feed({ACT_START, 0});
    airLeft = 2;
    turns(1);
    EXPECT_EQ(hero.dying, 0);
    turns(1);
    EXPECT_EQ(airLeft, 0);
    EXPECT_EQ(hero.dying, 1);
    EXPECT_STREQ(messageString, "DROWNED");
    // Already dying: no second drowning, even when air reaches 0 again.
    std::strcpy(messageString, "EATEN");
    hero.y = 160;
    airLeft = 1;
    turns(1);
    EXPECT_EQ(airLeft, 0);
    EXPECT_STREQ(messageString, "EATEN");
}

TEST_F(Loop, AQuitDuringPlayAbandonsTheGameWithoutAHiscore)
{
    start(plainLevel(), 5);
    score = 900;
    feed({ACT_START, 0});
    // The quit is confirmed by releasing left.
    std::vector<int> frames = {INPUT_QUIT, ACT_LEFT, 0, 0};
    playInputs(frames.data(), 4);
    EXPECT_EQ(turns(1), TURN_PLAYING);
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(turns(1), TURN_ABANDONED);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, START_LIVES);
    EXPECT_EQ(hsRank, -1);
    EXPECT_EQ(escape, 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(levelModule, 0);
    EXPECT_NE(access("hiscores.dat", 0), 0);
}

TEST_F(Loop, TheTitleScrollsAndStartBeginsLevelOne)
{
    start(plainLevel(), 0);
    EXPECT_EQ(hero.active, 0);
    const int step0 = step;
    feed(std::vector<int>(40, 0));
    EXPECT_EQ(step, step0 + 40);
    EXPECT_EQ(frameCount, 40);  // the title has no opening to wait for
    EXPECT_EQ(scrollidx, 2);
    EXPECT_EQ(scrolldx, 8);
    // Start opens the menu on "NEW GAME", start again confirms it, and three
    // more pass the story's three pictures.
    std::vector<int> starts;
    for (int i = 0; i < 5; i++) starts.insert(starts.end(), {ACT_START, 0});
    playInputs(starts.data(), static_cast<int>(starts.size()));
    EXPECT_EQ(turns(10), TURN_NEW_GAME);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(hero.active, 1);
    EXPECT_EQ(levelModule, 1);
}

TEST_F(Loop, AQuitOnTheTitleEndsTheRun)
{
    start(plainLevel(), 0);
    EXPECT_EQ(feed({0, INPUT_QUIT, 0}), TURN_QUIT);
    EXPECT_EQ(levelModule, -1);
}

TEST_F(Loop, TheFeedTurnsHeldBitsIntoPressesAndReleases)
{
    const std::vector<int> frames = {ACT_LEFT, ACT_LEFT | ACT_JUMP, ACT_RIGHT, 0, ACT_UP | ACT_DOWN};
    stopInputs();
    lastKey = 0;
    playInputs(frames.data(), static_cast<int>(frames.size()));
    checkInput();
    EXPECT_EQ(lastKey, ACT_LEFT);
    EXPECT_EQ(lastKeyTyped, 0);
    checkInput();
    EXPECT_EQ(lastKey, ACT_LEFT | ACT_JUMP);
    checkInput();
    EXPECT_EQ(lastKey, ACT_RIGHT);
    EXPECT_EQ(lastKeyTyped, ACT_LEFT);  // left and jump released: the higher bit wins
    checkInput();
    EXPECT_EQ(lastKeyTyped, ACT_RIGHT);
    checkInput();
    EXPECT_EQ(lastKey, ACT_UP);  // pressed together, the later (higher) direction drops the other
    EXPECT_EQ(inputsLeft(), 0);
    checkInput();
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, ACT_UP);
}

// A scripted game: title, start, play with changing inputs, deaths.
std::vector<int> scriptedGame()
{
    std::vector<int> frames(200, 0);
    frames.push_back(ACT_START);
    frames.push_back(0);
    unsigned seed = 12345;
    for (int i = 0; i < 30000; i++) {
        seed = seed * 1103515245u + 12345u;
        const int bits = static_cast<int>((seed >> 16) & (ACT_LEFT | ACT_RIGHT | ACT_JUMP | ACT_DOWN));
        frames.push_back(i % 97 < 60 ? bits : 0);
    }
    return frames;
}

std::vector<unsigned char> playScripted(const std::vector<int>& frames)
{
    startLevelFile(writeLevel(plainLevel(), "det.bin"), 0);
    playInputs(frames.data(), static_cast<int>(frames.size()));
    while (inputsLeft() > 0) {
        if (frameTurn() == TURN_QUIT)
            break;
    }
    std::vector<unsigned char> state;
    stateSnapshot(&state);
    return state;
}

TEST_F(Loop, TheSameInputsGiveTheSameStateByteForByte)
{
    const std::vector<int> frames = scriptedGame();
    const std::vector<unsigned char> first = playScripted(frames);
    EXPECT_EQ(level, 1);
    EXPECT_LT(lives, START_LIVES);  // the clock ran out at least twice
    const std::vector<unsigned char> second = playScripted(frames);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // A different input list gives a different state.
    std::vector<int> other = frames;
    other.resize(other.size() - 5000);
    EXPECT_FALSE(playScripted(other) == first);
}

}  // namespace
