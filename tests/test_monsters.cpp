// Monsters on small fixture maps: walking, turning, falling, the Skull's gap
// crossing, stomps and touches, the struck states and their timers, the
// table limit, burial and leaving, and reads at the map's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "support_maps.h"

namespace {

using Rows = std::vector<std::string>;

// Ground along the bottom row, a wall in column 0 of row 10.
const Rows FLOOR = {
    "", "", "", "", "", "", "", "", "", "",
    "W",
    "GGGGGGGGGGGGGGGGGGGGG",
};

// Counts the entries in the monster table whose active flag is set.
int activeCount() {
    int n = 0;
    for (const Monster& m : monst) n += m.active ? 1 : 0;
    return n;
}

// A fresh monster in entry 0 of an emptied table.
Monster* place(int x, int y, int kind) {
    // Emptying the table first makes startMonster use entry 0; it returns 1 when it finds a free
    // entry.
    killMonsters();
    EXPECT_EQ(startMonster(x, y, kind), 1);
    return &monst[0];
}

// Resets score, lives and the message before each test. Table-driven tests call SetUp again per
// case, because all cases share one fixture.
class Monsters : public ::testing::Test {
protected:
    void SetUp() override {
        score = 0;
        lives = 3;
        messageString[0] = '\0';
    }
};

// The walker starts at x 96 moving 1 pixel left per frame, so it stays level for 15 frames. The
// Skull moves 2 per frame and needs 7. After that the drop grows by 1 every third frame: 1, 1, 1,
// 2, 2, 2 and so on. A monster woken in mid-air first holds still for three frames.
TEST_F(Monsters, FallStepsGrowEveryThreeFrames) {
    struct Case {
        const char* name;
        int kind;
        Rows rows;
        std::vector<int> drops;  // pixels down per frame from the first update
    };
    // A ledge in row 5 ending at column 6; the walker steps off leftwards.
    const Rows ledge = {"", "", "", "", "......m", "......GGGGGGGGGGGGGGG", "", "", "", "", "", "GGGGGGGGGGGGGGGGGGGGG"};
    const Rows skullLedge = {"", "", "", "", "......s", "......GGGGGGGGGGGGGGG", "", "", "", "", "", "GGGGGGGGGGGGGGGGGGGGG"};
    // Woken in mid-air in row 2.
    const Rows air = {"", "", "..........m", "", "", "", "", "", "", "", "", "GGGGGGGGGGGGGGGGGGGGG"};
    // It walks from x = 96 and steps off in the frame it reaches x = 80.
    std::vector<int> afterLanding(15, 0);
    for (int d : {1, 1, 1, 2, 2, 2, 3, 3, 3, 4}) afterLanding.push_back(d);
    std::vector<int> skullAfterLanding(7, 0);  // at 2 pixels per frame
    for (int d : {1, 1, 1, 2, 2, 2, 3, 3, 3, 4}) skullAfterLanding.push_back(d);
    const std::vector<Case> cases = {
        {"masky off a ledge", MONSTER_MASKY, ledge, afterLanding},
        {"skull off a ledge", MONSTER_SKULL, skullLedge, skullAfterLanding},
        {"masky started in the air", MONSTER_MASKY, air, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(loadTextMap(c.rows));
        ASSERT_EQ(activeCount(), 1);
        Monster* m = &monst[0];
        ASSERT_EQ(m->kind, c.kind);
        Figure h = absentHero();
        std::vector<int> drops;
        for (size_t i = 0; i < c.drops.size(); i++) {
            const int y = m->y;
            updateMonster(m, &h, 0);
            drops.push_back(m->y - y);
        }
        EXPECT_EQ(drops, c.drops);
        // It lands on the bottom row's ground, on the grid, ready to fall 1 pixel first.
        for (int i = 0; i < 60; i++) updateMonster(m, &h, 0);
        EXPECT_TRUE(m->active);
        EXPECT_EQ(m->y, 160);
        EXPECT_EQ(m->fall, 3);
    }
}

TEST_F(Monsters, WalkersTurnAtBothEndsOfTheMap) {
    ASSERT_TRUE(loadTextMap({"", "", "", "", "", "", "", "", "", "", "", "GGGGGGGGGGGGGGGGGGGGG"}));
    // The last column's left edge is the farthest right a monster can stand.
    const int rightEnd = mapLength * TILE - TILE;
    for (int kind : {MONSTER_MASKY, MONSTER_BEETLE, MONSTER_WINGEDEYE, MONSTER_ACIDFISH, MONSTER_SKULL}) {
        for (int atRight : {0, 1}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + (atRight ? " at the right end" : " at column 0"));
            Monster* m = place(atRight ? rightEnd : 0, 160, kind);
            const int speed = kind == MONSTER_SKULL ? 2 : 1;
            m->dx = atRight ? speed : -speed;
            Figure h = absentHero();
            updateMonster(m, &h, 0);
            // The first update only reverses direction at the map's edge. The 400 frames that
            // follow must carry it to both ends and keep it on the floor.
            EXPECT_EQ(m->x, atRight ? rightEnd : 0);  // turns without moving
            EXPECT_EQ(m->dx, atRight ? -speed : speed);
            int lo = m->x, hi = m->x;
            for (int i = 0; i < 400; i++) {
                updateMonster(m, &h, 0);
                lo = std::min(lo, m->x);
                hi = std::max(hi, m->x);
            }
            EXPECT_TRUE(m->active);
            EXPECT_EQ(lo, 0);
            EXPECT_EQ(hi, rightEnd);
            EXPECT_EQ(m->y, 160);
        }
    }
}

TEST_F(Monsters, OnlySkullsCrossAGapOneBlockWide) {
    struct Case {
        int kind;
        const char* ground;
        bool crosses;
    };
    const std::vector<Case> cases = {
        {MONSTER_SKULL, "GGGGGGGGGG.GGGGGGGGGG", true},
        {MONSTER_MASKY, "GGGGGGGGGG.GGGGGGGGGG", false},
        {MONSTER_BEETLE, "GGGGGGGGGG.GGGGGGGGGG", false},
        {MONSTER_SKULL, "GGGGGGGGG..GGGGGGGGGG", false},  // two blocks are too wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " over " + c.ground);
        ASSERT_TRUE(loadTextMap({"", "", "", "", "", "", "", "", "", "", "", c.ground}));
        // It starts in column 14 walking left, and the gap is column 10. x below 144 means it is
        // past the gap, and x above 176 means it is back past it.
        Monster* m = place(224, 160, c.kind);
        Figure h = absentHero();
        bool reachedLeft = false, backRight = false, dropped = false;
        for (int i = 0; i < 400 && m->active; i++) {
            updateMonster(m, &h, 0);
            if (m->y != 160) dropped = true;
            if (m->x < 144) reachedLeft = true;
            if (reachedLeft && m->x > 176) backRight = true;
        }
        if (c.crosses) {
            EXPECT_FALSE(dropped);
            EXPECT_TRUE(reachedLeft);
            EXPECT_TRUE(backRight);  // and across again on the way back
            EXPECT_TRUE(m->active);
        } else {
            EXPECT_TRUE(dropped);
            EXPECT_FALSE(reachedLeft);
            // A monster that drops into the gap falls below the playfield and is removed.
            EXPECT_FALSE(m->active);  // fell out of the playfield
        }
    }
}

TEST_F(Monsters, FishAndEyesKeepTheirRowAndTurnAtSolidCells) {
    // Walls in columns 3 and 12 of row 5, and nothing under them.
    const Rows fish = {"", "", "", "", "", "...W...a....W", "", "", "", "", "", ""};
    const Rows eye = {"", "", "", "", "", "...W...e....W", "", "", "", "", "", ""};
    for (const Rows& rows : {fish, eye}) {
        ASSERT_TRUE(loadTextMap(rows));
        ASSERT_EQ(activeCount(), 1);
        Monster* m = &monst[0];
        Figure h = absentHero();
        int lo = m->x, hi = m->x;
        for (int i = 0; i < 400; i++) {
            updateMonster(m, &h, 0);
            // Row 5 is y 80, and with nothing below it must never drop. 64 and 176 are the cells
            // just inside the walls of columns 3 and 12.
            ASSERT_EQ(m->y, 80);
            lo = std::min(lo, m->x);
            hi = std::max(hi, m->x);
        }
        EXPECT_TRUE(m->active);
        EXPECT_EQ(lo, 64);
        EXPECT_EQ(hi, 176);
    }
    EXPECT_EQ(getBlock(7, 5), BLK_EMPTY);  // the eye's marker is erased; the fish left water in its place
}

enum Outcome { NOTHING, STOMPED, KILLED };

// The cases fix the windows. A stomp needs vy of at least 8 with the hero's offset within x
// -15..16 and y -15..-1. Without a stomp, touch kills within x -12..13 and y -9..10. A stomp
// scores 3 and stops the monster (dx 0). Beetles and acid fish can never be stomped.
TEST_F(Monsters, StompAndTouchWindows) {
    struct Case {
        int kind;
        int ox, oy;  // hero position relative to the monster
        int vy;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {MONSTER_MASKY, 0, -8, 8, STOMPED},
        {MONSTER_MASKY, 0, -8, 7, KILLED},     // too slow to stomp
        {MONSTER_MASKY, 0, -12, 7, NOTHING},   // above the touch box
        {MONSTER_MASKY, -15, -15, 8, STOMPED},
        {MONSTER_MASKY, 16, -1, 8, STOMPED},
        {MONSTER_MASKY, -16, -8, 8, NOTHING},
        {MONSTER_MASKY, 17, -8, 8, NOTHING},
        {MONSTER_MASKY, 0, -16, 8, NOTHING},
        {MONSTER_MASKY, 0, 0, 8, KILLED},      // level with it is not above it
        {MONSTER_MASKY, -12, -9, 0, KILLED},   // touch box corners
        {MONSTER_MASKY, 13, 10, 0, KILLED},
        {MONSTER_MASKY, -13, 0, 0, NOTHING},
        {MONSTER_MASKY, 14, 0, 0, NOTHING},
        {MONSTER_MASKY, 0, -10, 0, NOTHING},
        {MONSTER_MASKY, 0, 11, 0, NOTHING},
        {MONSTER_BEETLE, 0, -8, 8, KILLED},    // cannot be stomped
        {MONSTER_ACIDFISH, 0, -8, 8, KILLED},
        {MONSTER_ACIDFISH, 0, -8, 20, KILLED},
        {MONSTER_WINGEDEYE, 0, -8, 8, STOMPED},
        {MONSTER_SKULL, 0, -8, 8, STOMPED},
        {MONSTER_SKULL, 0, -8, 7, KILLED},
    };
    ASSERT_TRUE(loadTextMap(FLOOR));
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.ox) + "," + std::to_string(c.oy) +
                     " vy " + std::to_string(c.vy));
        SetUp();
        // Against the wall of column 0 the monster turns in its first frame without moving.
        Monster* m = place(16, 160, c.kind);
        // The hero is placed at the case's offset from the monster with the given downward speed.
        Figure h = heroAt(16 + c.ox, 160 + c.oy, c.vy);
        updateMonster(m, &h, 0);
        ASSERT_EQ(m->x, 16);
        EXPECT_EQ(h.bounce, c.outcome == STOMPED ? 1 : 0);
        EXPECT_EQ(h.dying, c.outcome == KILLED ? 1 : 0);
        EXPECT_EQ(score, c.outcome == STOMPED ? 3 : 0);
        EXPECT_EQ(m->dx == 0, c.outcome == STOMPED);
        EXPECT_TRUE(m->active);
    }
}

