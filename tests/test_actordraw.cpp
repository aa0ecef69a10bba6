// Drawing the monsters and platforms: each active entry shows its image at
// its place in the view, free entries and the dark half of a blink show
// nothing. A block sheet of plain squares, block k in colour k + 1, tells
// the images apart; a 32-bit software surface stands in for the display.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/blocks.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "gfx/gfx_sdl.h"
#include "support_video.h"

namespace {

class ActorDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        savedScreen = screen;
        screen = makePlainSurface32(320, 240);
        ASSERT_NE(screen, nullptr);
        BLACK = 0;
        SDL_Surface* sheet = makePlainSurface32(320, 192);
        ASSERT_NE(sheet, nullptr);
        for (int k = 0; k < BLOCK_COUNT; k++) {
            SDL_Rect r = {static_cast<Sint16>((k % 20) * TILE), static_cast<Sint16>((k / 20) * TILE), TILE, TILE};
            SDL_FillRect(sheet, &r, colourOf(k));
        }
        cutBlocks(sheet);
        SDL_FreeSurface(sheet);
        SDL_FillRect(screen, nullptr, 0);
        killMonsters();
        pcount = 0;
        savedStep = step;
    }
    void TearDown() override {
        freeBlocks();
        SDL_FreeSurface(screen);
        screen = savedScreen;
        killMonsters();
        pcount = 0;
        step = savedStep;
    }
    static Uint32 colourOf(int block) { return static_cast<Uint32>(block + 1); }
    // The colour at the centre of the 16 x 16 square whose top-left is at screen (sx, sy).
    static Uint32 centre(int sx, int sy) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(screen->pixels) + (sy + 8) * screen->pitch)[sx + 8] &
               0xffffff;
    }
    SDL_Surface* savedScreen = nullptr;
    int savedStep = 0;
};

TEST_F(ActorDrawing, EachActiveEntryShowsItsImageWhereTheViewSeesIt) {
    step = 1000;
    startMonster(1000, 0, MONSTER_BEETLE);   // facing left, first step: 13
    startMonster(1040, 32, MONSTER_SKULL);   // walking left: 144
    startMonster(1080, 64, MONSTER_MASKY);
    monst[2].dx = 0;  // flattened, in the dark half of its blink
    monst[2].frame = 70;
    startMonster(1120, 96, MONSTER_MASKY);
    monst[3].dx = 0;  // flattened, in the bright half
    monst[3].frame = 72;
    startMonster(1160, 128, MONSTER_ACIDFISH);
    killMonster(&monst[4]);                  // free: not drawn
    drawMonsters();
    EXPECT_EQ(centre(0, 0), colourOf(13));
    EXPECT_EQ(centre(40, 32), colourOf(144));
    EXPECT_EQ(centre(80, 64), 0u);
    EXPECT_EQ(centre(120, 96), colourOf(12));
    EXPECT_EQ(centre(160, 128), 0u);

    pcount = 2;
    platforms[0] = {1200, 160, 1};
    platforms[1] = {1240, 100, -1};
    platforms[2] = {1280, 40, 1};  // beyond pcount
    drawPlatforms();
    EXPECT_EQ(centre(200, 160), colourOf(BLK_PLATFORM));
    EXPECT_EQ(centre(240, 100), colourOf(BLK_PLATFORM));
    EXPECT_EQ(centre(280, 40), 0u);
}

}  // namespace
