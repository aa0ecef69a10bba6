// The level editor's window through its real event loop on the dummy
// drivers (open, edit, save, a test play that wins, its replay, closing with
// unsaved changes), the editor and the game refusing a broken file, and
// "kwelt3 -level" playing one level to its end.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/editorapp.h"
#include "common/filewriters.h"
#include "game/game.h"
#include "game/level.h"
#include "game/replayrun.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "store/replay.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

std::string readText(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readFile(path, bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

void push(const SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(const_cast<SDL_Event*>(&e)), 0); }

void key(SDLKey sym, int mod = KMOD_NONE) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    push(e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    push(e);
}

// A left click at a point of the 320 x 240 screen.
void click(int x, int y) {
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    push(e);
}

void clickCell(int col, int row) { click(col * 16 + 8, row * 16 + 8); }

// The inputs of a test play: the opening, then running right.
std::vector<int> runRight(int frames) {
    std::vector<int> in(181, 0);
    in.insert(in.end(), static_cast<size_t>(frames), ACT_RIGHT);
    return in;
}

TEST(EditorSession, OpenEditSaveTestPlayTheWinAndCloseThroughTheEventLoop) {
    openHeadlessGame();
    std::string why;
    ASSERT_TRUE(editorPrepare(&why)) << why;
    editorPaced = 0;
    const std::string dir = scratchDir("editor-session");
    const std::string path = dir + "/meadow.txt";
    const std::string original = readText(sourceDir() + "/tests/fixtures/editor/meadow.txt");
    ASSERT_TRUE(writeFile(path, std::vector<uint8_t>(original.begin(), original.end())));
    ASSERT_TRUE(editorOpenFile(path, &why)) << why;
    ASSERT_EQ(editorDirty, 0);

    // Erase the Masky; paint a fourth ring, chosen from the palette's group
    // of pick-ups; save.
    key(SDLK_e);
    clickCell(15, 10);
    key(SDLK_p);
    key(SDLK_TAB);
    click(20, 4 + 14 * 3 + 5);  // the group
    click(148 + 8, 4 + 8);      // its first block, the ring
    clickCell(12, 10);
    key(SDLK_s, KMOD_LCTRL);
    ASSERT_EQ(editorLoop(), 0);
    std::string expected = original;
    expected.replace(expected.find(".@..o.o.o......m..{}."), 21, ".@..o.o.o...o.....{}.");
    EXPECT_EQ(readText(path), expected);
    EXPECT_EQ(editorDirty, 0);
    EXPECT_EQ(editorLevel.cells.size(), 21u * 12);

    // Test play from the start: the level is won and the editor is back where it was.
    const int viewBefore = editorViewX;
    const std::vector<int> inputs = runRight(200);
    playInputs(inputs.data(), static_cast<int>(inputs.size()));
    key(SDLK_F5);
    key(SDLK_F7);  // the test run as a replay beside the level
    ASSERT_EQ(editorLoop(), 0);
    stopInputs();
    EXPECT_EQ(editorTestOutcome, TEST_WON) << editorMessage;
    EXPECT_EQ(editorViewX, viewBefore);
    Replay replay;
    ASSERT_EQ(replayRead((dir + "/meadow.rpl").c_str(), &replay, &why), REPLAY_OK) << why;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(readLevelFile(path.c_str(), &bytes, nullptr, &why)) << why;
    EXPECT_EQ(replayCheckLevel(replay, bytes, &why), REPLAY_OK) << why;
    EXPECT_EQ(replay.level, 2);  // the level's name is that of level 2
    EXPECT_EQ(replayPlay(replay, path.c_str()).outcome, OUTCOME_WON);

    // From the column under the pointer: the rings behind it do not count.
    const std::vector<int> shortRun = runRight(100);
    playInputs(shortRun.data(), static_cast<int>(shortRun.size()));
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 10 * 16 + 8;
    move.motion.y = 10 * 16 + 8;
    push(move);
    key(SDLK_F6);
    ASSERT_EQ(editorLoop(), 0);
    stopInputs();
    EXPECT_EQ(editorTestOutcome, TEST_WON) << editorMessage;
    EXPECT_EQ(stars, 0);

    // An edit left unsaved: closing asks, and discarding leaves the file alone.
    key(SDLK_z, KMOD_LCTRL);  // the ring goes again
    key(SDLK_q, KMOD_LCTRL);
    key(SDLK_d);
    ASSERT_EQ(editorLoop(), 0);
    EXPECT_EQ(editorDirty, 1);
    EXPECT_EQ(readText(path), expected);
}

TEST(EditorSession, ABrokenFileOpensNothingInTheEditorOrTheGame) {
    const std::string dir = absolute(scratchDir("editor-broken"));
    const std::string broken = dir + "/broken.txt";
    const std::string text = "# one unknown character\nmap\n\n.Z\n\n\n\n\n\n\n\n\n\n\n";
    ASSERT_TRUE(writeFile(broken, std::vector<uint8_t>(text.begin(), text.end())));
    const std::string env = "cd " + buildDir() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ";
    std::string out;
    EXPECT_EQ(runCommand(env + builtProgram("kwelt3-edit") + " " + broken + " 2>&1", &out), 1);
    const std::string fault = "line 4: character 'Z' at column 1 row 1 is not in the legend";
    EXPECT_NE(out.find("broken.txt: " + fault), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runCommand(env + builtProgram("kwelt3") + " -level " + broken + " 2>&1", &out), 1);
    EXPECT_NE(out.find("Cannot play the level " + broken + ": " + fault), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(runCommand(env + builtProgram("kwelt3") + " -level " + dir + "/missing.bin 2>&1", &out), 1);
    EXPECT_NE(out.find("missing.bin: cannot read the file"), std::string::npos) << out;
}

TEST(EditorSession, TheReplayToolChecksTheReplayOfALevelSource) {
    const std::string fixtures = sourceDir() + "/tests/fixtures/editor/";
    std::string out;
    EXPECT_EQ(runCommand("cd " + buildDir() + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             builtProgram("replay") + " verify -map " + fixtures + "meadow.txt " + fixtures +
                             "meadow.rpl 2>&1",
                         &out),
              0);
    EXPECT_NE(out.find("meadow: won with all rings (3)"), std::string::npos) << out;
}

// kwelt3 -level: one level from its source, straight into play, its own
// number and tune, over after the win's tally; nothing of the game's progress
// is saved.
TEST(LevelArgument, OneLevelIsPlayedToItsEndAndLeavesNoProgress) {
    openHeadlessGame();
    const std::string path = sourceDir() + "/tests/fixtures/editor/meadow.txt";
    std::vector<uint8_t> bytes;
    LevelChoice choice;
    std::string why;
    ASSERT_TRUE(readLevelFile(path.c_str(), &bytes, &choice, &why)) << why;
    EXPECT_EQ(choice.level, 2);
    EXPECT_EQ(tuneOfChoice(choice), 3);  // "tune Happy times"
    const std::string dir = scratchDir("level-argument");
    const std::string before = absolute(".");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    levelBytesOverride = &bytes;
    levelTuneOverride = tuneOfChoice(choice);
    // The run of the fixture's own replay, then nothing.
    Replay replay;
    ASSERT_EQ(replayRead((sourceDir() + "/tests/fixtures/editor/meadow.rpl").c_str(), &replay, &why), REPLAY_OK);
    std::vector<int> inputs(replay.inputs.begin(), replay.inputs.end());
    playInputs(inputs.data(), static_cast<int>(inputs.size()));
    runOneLevel(choice.level);
    EXPECT_EQ(levelModule, -1);
    EXPECT_EQ(oneLevelGame, 0);
    EXPECT_EQ(level, 3);   // past the won level, as after any tally
    EXPECT_GE(score, 3);   // the rings, then the bonuses
    EXPECT_FALSE(exists(filename(configFolder, "savegame", "dat")));
    levelBytesOverride = nullptr;
    levelTuneOverride = -1;
    stopInputs();
    ASSERT_EQ(chdir(before.c_str()), 0);
}

}  // namespace