TEST_F(Monsters, EachKindKillsWithItsOwnMessageAndAnimation) {
    struct Case {
        int kind;
        const char* message;
        int anim;
    };
    const std::vector<Case> cases = {
        {MONSTER_MASKY, "STABBED BY MASKY", 18},   {MONSTER_BEETLE, "STOPPED BY BEETLE", 17},
        {MONSTER_WINGEDEYE, "HIT BY WINGEDEYE", 18}, {MONSTER_STRUCK_EYE, "HIT BY WINGEDEYE", 18},
        {MONSTER_ACIDFISH, "EATEN BY ACIDFISH", 19}, {MONSTER_SKULL, "KILLED BY SKULL", 17},
    };
    ASSERT_TRUE(loadTextMap(FLOOR));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        SetUp();
        Monster* m = place(16, 160, c.kind);
        // Offset (4, 0) at vy 7 lies inside the touch box and is too slow to stomp, so the hero is
        // killed.
        Figure h = heroAt(20, 160, 7);
        updateMonster(m, &h, 0);
        EXPECT_EQ(h.dying, 1);
        EXPECT_EQ(h.timer, 0);
        EXPECT_STREQ(messageString, c.message);
        EXPECT_EQ(h.deathAnim, c.anim);
        EXPECT_EQ(h.vy, 0);
        EXPECT_EQ(h.active, 1);
    }
    // A monster of a kind no map can hold neither kills nor reads past the death tables.
    SetUp();
    // Kind 9 is outside every table. It must not kill, and its image is the fallback 20, also seen
    // for kinds 0 and 7 below.
    Monster* m = place(16, 160, 9);
    Figure h = heroAt(20, 160, 7);
    updateMonster(m, &h, 0);
    EXPECT_EQ(h.dying, 0);
    EXPECT_EQ(monsterImage(m), 20);
}

