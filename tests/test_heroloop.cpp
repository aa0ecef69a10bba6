// The hero inside the level loop: the frame turn with fed input gives the
// same hero, frame by frame, as the world's steps called one by one; a death
// after the checkpoint restarts the level at the raised flag; a fall out of
// the playfield waits its 180 frames before the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/herotrace.h"
#include "game/anims.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/platforms.h"
#include "game/scene.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"
#include "support_game.h"
#include "support_paths.h"

namespace {

// Reads the whole file into a string; a failed read is reported as a non-fatal failure that names
// the path, and the test carries on.
std::string readText(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, &bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// Compiles a level source to "<name>.bin" in the working folder.
std::string levelFile(const std::string& source, const std::string& name) {
    std::vector<uint8_t> file;
    std::string why;
    // The fixture text is compiled together with the legend from the source tree's assets. A
    // failure prints the compiler's reason.
    EXPECT_TRUE(compileLevelText(readText(source), readText(sourceDir() + "/assets/maps/legend.txt"), &file, &why))
        << why;
    const std::string path = name + ".bin";
    // The result is written under a relative name in the working folder, and startLevelFile later
    // opens it by that same path.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    return path;
}

// Turns a run list such as "3 U\n" into one key mask per frame: the parsed runs are expanded by
// framesOfInputs, so "3 U\n" yields the three entries that UpJumpsOnlyWithTheOption feeds.
std::vector<int> keysOf(const std::string& list) {
    std::vector<InputRun> runs;
    std::string why;
    EXPECT_TRUE(parseInputList(list, &runs, &why)) << why;
    return framesOfInputs(runs);
}

// Each test opens a headless game of its own. TearDown stops the fed input and clears
// levelFileOverride so that neither carries over into the next test.
class HeroLoop : public ::testing::Test {
protected:
    std::string path;
    void SetUp() override { openHeadlessGame(); }
    void TearDown() override {
        stopInputs();
        levelFileOverride = nullptr;
    }
    // Starts the level and runs its opening without input.
    void start(const std::string& source, const std::string& name) {
        path = levelFile(source, name);
        startLevelFile(path, 1);
        // An empty input list is fed so that the opening frames see no keys. The opening runs up
        // to OPENING_LAST_FRAME, and every one of its turns must stay TURN_PLAYING.
        playInputs(nullptr, 0);
        while (frameCount <= OPENING_LAST_FRAME) ASSERT_EQ(frameTurn(), TURN_PLAYING);
    }
};

// Compares only the fields that the loop and the direct steps must agree on; any other Figure
// fields may differ without failing the test.
bool sameHero(const Figure& a, const Figure& b) {
    return a.x == b.x && a.y == b.y && a.vy == b.vy && a.anim == b.anim && a.frame == b.frame && a.active == b.active &&
           a.dying == b.dying && a.madeIt == b.madeIt && a.jumpLatch == b.jumpLatch && a.deathAnim == b.deathAnim;
}

TEST_F(HeroLoop, TheFrameTurnMovesTheHeroAsTheStepsDo) {
    const struct {
        const char* fixture;
        const char* keys;
    } cases[] = {
        {"flat", "40 R\n5 -\n20 RJ\n3 -\n12 RD\n2 -\n30 LJ\n"},
        {"push", "30 R\n10 -\n4 R\n30 RJ\n"},
        {"gates", "80 R\n40 L\n"},
        {"below", "4 R\n20 J\n2 -\n20 J\n"},
        {"crumble", "30 R\n40 -\n"},
    };
    // For each fixture the hero is first played directly from loadFixture, recording him after
    // every frame, and then the same keys are played through the level loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<int> keys = keysOf(c.keys);
        // Direct: the world's steps one by one.
        Figure direct{};
        loadFixture(c.fixture, &direct);
        std::vector<Figure> expected;
        for (int k : keys) {
            // One call applies one frame of the world's steps with the key mask k.
            playWorldFrame(&direct, k);
            expected.push_back(direct);
        }
        // Through the loop, with the input fed to its polls.
        start(sourceDir() + "/tests/fixtures/" + c.fixture + ".txt", c.fixture);
        // The whole key list is fed before the turns start. Each frameTurn polls the next entry,
        // so turn i must match expected[i].
        playInputs(keys.data(), static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); i++) {
            ASSERT_EQ(frameTurn(), TURN_PLAYING);
            // The message counts frames from 1 and shows x and y as loop/direct.
            ASSERT_TRUE(sameHero(hero, expected[i])) << "frame " << i + 1 << ": x " << hero.x << "/" << expected[i].x
                                                     << " y " << hero.y << "/" << expected[i].y;
        }
    }
}

