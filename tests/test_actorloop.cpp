// Monsters and platforms in the running level loop, headless: after the
// opening, a walking Masky reaches a hero who stands still, and a descending
// platform presses him against the floor.
#include <gtest/gtest.h>

#include <string>

#include "game/defines.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_game.h"

namespace {

constexpr int FLOOR = 20;  // bounce block: solid

// 40 columns, a floor in row 11, the hero dropped onto it at (48, 160).
LevelFile floorLevel() {
    LevelFile f(40);
    f.fillRow(11, FLOOR);
    f.set(3, 5, BLK_HERO_STAND_RIGHT);
    return f;
}

class ActorsInPlay : public ::testing::Test {
protected:
    void SetUp() override { openHeadlessGame(); }
    void TearDown() override {
        stopInputs();
        levelFileOverride = nullptr;
    }
    // Runs turns until the hero starts dying (at most `limit`); the number run, -1 when he lived.
    static int untilDying(int limit) {
        for (int i = 1; i <= limit; i++) {
            frameTurn();
            if (hero.dying) return i;
        }
        return -1;
    }
};

TEST_F(ActorsInPlay, AMaskyWalksIntoTheStandingHero) {
    startLevelFile(floorLevel().set(8, 10, BLK_MASKY).write("masky.bin"), 1);
    ASSERT_EQ(hero.x, 48);
    ASSERT_EQ(hero.y, 160);
    ASSERT_TRUE(monst[0].active);
    ASSERT_EQ(monst[0].x, 128);
    EXPECT_GT(untilDying(400), 0);
    // It touches him when its left edge is 12 pixels right of his.
    EXPECT_EQ(monst[0].x, 60);
    EXPECT_STREQ(messageString, "STABBED BY MASKY");
    EXPECT_EQ(hero.deathAnim, 18);
}

TEST_F(ActorsInPlay, ADescendingPlatformCrushesTheStandingHero) {
    startLevelFile(floorLevel().set(3, 0, BLK_PLATFORM).write("crush.bin"), 1);
    ASSERT_EQ(pcount, 1);
    EXPECT_GT(untilDying(400), 0);
    EXPECT_EQ(platforms[0].y, 144);  // its top in the row right above his
    EXPECT_STREQ(messageString, "SMASHED");
    EXPECT_EQ(hero.deathAnim, 15);
}

TEST_F(ActorsInPlay, APlatformBesideTheHeroLeavesHimStanding) {
    startLevelFile(floorLevel().set(4, 0, BLK_PLATFORM).write("beside.bin"), 1);  // 16 pixels right of him
    ASSERT_EQ(pcount, 1);
    EXPECT_EQ(untilDying(600), -1);
    EXPECT_EQ(hero.active, 1);
    EXPECT_EQ(hero.platform, -1);
}

}  // namespace
