// The trace tool and its input lists: parsing "FRAMES KEYS" lines, and the
// tool playing levels through the game's frame loop: the whole test level
// from start to exit with the way through it kept in the fixtures, a fixture
// death marked in the trace, and every golden replay winning its level in
// the trace as it does in the game, with nothing left where the tool ran.
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "common/herotrace.h"
#include "game/level.h"
#include "game/levelend.h"
#include "input/keyhelper.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

TEST(InputList, LinesGiveRunsOfHeldKeys) {
    std::vector<InputRun> runs;
    std::string why;
    ASSERT_TRUE(parseInputList("# comment\n\n30 R\n12 rj\n  5 -   # rest\n1 LDU\n2\n3 SP\n4x R J\nEQ\n", &runs, &why))
        << why;
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[0].frames, 30);
    EXPECT_EQ(runs[0].keys, ACT_RIGHT);
    EXPECT_EQ(runs[1].keys, ACT_RIGHT | ACT_JUMP);
    EXPECT_EQ(runs[2].keys, 0);
    EXPECT_EQ(runs[3].keys, ACT_LEFT | ACT_DOWN | ACT_UP);
    EXPECT_EQ(runs[4].frames, 2);
    EXPECT_EQ(runs[4].keys, 0);
    EXPECT_EQ(runs[5].keys, ACT_START | ACT_PAUSE);
    EXPECT_EQ(runs[6].frames, 4);
    EXPECT_EQ(runs[6].keys, ACT_RIGHT | ACT_JUMP);
    EXPECT_EQ(runs[7].frames, 1);
    EXPECT_EQ(runs[7].keys, ACT_SELECT | INPUT_QUIT);
    const std::vector<int> frames = framesOfInputs(runs);
    EXPECT_EQ(frames.size(), 58u);
    EXPECT_EQ(frames[29], ACT_RIGHT);
    EXPECT_EQ(frames[30], ACT_RIGHT | ACT_JUMP);
    EXPECT_EQ(lettersOfKeys(ACT_RIGHT | ACT_JUMP), "RJ");
    EXPECT_EQ(lettersOfKeys(0), "-");
}

TEST(InputList, FaultsNameTheirLine) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"10 R\nR 10\n", "line 2"},
        {"10 R\n\n3 K\n", "line 3"},
        {"x R\n", "line 1"},
        {"0 R\n", "line 1"},
        {"5 RX\n", "line 1"},
        {"-3 L\n", "line 1"},
    };
    for (const auto& c : cases) {
        std::vector<InputRun> runs;
        std::string why;
        EXPECT_FALSE(parseInputList(c.text, &runs, &why)) << c.text;
        EXPECT_NE(why.find(c.line), std::string::npos) << why;
    }
}

std::string trace(const std::string& args, int* status) {
    std::string out;
    *status = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + builtProgram("trace") + " -d " + buildDir() +
                             "/data " + args + " 2>&1",
                         &out);
    return out;
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(TraceTool, PlaysTheTestLevelFromStartToExit) {
    int status = 0;
    const std::string out = trace(sourceDir() + "/assets/maps/test.txt " + sourceDir() + "/tests/fixtures/test-level.keys", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("6 rings"), std::string::npos) << out;
    EXPECT_EQ(count(out, "| RING"), 6) << out;
    EXPECT_NE(out.find("RING (0 left)"), std::string::npos);
    EXPECT_NE(out.find("CHECKPOINT"), std::string::npos);
    EXPECT_NE(out.find("lives 7"), std::string::npos) << "the extra life on the shelf";
    EXPECT_NE(out.find("sfx blubb"), std::string::npos) << "the Masky stomped";
    EXPECT_NE(out.find("EXIT reached"), std::string::npos);
    EXPECT_NE(out.find("# LEVEL WON in frame 813"), std::string::npos) << out;
    EXPECT_EQ(out.find("DEATH"), std::string::npos) << out;
}