TEST_F(Monsters, AHeroAlreadyDyingOrOutOfPlayIsLeftAlone) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    for (int dyingNotGone : {1, 0}) {
        SetUp();
        Monster* m = place(16, 160, MONSTER_MASKY);
        // Offset (0, -8) at vy 8 would normally be a stomp, so any reaction here would show the
        // guard failing.
        Figure h = heroAt(16, 152, 8);
        if (dyingNotGone) {
            h.dying = 1;
            h.deathAnim = 19;
        } else {
            h.active = 0;
        }
        updateMonster(m, &h, 0);
        EXPECT_EQ(h.bounce, 0);
        EXPECT_EQ(h.deathAnim, dyingNotGone ? 19 : 0);
        EXPECT_STREQ(messageString, "");
        EXPECT_EQ(score, 0);
        EXPECT_NE(m->dx, 0);
    }
}

TEST_F(Monsters, AStunnedSkullIsHarmlessThenWalksOffTheOtherWayAndScoresOnce) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    Monster* m = place(160, 160, MONSTER_SKULL);
    Figure h = heroAt(158, 152, 8);  // the Skull walks to 158 before it meets him
    updateMonster(m, &h, 0);
    ASSERT_EQ(m->x, 158);
    EXPECT_EQ(m->dx, 0);
    // The stomp keeps the walking direction in savedDx and counts hits. The score rises by 3 only
    // for the first hit.
    EXPECT_EQ(m->savedDx, -2);
    EXPECT_EQ(m->hits, 1);
    EXPECT_EQ(h.bounce, 1);
    EXPECT_EQ(score, 3);
    EXPECT_EQ(monsterImage(m), 125);

    // The hero stands right inside it while it is stunned.
    Figure inside = heroAt(158, 160, 7);
    // For 225 frames the stunned Skull holds still and does not kill even a hero inside it. Its
    // image changes from 125 to 126 at frame 186.
    for (int f = 1; f <= 225; f++) {
        updateMonster(m, &inside, 0);
        ASSERT_EQ(m->dx, 0) << f;
        ASSERT_EQ(monsterImage(m), f < 186 ? 125 : 126) << f;
    }
    EXPECT_EQ(inside.dying, 0);
    Figure away = absentHero();
    updateMonster(m, &away, 0);  // frame 226
    // On frame 226 it restores its saved speed reversed, -2 becoming 2, and only moves on the
    // frame after.
    EXPECT_EQ(m->dx, 2);
    EXPECT_EQ(m->x, 158);
    updateMonster(m, &away, 0);
    EXPECT_EQ(m->x, 160);
    EXPECT_EQ(monsterImage(m), 121);

    // Stomped again: stunned again, no second score.
    Figure again = heroAt(162, 150, 9);
    // Offset (2, -10) at vy 9 stomps again: hits rises to 2 and savedDx takes the new direction,
    // but the score stays 3.
    updateMonster(m, &again, 0);
    EXPECT_EQ(m->dx, 0);
    EXPECT_EQ(m->savedDx, 2);
    EXPECT_EQ(m->hits, 2);
    EXPECT_EQ(again.bounce, 1);
    EXPECT_EQ(again.dying, 0);
    EXPECT_EQ(score, 3);
}

