// Replays: the file format round trip and every way a file is refused
// (never played wrongly), input scripts and their errors, playing back
// through the real level loop (a win, a pause, a hurried death and restart,
// time up, game over), snapshots that restore a run exactly, the jitter of
// the tolerance measure, and the replay tool as a program.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/replaytools.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/replayrun.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/replay.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

constexpr int SPIKES = 105;

// ringRun with spikes at column 6: walking in kills, jumping from the start
// clears them.
LevelFile spikedRun()
{
    LevelFile f = ringRun();
    f.set(6, 10, SPIKES);
    return f;
}

// The same bytes feed the compiled replay's level checksum and every later level check, so a level
// built twice the same way gives one checksum.
std::vector<uint8_t> levelBytes(const LevelFile& f) { return f.bytes(); }

// A script that fails to compile records a nonfatal failure with its reason and returns an empty
// Replay, so the test goes on and fails at its own checks.
Replay compile(const std::string& script, const LevelFile& f)
{
    Replay r;
    std::string why;
    EXPECT_TRUE(replayCompileScript(script, "test", levelBytes(f), &r, &why)) << why;
    return r;
}

// Each test opens a headless game. TearDown stops any fed inputs and clears levelFileOverride so
// the next test loads its own level.
class Replays : public ::testing::Test {
protected:
    void SetUp() override { openHeadlessGame(); }
    void TearDown() override
    {
        stopInputs();
        levelFileOverride = nullptr;
    }
    // The level is written under one fixed name in the working folder, so each call replaces the
    // previous file before replayPlay loads it.
    ReplayOutcome play(const std::string& script, const LevelFile& f)
    {
        const std::string path = f.write("replay-level.bin");
        return replayPlay(compile(script, f), path.c_str());
    }
};

// 181 idle frames cover the opening, then 120 frames of right. Only 96 of those are needed, and
// the run stops at the win, so 181 + 96 = 277 frames are used.
const char* WALK_TO_EXIT = "level kwelt301\n181 -   # the opening\n120 R\n";

TEST(ReplayFormat, EncodesAndParsesBackTheSameReplay)
{
    // The counts 3 + 2 + 1 + 4 + 1 expand to 11 frames of one byte each, which fixes the encoded
    // size. Letters may be lower case: `l` is left. In "SPE D" the space is ignored, and the four
    // letters set start, pause, select and down together.
    Replay r = compile("level kwelt305\nup-jumps\n3 R\n2 RJ\n1 -\n4 lU\n1 SPE D\n", ringRun());
    const std::vector<uint8_t> bytes = replayEncode(r);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(REPLAY_HEADER_SIZE + 11 + REPLAY_TRAILER_SIZE));
    Replay back;
    std::string why;
    ASSERT_EQ(replayParse(bytes.data(), bytes.size(), &back, &why), REPLAY_OK) << why;
    EXPECT_EQ(back.level, 5);
    EXPECT_STREQ(back.name, "kwelt305");
    EXPECT_EQ(back.flags, REPLAY_FLAG_UP_JUMPS);
    EXPECT_EQ(back.levelCrc, replayCrc(levelBytes(ringRun()).data(), levelBytes(ringRun()).size()));
    const std::vector<uint8_t> held = {ACT_RIGHT, ACT_RIGHT, ACT_RIGHT, ACT_RIGHT | ACT_JUMP, ACT_RIGHT | ACT_JUMP, 0,
                                       ACT_LEFT | ACT_UP, ACT_LEFT | ACT_UP, ACT_LEFT | ACT_UP, ACT_LEFT | ACT_UP,
                                       ACT_START | ACT_PAUSE | ACT_SELECT | ACT_DOWN};
    EXPECT_EQ(back.inputs, held);
    // The script written back compiles to the same replay.
    Replay again = compile(replayScriptText(back), ringRun());
    EXPECT_EQ(replayEncode(again), bytes);
    EXPECT_EQ(replayCheckLevel(back, levelBytes(ringRun()), &why), REPLAY_OK);
}

