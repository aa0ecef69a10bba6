// The hero inside the level loop: the frame turn with fed input gives the
// same hero, frame by frame, as the world's steps called one by one; a death
// after the checkpoint restarts the level at the raised flag; a fall out of
// the playfield waits its 180 frames before the restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/herotrace.h"
#include "game/anims.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/scene.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"
#include "support_game.h"
#include "support_paths.h"

namespace {

std::string readText(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, &bytes)) << path;
    return std::string(bytes.begin(), bytes.end());
}

// Compiles a level source to "<name>.bin" in the working folder.
std::string levelFile(const std::string& source, const std::string& name) {
    std::vector<uint8_t> file;
    std::string why;
    EXPECT_TRUE(compileLevelText(readText(source), readText(sourceDir() + "/assets/maps/legend.txt"), &file, &why))
        << why;
    const std::string path = name + ".bin";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    EXPECT_NE(out, nullptr);
    if (out != nullptr) {
        std::fwrite(file.data(), 1, file.size(), out);
        std::fclose(out);
    }
    return path;
}

std::vector<int> keysOf(const std::string& list) {
    std::vector<InputRun> runs;
    std::string why;
    EXPECT_TRUE(parseInputList(list, &runs, &why)) << why;
    return framesOfInputs(runs);
}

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
        playInputs(nullptr, 0);
        while (frameCount <= OPENING_LAST_FRAME) ASSERT_EQ(frameTurn(), TURN_PLAYING);
    }
};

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::vector<int> keys = keysOf(c.keys);
        // Direct: the world's steps one by one.
        Figure direct{};
        loadFixture(c.fixture, &direct);
        std::vector<Figure> expected;
        for (int k : keys) {
            playWorldFrame(&direct, k);
            expected.push_back(direct);
        }
        // Through the loop, with the input fed to its polls.
        start(sourceDir() + "/tests/fixtures/" + c.fixture + ".txt", c.fixture);
        playInputs(keys.data(), static_cast<int>(keys.size()));
        for (size_t i = 0; i < keys.size(); i++) {
            ASSERT_EQ(frameTurn(), TURN_PLAYING);
            ASSERT_TRUE(sameHero(hero, expected[i])) << "frame " << i + 1 << ": x " << hero.x << "/" << expected[i].x
                                                     << " y " << hero.y << "/" << expected[i].y;
        }
    }
}

TEST_F(HeroLoop, UpJumpsOnlyWithTheOption) {
    start(sourceDir() + "/tests/fixtures/flat.txt", "flat");
    const std::vector<int> up = keysOf("3 U\n");
    cfgUp2Jump = 0;
    playInputs(up.data(), 3);
    turns(3);
    EXPECT_EQ(hero.y, 128);
    cfgUp2Jump = 1;
    playInputs(up.data(), 3);
    turns(3);
    EXPECT_EQ(hero.y, 114);
    cfgUp2Jump = 0;
}

TEST_F(HeroLoop, ADeathAfterTheCheckpointRestartsAtTheRaisedFlag) {
    start(sourceDir() + "/assets/maps/test.txt", "testlevel");
    // The way through the test level as far as the shelf, then into the chasm.
    const std::string all = readText(sourceDir() + "/tests/fixtures/test-level.keys");
    std::vector<int> keys = keysOf(all);
    keys.resize(440);  // past the checkpoint (frame 428)
    for (int i = 0; i < 200; i++) keys.push_back(ACT_RIGHT);
    playInputs(keys.data(), static_cast<int>(keys.size()));
    int result = TURN_PLAYING;
    int frame = 0;
    int fell = -1;
    while (result == TURN_PLAYING && frame < 1000) {
        result = frameTurn();
        frame++;
        if (fell < 0 && !hero.active) fell = frame;
    }
    ASSERT_EQ(result, TURN_LIFE_LOST);
    EXPECT_EQ(frame - fell, DEATH_PAUSE) << "a fall waits 180 frames out of play";
    EXPECT_EQ(lives, START_LIVES - 1);
    EXPECT_EQ(startf, 1);
    EXPECT_EQ(startx, 592);
    EXPECT_EQ(starty, 128);
    EXPECT_EQ(hero.x, 592);
    EXPECT_EQ(hero.y, 128);
    EXPECT_EQ(liveAt(37, 8), BLK_FLAG_RAISED);
    EXPECT_EQ(stars, 2) << "the two rings beyond the checkpoint count again";
    EXPECT_EQ(step, 576);
}

}  // namespace
