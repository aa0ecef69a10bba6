// The hero's deaths: spikes and mines at the inner corners, the order of the
// probes, the first cause winning, the thrown body, the death animations and
// the sinking that follows, falling out of the playfield, and the direct
// death of the time-out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/i18n.h"
#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monstertables.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "support_fixture.h"

namespace {

class Death : public ::testing::Test {
protected:
    Figure h{};

    void load(const char* fixture) { loadFixture(fixture, &h); }
    void play(int n, int keys) {
        for (int i = 0; i < n; i++) playWorldFrame(&h, keys);
    }
    // Places the hero at (x, y) with no vertical speed and plays one frame.
    void touchAt(int x, int y) {
        h.x = x;
        h.y = y;
        h.vy = 0;
        playWorldFrame(&h, 0);
    }
};

TEST_F(Death, SpikesKillAtTheInnerCornersButNotAtTheOuterRim) {
    // Spikes at column 6 (x 96..111), row 8 (y 128..143).
    const struct {
        int x, y;
        bool dies;
    } cases[] = {
        {82, 128, false},   // right rim (x + 15 = 97) over the spikes: the probe x + 13 = 95 misses
        {83, 128, true},    // x + 13 = 96
        {96, 128, true},
        {109, 128, true},   // x + 2 = 111
        {110, 128, false},  // left rim only
        {96, 114, false},   // bottom rim: y + 13 = 127
        {96, 115, true},
        {96, 141, true},    // y + 2 = 143 (hanging in the air over nothing solid below row 9)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        load("lethal");
        setBlock(6, 9, BLK_EMPTY);  // no ground under the spikes, so y can go low
        setBlock(6, 10, BLK_EMPTY);
        touchAt(c.x, c.y);
        EXPECT_EQ(h.dying == 1, c.dies);
        if (c.dies) {
            EXPECT_STREQ(messageString, "IMPALED TO DEATH");
            EXPECT_EQ(h.deathAnim, ANIM_SLASH);
            EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_AJ}));
        }
    }
}

