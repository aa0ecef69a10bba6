// The hero's movement: walking, crawling, coasting, jumping, falling, the
// view's edges, pushing, riding platforms, the jump latch and the stomp
// rebound. Each test loads a small fixture map and plays frames in the level
// loop's order, comparing the hero's trace frame by frame.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/platforms.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"

namespace {

class Movement : public ::testing::Test {
protected:
    Figure h{};

    void load(const char* fixture) { loadFixture(fixture, &h); }
    // Plays n frames with the keys held and returns the hero's x after each.
    std::vector<int> xs(int n, const char* keys) {
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            playWorldFrame(&h, keysFromLetters(keys));
            out.push_back(h.x);
        }
        return out;
    }
    std::vector<int> ys(int n, const char* keys) {
        std::vector<int> out;
        for (int i = 0; i < n; i++) {
            playWorldFrame(&h, keysFromLetters(keys));
            out.push_back(h.y);
        }
        return out;
    }
    void play(int n, const char* keys) {
        for (int i = 0; i < n; i++) playWorldFrame(&h, keysFromLetters(keys));
    }
};

TEST_F(Movement, TheHeroStartsOnTheGroundBelowItsMarker) {
    load("flat");
    EXPECT_EQ(h.x, 32);
    EXPECT_EQ(h.y, 128);
    EXPECT_EQ(h.frame, BLK_HERO_FACE);
    play(10, "-");
    EXPECT_EQ(h.y, 128) << "standing is a one-pixel fall that lands again in the same frame";
    EXPECT_EQ(h.vy, STAND_SPEED);
}

TEST_F(Movement, WalkingIsTwoPixelsAFrameAndCrawlingOne) {
    load("flat");
    EXPECT_EQ(xs(4, "R"), (std::vector<int>{34, 36, 38, 40}));
    EXPECT_EQ(xs(4, "RD"), (std::vector<int>{41, 42, 43, 44}));
    // From an odd x even a walk takes one pixel first.
    play(1, "RD");
    EXPECT_EQ(xs(3, "R"), (std::vector<int>{46, 48, 50}));
    EXPECT_EQ(xs(3, "L"), (std::vector<int>{48, 46, 44}));
    EXPECT_EQ(xs(2, "LD"), (std::vector<int>{43, 42}));
}

// Releasing the direction lets the hero coast on to the next multiple of 8.
struct CoastCase {
    int crawlTo;              // x reached by crawling right before the release
    const char* whileCoasting;  // keys held during the coast
    std::vector<int> coast;   // x in the frames after the release
};

TEST_F(Movement, CoastingEndsOnTheEightPixelGrid) {
    const CoastCase cases[] = {
        {101, "-", {102, 104, 104, 104}},  // 1 pixel from an odd x, then 2
        {104, "-", {104, 104}},            // already on the grid: stops at once
        {97, "-", {98, 100, 102, 104, 104}},
        {99, "D", {100, 101, 102, 103, 104, 104}},  // crawl held: 1 pixel per frame
        {100, "J", {102, 104, 104}},                // jumping does not stop the coast
    };
    for (const CoastCase& c : cases) {
        SCOPED_TRACE(c.crawlTo);
        load("flat");
        play(c.crawlTo - 32, "RD");
        ASSERT_EQ(h.x, c.crawlTo);
        EXPECT_EQ(xs(static_cast<int>(c.coast.size()), c.whileCoasting), c.coast);
    }
}

TEST_F(Movement, TheWalkCycleShowsEachImageForThreeFrames) {
    load("flat");
    std::vector<int> frames;
    for (int i = 0; i < 13; i++) {
        playWorldFrame(&h, ACT_RIGHT);
        frames.push_back(h.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 1, 1}));
    play(1, "-");  // coasting still counts as walking
    play(4, "-");
    EXPECT_EQ(h.frame, BLK_HERO_STAND_RIGHT);
    frames.clear();
    for (int i = 0; i < 8; i++) {
        playWorldFrame(&h, ACT_LEFT);
        frames.push_back(h.frame);
    }
    // The counter runs down from where right left it and through zero.
    const int start = h.anim + 8;
    std::vector<int> expected;
    for (int a = start - 1; a >= start - 8; a--) expected.push_back(((a / 3) & 3) + BLK_HERO_WALK_LEFT);
    EXPECT_EQ(frames, expected);
    play(510, "-");
    EXPECT_EQ(h.frame, BLK_HERO_FACE) << "after 500 frames standing the hero faces the player";
    EXPECT_EQ(h.anim, 0);
}

