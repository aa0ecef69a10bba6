// What the hero touches: rings and the exit that opens with the last one,
// the forgotten-rings flag, gates, the spike trap, extra lives, food, the
// checkpoint, blocks hit from below, crumbling floors and water. Each test
// plays a fixture map frame by frame in the level loop's order.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"

namespace {

class Touch : public ::testing::Test {
protected:
    Figure h{};

    void load(const char* fixture) { loadFixture(fixture, &h); }
    void play(int n, int keys) {
        for (int i = 0; i < n; i++) playWorldFrame(&h, keys);
    }
    // Walks right until x reaches `to` (2 pixels a frame from an even x).
    void walkTo(int to) {
        while (h.x < to) playWorldFrame(&h, ACT_RIGHT);
        ASSERT_EQ(h.x, to);
    }
    // Fills every free animation slot with a drowned body far off the map.
    void fillAnimationTable() {
        for (int i = 0; i < MAX_ANIMS; i++) startAnim(-1000 - 16 * i, -1000, ANIM_DROWNED_BODY);
    }
};

TEST_F(Touch, RingsCountAndTheLastOneOpensTheExit) {
    load("rings");
    ASSERT_EQ(stars, 4);
    ASSERT_EQ(liveAt(13, 8), BLK_DOOR_CLOSED_BR);
    std::vector<int> sounds;
    walkTo(128);  // over the three rings of columns 5..7
    sounds = takeHeardSounds();
    EXPECT_EQ(sounds, (std::vector<int>{SFX_CHEW, SFX_CHEW, SFX_CHEW}));
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(score, 3);
    play(2, 0);  // the take animations have run
    for (int col = 5; col <= 7; col++) {
        EXPECT_EQ(liveAt(col, 8), BLK_EMPTY);
        EXPECT_EQ(baseAt(col, 8), BLK_EMPTY);
    }
    // The closed exit: the top-left corner must be inside its lower right cell.
    walkTo(206);
    EXPECT_EQ(h.forgotRings, 0);
    walkTo(208);
    EXPECT_EQ(h.forgotRings, 1);
    EXPECT_EQ(h.madeIt, 0);
    walkTo(240);
    EXPECT_EQ(h.forgotRings, 1) << "the flag stays after he walks away";
    takeHeardSounds();
    // The last ring (out of reach in the map; put the hero on it).
    h.x = 320;
    h.y = 32;
    h.vy = 0;
    playWorldFrame(&h, 0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(h.forgotRings, 0);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_CHEW, SFX_KLACK}));
    EXPECT_EQ(liveAt(12, 7), BLK_DOOR_TL);
    EXPECT_EQ(liveAt(13, 7), BLK_DOOR_TR);
    EXPECT_EQ(liveAt(12, 8), BLK_DOOR_BL);
    EXPECT_EQ(liveAt(13, 8), BLK_DOOR_BR);
    EXPECT_EQ(baseAt(13, 8), BLK_DOOR_CLOSED_BR) << "only the live map opens";
    // Walking into the open exit wins.
    h.x = 160;
    h.y = 128;
    walkTo(206);
    EXPECT_FALSE(haveMadeit(&h));
    walkTo(208);
    EXPECT_TRUE(haveMadeit(&h));
}

TEST_F(Touch, AJumpThroughTheOpenExitsLowerRightCellWins) {
    load("rings");
    // An open exit in the air, its lower right cell at column 21, row 4.
    setBlock(20, 3, BLK_DOOR_TL);
    setBlock(21, 3, BLK_DOOR_TR);
    setBlock(20, 4, BLK_DOOR_BL);
    setBlock(21, 4, BLK_DOOR_BR);
    h.x = 336;
    h.y = 72;
    h.vy = -12;  // rising through the cell
    playWorldFrame(&h, 0);
    EXPECT_EQ(h.y, 69);
    EXPECT_EQ(h.madeIt, 1);
    EXPECT_TRUE(haveMadeit(&h));
    h.active = 0;
    EXPECT_FALSE(haveMadeit(&h)) << "only a hero in play wins";
}

TEST_F(Touch, ARingTouchedWithAFullAnimationTableCountsEveryFrame) {
    load("rings");
    fillAnimationTable();
    h.x = 80;
    takeHeardSounds();
    play(3, 0);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(score, 3);
    EXPECT_EQ(liveAt(5, 8), BLK_RING);
    EXPECT_TRUE(takeHeardSounds().empty()) << "no slot, no sound";
    // One slot frees: the ring goes with its sound, and counts once more.
    aos[7].active = 0;
    play(1, 0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_CHEW, SFX_KLACK}));
    play(3, 0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(liveAt(5, 8), BLK_EMPTY);
}