TEST(ReplayFormat, RefusesEveryDamagedOrForeignFile)
{
    const Replay r = compile("level kwelt302\n50 R\n10 RJ\n", ringRun());
    const std::vector<uint8_t> good = replayEncode(r);
    // Re-seals a file: the last four bytes become the checksum of everything before them, lowest
    // byte first. For example, 0x11223344 is stored as 44 33 22 11. Cases left unsealed fail on
    // the checksum or the length instead.
    auto withCrc = [](std::vector<uint8_t> b) {
        // Re-seals a changed file, so only the field under test is wrong.
        const uint32_t c = replayCrc(b.data(), b.size() - 4);
        for (int i = 0; i < 4; i++) b[b.size() - 4 + i] = static_cast<uint8_t>(c >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int code;
        const char* says;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, REPLAY_TOO_SHORT, "too short"});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + REPLAY_HEADER_SIZE),
                     REPLAY_TOO_SHORT, "too short"});
    std::vector<uint8_t> b = good;
    b[0] = 'X';
    cases.push_back({"magic", b, REPLAY_BAD_MAGIC, "not a replay"});
    b = good;
    // The offsets here follow this test's cases: 8 is the version, 10 the flags, 12 the level
    // number, 16 to 31 the name, and 40 to 43 the frame count.
    b[8] = 2;
    cases.push_back({"version 2", withCrc(b), REPLAY_BAD_VERSION, "version 2 is unknown"});
    b = good;
    // The script holds 60 frames, so this flips the jump bit in the 21st input. The file is left
    // unsealed, so only the checksum catches it.
    b[REPLAY_HEADER_SIZE + 20] ^= ACT_JUMP;
    cases.push_back({"one input flipped", b, REPLAY_DAMAGED, "checksum"});
    b = good;
    // Dropping a trailer byte, or adding one, makes the length disagree with the frame count in
    // the header. Both are reported under "header promises".
    b.pop_back();
    cases.push_back({"cut short", b, REPLAY_DAMAGED, "header promises"});
    b = good;
    b.push_back(0);
    cases.push_back({"bytes appended", b, REPLAY_DAMAGED, "header promises"});
    b = good;
    b[40] = 0x00;
    b[41] = 0x00;
    b[42] = 0x00;
    // With 0x10 in the top byte, the frame count is 0x10000000, which is 268,435,456.
    b[43] = 0x10;  // 256 Mi frames
    cases.push_back({"frame count", withCrc(b), REPLAY_BAD_HEADER, "out of range"});
    b = good;
    b[12] = 11;
    cases.push_back({"level 11", withCrc(b), REPLAY_BAD_HEADER, "level number"});
    b = good;
    // All sixteen name bytes are non-zero, so the name has no terminator.
    std::memset(&b[16], 'a', 16);
    cases.push_back({"name without end", withCrc(b), REPLAY_BAD_HEADER, "not terminated"});
    b = good;
    b[17] = '/';
    cases.push_back({"name with a slash", withCrc(b), REPLAY_BAD_HEADER, "not a level name"});
    b = good;
    b[10] = 0x80;
    cases.push_back({"unknown flag", withCrc(b), REPLAY_BAD_HEADER, "flags"});
    for (const Case& c : cases) {
        Replay out;
        std::string why;
        EXPECT_EQ(replayParse(c.bytes.data(), c.bytes.size(), &out, &why), c.code) << c.what;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }

    // Another version of the level: one cell changed, or one column more.
    Replay out;
    std::string why;
    ASSERT_EQ(replayParse(good.data(), good.size(), &out, &why), REPLAY_OK);
    LevelFile changed = ringRun();
    changed.set(20, 10, BLK_RING);
    EXPECT_EQ(replayCheckLevel(out, levelBytes(changed), &why), REPLAY_WRONG_LEVEL);
    EXPECT_NE(why.find("another version of level kwelt302"), std::string::npos) << why;
    std::vector<uint8_t> longer = levelBytes(ringRun());
    longer.push_back(0);
    EXPECT_EQ(replayCheckLevel(out, longer, &why), REPLAY_WRONG_LEVEL);
}

