// Moving platforms on small fixture maps: where they turn, how they leave the
// playfield from the bottom row, the window that catches a falling hero, the
// platform the hero ends up on, and the crush with its safe sides.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/platforms.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "support_maps.h"

namespace {

using Rows = std::vector<std::string>;

const Rows EMPTY(MAP_ROWS, "");

// The y values at which platform p turned during `frames` updates.
std::vector<int> turns(Platform* p, int frames) {
    std::vector<int> at;
    Figure h = absentHero();
    for (int i = 0; i < frames; i++) {
        const int dy = p->dy;
        updatePlatform(p, &h);
        if (p->dy != dy) at.push_back(p->y);
    }
    return at;
}

class Platforms : public ::testing::Test {
protected:
    void SetUp() override { messageString[0] = '\0'; }
};

TEST_F(Platforms, AMarkerInTheBottomRowSinksAwayForGood) {
    Rows rows = EMPTY;
    rows[11] = "....._";
    ASSERT_TRUE(loadTextMap(rows));
    ASSERT_EQ(pcount, 1);
    Platform* p = &platforms[0];
    EXPECT_EQ(p->y, 176);
    EXPECT_EQ(p->dy, 1);
    Figure h = absentHero();
    EXPECT_EQ(updatePlatform(p, &h), 0);
    EXPECT_EQ(p->y, 177);
    EXPECT_TRUE(turns(p, 500).empty());
    EXPECT_EQ(p->y, 677);
    // However long the level stays up, it never wraps round to the top.
    p->y = INT32_MAX - 1;
    EXPECT_TRUE(turns(p, 3).empty());
    EXPECT_EQ(p->y, INT32_MAX);
}

TEST_F(Platforms, InAFreeColumnAPlatformShuttlesBetweenTopAndBottomRows) {
    Rows rows = EMPTY;
    rows[9] = "....._";  // arrives at the bottom row from above after 32 frames
    rows[5] = "...._";
    ASSERT_TRUE(loadTextMap(rows));
    ASSERT_EQ(pcount, 2);
    Platform* low = &platforms[1];
    ASSERT_EQ(low->y, 144);
    EXPECT_EQ(turns(low, 32), (std::vector<int>{176}));
    EXPECT_EQ(low->dy, -1);

    Platform* p = &platforms[0];
    ASSERT_EQ(p->y, 80);
    Figure h = absentHero();
    std::vector<int> at;
    for (int i = 0; i < 96 + 176 + 176 + 176; i++) {
        const int dy = p->dy;
        updatePlatform(p, &h);
        ASSERT_GE(p->y, 0);
        ASSERT_LE(p->y, 176);
        ASSERT_EQ(std::abs(p->dy), 1);
        if (p->dy != dy) at.push_back(p->y);
    }
    EXPECT_EQ(at, (std::vector<int>{176, 0, 176, 0}));
}

TEST_F(Platforms, AnyBlockThatIsNotEmptySpaceTurnsAPlatform) {
    struct Case {
        int block;
        bool turns;
    };
    const std::vector<Case> cases = {
        {21, true},           {BLK_SPIKES, true},    {BLK_TRAP, true},     {BLK_MINE, true},
        {BLK_PUSHBLOCK, true}, {HIDDEN_SOLID, true}, {BLK_PLATFORM, true}, {BLK_RING, false},
        {BLK_WATER, false},   {BLK_TRAP_ARMED, false}, {BLK_DOOR_TL, false}, {BLK_EMPTY, false},
    };
    ASSERT_TRUE(loadTextMap(EMPTY));
    pcount = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // Moving down onto a block in row 5, and up under the same block.
        setBlock(5, 5, c.block);
        platforms[0] = {80, 16, 1};
        const std::vector<int> down = c.turns ? std::vector<int>{64, 0} : std::vector<int>{};
        EXPECT_EQ(turns(&platforms[0], 112), down);
        platforms[0] = {80, 160, -1};
        const std::vector<int> up = c.turns ? std::vector<int>{96, 176} : std::vector<int>{0};
        EXPECT_EQ(turns(&platforms[0], 160), up);
        setBlock(5, 5, BLK_EMPTY);
    }
}

TEST_F(Platforms, APlatformOutsideTheMapReadsNoCells) {
    ASSERT_TRUE(loadTextMap(Rows(MAP_ROWS, "WWWWWWWWWWWWWWWWWWWWW")));
    const int width = mapLength * TILE;
    for (int x : {-16, -1, width, width + 16}) {
        SCOPED_TRACE(x);
        Platform p = {x, 16, 1};
        EXPECT_EQ(turns(&p, 160 + 176), (std::vector<int>{176, 0}));
    }
}

enum Outcome { PASSES, RIDES };