TEST_F(Touch, ACorridorOfThreeGatesClosesTheFirstTwoBehindTheHero) {
    load("gates");
    walkTo(160);
    play(8, 0);
    EXPECT_EQ(liveAt(6, 8), BLK_GATE_CLOSED);
    EXPECT_EQ(liveAt(7, 8), BLK_GATE_CLOSED);
    EXPECT_EQ(baseAt(6, 8), BLK_GATE_CLOSED);
    EXPECT_EQ(liveAt(8, 8), BLK_GATE);
    std::vector<int> sounds = takeHeardSounds();
    EXPECT_EQ(sounds, (std::vector<int>{SFX_TRDOOR, SFX_TRDOOR}));
    EXPECT_EQ(h.gateSet, 1);
    EXPECT_EQ(h.gateX, 128);
    EXPECT_EQ(h.gateY, 128);
    // The closed gates are solid: the way back ends at column 8.
    play(40, ACT_LEFT);
    EXPECT_EQ(h.x, 128);
}

TEST_F(Touch, AGateClosesOnlyWhenTheHeroIsWhollyInTheNextCell) {
    load("gates");
    walkTo(110);
    EXPECT_EQ(aos[0].active, 0);
    EXPECT_EQ(h.gateX, 96);
    walkTo(112);
    EXPECT_EQ(aos[0].kind, ANIM_GATE);
    play(1, 0);
    EXPECT_EQ(liveAt(6, 8), BLK_GATE_CLOSING);
    play(4, 0);
    EXPECT_EQ(liveAt(6, 8), BLK_GATE_CLOSED);
}

TEST_F(Touch, TheSpikeTrapSpringsUnderTheHeroAndTurnsLethalNextFrame) {
    load("trap");
    ASSERT_EQ(liveAt(6, 8), BLK_TRAP_ARMED);
    walkTo(86);
    EXPECT_EQ(aos[0].active, 0);
    takeHeardSounds();
    walkTo(88);  // (x + 8, y + 15) enters the trap
    EXPECT_EQ(aos[0].kind, ANIM_TRAP);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_BOINK}));
    EXPECT_FALSE(h.dying) << "the armed trap itself is harmless";
    playWorldFrame(&h, ACT_RIGHT);
    EXPECT_EQ(liveAt(6, 8), BLK_TRAP);
    EXPECT_EQ(h.dying, 1);
    EXPECT_STREQ(messageString, "IMPALED TO DEATH");
    play(8, 0);
    EXPECT_EQ(liveAt(6, 8), BLK_SPIKES);
    EXPECT_EQ(baseAt(6, 8), BLK_SPIKES);
    EXPECT_EQ(aos[0].active, 0) << "the trap's entry ended after 7 updates";
    EXPECT_EQ(aos[1].kind, ANIM_SLASH);
}

TEST_F(Touch, ExtraLifeFoodAndTheirLimits) {
    struct {
        int livesBefore;
        bool fullTable;
        int livesAfter;
        int blockAfter;
        std::vector<int> sounds;
    } cases[] = {
        {6, false, 7, BLK_EMPTY, {SFX_TADA}},
        {99, false, 99, BLK_EMPTY, {}},            // vanishes without effect or sound
        {6, true, 6, BLK_EXTRA_LIFE, {}},          // no slot: stays, gives nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.livesBefore);
        load("pickups");
        lives = c.livesBefore;
        if (c.fullTable) fillAnimationTable();
        h.x = 80;
        play(3, 0);
        EXPECT_EQ(lives, c.livesAfter);
        EXPECT_EQ(liveAt(5, 8), c.blockAfter);
        EXPECT_EQ(takeHeardSounds(), c.sounds);
    }
    // Food: 20 points, eaten in both maps at once, with or without a slot.
    load("pickups");
    fillAnimationTable();
    h.x = 112;
    playWorldFrame(&h, 0);
    EXPECT_EQ(score, 20);
    EXPECT_EQ(liveAt(7, 8), BLK_FOOD_EATEN);
    EXPECT_EQ(baseAt(7, 8), BLK_FOOD_EATEN);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_CHEW}));
    play(5, 0);
    EXPECT_EQ(score, 20) << "eaten food gives nothing more";
}

TEST_F(Touch, TheCheckpointReactsOnceAndBecomesTheRestartPoint) {
    load("pickups");
    walkTo(150);  // over the extra life and the food
    takeHeardSounds();
    EXPECT_EQ(checkpoint, 0);
    EXPECT_EQ(startf, 0);
    walkTo(152);  // (x + 8, y + 14) enters column 10
    EXPECT_EQ(checkpoint, 1);
    EXPECT_EQ(startx, 160);
    EXPECT_EQ(starty, 128);
    EXPECT_EQ(startf, 1);
    std::vector<int> sounds = takeHeardSounds();
    EXPECT_EQ(sounds, (std::vector<int>{SFX_KNIRK}));
    std::vector<int> flag;
    for (int i = 0; i < 17; i++) {
        playWorldFrame(&h, i < 8 ? ACT_RIGHT : ACT_LEFT);
        flag.push_back(liveAt(10, 8));
    }
    EXPECT_EQ(flag, (std::vector<int>{17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 19, 19, 19, 19, 19}));
    EXPECT_EQ(baseAt(10, 8), BLK_FLAG_RAISED);
    play(30, ACT_RIGHT);
    play(30, ACT_LEFT);
    EXPECT_TRUE(takeHeardSounds().empty()) << "the checkpoint reacts once per level";

    // Without a free slot the flag is taken again in the next frame.
    load("pickups");
    fillAnimationTable();
    h.x = 152;
    play(3, 0);
    EXPECT_EQ(startf, 1);
    EXPECT_EQ(checkpoint, 0);
    aos[3].active = 0;
    play(1, 0);
    EXPECT_EQ(checkpoint, 1);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KNIRK}));
}