TEST(ReplayFormat, ReadsAndWritesFiles)
{
    const std::string dir = scratchDir("replayfiles");
    const Replay r = compile(WALK_TO_EXIT, ringRun());
    std::string why;
    ASSERT_TRUE(replayWrite((dir + "/a.rpl").c_str(), r, &why)) << why;
    Replay back;
    ASSERT_EQ(replayRead((dir + "/a.rpl").c_str(), &back, &why), REPLAY_OK) << why;
    EXPECT_EQ(back.inputs, r.inputs);
    // A file that cannot be opened gets its own code, REPLAY_UNREADABLE, apart from the parse
    // failures. A write into a folder that does not exist fails with "cannot write".
    EXPECT_EQ(replayRead((dir + "/missing.rpl").c_str(), &back, &why), REPLAY_UNREADABLE);
    EXPECT_FALSE(replayWrite((dir + "/no/such/folder/a.rpl").c_str(), r, &why));
    EXPECT_NE(why.find("cannot write"), std::string::npos);
}

TEST(ReplayScript, NamesTheLineAndTheFault)
{
    struct Case {
        const char* script;
        const char* says;
    };
    // Messages name the source and the line, as "test:2". With no level line at all, the line
    // given is 0. Counts must be whole positive numbers below the range limit, and a word in the
    // count's place is refused.
    const Case cases[] = {
        {"10 R\n", "test:0: no level line"},
        {"level kwelt301\n", "no frames"},
        {"level kwelt301\n5 RX\n", "test:2: unknown action 'X'"},
        {"level kwelt301\n5 LR\n", "left and right held together"},
        {"level kwelt301\n0 R\n", "count 0 is out of range"},
        {"level kwelt301\n-3 R\n", "expected a count"},
        {"level kwelt301\nR 5\n", "expected a count"},
        {"level kwelt301\n2000000 R\n", "out of range"},
        {"level kwelt301\nlevel kwelt302\n5 R\n", "a second level line"},
        {"level mylevel\n5 R\n", "no level number follows"},
        {"level mylevel 12\n5 R\n", "bad level number"},
        {"level My/Level 3\n5 R\n", "not a level name"},
    };
    for (const Case& c : cases) {
        Replay r;
        std::string why;
        EXPECT_FALSE(replayCompileScript(c.script, "test", levelBytes(ringRun()), &r, &why)) << c.script;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.script << " -> " << why;
    }
    // Comments, blank lines, "-" and any grouping of letters are fine.
    Replay r;
    std::string why;
    // Here "level mylevel 4" takes a name of its own with an explicit number. " 2 -" gives two
    // idle frames, and both "1 r j" and "1 jR" give right plus jump, hence 0, 0, RJ, RJ.
    ASSERT_TRUE(replayCompileScript("# golden\n\nlevel mylevel 4 # own name\n 2 -  \n1 r j # jump\n1 jR\n", "test",
                                    levelBytes(ringRun()), &r, &why))
        << why;
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.inputs, (std::vector<uint8_t>{0, 0, ACT_RIGHT | ACT_JUMP, ACT_RIGHT | ACT_JUMP}));
}

TEST_F(Replays, AWalkToTheExitWinsWithTheRing)
{
    const ReplayOutcome o = play(WALK_TO_EXIT, ringRun());
    EXPECT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
    EXPECT_EQ(o.rings, 1);
    EXPECT_EQ(o.ringsTotal, 1);
    EXPECT_EQ(o.deaths, 0);
    EXPECT_EQ(o.score, RING_POINTS);
    // From x = 48 to the exit's lower right cell at x = 240: 96 frames of play.
    EXPECT_EQ(o.playFrames, 96);
    EXPECT_EQ(o.frames, 181 + 96);
    EXPECT_EQ(replayOutcomeText(o), "won with all rings (1)");
}