TEST_F(Monsters, AFlattenedMaskyBlinksFromFrameSixtyFourAndIsGoneAtOneTwenty) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    Monster* m = place(16, 160, MONSTER_MASKY);
    Figure h = heroAt(16, 152, 10);
    updateMonster(m, &h, 0);
    ASSERT_EQ(m->dx, 0);
    EXPECT_EQ(monsterImage(m), 12);
    Figure inside = heroAt(16, 160, 7);
    for (int f = 1; f < 120; f++) {
        updateMonster(m, &inside, 0);
        ASSERT_TRUE(m->active) << f;
        ASSERT_EQ(m->frame, f);
        // From frame 64 the image shows only when bit 8 of the frame is set. Frame 72 shows it, 64
        // and 80 do not. At frame 120 the monster is gone.
        const int shown = (f < 64 || (f & 8) != 0) ? 12 : -1;
        ASSERT_EQ(monsterImage(m), shown) << f;
        ASSERT_EQ(m->x, 16);
    }
    updateMonster(m, &inside, 0);
    EXPECT_FALSE(m->active);
    EXPECT_EQ(monsterImage(m), -1);
    EXPECT_EQ(inside.dying, 0);
    EXPECT_EQ(score, 3);
}

TEST_F(Monsters, AStruckWingedEyeShowsThreeImagesForTwelveFrames) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    Monster* m = place(16, 96, MONSTER_WINGEDEYE);
    Figure h = heroAt(16, 90, 8);
    updateMonster(m, &h, 0);
    ASSERT_EQ(m->kind, MONSTER_STRUCK_EYE);
    EXPECT_EQ(score, 3);
    std::vector<int> images = {monsterImage(m)};
    Figure inside = heroAt(16, 96, 7);
    while (m->active) {
        updateMonster(m, &inside, 0);
        images.push_back(monsterImage(m));
    }
    // The struck eye shows 35, 36 and 37 for four frames each, then goes inactive and shows
    // nothing (-1).
    EXPECT_EQ(images, (std::vector<int>{35, 35, 35, 35, 36, 36, 36, 36, 37, 37, 37, 37, -1}));
    EXPECT_EQ(m->y, 96);  // it does not fall
    EXPECT_EQ(inside.dying, 0);
}

