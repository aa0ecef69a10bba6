// Scoring with the extra-life rule, the ring counter that opens the exit, and
// the reset routines. Sounds are observed on a mixer opened with the dummy
// audio driver: the effects under test are long silent chunks, so a started
// one is still on its channel when the test looks.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/i18n.h"
#include "audio/sound.h"
#include "game/anims.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/state.h"
#include "input/keyhelper.h"

namespace {

// The chunk is long enough that any effect started by the code under test is still playing when
// playing() looks. The factor 4 is two channels times two bytes per sample, which matches the
// format opened in SetUpTestSuite.
constexpr int SILENCE_BYTES = 22050 * 4 * 30;  // 30 s of 16-bit stereo at 22050 Hz

// Audio is opened once for the whole suite, and every effect slot holds silence. A test can
// therefore see which effects were started by looking at the channels, without hearing anything.
class Scoring : public ::testing::Test {
protected:
    // SDL's audio subsystem must be up before Mix_OpenAudio. Every chunk reads from `silence`,
    // because Mix_QuickLoad_RAW uses the given buffer in place, so the vector must stay alive
    // until the chunks are freed.
    static void SetUpTestSuite() {
        // The last argument 0 keeps a driver already chosen in the environment and only fills in
        // "dummy" when none is set.
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine without sound still has the dummy device
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
        // Sixteen channels let effects started close together each get a channel instead of
        // cutting each other off.
        Mix_AllocateChannels(16);
        silence.assign(SILENCE_BYTES, 0);
        for (int i = 0; i < SFX_COUNT; i++) {
            // Each call makes its own Mix_Chunk over the same bytes, so the chunk pointers differ.
            // That is what lets playing() tell one effect from another.
            snd_data[i] = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
            ASSERT_NE(snd_data[i], nullptr);
        }
    }
    static void TearDownTestSuite() {
        // Every channel is halted before the effects are freed, so no channel is still using a
        // chunk when freeSFX runs.
        Mix_HaltChannel(-1);
        for (int i = 0; i < SFX_COUNT; i++) freeSFX(i);
        Mix_CloseAudio();
        SDL_Quit();
    }
    // Sounds left over from an earlier test are stopped, so each test counts only what it started
    // itself.
    void SetUp() override { Mix_HaltChannel(-1); }
    // Channels now playing effect `sfx`.
    static int playing(int sfx) {
        int n = 0;
        // Mix_AllocateChannels(-1) only reports the channel count (16 here). A channel counts when
        // it is playing and holds exactly the chunk loaded for `sfx`.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ch++)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == snd_data[sfx]) n++;
        return n;
    }
    static std::vector<Uint8> silence;
};
// This vector backs every chunk for the whole suite.
std::vector<Uint8> Scoring::silence;

TEST_F(Scoring, ExtraLifeRule) {
    struct Case {
        int score, lives, points;
        int giveLife;
        int wantScore, wantLives, wantNewHundred;
    };
    // The cases follow these rules. A full score of 9999 takes nothing. The score caps at 9999. A
    // life comes only when the hundreds digit rises. At most one life comes per call. Lives stop
    // at 99. For example, 180 + 250 gives 430: the hundreds go from 1 to 4, but only one life is
    // added, 5 to 6.
    const Case cases[] = {
        {9999, 5, 1, 1, 9999, 5, 0},    // the counter is full: nothing at all
        {9999, 5, 20, 1, 9999, 5, 0},
        {9950, 5, 20, 1, 9970, 5, 0},
        {9990, 5, 20, 1, 9999, 5, 0},   // capped; 99 is not above 99
        {9899, 5, 20, 1, 9919, 6, 1},
        {180, 5, 250, 1, 430, 6, 1},    // spans two hundreds, one life
        {99, 5, 1, 1, 100, 6, 1},
        {98, 5, 1, 1, 99, 5, 0},
        {97, 5, 3, 0, 100, 5, 1},       // a new hundred without the life
        {150, 99, 60, 1, 210, 99, 1},   // lives full: the score still rises
        {0, 5, 0, 1, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.score << " + " << c.points << " lives " << c.lives);
        Mix_HaltChannel(-1);
        score = c.score;
        lives = c.lives;
        EXPECT_EQ(addScore2(c.points, c.giveLife), c.wantNewHundred);
        EXPECT_EQ(score, c.wantScore);
        EXPECT_EQ(lives, c.wantLives);
        // SFX_TADA must be playing only when a life was actually added. So the case with lives
        // already at 99 reaches a new hundred with no sound.
        EXPECT_EQ(playing(SFX_TADA), c.wantLives > c.lives ? 1 : 0);

        // addScore is compared only where life-giving is on, because it must then match addScore2
        // in both score and lives.
        if (c.giveLife == 0) continue;
        Mix_HaltChannel(-1);
        score = c.score;
        lives = c.lives;
        addScore(c.points);
        EXPECT_EQ(score, c.wantScore);
        EXPECT_EQ(lives, c.wantLives);
    }
}

TEST_F(Scoring, AddLifeStopsAtNinetyNineWithoutASound) {
    lives = 98;
    addLife();
    EXPECT_EQ(lives, 99);
    EXPECT_EQ(playing(SFX_TADA), 1);
    // Halting between the two calls makes sure a SFX_TADA found afterwards could only come from
    // the second addLife.
    Mix_HaltChannel(-1);
    addLife();
    EXPECT_EQ(lives, 99);
    EXPECT_EQ(playing(SFX_TADA), 0);
}

// A map with the exit closed at cell index `door`, as the loader leaves it.
class Rings : public Scoring {
protected:
    // The map is stored column by column, with MAP_ROWS cells per column. So +MAP_ROWS is the cell
    // to the right and +1 is the cell below. mapOri keeps the map as loaded, so the tests can show
    // that opening the exit changes only mapData.
    void SetUp() override {
        Scoring::SetUp();
        mapLength = 24;
        mapData.assign(24 * MAP_ROWS, BLK_EMPTY);
        // This puts the top-left door cell at column 10, row 8.
        doorAt = 10 * MAP_ROWS + 8;
        door = doorAt;
        mapData[doorAt] = BLK_DOOR_CLOSED_TL;
        mapData[doorAt + MAP_ROWS] = BLK_DOOR_CLOSED_TR;
        mapData[doorAt + 1] = BLK_DOOR_CLOSED_BL;
        mapData[doorAt + MAP_ROWS + 1] = BLK_DOOR_CLOSED_BR;
        mapOri = mapData;
        hero = Figure{};
        hero.forgotRings = 1;
        score = 10;
        lives = 3;
    }
    // The cells come back in the order top-left, top-right, bottom-left, bottom-right, matching
    // the block layout set up in SetUp.
    std::vector<int> doorCells(const std::vector<int>& map) const {
        return {map[doorAt], map[doorAt + MAP_ROWS], map[doorAt + 1], map[doorAt + MAP_ROWS + 1]};
    }
    int doorAt = 0;
    Figure hero{};
};

// Each ring adds one point. Only the ring that brings the count to 0 swaps the four door cells,
// plays SFX_KLACK and clears forgotRings.
TEST_F(Rings, TheLastRingOpensTheExitInTheLiveMapOnly) {
    stars = 2;
    eatStar(&hero);
    EXPECT_EQ(stars, 1);
    EXPECT_EQ(score, 11);
    EXPECT_EQ(doorCells(mapData), (std::vector<int>{38, 39, 58, 59}));
    EXPECT_EQ(playing(SFX_KLACK), 0);
    EXPECT_EQ(hero.forgotRings, 1);

    eatStar(&hero);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(score, 12);
    EXPECT_EQ(doorCells(mapData), (std::vector<int>{27, 28, 47, 48}));
    EXPECT_EQ(doorCells(mapOri), (std::vector<int>{38, 39, 58, 59}));
    EXPECT_EQ(playing(SFX_KLACK), 1);
    EXPECT_EQ(hero.forgotRings, 0);
}

// At 0 the count still goes down, to -1, and the point is still given. The door, the sound and
// forgotRings stay as they were.
TEST_F(Rings, ARingBeyondTheCountChangesNoBlock) {
    stars = 0;
    const std::vector<int> before = mapData;
    hero.forgotRings = 1;
    eatStar(&hero);
    EXPECT_EQ(stars, -1);
    EXPECT_EQ(mapData, before);
    EXPECT_EQ(playing(SFX_KLACK), 0);
    EXPECT_EQ(hero.forgotRings, 1);
    EXPECT_EQ(score, 11);
}

// At 9999 the point is dropped and no life or SFX_TADA follows. The ring still counts and the exit
// still opens.
TEST_F(Rings, AFullScoreStillCountsTheRingAndOpensTheExit) {
    score = 9999;
    stars = 1;
    eatStar(&hero);
    EXPECT_EQ(score, 9999);
    EXPECT_EQ(lives, 3);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(doorCells(mapData), (std::vector<int>{27, 28, 47, 48}));
    EXPECT_EQ(playing(SFX_TADA), 0);
    EXPECT_EQ(playing(SFX_KLACK), 1);
}

// Only the top-left cell fits here. Both +MAP_ROWS and +1 would fall past the end of the map, so
// the vector must keep its size.
TEST_F(Rings, AnExitWithoutRoomWritesNothingOutsideTheMap) {
    // A door index left over from a longer level, at the end of this map.
    door = 24 * MAP_ROWS - 1;
    stars = 1;
    const size_t size = mapData.size();
    eatStar(&hero);
    EXPECT_EQ(mapData.size(), size);
    EXPECT_EQ(mapData[24 * MAP_ROWS - 1], BLK_DOOR_TL);
    EXPECT_EQ(stars, 0);
}

TEST(Resets, InitVarsClearsTheRunAndTheTables) {
    // Every value is set away from its reset value first, so each check below proves that initVars
    // changed it.
    jump = left = right = crawl = space = escape = paused = 1;
    last_left = last_right = 1;
    useSound = 0;
    mapLength = 40;
    step = 300;
    stars = 4;
    pushForce = 3;
    score = 812;
    lives = 2;
    level = 7;
    workflow = 4;
    hsRank = 2;
    scrollidx = 9;
    scrolldx = 5;
    std::strcpy(messageString, "DROWNED");
    monst[0].active = 1;
    monst[31].active = 1;
    aos[3].active = 1;
    aos[15].active = 1;
    initVars();
    for (int flag : {jump, left, right, crawl, space, escape, paused, last_left, last_right}) EXPECT_EQ(flag, 0);
    EXPECT_EQ(useSound, 1);
    EXPECT_EQ(mapLength, 0);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(stars, 0);
    EXPECT_EQ(pushForce, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(lives, START_LIVES);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(workflow, 0);
    EXPECT_EQ(hsRank, -1);
    EXPECT_EQ(scrollidx, 0);
    EXPECT_EQ(scrolldx, 0);
    EXPECT_STREQ(messageString, "");
    for (const Monster& m : monst) EXPECT_EQ(m.active, 0);
    for (const AnimObject& a : aos) EXPECT_EQ(a.active, 0);
    // After initVars the scroller holds the credits message for the current language, and
    // scrollmax is its length.
    EXPECT_STREQ(scroller, translation[lang_id * MESSAGES_PER_LANGUAGE + MSG_CREDITS]);
    EXPECT_EQ(scrollmax, static_cast<int>(std::strlen(scroller)));
    EXPECT_GT(scrollmax, 0);
}

TEST(Resets, ANewGameKeepsAScrollerAlreadySet) {
    scroller = "THANKS FOR PLAYING";
    scrollmax = 0;
    // The argument becomes hsRank. A scroller that is already set is kept, and scrollmax is
    // recomputed from it: "THANKS FOR PLAYING" has 18 characters.
    initVars0(4);
    EXPECT_STREQ(scroller, "THANKS FOR PLAYING");
    EXPECT_EQ(scrollmax, 18);
    EXPECT_EQ(hsRank, 4);
    // The scroller is cleared here so later tests do not see this string.
    scroller = nullptr;
}

}  // namespace