TEST_F(Replays, StoppingShortIsNotAWin)
{
    // A count with no action, as in "181", gives idle frames. All 181 + 60 = 241 frames are
    // played, and the exit is not reached.
    const ReplayOutcome o = play("level kwelt301\n181\n60 R\n", ringRun());
    EXPECT_EQ(o.outcome, OUTCOME_UNFINISHED);
    EXPECT_EQ(o.frames, 241);
    EXPECT_NE(replayOutcomeText(o).find("0 of 1 rings left"), std::string::npos) << replayOutcomeText(o);
}

TEST_F(Replays, APauseIsPartOfTheReplay)
{
    const ReplayOutcome plain = play(WALK_TO_EXIT, ringRun());
    // Pause after 30 frames of walking, wait, resume with start, walk on.
    const ReplayOutcome paused = play("level kwelt301\n181\n30 R\n1 P\n40 -\n1 S\n1 -\n90 R\n", ringRun());
    ASSERT_EQ(paused.outcome, OUTCOME_WON) << replayOutcomeText(paused);
    EXPECT_EQ(paused.playFrames, plain.playFrames);  // the clock stands still in the pause
    EXPECT_GT(paused.frames, plain.frames + 40);
}

TEST_F(Replays, AHurriedDeathAndARestartAreReplayed)
{
    // Attempt 1 walks into the spikes; once the death animation is over, jump
    // hurries the sinking body along. Attempt 2 jumps from the start over them.
    const std::string hurried = "level kwelt301\n181\n40 R\n70 -\n1 J\n1 -\n200 -\n150 RJ\n";
    const ReplayOutcome o = play(hurried, spikedRun());
    ASSERT_EQ(o.outcome, OUTCOME_WON) << replayOutcomeText(o);
    EXPECT_EQ(o.deaths, 1);
    EXPECT_EQ(o.cause, "IMPALED TO DEATH");
    // Without the hurry the body sinks for its full time and the second
    // attempt's opening swallows the held inputs: the hero never sets off.
    const ReplayOutcome slow = play("level kwelt301\n181\n40 R\n72 -\n200 -\n150 RJ\n", spikedRun());
    EXPECT_NE(slow.outcome, OUTCOME_WON);
    EXPECT_EQ(slow.deaths, 1);
}

TEST_F(Replays, TimeUpAndGameOverAreTold)
{
    // With 9,010 idle frames the level clock runs out. The game-over script has no opening lines
    // and alternates right and idle 3,000 times, walking into the spikes on every attempt until
    // all START_LIVES are spent.
    const ReplayOutcome idle = play("level kwelt301\n181\n9000 -\n10 -\n", ringRun());
    EXPECT_EQ(idle.outcome, OUTCOME_TIME_UP) << replayOutcomeText(idle);
    EXPECT_EQ(replayOutcomeText(idle), "time up");

    std::string walkIn = "level kwelt301\n";
    for (int i = 0; i < 3000; i++) walkIn += "1 R\n1 -\n";
    const ReplayOutcome over = play(walkIn, spikedRun());
    EXPECT_EQ(over.outcome, OUTCOME_GAME_OVER) << replayOutcomeText(over);
    EXPECT_EQ(over.deaths, START_LIVES);
    EXPECT_EQ(replayOutcomeText(over), "game over (last: IMPALED TO DEATH)");
}