TEST_F(Monsters, ImagesFollowKindDirectionAndFrame) {
    struct Case {
        int kind, dx, frame, image;
    };
    const std::vector<Case> cases = {
        {MONSTER_MASKY, -1, 0, 9},       {MONSTER_MASKY, -1, 6, 10},     {MONSTER_MASKY, -1, 12, 11},
        {MONSTER_MASKY, 1, 18, 10},      {MONSTER_MASKY, 1, 24, 9},      {MONSTER_BEETLE, -1, 0, 13},
        {MONSTER_BEETLE, -1, 8, 14},     {MONSTER_BEETLE, 1, 7, 15},     {MONSTER_BEETLE, 1, 8, 16},
        {MONSTER_WINGEDEYE, -1, 0, 33},  {MONSTER_WINGEDEYE, 1, 6, 57},  {MONSTER_WINGEDEYE, -1, 12, 34},
        {MONSTER_WINGEDEYE, -1, 18, 57}, {MONSTER_ACIDFISH, -1, 0, 53},  {MONSTER_ACIDFISH, -1, 15, 54},
        {MONSTER_ACIDFISH, 1, 14, 55},   {MONSTER_ACIDFISH, 1, 30 + 15, 56}, {MONSTER_SKULL, 2, 0, 121},
        {MONSTER_SKULL, 2, 4, 122},      {MONSTER_SKULL, 2, 8, 123},     {MONSTER_SKULL, 2, 12, 124},
        {MONSTER_SKULL, 2, 16, 121},     {MONSTER_SKULL, -2, 0, 144},    {MONSTER_SKULL, -2, 4, 143},
        {MONSTER_SKULL, -2, 8, 142},     {MONSTER_SKULL, -2, 12, 141},   {MONSTER_SKULL, 0, 185, 125},
        {MONSTER_SKULL, 0, 186, 126},    {MONSTER_MASKY, 0, 63, 12},     {MONSTER_MASKY, 0, 64, -1},
        {MONSTER_MASKY, 0, 72, 12},      {0, -1, 0, 20},                 {7, -1, 0, 20},
    };
    for (const Case& c : cases) {
        Monster m{};
        // setMonster resets the fields, so dx and frame are set afterwards to pick each case's
        // image.
        setMonster(&m, 0, 0, c.kind);
        m.dx = c.dx;
        m.frame = c.frame;
        EXPECT_EQ(monsterImage(&m), c.image) << "kind " << c.kind << " dx " << c.dx << " frame " << c.frame;
    }
}