TEST_F(Movement, TheWalkCycleFormulaCoversNegativeCounts) {
    // The two's-complement AND keeps negative counters cycling through 5..8.
    const struct {
        int anim;
        int right;
        int left;
    } cases[] = {{0, 1, 5}, {2, 1, 5}, {3, 2, 6}, {11, 4, 8}, {12, 1, 5}, {-1, 1, 5}, {-3, 4, 8}, {-6, 3, 7}, {-12, 1, 5}, {-13, 1, 5}, {-15, 4, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anim);
        load("flat");
        h.x = 320;
        h.anim = c.anim - 1;
        playWorldFrame(&h, ACT_RIGHT);
        EXPECT_EQ(h.frame, c.right);
        h.anim = c.anim + 1;
        playWorldFrame(&h, ACT_LEFT);
        EXPECT_EQ(h.frame, c.left);
    }
}

TEST_F(Movement, AJumpRisesFiftyPixelsHangsSevenFramesAndLandsAfterFortyThree) {
    load("flat");
    const std::vector<int> y = ys(44, "J");
    // Expected from the rule: move by vy / 4 (toward zero), then vy += 1.
    std::vector<int> expected;
    int ey = 128, vy = JUMP_SPEED;
    for (int i = 0; i < 44; i++) {
        ey += vy / 4;
        vy++;
        if (ey >= 128) {
            ey = 128;
            vy = STAND_SPEED;
        }
        expected.push_back(ey);
    }
    EXPECT_EQ(y, expected);
    EXPECT_EQ(y[17], 78) << "50 pixels up after 18 frames";
    for (int i = 17; i < 25; i++) EXPECT_EQ(y[i], 78) << i;
    EXPECT_LT(y[41], 128);
    EXPECT_EQ(y[42], 128) << "lands in the 43rd frame";
    // Held, the jump input does not start another jump.
    EXPECT_EQ(ys(20, "J"), std::vector<int>(20, 128));
    // Released for one frame and pressed again, it does.
    play(1, "-");
    EXPECT_EQ(ys(1, "J")[0], 123);
}

TEST_F(Movement, WalkingOffAnEdgeFallsOneThenTwoTwoTwoTwoThree) {
    load("ledge");
    ASSERT_EQ(h.y, 16);
    play(31, "R");  // to x 62, the last place on the ledge
    ASSERT_EQ(h.x, 62);
    ASSERT_EQ(h.y, 16);
    std::vector<int> steps;
    int last = h.y;
    for (int i = 0; i < 14; i++) {
        playWorldFrame(&h, i == 0 ? ACT_RIGHT : 0);  // one more step, then he stands (x 64 is on the grid)
        steps.push_back(h.y - last);
        last = h.y;
    }
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5}));
    // Jump input while falling after walking off an edge does nothing.
    const int vy = h.vy;
    playWorldFrame(&h, ACT_JUMP);
    EXPECT_EQ(h.vy, vy + 1);
    play(40, "-");
    EXPECT_EQ(h.y, 160) << "lands on the ground of row 11";
}