TEST_F(Replays, ARestoredSnapshotPlaysOnExactlyAsTheOriginal)
{
    const std::string path = spikedRun().write("snap-level.bin");
    Replay r = compile("level kwelt301\n181\n20 R\n30 RJ\n", spikedRun());
    // After 200 turns the world and the state bytes are saved. Playing the same 25 right frames
    // from the original and from the restored copy must give identical state bytes, which also
    // shows the play is deterministic.
    replayBegin(r, path.c_str());
    for (int i = 0; i < 200; i++) frameTurn();
    WorldSnapshot mid;
    worldSave(&mid);
    std::vector<unsigned char> before;
    stateSnapshot(&before);
    const std::vector<int> more(25, ACT_RIGHT);
    playInputs(more.data(), static_cast<int>(more.size()));
    turns(25);
    std::vector<unsigned char> first;
    stateSnapshot(&first);
    EXPECT_NE(first, before);
    worldRestore(mid);
    std::vector<unsigned char> restored;
    stateSnapshot(&restored);
    EXPECT_EQ(restored, before);
    playInputs(more.data(), static_cast<int>(more.size()));
    turns(25);
    std::vector<unsigned char> second;
    stateSnapshot(&second);
    EXPECT_EQ(second, first);
}

TEST(ReplayJitter, MovesEveryChangeByAtMostTheShift)
{
    std::vector<uint8_t> in;
    // The input has 40 spans of 10 to 16 frames, cycling idle, right, and right with jump. For
    // example, span 0 is 10 idle frames, span 1 is 11 right, and span 2 is 12 right with jump.
    for (int span = 0; span < 40; span++) in.insert(in.end(), 10 + span % 7, static_cast<uint8_t>(span % 3 == 0 ? 0 : span % 3 == 1 ? ACT_RIGHT : ACT_RIGHT | ACT_JUMP));
    uint64_t seed = 7;
    bool moved = false;
    for (int run = 0; run < 50; run++) {
        const std::vector<uint8_t> out = jitterInputs(in, 2, &seed);
        ASSERT_EQ(out.size(), in.size());
        // Every frame holds an input its own frame or a neighbour within two had.
        for (size_t i = 0; i < in.size(); i++) {
            bool near = false;
            for (int d = -2; d <= 2; d++) {
                const long j = static_cast<long>(i) + d;
                if (j >= 0 && j < static_cast<long>(in.size()) && in[static_cast<size_t>(j)] == out[i]) near = true;
            }
            EXPECT_TRUE(near) << "frame " << i;
        }
        if (out != in) moved = true;
    }
    EXPECT_TRUE(moved);
    // Equal seeds must give equal output, and a shift of 0 must return the input unchanged.
    uint64_t a = 99, b = 99;
    EXPECT_EQ(jitterInputs(in, 2, &a), jitterInputs(in, 2, &b));
    uint64_t c = 99;
    EXPECT_EQ(jitterInputs(in, 0, &c), in);
}