TEST_F(Monsters, AWalkerLeftAloneForeverKeepsCountingWithoutOverflow) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    Monster* m = place(160, 160, MONSTER_BEETLE);
    m->frame = INT32_MAX - 1;
    Figure h = absentHero();
    for (int i = 0; i < 3; i++) updateMonster(m, &h, 0);
    // The frame counter stops at INT32_MAX rather than wrapping. The beetle still walks 3 pixels,
    // from 160 to 157.
    EXPECT_EQ(m->frame, INT32_MAX);
    EXPECT_EQ(m->x, 157);
    EXPECT_TRUE(m->active);
}

TEST_F(Monsters, TheThirtyThirdStartMarkerIsConsumedWithoutAMonster) {
    Rows rows(MAP_ROWS, "..mmm");
    rows[9] = "..mm.";
    rows[10] = "..mm.";
    rows[11] = "..mm.";  // 12 + 12 + 9 markers in columns 2, 3 and 4
    ASSERT_TRUE(loadTextMap(rows));
    // Markers are taken column by column from the top, so the table fills at column 4 row 7 and
    // the 33rd marker, column 4 row 8, gets no monster. Every marker, used or not, is still erased
    // from both the live map and mapOri.
    EXPECT_EQ(activeCount(), MAX_MONSTERS);
    for (int col = 2; col <= 4; col++)
        for (int row = 0; row < MAP_ROWS; row++) {
            EXPECT_EQ(getBlock(col, row), BLK_EMPTY);
            EXPECT_EQ(mapOri[static_cast<size_t>(col) * MAP_ROWS + row], BLK_EMPTY);
        }
    bool lastWoken = false;
    for (const Monster& m : monst) {
        EXPECT_FALSE(m.x == 64 && m.y == 128);  // the 33rd marker, column 4 row 8
        lastWoken = lastWoken || (m.x == 64 && m.y == 112);
    }
    EXPECT_TRUE(lastWoken);
    // A full table refuses with 0. Freeing entry 5 lets the next start reuse exactly that entry.
    EXPECT_EQ(startMonster(0, 0, MONSTER_BEETLE), 0);
    killMonster(&monst[5]);
    EXPECT_EQ(startMonster(80, 16, MONSTER_BEETLE), 1);
    EXPECT_EQ(monst[5].kind, MONSTER_BEETLE);
    EXPECT_EQ(monst[5].x, 80);
    killMonsters();
    EXPECT_EQ(activeCount(), 0);
}

TEST_F(Monsters, SetMonsterStartsEveryKindWalkingLeft) {
    for (int kind = 1; kind <= 6; kind++) {
        Monster m{};
        m.frame = 50;
        m.fall = 9;
        m.hits = 4;
        // Stale frame, fall and hits values must be cleared. Only kinds 1, 3 and 6 are marked
        // stompable.
        setMonster(&m, 32, 48, kind);
        EXPECT_EQ(m.x, 32);
        EXPECT_EQ(m.y, 48);
        EXPECT_EQ(m.kind, kind);
        EXPECT_EQ(m.dx, kind == MONSTER_SKULL ? -2 : -1);
        if (kind == MONSTER_SKULL) {
            EXPECT_EQ(m.savedDx, -2);
        }
        EXPECT_EQ(m.fall, 0);
        EXPECT_EQ(m.frame, 0);
        EXPECT_EQ(m.hits, 0);
        EXPECT_EQ(m.active, 1);
        EXPECT_EQ(m.stompable, (kind == 1 || kind == 3 || kind == 6) ? 1 : 0);
    }
}

TEST_F(Monsters, AMonsterUnderALandedBlockIsGone) {
    struct Case {
        int block;
        bool survives;
    };
    const std::vector<Case> cases = {
        {BLK_PUSHBLOCK, false}, {HIDDEN_SOLID, false}, {21, false},  // grass top
        {BLK_SPIKES, true},     {BLK_WATER, true},     {BLK_RING, true},
    };
    ASSERT_TRUE(loadTextMap(FLOOR));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        Monster* m = place(96, 160, MONSTER_MASKY);
        Figure h = absentHero();
        updateMonster(m, &h, 0);  // walks to 95: its centre lies in column 6
        // The block goes into row 10, column 6, the cell holding the monster's centre. Solid
        // blocks remove it; spikes, water and rings leave it.
        setBlock(6, 10, c.block);
        updateMonster(m, &h, 0);
        EXPECT_EQ(m->active != 0, c.survives);
        // Clearing the cell keeps the block from affecting the next case.
        setBlock(6, 10, BLK_EMPTY);
    }
}

