// Monsters and platforms meeting the moving hero in the headless level loop:
// a stomp flattens a Masky and throws the hero back up, a platform that
// passes the edge of a ledge carries him.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr int GROUND = 21;  // grass top: solid

// 40 columns, a floor in row 11, a ledge in row 5 over columns 0..5 with the
// hero on it at (48, 64).
LevelFile ledgeLevel() {
    LevelFile f(40);
    f.fillRow(11, GROUND);
    for (int col = 0; col <= 5; col++) f.set(col, 5, GROUND);
    f.set(3, 4, BLK_HERO_STAND_RIGHT);
    return f;
}

class ActorsMeetTheHero : public ::testing::Test {
protected:
    void SetUp() override { openHeadlessGame(); }
    void TearDown() override {
        stopInputs();
        levelFileOverride = nullptr;
    }
    // One turn with `held` as the input of this frame.
    static void turn(int held) {
        playInputs(&held, 1);
        frameTurn();
    }
    // Past the opening, then right held until the hero stands at x.
    static void walkTo(int x) {
        turn(ACT_START);
        turn(0);
        // The release reaches the hero a frame after it is fed: let go 2 pixels early.
        for (int i = 0; i < 100 && hero.x + 2 < x; i++) turn(ACT_RIGHT);
        turn(0);
    }
};

TEST_F(ActorsMeetTheHero, AStompFlattensAMaskyAndTheHeroReboundsUnhurt) {
    // A Masky boxed in a pit in column 6 below the ledge's end: it turns on the spot.
    LevelFile f = ledgeLevel();
    f.set(5, 10, GROUND).set(7, 10, GROUND).set(6, 10, BLK_MASKY);
    startLevelFile(f.write("stomp.bin"), 1);
    ASSERT_EQ(hero.y, 64);
    walkTo(96);  // off the ledge, straight down onto the Masky
    ASSERT_EQ(hero.x, 96);
    int stompY = -1;
    for (int i = 0; i < 60 && stompY < 0; i++) {
        turn(0);
        if (monst[0].dx == 0) stompY = hero.y;
    }
    ASSERT_GT(stompY, 0) << "no stomp";
    EXPECT_EQ(score, 3);
    EXPECT_EQ(monst[0].x, 96);
    // The hero's step in the stomp's own frame turned the bounce into a rebound.
    EXPECT_EQ(hero.bounce, 0);
    EXPECT_LT(hero.vy, 0);
    int top = hero.y;
    for (int i = 0; i < 30; i++) {
        turn(0);
        top = std::min(top, hero.y);
    }
    EXPECT_LT(top, stompY);
    EXPECT_EQ(hero.y, 160);  // landed in the pit beside the flattened Masky
    EXPECT_EQ(hero.dying, 0);
    for (int i = 0; i < 120; i++) turn(0);
    EXPECT_FALSE(monst[0].active);
    EXPECT_EQ(hero.dying, 0);
}

TEST_F(ActorsMeetTheHero, APlatformRisingPastTheLedgeCarriesTheHeroUpAndBack) {
    // The platform shuttles in column 6; the floor has a gap under it.
    LevelFile f = ledgeLevel();
    f.set(6, 8, BLK_PLATFORM).set(6, 11, 0);
    startLevelFile(f.write("ride.bin"), 1);
    ASSERT_EQ(pcount, 1);
    walkTo(88);  // still on the ledge, within the platform's reach
    ASSERT_EQ(hero.x, 88);
    ASSERT_EQ(hero.y, 64);
    // The first ride: caught as the platform rises past his feet, carried to
    // the top row and back down, and set down on the ledge again.
    int ridden = 0;
    int highest = hero.y;
    for (int i = 0; i < 800 && (ridden == 0 || hero.platform == 0); i++) {
        turn(0);
        if (hero.platform == 0) {
            ridden++;
            ASSERT_EQ(hero.y, platforms[0].y - 16) << i;
            highest = std::min(highest, hero.y);
        }
    }
    EXPECT_EQ(ridden, 82 + 79);  // the platform from 81 up to 0, then down to 79
    EXPECT_EQ(highest, -16);
    EXPECT_EQ(hero.y, 64);
    EXPECT_EQ(hero.platform, -1);
    EXPECT_EQ(hero.dying, 0);
}

}  // namespace