TEST_F(Platforms, TheCatchWindowWidensWithTheFallSpeed) {
    struct Case {
        int ox, oy;  // hero relative to (x, y - 16) of the platform after its move
        int vy;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {0, -3, 8, PASSES}, {0, -2, 8, RIDES},  {0, 2, 8, RIDES},   {0, 3, 8, PASSES},
        {0, -2, 4, PASSES}, {0, -1, 4, RIDES},  {0, 1, 4, RIDES},   {0, 2, 4, PASSES},
        {0, 0, 1, RIDES},   {0, 1, 3, PASSES},  {0, 0, 0, PASSES},  {0, 0, -5, PASSES},
        {-11, 0, 8, RIDES}, {-12, 0, 8, PASSES}, {12, 0, 8, RIDES}, {13, 0, 8, PASSES},
        {0, 4, 16, RIDES},  {0, 5, 16, PASSES},
    };
    ASSERT_TRUE(loadTextMap(EMPTY));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ox) + "," + std::to_string(c.oy) + " vy " + std::to_string(c.vy));
        Platform p = {80, 95, 1};  // 96 after its move
        Figure h = heroAt(80 + c.ox, 80 + c.oy, c.vy);
        EXPECT_EQ(updatePlatform(&p, &h), c.outcome == RIDES ? 1 : 0);
        EXPECT_EQ(p.y, 96);
        EXPECT_EQ(h.dying, 0);
    }
    // A hero dying or out of play is never caught.
    for (int dying : {1, 0}) {
        Platform p = {80, 95, 1};
        Figure h = heroAt(80, 80, 8);
        if (dying)
            h.dying = 1;
        else
            h.active = 0;
        EXPECT_EQ(updatePlatform(&p, &h), 0);
    }
}

TEST_F(Platforms, TheHeroRidesTheLastPlatformThatCatchesHim) {
    ASSERT_TRUE(loadTextMap(EMPTY));
    pcount = 2;
    platforms[0] = {80, 95, 1};
    platforms[1] = {96, 95, 1};
    platforms[2] = {88, 95, 1};  // beyond pcount: neither moved nor asked
    Figure h = heroAt(88, 80, 8);
    updatePlatforms(&h);
    EXPECT_EQ(h.platform, 1);
    EXPECT_EQ(platforms[0].y, 96);
    EXPECT_EQ(platforms[1].y, 96);
    EXPECT_EQ(platforms[2].y, 95);
    h.x = 70;  // over the first only
    h.y = 81;
    updatePlatforms(&h);
    EXPECT_EQ(h.platform, 0);
    h.x = 200;
    updatePlatforms(&h);
    EXPECT_EQ(h.platform, -1);
}

TEST_F(Platforms, ADescendingPlatformCrushesTheHeroUnderItButNotBesideIt) {
    Rows rows = EMPTY;
    rows[0] = "....._";  // column 5, x = 80
    rows[10] = "WWWWWWWWWWWWWWWWWWWWW";
    struct Case {
        int ox;
        bool crushed;
    };
    const std::vector<Case> cases = {{0, true}, {-11, true}, {-12, false}, {12, true}, {13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ox);
        SetUp();
        ASSERT_TRUE(loadTextMap(rows));
        Platform* p = &platforms[0];
        Figure h = heroAt(80 + c.ox, 144, 7);  // standing in row 9 on the wall of row 10
        int crushedAt = -1;
        for (int i = 0; i < 400 && crushedAt < 0; i++) {
            updatePlatform(p, &h);
            if (h.dying) crushedAt = p->y;
        }
        if (c.crushed) {
            EXPECT_EQ(crushedAt, 128);  // its top in the row directly above his
            EXPECT_STREQ(messageString, "SMASHED");
            EXPECT_EQ(h.deathAnim, 15);
            EXPECT_EQ(h.vy, 0);
            EXPECT_EQ(h.timer, 0);
        } else {
            EXPECT_EQ(crushedAt, -1);
            EXPECT_STREQ(messageString, "");
        }
    }
}

TEST_F(Platforms, AHeroUnderTheBlockAPlatformTurnsAtIsNotCrushed) {
    Rows rows = EMPTY;
    rows[0] = "....._";
    rows[6] = "....WWW";  // the platform turns on this ledge
    rows[10] = "WWWWWWWWWWWWWWWWWWWWW";
    ASSERT_TRUE(loadTextMap(rows));
    // One hero in the passage under the ledge, one standing on it.
    for (int heroY : {144, 80}) {
        SCOPED_TRACE(heroY);
        SetUp();
        platforms[0] = {80, 0, 1};
        Figure h = heroAt(80, heroY, 7);
        int crushedAt = -1;
        for (int i = 0; i < 400 && crushedAt < 0; i++) {
            updatePlatform(&platforms[0], &h);
            if (h.dying) crushedAt = platforms[0].y;
        }
        EXPECT_EQ(crushedAt, heroY == 80 ? 64 : -1);
    }
}

}  // namespace