TEST_F(Movement, TheViewsLeftEdgeStopsTheHeroAndTheViewNeverScrollsBack) {
    load("flat");
    ASSERT_EQ(step, 16);
    EXPECT_EQ(xs(10, "L"), (std::vector<int>{30, 28, 26, 24, 22, 20, 18, 16, 16, 16}));
    EXPECT_EQ(h.frame >= BLK_HERO_WALK_LEFT && h.frame < BLK_HERO_WALK_LEFT + 4, true)
        << "the walk cycle runs at the edge";
    // Run right far enough to scroll, then back: the view stays.
    play(150, "R");
    EXPECT_GT(step, 16);
    // Turning back, the view scrolls on while he is beyond step + 200, then stands.
    int last = step;
    for (int i = 0; i < 200; i++) {
        playWorldFrame(&h, ACT_LEFT);
        EXPECT_GE(step, last);
        if (i >= 30) {
            EXPECT_EQ(step, last) << i;
        }
        last = step;
    }
    EXPECT_LE(h.x, step) << "he stops at the edge, at most one step past it";
    EXPECT_GT(h.x, step - WALK_SPEED);
}

TEST_F(Movement, TheViewFollowsRightAtOneOrTwoPixels) {
    load("flat");
    // Until x passes step + 200 the view stands.
    play(92, "R");  // x = 216 = step + 200
    EXPECT_EQ(h.x, 216);
    EXPECT_EQ(step, 16);
    play(1, "R");  // x 218 > 216: one pixel
    EXPECT_EQ(step, 17);
    play(1, "R");
    EXPECT_EQ(step, 18);
    // Walking at 2 while the view follows at 1 brings him to step + 229;
    // from there the view keeps pace at 2 pixels per frame.
    std::vector<int> gap;
    for (int i = 0; i < 30; i++) {
        playWorldFrame(&h, ACT_RIGHT);
        gap.push_back(h.x - step);
    }
    for (int i = 0; i < 30; i++) EXPECT_EQ(gap[i], i < 27 ? 203 + i : 229) << i;
    const int s = step;
    play(5, "R");
    EXPECT_EQ(step, s + 10);
}

TEST_F(Movement, ScrollingWakesEachColumnAsItComesIntoView) {
    load("flat");
    setBlock(40, 8, BLK_TRAP);  // a trap marker beyond the view, not yet armed
    int steps = 0;
    while (step + WAKE_AHEAD < 40 * 16 && steps < 1000) {
        EXPECT_EQ(liveAt(40, 8), BLK_TRAP) << step;
        playWorldFrame(&h, ACT_RIGHT);
        steps++;
    }
    EXPECT_EQ(liveAt(40, 8), BLK_TRAP_ARMED) << "woken by the scroll at step " << step;
    EXPECT_EQ(baseAt(40, 8), BLK_TRAP_ARMED);
    // moveForward itself: one pixel at a time, never past the map's end.
    const int before = step;
    moveForward(5);
    EXPECT_EQ(step, before + 5);
    moveForward(5000);
    EXPECT_EQ(step, 64 * 16 - 321);
}

TEST_F(Movement, AtTheMapsRightEndTheViewAndTheHeroStop) {
    load("flat");
    play(600, "R");
    EXPECT_EQ(step, 64 * 16 - 321);
    EXPECT_EQ(h.x, 64 * 16 - 16) << "outside the map counts as solid";
    EXPECT_EQ(h.frame, BLK_HERO_STAND_RIGHT) << "blocked, the hero shows the standing pose";
}

class Pushing : public Movement {
protected:
    void SetUp() override { load("push"); }
};

TEST_F(Pushing, FourConsecutiveFramesMoveTheBlockOneCellOverFourFrames) {
    ASSERT_EQ(liveAt(4, 8), BLK_PUSHBLOCK);
    play(8, "R");  // against the block at x 48
    ASSERT_EQ(h.x, 48);
    ASSERT_EQ(pushForce, 0);
    takeHeardSounds();
    std::vector<int> forces;
    for (int i = 0; i < 4; i++) {
        playWorldFrame(&h, ACT_RIGHT);
        forces.push_back(pushForce);
    }
    EXPECT_EQ(forces, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KLACK}));
    EXPECT_EQ(h.frame, BLK_HERO_STAND_RIGHT);
    // Four updates carry the block: both cells block while it slides.
    for (int i = 0; i < 3; i++) {
        playWorldFrame(&h, 0);
        EXPECT_EQ(liveAt(4, 8), HIDDEN_SOLID);
        EXPECT_EQ(liveAt(5, 8), HIDDEN_SOLID);
    }
    playWorldFrame(&h, 0);
    EXPECT_EQ(liveAt(4, 8), BLK_EMPTY);
    EXPECT_EQ(liveAt(5, 8), BLK_PUSHBLOCK);
    EXPECT_EQ(baseAt(5, 8), BLK_EMPTY);
    EXPECT_EQ(h.x, 48);
    // The hero follows and can push again.
    play(8, "R");
    EXPECT_EQ(h.x, 64);
    play(4, "R");
    play(4, "-");
    EXPECT_EQ(liveAt(6, 8), BLK_PUSHBLOCK);
}