TEST_F(Death, TheFirstProbeInOrderDecidesBetweenMineAndSpikes) {
    // A mine at column 12, spikes at 13: every place where (x + 2, y + 2)
    // lies on the mine blows the hero up, even with spikes under other probes.
    const struct {
        int x;
        const char* message;
    } cases[] = {{180, "BLOWN UP"}, {195, "BLOWN UP"}, {205, "BLOWN UP"}, {206, "IMPALED TO DEATH"}, {219, "IMPALED TO DEATH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        load("lethal");
        touchAt(c.x, 128);
        EXPECT_EQ(h.dying, 1);
        EXPECT_STREQ(messageString, c.message);
    }
}

TEST_F(Death, AMineExplodesIntoWaterAndThrowsTheBodyUp) {
    load("lethal");
    takeHeardSounds();
    touchAt(190, 128);  // (x + 13, y + 2) on the mine
    EXPECT_EQ(takeHeardSounds(), (std::vector<int>{SFX_KRACK, SFX_AJ}));
    EXPECT_STREQ(messageString, "BLOWN UP");
    EXPECT_EQ(h.deathAnim, 0);
    EXPECT_EQ(aos[0].kind, ANIM_MINE);
    EXPECT_EQ(aos[0].x, 12);
    EXPECT_EQ(aos[0].y, 8);
    // The dying motion already ran in the frame of the death.
    EXPECT_EQ(h.x, 189);
    EXPECT_EQ(h.y, 124);
    EXPECT_EQ(h.vy, THROWN_SPEED + 1);
    // From the first update on the mine's cell is water, in both maps.
    playWorldFrame(&h, 0);
    EXPECT_EQ(liveAt(12, 8), BLK_WATER);
    EXPECT_EQ(baseAt(12, 8), BLK_WATER);
    Figure swimmer{};
    swimmer.x = 184;
    swimmer.y = 128;
    EXPECT_EQ(isWet(&swimmer), 1);
    // The body rises 28 pixels, drifts left and is gone below 2500, still visible on its way.
    int top = 128;
    int frames = 2;  // the frame of the death and the one above
    while (h.active) {
        EXPECT_EQ(h.x, 190 - frames);
        top = h.y < top ? h.y : top;
        EXPECT_EQ(h.deathAnim, 0);
        playWorldFrame(&h, 0);
        frames++;
        ASSERT_LT(frames, 1000);
    }
    EXPECT_EQ(128 - top, 28);
    EXPECT_STREQ(messageString, "BLOWN UP") << "falling below 250 while dying is no second death";
    EXPECT_EQ(h.x, 190 - frames);
    EXPECT_EQ(h.timer, 0) << "a dying death leaves no pause";
    // The explosion frames run 32 updates.
    EXPECT_EQ(aos[0].active, 0);
}

TEST_F(Death, DeathAnimationsRunThenTheBodySinksOutOfPlay) {
    // One rule for every kind: the animation ends after its length, the body
    // jumps to y 1250 and sinks with vy growing by 1 from 0 until y > 2500.
    const struct {
        int kind;
        int length;  // updates until the hero's deathAnim clears
    } cases[] = {{ANIM_SUICIDE, 64}, {ANIM_CRUSHED, 32}, {ANIM_DROWNED, 64},
                 {ANIM_EXPLODE, 64}, {ANIM_DEAD, 64},    {ANIM_SLASH, 64}};
    int sinking = 0;
    for (int y = DEATH_DONE_Y, vy = 0; y <= BODY_GONE_Y; vy++) {
        y += vy / 4;
        sinking++;
    }
    ASSERT_EQ(sinking, 103);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        load("flat");
        figureDying(&h, "TEST", c.kind);
        EXPECT_EQ(h.deathAnim, c.kind);
        EXPECT_EQ(h.vy, 0);
        int cleared = -1, gone = -1;
        for (int frame = 1; frame <= 400 && gone < 0; frame++) {
            const int y = h.y;
            playWorldFrame(&h, 0);
            if (cleared < 0) {
                if (h.deathAnim == 0) {
                    cleared = frame;
                } else {
                    EXPECT_EQ(h.y, y) << "the body stands while the animation runs";
                }
            }
            if (!h.active) gone = frame;
        }
        EXPECT_EQ(cleared, c.length);
        EXPECT_EQ(gone, c.length + sinking - 1) << "the sinking starts in the frame the animation ends";
        EXPECT_STREQ(messageString, "TEST");
    }
}

TEST_F(Death, TheSuicideLoopsAndTheDrownedBodyStays) {
    load("flat");
    figureDying(&h, "SUICIDE", ANIM_SUICIDE);
    play(64, 0);
    EXPECT_EQ(aos[0].active, 1);
    EXPECT_EQ(aos[0].counter, 23);
    EXPECT_EQ(h.y, DEATH_DONE_Y);
    // Looping on, it completes the death only once.
    play(41, 0);
    EXPECT_EQ(aos[0].counter, 23);
    EXPECT_GT(h.y, DEATH_DONE_Y + 100);

    load("flat");
    figureDying(&h, "DROWNED", ANIM_DROWNED);
    play(64, 0);
    EXPECT_EQ(aos[0].kind, ANIM_DROWNED_BODY);
    EXPECT_EQ(aos[0].counter, 0);
    play(500, 0);
    EXPECT_EQ(aos[0].active, 1);
    EXPECT_EQ(h.active, 0);
}

TEST_F(Death, TheFirstCauseWins) {
    load("lethal");
    figureDying(&h, heroMessage(REASONS[0]), DEATH_ANIM[0]);  // a Masky, in the monster update
    takeHeardSounds();
    touchAt(96, 128);  // and the spikes in the same frame
    EXPECT_STREQ(messageString, "STABBED BY MASKY");
    EXPECT_EQ(h.deathAnim, ANIM_DEAD);
    EXPECT_EQ(aos[1].active, 0) << "no second death animation";
    EXPECT_TRUE(takeHeardSounds().empty());
    figureDying(&h, "SMASHED", ANIM_CRUSHED);
    EXPECT_STREQ(messageString, "STABBED BY MASKY");
    EXPECT_EQ(h.deathAnim, ANIM_DEAD);
}