TEST(ReplayTool, VerifiesScriptsAndReplaysAndRefusesBadOnes)
{
    const std::string dir = scratchDir("replaytool");
    const std::string level = ringRun().write(dir + "/level.bin");
    writeFile(dir + "/good.txt", std::vector<uint8_t>(WALK_TO_EXIT, WALK_TO_EXIT + std::strlen(WALK_TO_EXIT)));
    const std::string shortScript = "level kwelt301\n181\n30 R\n";
    writeFile(dir + "/short.txt", std::vector<uint8_t>(shortScript.begin(), shortScript.end()));
    const std::string tool = builtProgram("replay");
    const std::string data = " -data " + buildDir() + "/data -map " + level + " ";
    std::string out;
    // The "script" command compiles good.txt into good.rpl. Verifying it must report the 277
    // frames traced for WALK_TO_EXIT.
    ASSERT_EQ(runCommand(tool + " script" + data + dir + "/good.txt " + dir + "/good.rpl", &out), 0) << out;
    out.clear();
    EXPECT_EQ(runCommand(tool + " verify" + data + dir + "/good.rpl " + dir + "/good.txt", &out), 0) << out;
    EXPECT_NE(out.find("good.rpl: level kwelt301: won with all rings (1); 277 frames of input, 1.60 s on the level "
                       "clock, score 1"),
              std::string::npos)
        << out;

    // A damaged copy and a short script: refused or not won, status 1.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readFile(dir + "/good.rpl", bytes));
    // Flips the left bit in input byte 100 without re-sealing, so the checksum refuses the file.
    // The short script, 181 + 30 frames, ends unfinished. Either result gives status 1.
    bytes[REPLAY_HEADER_SIZE + 100] ^= ACT_LEFT;
    writeFile(dir + "/bad.rpl", bytes);
    out.clear();
    EXPECT_EQ(runCommand(tool + " verify" + data + dir + "/bad.rpl " + dir + "/short.txt", &out), 1) << out;
    EXPECT_NE(out.find("bad.rpl: refused: damaged"), std::string::npos) << out;
    EXPECT_NE(out.find("short.txt: level kwelt301: not finished"), std::string::npos) << out;

    // Values that mean nothing are refused with the usage, before any play.
    for (const char* bad : {" -tolerance -5 ", " -shift -3 ", " -shift 0 ", " -tolerance 3x ", " -every 0 "}) {
        SCOPED_TRACE(bad);
        std::string err;
        // Negative, zero or non-numeric option values end with status 2 and the usage, before any
        // file is read or played.
        EXPECT_EQ(runCommand(tool + " verify" + data + bad + dir + "/good.rpl 2>&1", &err), 2) << err;
        EXPECT_NE(err.find("replay: not a number from "), std::string::npos) << err;
        EXPECT_NE(err.find("usage: replay verify"), std::string::npos) << err;
    }

    // Another version of the level.
    LevelFile other = ringRun();
    other.set(30, 10, BLK_RING);
    const std::string otherLevel = other.write(dir + "/other.bin");
    out.clear();
    EXPECT_EQ(runCommand(tool + " verify -data " + buildDir() + "/data -map " + otherLevel + " " + dir + "/good.rpl", &out),
              1);
    EXPECT_NE(out.find("refused: recorded on another version of level kwelt301"), std::string::npos) << out;

    out.clear();
    ASSERT_EQ(runCommand(tool + " text " + dir + "/good.rpl", &out), 0);
    // Printing the replay back as a script drops the source comment and the spacing, and writes
    // the idle frames with "-".
    EXPECT_EQ(out, "level kwelt301\n181 -\n120 R\n");
}

// Playing a level to its end saves the progress in the game; the tools play
// for no player and leave nothing where they run.
TEST(ReplayTool, ToolsThatPlayLevelsLeaveNoFilesWhereTheyRun)
{
    const std::string dir = absolute(scratchDir("tools-clean"));
    // Each tool runs in an empty scratch folder, with HOME set to that folder and XDG_CONFIG_HOME
    // removed. Any config or save file written through those variables would therefore land in the
    // folder, and `find` must list nothing. The screenshot is written to a separate folder so it
    // does not count.
    const std::string env = "cd '" + dir + "' && env -u XDG_CONFIG_HOME HOME='" + dir + "' ";
    const std::string golden = buildDir() + "/replays/kwelt301.rpl";
    const std::string commands[] = {
        builtProgram("replay") + " verify -data " + buildDir() + "/data " + golden,
        builtProgram("sceneshot") + " -replay " + sourceDir() + "/assets/replays/kwelt301.txt -frames 4000 " +
            absolute(scratchDir("tools-clean-out")) + "/shot.bmp",
        builtProgram("soak") + " -data " + buildDir() + "/data -minutes 0 " + golden,
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        std::string out;
        EXPECT_EQ(runCommand(env + command + " 2>&1", &out), 0) << out;
        std::string left;
        EXPECT_EQ(runCommand("cd '" + dir + "' && find . -mindepth 1", &left), 0);
        EXPECT_EQ(left, "");
    }
}

}  // namespace