TEST_F(Pushing, PushesSeparatedByPausesAddUp) {
    play(8, "R");
    play(2, "R");
    EXPECT_EQ(pushForce, 2);
    play(30, "-");
    EXPECT_EQ(pushForce, 2) << "frames without input leave the count";
    play(2, "R");
    EXPECT_EQ(pushForce, 0);
    EXPECT_EQ(aos[0].active, 1);
    EXPECT_EQ(aos[0].kind, ANIM_PUSH_RIGHT);
}

TEST_F(Pushing, ABlockWithAWallBehindItDoesNotMove) {
    h.x = 144;  // column 9, before the block at 10 and the wall at 11
    for (int i = 0; i < 20; i++) {
        playWorldFrame(&h, ACT_RIGHT);
        EXPECT_EQ(pushForce, 0);
    }
    EXPECT_EQ(liveAt(10, 8), BLK_PUSHBLOCK);
    EXPECT_EQ(h.x, 144);
}

TEST_F(Pushing, NoPushFromTheAirNorFromAPlatform) {
    play(8, "R");
    ASSERT_EQ(h.x, 48);
    // Jumping against the block: the first frame still counts (the push comes
    // before the jump), every frame in the air resets the count.
    for (int i = 0; i < 40; i++) {
        playWorldFrame(&h, ACT_RIGHT | (i < 20 ? ACT_JUMP : 0));
        ASSERT_NE(h.y, 128) << i;
        EXPECT_EQ(pushForce, i == 0 ? 1 : 0) << i;
    }
    EXPECT_EQ(liveAt(4, 8), BLK_PUSHBLOCK);
    EXPECT_EQ(aos[0].active, 0);

    // On a platform over nothing, against a push block one row up: no push.
    load("push");
    setBlock(4, 7, BLK_PUSHBLOCK);
    pcount = 1;
    platforms[0] = {48, 128, 0};
    h.x = 48;
    h.y = 112;
    for (int i = 0; i < 8; i++) {
        h.platform = 0;
        walk(&h, 0, 1, 0, 0, step);
        EXPECT_EQ(pushForce, 0);
        EXPECT_EQ(h.y, 112);
    }
    // The same place with solid ground under the feet pushes.
    setBlock(3, 8, 21);
    pcount = 0;
    for (int i = 0; i < 4; i++) {
        h.platform = NO_PLATFORM;
        walk(&h, 0, 1, 0, 0, step);
    }
    EXPECT_EQ(aos[0].kind, ANIM_PUSH_RIGHT);
    EXPECT_EQ(aos[0].x, 4);
    EXPECT_EQ(aos[0].y, 7);
}

TEST_F(Pushing, PushingLeftIsTheMirror) {
    h.x = 96;  // column 6: the block at 4 has room at 3
    play(8, "L");
    ASSERT_EQ(h.x, 80);
    play(4, "L");
    ASSERT_EQ(aos[0].kind, ANIM_PUSH_LEFT);
    play(4, "-");
    EXPECT_EQ(liveAt(4, 8), BLK_EMPTY);
    EXPECT_EQ(liveAt(3, 8), BLK_PUSHBLOCK);
}

