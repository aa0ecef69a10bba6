// The command line, the help text and the fatal-error routine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/debug.h"
#include "app/main.h"
#include "gfx/gfx_sdl.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

// The five results parse reads back: the globals fs, ScalingMethod and bpp, the test-mode flag and
// the return value.
struct Parsed {
    int fs, scaling, bpp, test, help;
};

// Resets the three globals first, because they outlive each call and a case would otherwise start
// from the last one's values.
Parsed parse(std::vector<std::string> args)
{
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    std::vector<char*> argv;
    std::string program = "kwelt3";
    // args is taken by value, so its strings stay alive and writable while argv points into them.
    argv.push_back(program.data());
    for (std::string& a : args)
        argv.push_back(a.data());
    int testMode = 0;
    ::testing::internal::CaptureStdout();
    int help = parseCommandLine(static_cast<int>(argv.size()), argv.data(), &testMode);
    ::testing::internal::GetCapturedStdout();
    return {fs, ScalingMethod, bpp, testMode, help};
}

TEST(CommandLine, OptionsApplyInOrderThenTheFullScreenRule)
{
    struct Case {
        std::vector<std::string> args;
        Parsed want;  // fs, ScalingMethod, bpp, test flag, help
    };
    // From these cases: -x2, -s2x, -sl2, -bl2 and -aa pick methods 1 to 5, -w clears full screen,
    // -t clears full screen and resets bpp to 16, and unknown words are ignored. Full screen left
    // on at the end gets method 1 only if no method was chosen. -h stops parsing before that rule
    // applies.
    const Case cases[] = {
        {{}, {0, 0, 16, 0, 0}},
        {{"-fs"}, {1, 1, 16, 0, 0}},
        {{"-fs", "-s2x"}, {1, 2, 16, 0, 0}},
        {{"-s2x", "-fs"}, {1, 2, 16, 0, 0}},
        {{"-fs", "-w"}, {0, 0, 16, 0, 0}},
        {{"-t", "-fs"}, {1, 1, 16, 1, 0}},
        {{"-fs", "-t"}, {0, 0, 16, 1, 0}},
        {{"-b24", "-t"}, {0, 0, 16, 1, 0}},
        {{"-t", "-b24", "-bl2"}, {0, 4, 24, 1, 0}},
        {{"-x2"}, {0, 1, 16, 0, 0}},
        {{"-sl2"}, {0, 3, 16, 0, 0}},
        {{"-aa", "-b24", "-b16"}, {0, 5, 16, 0, 0}},
        {{"-wx", "-w2", "-fsx", "-X2", "x2", ""}, {0, 0, 16, 0, 0}},
        {{"-fs", "-h", "-w"}, {1, 0, 16, 0, 1}},  // stops at -h: later arguments are not looked at
    };
    for (const Case& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.fs, c.want.fs);
        EXPECT_EQ(p.scaling, c.want.scaling);
        EXPECT_EQ(p.bpp, c.want.bpp);
        EXPECT_EQ(p.test, c.want.test);
        EXPECT_EQ(p.help, c.want.help);
    }
}

// The whole output is compared, so this text must match the program's help line for line.
const char* const EXPECTED_HELP =
    "-w : window mode (not fullscreen)\n"
    "-fs : fullscreen (-x2 automatically added)\n"
    "-x2 : zoom with no antialiasing\n"
    "-s2x: zoom with Scale2X algorithm\n"
    "-sl2: zoom with Scanline algorithm\n"
    "-bl2: zoom with Bilinear algorithm\n"
    "-aa : zoom with antialiasing\n"
    "-b16 : 16 bits video mode\n"
    "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)\n"
    "-level FILE : play one level file (a level source .txt or a .bin) and end\n"
    "-h : help\n";

