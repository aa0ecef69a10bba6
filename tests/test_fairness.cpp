// The fairness measure on a level small enough to know by heart: one pit
// five cells wide, jumped by a golden that takes off 3 frames before its
// last chance. The open-loop window of that jump is 10 frames wide and ends
// one frame late; holding the walk 3 frames longer before it drops the hero
// into the pit, and nothing done after the reaction delay saves him.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support_paths.h"
#include "support_scratch.h"

namespace {

// A scratch folder `name` holding the pit level compiled from its fixture
// (pit.bin) and the golden script `golden` (golden.txt); empty, with the
// reason in *why, when either cannot be made.
std::string pitWithGolden(const char* name, const char* golden, std::string* why) {
    const std::string dir = scratchDir(name);
    if (runCommand(builtProgram("mapc") + " " + sourceDir() + "/tests/fixtures/pit.txt " + dir + "/pit.bin " +
                       sourceDir() + "/assets/maps/legend.txt 2>&1",
                   why) != 0)
        return "";
    std::FILE* f = std::fopen((dir + "/golden.txt").c_str(), "w");
    if (f == nullptr) {
        *why = "cannot write " + dir + "/golden.txt";
        return "";
    }
    const bool written = std::fputs(golden, f) >= 0;
    if (std::fclose(f) != 0 || !written) {
        *why = "cannot write " + dir + "/golden.txt";
        return "";
    }
    return dir;
}

TEST(Fairness, MeasuresTheRoomAroundAJumpOverAPit) {
    std::string out;
    const std::string dir = pitWithGolden("fairness", "level pit 1\n181 -\n53 R\n10 RJ\n127 R\n", &out);
    ASSERT_FALSE(dir.empty()) << out;
    out.clear();
    const int status = runCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + builtProgram("fairness") + " -data " +
                                      buildDir() + "/data -map " + dir + "/pit.bin -horizon 120 -slack 60 -beam 8 " +
                                      "-only recovery,windows -plan -v " + dir + "/golden.txt 2>&1",
                                  &out);
    ASSERT_EQ(status, 0) << out;
    const char* expected[] = {
        "== pit (",
        "30 columns, 1 rings, golden 2.5 s (152 frames of play), checkpoint never raised",
        "59.21x the golden's time",
        // The jump: 8 frames earlier still clears the pit, 2 later falls in.
        "frame 53 (0.9 s) column 9: R -> RJ window -8..+1 (10 frames)",
        "narrowest 10 frames (frame 53, column 9)",
        "DEFINITIVE frame 53 (0.9 s) column 9: R -> RJ held longer +3: every continuation dies: FELL TO DEATH",
        "17 of 18 mistakes recovered (94.4 %); 1 of 2 samples",
        "| 1 | 30 | 1 | 2.5 s | never | 94.4 % of 18 (samples 50 %) | 1 (0 at <= 2) | 10 (0 under 5, 0 under 7) |",
    };
    for (const char* e : expected) EXPECT_NE(out.find(e), std::string::npos) << e << "\n" << out;
    EXPECT_EQ(out.find("DEFINITIVE frame 53 (0.9 s) column 9: R -> RJ held shorter"), std::string::npos) << out;
}

// A golden that jumps on the last frame that clears the pit leaves no room
// to be late; widening plays the jump earlier, where a few frames either way
// still clear it, and the golden it writes still wins.
TEST(Fairness, WidenCentresALateJumpInItsWindow) {
    std::string out;
    const std::string dir = pitWithGolden("fairness-widen", "level pit 1\n181 -\n54 R\n10 RJ\n126 R\n", &out);
    ASSERT_FALSE(dir.empty()) << out;
    const std::string fairness = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + builtProgram("fairness") + " -data " +
                                 buildDir() + "/data -map " + dir + "/pit.bin -window 3 ";
    out.clear();
    ASSERT_EQ(runCommand(fairness + "-only windows " + dir + "/golden.txt 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("frame 54 (0.9 s) column 9: R -> RJ window -3..+0 (4 frames)"), std::string::npos) << out;
    out.clear();
    ASSERT_EQ(runCommand(fairness + "-widen 7 " + dir + "/wide.txt " + dir + "/golden.txt 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("widen pass 1: 1 changes under 7 frames, shortfall 9"), std::string::npos) << out;
    EXPECT_NE(out.find("widen pass 2: 0 changes under 7 frames"), std::string::npos) << out;
    out.clear();
    ASSERT_EQ(runCommand(fairness + "-only windows " + dir + "/wide.txt 2>&1", &out), 0) << out;
    EXPECT_NE(out.find("2 changes, narrowest 7 frames"), std::string::npos) << out;
}

}  // namespace