TEST_F(Monsters, MonstersLeaveFarBehindOrAheadOfTheViewOrBelowThePlayfield) {
    struct Case {
        int kind, x, y, viewLeft;
        bool stays;
    };
    // Flattened Maskies and a Winged eye between grid rows stand still.
    const std::vector<Case> cases = {
        {MONSTER_MASKY, 16, 160, 266, true},  {MONSTER_MASKY, 16, 160, 267, false},
        {MONSTER_MASKY, 300, 160, -200, true}, {MONSTER_MASKY, 300, 160, -201, false},
        {MONSTER_WINGEDEYE, 100, 200, 0, true}, {MONSTER_WINGEDEYE, 100, 201, 0, false},
    };
    ASSERT_TRUE(loadTextMap(FLOOR));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " view " + std::to_string(c.viewLeft));
        Monster* m = place(c.x, c.y, c.kind);
        // dx 0 keeps the monster still, so only its position relative to the view decides. x 16 is
        // removed once viewLeft exceeds 16 + 250, and x 300 once it exceeds viewLeft + 500. A
        // winged eye goes below y 200.
        if (c.kind == MONSTER_MASKY) m->dx = 0;
        Figure h = absentHero();
        updateMonster(m, &h, c.viewLeft);
        EXPECT_EQ(m->x, c.x);
        EXPECT_EQ(m->y, c.y);
        EXPECT_EQ(m->active != 0, c.stays);
    }
}

TEST_F(Monsters, UpdatesAtAndBeyondTheMapEdgesStayInsideTheMap) {
    // Solid everywhere but a corridor, so every probe meets a cell worth reading.
    Rows rows(MAP_ROWS, "WWWWWWWWWWWWWWWWWWWWW");
    // Row 10 is the one open corridor, y 160 to 175. Every other probe lands in a wall or off the
    // map.
    rows[10] = "";
    ASSERT_TRUE(loadTextMap(rows));
    const int width = mapLength * TILE;
    for (int kind = 1; kind <= 6; kind++)
        for (int x : {-40, -9, -8, -1, 0, width - 16, width - 9, width - 8, width - 1, width, width + 40})
            for (int y : {-20, 0, 160, 176, 183, 184, 190, 192, 199}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " at " + std::to_string(x) + "," + std::to_string(y));
                Monster* m = place(x, y, kind);
                Figure h = heroAt(x, y, 8);
                updateMonster(m, &h, 0);
                // The monster's centre is x + 8. A centre outside the map, or inside a wall for
                // any tested y up to 183 other than 160, removes it on its first update.
                const bool centreOutside = x + 8 < 0 || x + 8 >= width;
                const bool centreInWall = y <= 183 && y != 160 && !centreOutside;
                if (centreOutside || centreInWall) {
                    EXPECT_FALSE(m->active);
                } else {
                    EXPECT_TRUE(m->active);
                }
                // Further updates on removed or edge monsters must not read outside the map.
                for (int i = 0; i < 4; i++) updateMonster(m, &h, 0);
            }
}

TEST_F(Monsters, UpdateMonstersUsesTheViewAndSkipsFreeEntries) {
    ASSERT_TRUE(loadTextMap(FLOOR));
    killMonsters();
    startMonster(16, 160, MONSTER_MASKY);
    startMonster(200, 160, MONSTER_BEETLE);
    monst[0].dx = 0;  // flattened: stays put
    Monster before = monst[7];
    Figure h = absentHero();
    step = 267;  // 16 + 250 < 267: the first is far behind the view
    updateMonsters(&h);
    // updateMonsters takes the view's left edge from step. It updated entry 1, a beetle moving
    // from 200 to 199, and left free entries unchanged.
    EXPECT_FALSE(monst[0].active);
    EXPECT_TRUE(monst[1].active);
    EXPECT_EQ(monst[1].x, 199);
    EXPECT_EQ(monst[7].frame, before.frame);  // a free entry is not touched
    // step is global, so it is put back to 0 for the tests that follow.
    step = 0;
}

}  // namespace