TEST_F(HeroLoop, TheHeroRidesAPlatformDownAndUpIntoTheCeiling) {
    // The platform of column 5 starts at y 96 moving down; the ceiling is row 2.
    start(sourceDir() + "/tests/fixtures/platform.txt", "platform");
    ASSERT_EQ(pcount, 1);
    // Column 5 starts at x 80. The y of 80 is the platform's start of 96 minus the 16 that the
    // loop checks every frame, so the hero begins standing on it.
    hero.x = 80;
    hero.y = 80;
    hero.vy = STAND_SPEED;
    std::vector<int> tops, ys;
    int result = TURN_PLAYING;
    // Stops after 120 frames, at the first frame of dying, or at any turn that is no longer
    // TURN_PLAYING.
    for (int i = 0; i < 120 && !hero.dying && result == TURN_PLAYING; i++) {
        result = frameTurn();
        tops.push_back(platforms[0].y);
        ys.push_back(hero.y);
        // Platform index 0 must hold on every frame, so the hero never leaves the platform on the
        // way down or up.
        ASSERT_EQ(hero.platform, 0) << i << ": platform at " << platforms[0].y << ", hero at " << hero.y;
    }
    for (size_t i = 0; i < ys.size(); i++) EXPECT_EQ(ys[i], tops[i] - 16) << i;
    EXPECT_EQ(*std::max_element(tops.begin(), tops.end()), 128) << "down to the ground, where it turns";
    EXPECT_EQ(hero.dying, 1);
    // With the platform top at 64 the hero is at 48, just under row 2, which spans y 32 to 47.
    EXPECT_EQ(tops.back(), 64) << "crushed when his head meets the ceiling's row";
    EXPECT_STREQ(messageString, "SMASHED");
    EXPECT_EQ(hero.deathAnim, 15);
}

TEST_F(HeroLoop, UpJumpsOnlyWithTheOption) {
    start(sourceDir() + "/tests/fixtures/flat.txt", "flat");
    const std::vector<int> up = keysOf("3 U\n");
    cfgUp2Jump = 0;
    playInputs(up.data(), 3);
    // With the option off, three frames of U leave the hero on the ground at 128. With it on, the
    // same three frames raise him to 114.
    turns(3);
    EXPECT_EQ(hero.y, 128);
    cfgUp2Jump = 1;
    playInputs(up.data(), 3);
    turns(3);
    EXPECT_EQ(hero.y, 114);
    // cfgUp2Jump is global, so it is put back for the tests that follow.
    cfgUp2Jump = 0;
}

TEST_F(HeroLoop, ADeathAfterTheCheckpointRestartsAtTheRaisedFlag) {
    start(sourceDir() + "/tests/fixtures/checkpoint.txt", "checkpoint");
    ASSERT_EQ(stars, 3);
    // Right through the flag and on into the hole.
    const std::vector<int> keys(400, ACT_RIGHT);
    playInputs(keys.data(), static_cast<int>(keys.size()));
    int result = TURN_PLAYING;
    int frame = 0;
    int fell = -1;
    while (result == TURN_PLAYING && frame < 400) {
        result = frameTurn();
        frame++;
        // Records the first frame in which the hero is out of play. The result TURN_LIFE_LOST
        // arrives DEATH_PAUSE frames after that.
        if (fell < 0 && !hero.active) fell = frame;
    }
    ASSERT_EQ(result, TURN_LIFE_LOST);
    EXPECT_EQ(frame - fell, DEATH_PAUSE) << "a fall waits 180 frames out of play";
    EXPECT_EQ(lives, START_LIVES - 1);
    EXPECT_EQ(startf, 1);
    EXPECT_EQ(startx, 96);
    EXPECT_EQ(starty, 128);
    EXPECT_EQ(hero.x, 96);
    EXPECT_EQ(hero.y, 128);
    EXPECT_EQ(liveAt(6, 8), BLK_FLAG_RAISED);
    EXPECT_EQ(baseAt(6, 8), BLK_FLAG_RAISED);
    // Three rings at the start minus the one taken before the flag gives 2.
    EXPECT_EQ(stars, 2) << "the ring behind the flag no longer counts";
    EXPECT_EQ(liveAt(3, 6), BLK_RING) << "the map is loaded afresh";
    // A map of 24 cells of 16 pixels is 384 wide, and 384 minus 321 gives 63.
    EXPECT_EQ(step, 24 * 16 - 321) << "the view starts at the flag but stops at the map's end";
    EXPECT_EQ(checkpoint, 0);
}

}  // namespace
