// The player's own replays: a level played with real key events is recorded
// poll by poll from its start, through lives lost, until it is won or left;
// the run lands as lastNN.rpl (and, when it is the best win, bestNN.rpl) in
// the player's folder, and playing that file back through the replay module
// gives the same outcome and score as the live run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/replayrun.h"
#include "game/runrecord.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "store/replay.h"
#include "support_game.h"
#include "support_scratch.h"

namespace {

constexpr int FIRST_PLAY = 181;  // frame count of the first frame of play

std::string absolute(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void key(int type, int sym)
{
    ASSERT_TRUE(pushKeyEvent(type, sym));
}

// A player: before each turn, `act` may push SDL events (it sees the turn's
// number within the current attempt). Turns run as `run` runs them, with the
// recorder after each, until the recording ends or `limit` turns passed.
// Returns the result of the last turn.
template <typename Act>
int play(Act act, int limit = 30000)
{
    int result = TURN_PLAYING;
    for (int i = 0; i < limit && recordLevel != 0; i++) {
        act(frameCount);
        result = frameTurn();
        recordAfterTurn(result);
    }
    return result;
}

class RunRecord : public ::testing::Test {
protected:
    std::string folder, levelPath;

    void SetUp() override
    {
        openHeadlessGame();
        folder = absolute(scratchDir(std::string("rec-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        configFolder = folder.c_str();
        recordWarned = 0;
        levelPath = absolute(ringRun().write(folder + "/ring.bin"));
        resetDefaultControls();
        cfgUp2Jump = 0;
    }
    void TearDown() override
    {
        recordCancel();
        configFolder = nullptr;
        levelFileOverride = nullptr;
        lastKey = 0;
    }

    // A new level as the game enters it, and the recorder's look at it.
    void enterLevel()
    {
        startLevelFile(levelPath, 1);
        recordAfterTurn(TURN_PLAYING);
        ASSERT_EQ(recordLevel, 1);
    }

    Replay readReplay(const char* name)
    {
        Replay r;
        std::string why;
        EXPECT_EQ(replayRead((folder + "/" + name).c_str(), &r, &why), REPLAY_OK) << name << ": " << why;
        return r;
    }

    ReplayOutcome replayed(const Replay& r)
    {
        const ReplayOutcome o = replayPlay(r, levelPath.c_str());
        return o;
    }
};

// Walks right from the first frame of play.
auto walker = [](int frame) {
    if (frame == FIRST_PLAY)
        key(SDL_KEYDOWN, SDLK_RIGHT);
};

TEST_F(RunRecord, AWonRunIsSavedAsLastAndBestAndReplaysToTheSameWin)
{
    enterLevel();
    play(walker);
    EXPECT_EQ(recordLevel, 0);
    ASSERT_EQ(lastRun.won, 1);
    EXPECT_EQ(lastRun.score, score);  // a fresh run: every point came from this level
    EXPECT_EQ(lastRun.score, RING_POINTS);
    const int liveFrames = frameCount;

    const Replay last = readReplay("last01.rpl");
    const Replay best = readReplay("best01.rpl");
    EXPECT_EQ(last.inputs, best.inputs);
    EXPECT_EQ(last.level, 1);
    EXPECT_STREQ(last.name, "kwelt301");
    ASSERT_EQ(static_cast<int>(last.inputs.size()), lastRun.polls);
    // Nothing held through the opening, then right until the exit.
    for (int i = 0; i < FIRST_PLAY; i++)
        ASSERT_EQ(last.inputs[static_cast<size_t>(i)], 0) << i;
    for (size_t i = FIRST_PLAY; i < last.inputs.size(); i++)
        ASSERT_EQ(last.inputs[i], ACT_RIGHT) << i;
    EXPECT_EQ(readText(folder + "/best.txt"), "1 1 " + std::to_string(lastRun.polls) + "\n");

    const ReplayOutcome o = replayed(last);
    EXPECT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
    EXPECT_EQ(o.score, lastRun.score);
    EXPECT_EQ(o.frames, lastRun.polls);
    EXPECT_EQ(o.deaths, 0);
    EXPECT_EQ(frameCount, liveFrames);
}

TEST_F(RunRecord, LivesLostOnTheWayArePartOfTheRun)
{
    enterLevel();
    // First attempt: stand until the time runs out; hurry the dead hero on
    // with a jump tap (pressed and released within one poll); then walk.
    int attempt = 1;
    int deathsSeen = 0;
    play([&](int frame) {
        if (!hero.active || hero.dying) {
            if (frame % 40 == 0) {
                key(SDL_KEYDOWN, SDLK_LCTRL);
                key(SDL_KEYUP, SDLK_LCTRL);
            }
            return;
        }
        if (frame == 0 && lives < START_LIVES && attempt == 1) {
            attempt = 2;
            deathsSeen++;
        }
        if (attempt == 2)
            walker(frame);
    });
    ASSERT_EQ(deathsSeen, 1);
    ASSERT_EQ(lastRun.won, 1);
    const Replay last = readReplay("last01.rpl");
    int taps = 0;
    for (uint8_t held : last.inputs)
        taps += held == ACT_JUMP;
    EXPECT_GT(taps, 0) << "a tap shorter than a poll is held for one poll";
    const ReplayOutcome o = replayed(last);
    EXPECT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
    EXPECT_EQ(o.deaths, 1);
    EXPECT_EQ(o.score, lastRun.score);
    EXPECT_EQ(o.frames, static_cast<int>(last.inputs.size()));
}

TEST_F(RunRecord, APauseByTapsReplaysAndTheFasterWinStaysBest)
{
    enterLevel();
    play(walker);
    const RunResult fast = lastRun;
    ASSERT_EQ(fast.won, 1);

    // Again, with a pause: Escape tapped within one poll, later Return.
    enterLevel();
    play([](int frame) {
        walker(frame);
        for (int at : {FIRST_PLAY + 20, FIRST_PLAY + 60}) {
            if (frame == at) {
                const int sym = at == FIRST_PLAY + 20 ? SDLK_ESCAPE : SDLK_RETURN;
                key(SDL_KEYDOWN, sym);
                key(SDL_KEYUP, sym);
            }
        }
    });
    ASSERT_EQ(lastRun.won, 1);
    EXPECT_EQ(lastRun.score, fast.score);
    EXPECT_GT(lastRun.polls, fast.polls) << "the pause took its time";
    const Replay last = readReplay("last01.rpl");
    const ReplayOutcome o = replayed(last);
    EXPECT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
    EXPECT_EQ(o.score, lastRun.score);
    EXPECT_EQ(o.frames, lastRun.polls);
    // The best is still the faster run.
    EXPECT_EQ(static_cast<int>(readReplay("best01.rpl").inputs.size()), fast.polls);
    EXPECT_EQ(readText(folder + "/best.txt"), "1 1 " + std::to_string(fast.polls) + "\n");
}

TEST_F(RunRecord, ALevelLeftUnfinishedIsOnlyTheLastRun)
{
    enterLevel();
    // Walk, stop, then close the window and answer the question with left
    // (yes, quit), the key tapped within the same poll.
    const int result = play([](int frame) {
        walker(frame);
        if (frame == FIRST_PLAY + 30)
            key(SDL_KEYUP, SDLK_RIGHT);
        if (frame == FIRST_PLAY + 40) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 0);
            key(SDL_KEYDOWN, SDLK_LEFT);
            key(SDL_KEYUP, SDLK_LEFT);
        }
    }, 2000);
    EXPECT_NE(result, TURN_PLAYING);
    EXPECT_EQ(recordLevel, 0);
    EXPECT_EQ(lastRun.won, 0);
    const Replay last = readReplay("last01.rpl");
    const ReplayOutcome o = replayed(last);
    EXPECT_EQ(o.outcome, OUTCOME_UNFINISHED) << replayOutcomeText(o);
    EXPECT_EQ(o.frames, static_cast<int>(last.inputs.size()));
    EXPECT_EQ(o.score, lastRun.score);
    std::string out;
    EXPECT_NE(runCommand("test -e '" + folder + "/best01.rpl'", &out), 0);
    done = 0;
    escape = 0;
}

TEST(RunRecordRules, BetterRunsAndRecordedPolls)
{
    const RunResult lost = {0, 50, 100}, slow = {1, 5, 900}, fast = {1, 5, 600}, rich = {1, 6, 2000};
    EXPECT_TRUE(betterRun(slow, lost));
    EXPECT_FALSE(betterRun(lost, slow));
    EXPECT_TRUE(betterRun(fast, slow));
    EXPECT_FALSE(betterRun(slow, fast));
    EXPECT_TRUE(betterRun(rich, fast));
    EXPECT_FALSE(betterRun(fast, fast)) << "a tie keeps the old best";

    struct Case {
        int held, typed, previous, expected;
    };
    const Case cases[] = {
        {ACT_RIGHT, 0, 0, ACT_RIGHT},
        {0, ACT_JUMP, 0, ACT_JUMP},                 // tapped within the poll
        {0, ACT_JUMP, ACT_JUMP, 0},                 // an ordinary release
        {ACT_RIGHT, ACT_SELECT, ACT_RIGHT, ACT_RIGHT | ACT_SELECT},  // the select key acts on release only
        {0, ACT_KEY_D, 0, 0},                       // letter codes are no actions
        {ACT_LEFT | 0x100, 0, 0, ACT_LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recordedHeld(c.held, c.typed, c.previous), c.expected) << c.held << " " << c.typed;
}

TEST_F(RunRecord, AFolderThatCannotBeWrittenWarnsOnce)
{
    const std::string missing = folder + "/no/such/folder";
    configFolder = missing.c_str();
    ::testing::internal::CaptureStderr();
    enterLevel();
    play(walker);
    enterLevel();
    play(walker);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot save the replay"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(recordWarned, 1);
    configFolder = folder.c_str();
}

}  // namespace
