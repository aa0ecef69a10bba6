// What the animations and the hero draw: the sliding and falling push block
// over the ground it uncovers, the explosion, the death images at their pixel
// with the view's scroll, and a hero hidden while a death animation shows
// him. Every block image is a solid colour of its own, so a pixel tells which
// block was drawn there.
#include <gtest/gtest.h>

#include <SDL.h>

#include "game/anims.h"
#include "game/blocks.h"
#include "game/hero.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"
#include "support_video.h"

namespace {

constexpr uint32_t BACKDROP = 0x000000;
constexpr int COLUMNS = 30;

uint32_t colourOf(int b) { return (static_cast<uint32_t>((b % 32) * 8) << 16) | (static_cast<uint32_t>((b / 32) * 32) << 8) | 0x80; }

class AnimDraw : public ::testing::Test {
protected:
    void SetUp() override {
        openVideo(16, 0);
        for (int b = 0; b < BLOCK_IMAGES; b++) {
            if (blocks[b] != nullptr) SDL_FreeSurface(blocks[b]);
            blocks[b] = makeSurfaceLikeScreen(TILE, TILE, colourOf(b));
        }
        mapLength = COLUMNS;
        mapData.assign(COLUMNS * MAP_ROWS, BLK_EMPTY);
        mapOri = mapData;
        clearAnims();
        step = 0;
        clear();
    }
    void TearDown() override { freeBlocks(); }
    void clear() { SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0)); }
    uint32_t px(int x, int y) { return pixelRGB(screen, x, y); }
    // The colour block b shows after the 16-bit round trip.
    uint32_t shown(int b) { return pixelRGB(blocks[b], 0, 0); }
    void setBase(int col, int row, int b) { mapOri[static_cast<size_t>(col) * MAP_ROWS + row] = b; }
};

TEST_F(AnimDraw, APushBlockSlidesFourPixelsPerUpdateOverTheGroundItUncovers) {
    setBase(2, 3, 21);
    setBase(3, 3, 85);
    aos[0] = {2, 3, 2, ANIM_PUSH_RIGHT, 1};
    drawAnimations();
    EXPECT_EQ(px(33, 50), shown(21));
    EXPECT_EQ(px(39, 50), shown(21));
    EXPECT_EQ(px(40, 50), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(55, 50), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(56, 50), shown(85));
    EXPECT_EQ(px(64, 50), BACKDROP);
    // Left: the block moves the other way, the ground of the target cell shows.
    clear();
    aos[0] = {3, 3, 3, ANIM_PUSH_LEFT, 1};
    setBase(3, 3, BLK_PUSHBLOCK);  // a resting block's base is never drawn
    drawAnimations();
    EXPECT_EQ(px(36, 50), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(51, 50), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(52, 50), BACKDROP);
    EXPECT_EQ(px(35, 50), shown(21));
    // With the view scrolled the whole picture moves.
    clear();
    step = 10;
    drawAnimations();
    EXPECT_EQ(px(26, 50), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(25, 50), shown(21));
}

TEST_F(AnimDraw, AFallingBlockDropsFourPixelsPerUpdate) {
    setBase(5, 4, 0);
    setBase(5, 5, 85);
    aos[0] = {5, 4, 3, ANIM_FALL, 1};
    drawAnimations();
    EXPECT_EQ(px(85, 75), shown(0)) << "the ground drawn is whatever the base holds (block 0 is see-through in the art)";
    EXPECT_EQ(px(85, 76), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(85, 91), shown(BLK_PUSHBLOCK));
    EXPECT_EQ(px(85, 92), shown(85));
}

TEST_F(AnimDraw, TheExplosionAndTheDeathsShowTheirFrames) {
    const struct {
        int kind, x, y, counter, image;
    } cases[] = {
        {ANIM_MINE, 4, 2, 9, 225},                  // explode[9 / 4]
        {ANIM_SUICIDE, 100, 60, 30, 184},           // death_suicide[30 / 8]
        {ANIM_CRUSHED, 100, 60, 13, 191},           // death_crushed[13 / 4]
        {ANIM_DROWNED, 100, 60, 47, 214},           // death_drowned[47 / 8]
        {ANIM_EXPLODE, 100, 60, 8, 197},
        {ANIM_DEAD, 100, 60, 31, 207},
        {ANIM_SLASH, 100, 60, 1, 208},
        {ANIM_DROWNED_BODY, 100, 60, 37, 214},      // death_drowned2[(37 / 16) mod 4]
        {ANIM_DROWNED_BODY, 100, 60, 63, 215},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.counter);
        clearAnims();
        clear();
        step = 20;
        aos[0] = {c.x, c.y, c.counter, c.kind, 1};
        drawAnimations();
        const int sx = c.kind == ANIM_MINE ? c.x * TILE - step : c.x - step;
        const int sy = c.kind == ANIM_MINE ? c.y * TILE : c.y;
        EXPECT_EQ(px(sx, sy), shown(c.image));
        EXPECT_EQ(px(sx + 15, sy + 15), shown(c.image));
        EXPECT_EQ(px(sx + 16, sy), BACKDROP);
        EXPECT_EQ(px(sx - 1, sy), BACKDROP);
    }
}

TEST_F(AnimDraw, CellEffectsDrawNothingThemselves) {
    for (int kind : {ANIM_BREAK, ANIM_CRUMBLE, ANIM_TRAP, ANIM_SHINE, ANIM_GATE, ANIM_FLAG, ANIM_TAKE}) {
        aos[0] = {2, 2, 3, kind, 1};
        drawAnimations();
    }
    for (int y = 0; y < PLAYFIELD_H; y += 4)
        for (int x = 0; x < SCREEN_W; x += 4) ASSERT_EQ(px(x, y), BACKDROP) << x << "," << y;
    // An inactive entry draws nothing either.
    aos[0] = {2, 3, 2, ANIM_PUSH_RIGHT, 0};
    drawAnimations();
    EXPECT_EQ(px(40, 50), BACKDROP);
}

TEST_F(AnimDraw, TheHeroIsHiddenWhileADeathAnimationShowsHim) {
    Figure h{};
    placeFigure(&h, 64, 100);
    h.frame = 3;
    drawFigure(&h);
    EXPECT_EQ(px(64, 100), shown(3));
    clear();
    h.dying = 1;
    drawFigure(&h);
    EXPECT_EQ(px(64, 100), shown(3)) << "a thrown body stays visible";
    clear();
    h.deathAnim = ANIM_SLASH;
    drawFigure(&h);
    EXPECT_EQ(px(64, 100), BACKDROP);
    clear();
    h.deathAnim = 0;
    h.active = 0;
    drawFigure(&h);
    EXPECT_EQ(px(64, 100), BACKDROP);
}

}  // namespace