TEST_F(Death, MonsterCausesNameTheirMessagesAndAnimations) {
    const char* messages[MONSTER_KINDS] = {"STABBED BY MASKY", "STOPPED BY BEETLE", "HIT BY WINGEDEYE",
                                           "HIT BY WINGEDEYE", "EATEN BY ACIDFISH", "KILLED BY SKULL"};
    const int anims[MONSTER_KINDS] = {ANIM_DEAD, ANIM_EXPLODE, ANIM_DEAD, ANIM_DEAD, ANIM_SLASH, ANIM_EXPLODE};
    for (int k = 0; k < MONSTER_KINDS; k++) {
        EXPECT_STREQ(heroMessage(REASONS[k]), messages[k]);
        EXPECT_EQ(DEATH_ANIM[k], anims[k]);
    }
    EXPECT_STREQ(heroMessage(-1), "");
    EXPECT_STREQ(heroMessage(MESSAGES_PER_LANGUAGE), "");
}

TEST_F(Death, DyingOnSpikesStillCountsTheRingTouchedInThatFrame) {
    load("lethal");
    setBlock(5, 8, BLK_RING);
    stars = 2;
    touchAt(84, 128);  // centre on the ring, x + 13 on the spikes
    EXPECT_EQ(h.dying, 1);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(score, 1);
}

TEST_F(Death, FallingOutOfThePlayfieldIsADirectDeath) {
    load("push");
    h.x = 368;  // over the hole of column 23
    takeHeardSounds();
    int frames = 0;
    while (h.active && frames < 200) {
        playWorldFrame(&h, 0);
        frames++;
        if (h.active) {
            EXPECT_LE(h.y, FALL_DEATH_Y);
        }
    }
    EXPECT_EQ(h.active, 0);
    EXPECT_GT(h.y, FALL_DEATH_Y);
    EXPECT_EQ(h.dying, 0);
    EXPECT_EQ(h.timer, DEATH_PAUSE);
    EXPECT_STREQ(messageString, "FELL TO DEATH");
    EXPECT_TRUE(takeHeardSounds().empty()) << "the fall is silent";
    EXPECT_EQ(aos[0].active, 0) << "and has no animation";
}

TEST_F(Death, TimeRunningOutWhileDyingTakesTheHeroOutAtOnce) {
    load("lethal");
    touchAt(96, 128);
    ASSERT_EQ(h.dying, 1);
    play(10, 0);
    killFigure(&h, "TIME UP", 0);
    EXPECT_EQ(h.active, 0);
    EXPECT_EQ(h.timer, DEATH_PAUSE);
    EXPECT_STREQ(messageString, "TIME UP");
    EXPECT_FALSE(isActive(&h));
    // killFigure starts an animation only when asked and none runs.
    load("flat");
    killFigure(&h, "X", ANIM_EXPLODE);
    EXPECT_EQ(aos[0].kind, ANIM_EXPLODE);
    load("flat");
    h.deathAnim = ANIM_SLASH;
    killFigure(&h, "X", ANIM_EXPLODE);
    EXPECT_EQ(aos[0].active, 0);
}

TEST_F(Death, ADeathAnimationWithoutAFreeSlotLeavesTheHeroDyingAndInvisible) {
    load("lethal");
    for (int i = 0; i < MAX_ANIMS; i++) startAnim(-2000 - 16 * i, -2000, ANIM_DROWNED_BODY);
    touchAt(96, 128);
    EXPECT_EQ(h.dying, 1);
    EXPECT_EQ(h.deathAnim, ANIM_SLASH);
    play(2000, 0);
    EXPECT_EQ(h.active, 1) << "only the time-out takes him out of play";
    EXPECT_EQ(h.y, 128);
    EXPECT_EQ(h.deathAnim, ANIM_SLASH);
    EXPECT_FALSE(isActive(&h));
}

}  // namespace
