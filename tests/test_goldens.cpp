// Every level of the game is won by its golden replay: the input script kept
// in assets/replays, compiled by the build, played through the real level
// loop from the level's start takes every ring, reaches the exit and wins,
// without losing a life. A level without a golden replay fails too, so no
// level can be added or changed into one nobody can finish.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/replaytools.h"
#include "game/game.h"
#include "game/level.h"
#include "game/levelend.h"
#include "game/scores.h"
#include "game/state.h"
#include "game/replayrun.h"
#include "input/keyhelper.h"
#include "store/replay.h"
#include "support_game.h"
#include "support_paths.h"

namespace {

// Names kwelt301.. of the files NAME.txt in a source folder.
std::vector<std::string> levelSources(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr)
        return names;
    while (dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n.size() == 12 && n.compare(0, 6, "kwelt3") == 0 && n.compare(8, 4, ".txt") == 0 && n != "kwelt300.txt")
            names.push_back(n.substr(0, 8));
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Goldens, EveryLevelHasAGoldenReplayAndNoStrayOnes)
{
    const std::vector<std::string> levels = levelSources(sourceDir() + "/assets/maps");
    const std::vector<std::string> goldens = levelSources(sourceDir() + "/assets/replays");
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels, goldens);
}

TEST(Goldens, EachWinsItsLevelWithEveryRing)
{
    openHeadlessGame();
    const std::vector<std::string> goldens = levelSources(sourceDir() + "/assets/replays");
    ASSERT_FALSE(goldens.empty());
    for (const std::string& name : goldens) {
        SCOPED_TRACE(name);
        const std::string path = buildDir() + "/replays/" + name + ".rpl";
        Replay r;
        std::string why;
        ASSERT_EQ(replayRead(path.c_str(), &r, &why), REPLAY_OK) << why;
        EXPECT_EQ(std::string(r.name), name);
        ASSERT_GE(r.level, 1);
        ASSERT_LT(r.level, LEVEL_COUNT);
        EXPECT_EQ(std::string(levelNames[r.level]), name);
        // Recorded on the level the game ships.
        std::vector<uint8_t> level;
        ASSERT_TRUE(hostLevelBytes(r.name, r.level, nullptr, &level, &why)) << why;
        ASSERT_EQ(replayCheckLevel(r, level, &why), REPLAY_OK) << why;

        const ReplayOutcome o = replayPlay(r, nullptr);
        EXPECT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
        EXPECT_GT(o.ringsTotal, 0);
        EXPECT_EQ(o.rings, o.ringsTotal);
        EXPECT_EQ(o.deaths, 0);
        // A golden replay may hold on a little past the win (so that one
        // whose timing is a little off still walks in), but not for long.
        EXPECT_LE(static_cast<int>(r.inputs.size()) - o.frames, 120);
        std::printf("%s: %s, %d frames, winning time %.2f s, score %d\n", name.c_str(), replayOutcomeText(o).c_str(),
                    o.frames, o.playFrames / 60.0, o.score);
    }
}


// The ten golden replays one after another in one run, through the real
// level ends (tally, next level, saved progress) and the ending: the game can
// be played from level 1 to its end, and a level's golden wins whatever the
// score and lives the levels before left.
TEST(Goldens, OneRunPlaysEveryLevelToTheEnding)
{
    openHeadlessGame();
    beginRun(0);
    playLevel(1);
    int scoreBefore = 0;
    for (int n = 1; n <= LAST_LEVEL; n++) {
        SCOPED_TRACE(levelNames[n]);
        Replay r;
        std::string why;
        const std::string path = buildDir() + "/replays/" + levelNames[n] + ".rpl";
        ASSERT_EQ(replayRead(path.c_str(), &r, &why), REPLAY_OK) << why;
        ASSERT_EQ(level, n);
        std::vector<int> frames(r.inputs.begin(), r.inputs.end());
        if (n == LAST_LEVEL) {
            // The tally, then a press and a let-go for each closing picture.
            frames.insert(frames.end(), 400, 0);
            for (int press = 0; press < 8; press++) {
                frames.insert(frames.end(), 5, ACT_JUMP);
                frames.insert(frames.end(), 5, 0);
            }
        }
        playInputs(frames.data(), static_cast<int>(frames.size()));
        int result = TURN_PLAYING;
        while (result == TURN_PLAYING && inputsLeft() > 0) result = frameTurn();
        ASSERT_EQ(result, TURN_WON) << "lives " << lives << ", rings left " << stars;
        if (n < LAST_LEVEL) {
            EXPECT_GT(score, scoreBefore);
            scoreBefore = score;
        }
    }
    // After the last level the game is back at the title, showing the table
    // the winner's score went into.
    EXPECT_EQ(level, 0);
    EXPECT_EQ(workflow, WORKFLOW_HISCORES);
    stopInputs();
}

}  // namespace