TEST(CommandLine, HelpPrintsItsLinesAndExitsBeforeSdl)
{
    // A video driver that does not exist makes any SDL start-up fail, so a
    // clean exit with the help text proves SDL was never touched.
    std::string out;
    // Even with -fs after -h, the run exits 0 and prints only the help.
    int status = runCommand("SDL_VIDEODRIVER=no-such-driver " + builtProgram("kwelt3") + " -h -fs", &out);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, EXPECTED_HELP);

    std::string err;
    // Without -h, the same driver makes start-up fail with status 1 and a message starting with
    // the SDL error.
    status = runCommand("SDL_VIDEODRIVER=no-such-driver " + builtProgram("kwelt3") + " -fs 2>&1", &err);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.rfind("Unable to init SDL", 0), 0u) << err;
}

TEST(StartUp, MissingDataNamesWhatAndWhereAndHowToPointTheGameAtIt)
{
    // An empty data folder in the working directory, and a data folder named
    // by KWELT3_DATA that does not exist: the archive, the reason, every
    // folder searched and the ways to show the game its data.
    std::string dir = scratchDir("startup-nodata");
    ASSERT_EQ(runCommand("mkdir -p " + dir + "/data", nullptr), 0);
    struct Case {
        const char* what;
        std::string env;
        std::string archive;
    } cases[] = {
        {"empty ./data", "", "./data/gfx.rga: No such file or directory\n"},
        {"KWELT3_DATA names no folder", "KWELT3_DATA=/nonexistent/kw ", "/nonexistent/kw/gfx.rga: No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        // Running from the scratch folder makes ./data the empty one, and dummy drivers let
        // start-up reach the data lookup.
        int status = runCommand("cd " + dir + " && " + c.env + "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                                    builtProgram("kwelt3") + " 2>&1",
                                &err);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.rfind("Game data not found: ", 0), 0u) << err;
        EXPECT_NE(err.find(c.archive), std::string::npos) << err;
        EXPECT_NE(err.find("Folders searched: "), std::string::npos) << err;
        EXPECT_NE(err.find("KWELT3_DATA"), std::string::npos) << err;
        EXPECT_NE(err.find("working folder " + absolute(dir)), std::string::npos) << err;
    }
}

TEST(StartUp, NoSoundDeviceSaysHowToPlayWithoutSound)
{
    std::string dir = scratchDir("startup-nosound");
    std::string err;
    int status = runCommand("cd " + dir + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=no-such-driver " +
                                builtProgram("kwelt3") + " 2>&1",
                            &err);
    EXPECT_EQ(status, 1);
    // The error must be exactly two lines: the failing call's message, then the hint.
    const size_t line = err.find('\n');
    ASSERT_NE(line, std::string::npos) << err;
    EXPECT_TRUE(err.rfind("SDL_Init: ", 0) == 0 || err.rfind("Mix_OpenAudio: ", 0) == 0) << err;
    EXPECT_EQ(err.substr(line + 1), "To play without sound, start the game with SDL_AUDIODRIVER=dummy\n");
}

TEST(CommandLine, VolumeConversionTruncates)
{
    // Percent maps to 0-128 with truncation: 80 gives 102.4 and keeps 102, 99 gives 126.72 and
    // keeps 126, and 5 gives 6.4 and keeps 6.
    const int cases[][2] = {{0, 0}, {5, 6}, {80, 102}, {100, 128}, {1, 1}, {99, 126}};
    for (const auto& c : cases)
        EXPECT_EQ(volumeToMixer(c[0]), c[1]) << c[0] << "%";
}

TEST(FatalError, MessageAndDetailOnOneLineThenStatusOne)
{
    // The message and detail are joined by a colon on one line, the colon is dropped when the
    // detail is empty, and the process exits with status 1.
    EXPECT_EXIT(error("Can't load file", "kwelt305"), ::testing::ExitedWithCode(1),
                "^Can't load file: kwelt305\n$");
    EXPECT_EXIT(error("Unable to load bitmap", ""), ::testing::ExitedWithCode(1), "^Unable to load bitmap\n$");
}

}  // namespace