class Riding : public Movement {
protected:
    void SetUp() override {
        load("platform");
        ASSERT_EQ(pcount, 1);
        h.x = 80;  // over the platform's column
    }
    // One frame as the loop runs it with the platform moved by dy first.
    void ride(int dy) {
        platforms[0].dy = dy;
        platforms[0].y += dy;
        updateAnims(&h);
        h.platform = 0;
        walk(&h, 0, 0, 0, 0, step);
    }
};

TEST_F(Riding, TheHeroStandsOnThePlatformsTopAsItMoves) {
    platforms[0].y = 120;
    for (int i = 0; i < 10; i++) {
        ride(1);
        EXPECT_EQ(h.y, platforms[0].y - 16);
        EXPECT_EQ(h.vy, STAND_SPEED);
    }
    // A jump leaves the platform.
    platforms[0].dy = 1;
    h.platform = 0;
    walk(&h, 0, 0, 1, 0, step);
    EXPECT_EQ(h.platform, NO_PLATFORM);
    EXPECT_LT(h.y, platforms[0].y - 16);
}

TEST_F(Riding, ASinkingPlatformSetsTheHeroDownOnTheGround) {
    h.x = 32;  // beside the shaft, over the ground of row 9
    platforms[0] = {32, 140, 1};
    ride(1);  // platform top at 141: the hero is at 125, not on the grid
    EXPECT_EQ(h.y, 125);
    EXPECT_EQ(h.platform, 0);
    platforms[0].y = 143;
    ride(1);  // top at 144: the hero at 128 finds ground under his feet
    EXPECT_EQ(h.y, 128);
    EXPECT_EQ(h.platform, NO_PLATFORM);
}

TEST_F(Riding, ARisingPlatformCrushesTheHeroAgainstTheCeiling) {
    // The ceiling is row 2; the hero's top reaches row 3 with the platform top at 64.
    platforms[0].y = 66;
    ride(-1);
    EXPECT_EQ(h.y, 49);
    EXPECT_FALSE(h.dying);
    takeHeardSounds();
    ride(-1);
    EXPECT_EQ(h.y, 48);
    EXPECT_EQ(h.dying, 1);
    EXPECT_EQ(h.deathAnim, ANIM_CRUSHED);
    EXPECT_STREQ(messageString, "SMASHED");
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_AJ}));
    EXPECT_EQ(h.x, 80) << "the crush ends the step before the dying motion";
    // A spike over the hero crushes as well.
    load("platform");
    h.x = 80;
    setBlock(5, 3, BLK_SPIKES);
    setBlock(5, 2, BLK_EMPTY);
    platforms[0].y = 81;
    ride(-1);
    EXPECT_EQ(h.dying, 1);
}

TEST_F(Movement, AStompReboundsFourPixelsOrJumpsFullyWithAFreshJumpInput) {
    // Rebound: jump held from the jump that led to the stomp (latch set).
    load("ledge");
    h.x = 160;
    h.y = 100;
    h.vy = 8;
    h.jumpLatch = 1;
    h.bounce = 1;
    const int top = h.y;
    std::vector<int> y = ys(12, "J");
    int highest = top;
    for (int v : y) highest = v < highest ? v : highest;
    EXPECT_EQ(top - highest, 4) << "the rebound arc is 4 pixels";
    EXPECT_EQ(h.bounce, 0);
    // With the latch clear and jump held, the stomp starts a full jump.
    load("ledge");
    h.x = 160;
    h.y = 100;
    h.vy = 8;
    h.bounce = 1;
    playWorldFrame(&h, ACT_JUMP);
    EXPECT_EQ(h.vy, JUMP_SPEED + 1);
    EXPECT_EQ(h.y, 95);
    EXPECT_EQ(h.jumpLatch, 1);
    // Without jump input only the rebound.
    load("ledge");
    h.x = 160;
    h.y = 100;
    h.bounce = 1;
    playWorldFrame(&h, 0);
    EXPECT_EQ(h.vy, REBOUND_SPEED + 1);
    EXPECT_EQ(h.y, 99);
}

}  // namespace