TEST_F(Touch, BreakableAndBounceBlocksReactWhenHitFromBelow) {
    load("below");
    h.x = 80;  // under the breakable block of column 5
    std::vector<int> y;
    for (int i = 0; i < 6; i++) {
        playWorldFrame(&h, ACT_JUMP);
        y.push_back(h.y);
    }
    EXPECT_EQ(y, (std::vector<int>{123, 118, 114, 112, 113, 115})) << "the head enters the block at 110 and is pushed down";
    EXPECT_EQ(score, 1);
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KRACK}));
    play(3, 0);
    EXPECT_EQ(liveAt(5, 6), 200);
    EXPECT_EQ(isSolidPos(80, 100), 0) << "a breaking block is passable at once";

    // The bounce block flashes and stays; each new jump hits it again.
    h.x = 144;
    h.y = 128;
    h.vy = STAND_SPEED;
    play(20, 0);
    for (int jumpNo = 0; jumpNo < 2; jumpNo++) {
        play(12, ACT_JUMP);
        EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KLONK})) << jumpNo;
        play(12, ACT_JUMP);  // held: no second hit
        EXPECT_TRUE(takeHeardSounds().empty());
        play(4, 0);
    }
    EXPECT_EQ(score, 1) << "a bounce block gives no points";
    play(10, 0);
    EXPECT_EQ(liveAt(9, 6), BLK_BOUNCE);
    // Under plain rock the jump ends at once with no sound.
    h.x = 224;
    play(4, ACT_JUMP);
    EXPECT_EQ(h.y, 128);
    EXPECT_TRUE(takeHeardSounds().empty());
}

TEST_F(Touch, ACrumblingFloorUnderOneFootCrumblesOnlyWhenTheCentreHasNoGround) {
    load("crumble");
    h.x = 82;  // centre on solid ground in column 5, right foot on the crumbling floor
    play(3, 0);
    EXPECT_EQ(aos[0].active, 0);
    EXPECT_EQ(liveAt(6, 9), BLK_CRUMBLE);
    // With nothing under the centre the foot counts.
    setBlock(5, 9, BLK_EMPTY);
    h.vy = STAND_SPEED;
    playWorldFrame(&h, 0);
    EXPECT_EQ(aos[0].kind, ANIM_CRUMBLE);
    EXPECT_EQ(aos[0].x, 6);
    EXPECT_EQ(aos[0].y, 9);
    EXPECT_TRUE(takeHeardSounds().empty()) << "crumbling is silent";
}

TEST_F(Touch, TheFloorHoldsSixteenFramesThenTheHeroFallsThrough) {
    load("crumble");
    h.x = 96;  // wholly over column 6
    std::vector<int> y;
    for (int i = 0; i < 20; i++) {
        playWorldFrame(&h, 0);
        y.push_back(h.y);
    }
    for (int i = 0; i < 17; i++) EXPECT_EQ(y[i], 128) << i;
    EXPECT_GT(y[17], 128);
    EXPECT_EQ(liveAt(6, 9), 182);
}

TEST_F(Touch, WaterIsTheCentresCell) {
    load("water");
    // Water at the map's corners to test the edges.
    setBlock(0, 0, BLK_WATER);
    setBlock(0, 11, BLK_WATER);
    setBlock(29, 6, BLK_WATER);
    const struct {
        int x, y;
        int wet;
    } cases[] = {
        {87, 128, 0},   // centre at x 95: column 5 is dry
        {88, 128, 1},   // centre in column 6
        {176, 80, 1},   // surface row
        {184, 56, 0},   // above the surface
        {176, 136, 0},  // centre in the ground row
        {-8, -8, 1},    // centre on the top left pixel of the map
        {-9, -8, 0},    // centre left of the map
        {-8, -9, 0},    // centre above the playfield (the top row is not read for it)
        {-8, 183, 1},   // bottom row
        {-8, 184, 0},   // centre below the playfield
        {463, 100, 1},  // centre on the last pixel column
        {472, 100, 0},  // centre right of the map
    };
    for (const auto& c : cases) {
        h.x = c.x;
        h.y = c.y;
        EXPECT_EQ(isWet(&h), c.wet) << c.x << "," << c.y;
    }
    // Each kind of water block.
    for (int b : {85, 145, 146, 160, 161, 162, 163, 164, 165, 166}) {
        setBlock(1, 1, b);
        h.x = 16;
        h.y = 16;
        EXPECT_EQ(isWet(&h), 1) << b;
    }
    for (int b : {84, 86, 144, 147, 159, 167}) {
        setBlock(1, 1, b);
        EXPECT_EQ(isWet(&h), 0) << b;
    }
}

}  // namespace