TEST(TraceTool, MarksADeathAndTracesEveryFrameOnRequest) {
    const std::string dir = scratchDir("trace");
    std::FILE* f = std::fopen((dir + "/walk.keys").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("30 R\n10 -\n", f);
    std::fclose(f);
    int status = 0;
    const std::string legend = " -l " + sourceDir() + "/assets/maps/legend.txt ";
    std::string out = trace(legend + sourceDir() + "/tests/fixtures/trap.txt " + dir + "/walk.keys", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("sfx boink"), std::string::npos) << out;
    EXPECT_NE(out.find("DEATH \"IMPALED TO DEATH\""), std::string::npos) << out;
    EXPECT_NE(out.find("dying anim19"), std::string::npos) << out;
    // -a: one line per frame of input.
    out = trace("-a" + legend + sourceDir() + "/tests/fixtures/flat.txt " + dir + "/walk.keys", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\n    1 R        34   128    7    1    16  -\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n   40 -        96   128    7   65    16  -\n"), std::string::npos) << out;
    // Without -a the standing frames at the end are left out.
    out = trace(legend + sourceDir() + "/tests/fixtures/flat.txt " + dir + "/walk.keys", &status);
    EXPECT_EQ(out.find("\n   40 -"), std::string::npos) << out;
}

TEST(TraceTool, RefusesWhatItCannotRead) {
    int status = 0;
    std::string out = trace("nowhere.bin " + sourceDir() + "/tests/fixtures/test-level.keys", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("trace: no level file or archive level named nowhere.bin"), std::string::npos) << out;
    const std::string dir = scratchDir("trace-bad");
    std::FILE* f = std::fopen((dir + "/bad.keys").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("10 R\n4 K\n", f);
    std::fclose(f);
    out = trace(sourceDir() + "/assets/maps/test.txt " + dir + "/bad.keys", &status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    out = trace("", &status);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("usage: trace"), std::string::npos);
}

std::string textOf(const std::string& path) {
    const std::vector<uint8_t> bytes = fileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The trace plays what the game plays: a golden replay's own inputs, fed
// from the level start as the game feeds them, win its level with every ring
// and no life lost (the trace's core, headless, for all ten levels).
TEST(TraceTool, EveryGoldenReplayWinsItsLevelInTheTrace) {
    openHeadlessGame();
    for (int n = 1; n <= LAST_LEVEL; n++) {
        const std::string path = sourceDir() + "/assets/replays/" + levelNames[n] + ".txt";
        SCOPED_TRACE(path);
        TraceInputs in;
        std::string why;
        ASSERT_TRUE(readTraceInputs(path, textOf(path), &in, &why)) << why;
        EXPECT_TRUE(in.fromStart);
        EXPECT_EQ(in.levelName, levelNames[n]);
        ASSERT_EQ(in.levelNumber, n);
        traceBegin(n, nullptr, in.upJumps);
        const int rings = stars, livesAtStart = lives;
        ASSERT_GT(rings, 0);
        const TraceEnd end = traceInputs(in, false, false, nullptr);
        EXPECT_EQ(traceEndText(end).substr(0, 9), "LEVEL WON") << traceEndText(end) << ", " << end.last.message;
        EXPECT_EQ(end.last.stars, 0);
        // Points may bring an extra life on the way; none may be lost.
        EXPECT_GE(end.last.lives, livesAtStart);
        EXPECT_GT(end.frame, 60 * 30);
    }
}

// The program with a golden script alone (its level from the archive): the
// last frames, the win, and an empty working folder afterwards, although
// the game saves its progress after a won level.
TEST(TraceTool, TracesAGoldenScriptAndLeavesNoFiles) {
    const std::string dir = scratchDir("trace-golden");
    std::string out;
    const int status = runCommand("cd " + dir + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                      builtProgram("trace") + " -d " + buildDir() + "/data " + sourceDir() +
                                      "/assets/replays/kwelt301.txt 2>&1",
                                  &out);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("from the level start"), std::string::npos) << out.substr(0, 400);
    EXPECT_NE(out.find("EXIT reached"), std::string::npos);
    EXPECT_NE(out.find("# LEVEL WON in frame"), std::string::npos) << out.substr(out.size() > 400 ? out.size() - 400 : 0);
    EXPECT_EQ(out.find("DEATH"), std::string::npos);
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr);
    std::vector<std::string> left;
    while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") left.push_back(e->d_name);
    closedir(d);
    EXPECT_TRUE(left.empty()) << (left.empty() ? "" : left.front());
}

}  // namespace
