// The composed frame, read back from the drawing surface in both colour
// depths: block columns against the scroll, the scenery's tiling, the status
// bars and line, the opening's darkening and hidden hero, blinking texts, the
// overlays a negative frame leaves out, the title, and skipped frames. Blocks
// and pictures are plain colour squares made here, so every pixel is known.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/fpshelper.h"
#include "app/main.h"
#include "game/anims.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/hero.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_video.h"

namespace {

constexpr uint32_t SKY = 0xC0C0C0;

// A distinct opaque colour per block number.
uint32_t blockColour(int b) { return (static_cast<uint32_t>(40 + (b * 37) % 200) << 16) | (static_cast<uint32_t>(30 + (b * 91) % 200) << 8) | 0x40; }

class Scene : public ::testing::TestWithParam<int> {
protected:
    Figure hero{};

    void SetUp() override
    {
        openVideo(GetParam(), 0);
        ASSERT_NE(screen, nullptr);
        destroyFonts();
        setArchivePath(RGA_GFX, (buildDir() + "/data/gfx.rga").c_str());
        loadSpriteFont();
        ASSERT_NE(fontbig, nullptr);
        freeBlocks();
        for (int b = 1; b < BLOCK_IMAGES; b++)
            blocks[b] = makeSurfaceLikeScreen(TILE, TILE, blockColour(b));
        for (int i = 0; i < WATER_IMAGES; i++)
            wblocks[i] = makeSurfaceLikeScreen(TILE, TILE, 0x102030 * (i + 1));
        background = nullptr;
        logo = nullptr;
        mapLength = 40;
        mapData.assign(static_cast<size_t>(mapLength) * MAP_ROWS, 0);
        step = 0;
        pcount = 0;
        killMonsters();
        clearAnims();
        level = 1;
        lives = 6;
        score = 0;
        stars = 0;
        timeLeft = LEVEL_TIME;
        airLeft = FULL_AIR;
        paused = 0;
        escape = 0;
        workflow = 0;
        skipFrame = 0;
        messageString[0] = '\0';
        placeFigure(&hero, 100, 96);
    }
    void TearDown() override
    {
        if (background != nullptr)
            SDL_FreeSurface(background);
        background = nullptr;
        if (logo != nullptr)
            SDL_FreeSurface(logo);
        logo = nullptr;
        freeBlocks();
    }
    void cell(int col, int row, int b) { mapData.at(static_cast<size_t>(col) * MAP_ROWS + row) = b; }
    uint32_t px(int x, int y) { return pixelRGB(screen, x, y); }
    uint32_t colourOf(int b) { return pixelRGB(blocks[b], 0, 0); }
    uint32_t mapped(uint32_t rgb)
    {
        SDL_Surface* s = makeSurfaceLikeScreen(1, 1, rgb);
        const uint32_t c = pixelRGB(s, 0, 0);
        SDL_FreeSurface(s);
        return c;
    }
    void useSky() { background = makeSurfaceLikeScreen(SCREEN_W, PLAYFIELD_H, SKY); }
    // The pixels of a rectangle of the surface.
    std::vector<uint32_t> region(int x, int y, int w, int h)
    {
        std::vector<uint32_t> out;
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                out.push_back(px(i, j));
        return out;
    }
    static bool darker(uint32_t a, uint32_t b)
    {
        return ((a >> 16) & 0xff) < ((b >> 16) & 0xff) && ((a >> 8) & 0xff) < ((b >> 8) & 0xff);
    }
};

TEST_P(Scene, TheColumnsFollowTheScroll)
{
    const int A = 43, B = 44, C = 63;
    cell(0, 0, A);
    cell(1, 0, B);
    cell(20, 0, C);
    cell(21, 0, A);
    step = 5;  // column 0 at x = -5, column 20 at x = 315
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(px(0, 0), colourOf(A));
    EXPECT_EQ(px(10, 0), colourOf(A));
    EXPECT_EQ(px(11, 0), colourOf(B));
    EXPECT_EQ(px(314, 0), mapped(0));
    EXPECT_EQ(px(315, 0), colourOf(C));
    EXPECT_EQ(px(319, 15), colourOf(C));
    step = 16;  // column 1 at x = 0, column 20 at x = 304; column 21 would start at 320
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(px(0, 0), colourOf(B));
    EXPECT_EQ(px(303, 0), mapped(0));
    EXPECT_EQ(px(304, 0), colourOf(C));
    EXPECT_EQ(px(319, 0), colourOf(C));
}

TEST_P(Scene, HiddenCellsAndTheOtherPlaneAreNotDrawnInTheirPlane)
{
    cell(0, 0, HIDDEN_SOLID);
    cell(1, 0, 81);  // a front-plane block
    drawTiles(0, 0);
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLACK);
    drawTiles(0, 0);
    EXPECT_EQ(px(0, 0), mapped(0));
    EXPECT_EQ(px(16, 0), mapped(0));
    drawTiles(0, 1);
    EXPECT_EQ(px(16, 0), colourOf(81));
}

TEST_P(Scene, WaterRipplesEveryEightFramesAndTheMineFlickers)
{
    cell(0, 0, BLK_SURFACE_LEFT);
    cell(1, 0, BLK_SURFACE_RIGHT);
    cell(2, 0, BLK_MINE);
    struct Case {
        int frame, phase, mine;
    };
    for (const Case& c : {Case{0, 0, 220}, Case{8, 1, 221}, Case{31, 3, 220}, Case{32, 0, 221}, Case{24, 3, 220},
                          Case{-8, 3, 222}}) {
        SCOPED_TRACE(c.frame);
        drawTiles(c.frame, 0);
        EXPECT_EQ(px(0, 0), pixelRGB(wblocks[2 * c.phase], 0, 0));
        EXPECT_EQ(px(16, 0), pixelRGB(wblocks[2 * c.phase + 1], 0, 0));
        EXPECT_EQ(px(32, 0), colourOf(c.mine));
    }
}

TEST_P(Scene, TheSceneryScrollsAtHalfSpeedAndRepeats)
{
    // 100 columns, each its own colour.
    background = makeSurfaceLikeScreen(100, PLAYFIELD_H, 0);
    for (int x = 0; x < 100; x++)
        fillRect(background, x, 0, 1, PLAYFIELD_H, SDL_MapRGB(background->format, 8 + 2 * x, 200 - x, 40));
    step = 0;
    drawScreen(-1, &hero, 0);
    const std::vector<uint32_t> at0 = region(0, 0, SCREEN_W, 4);
    EXPECT_EQ(px(0, 0), pixelRGB(background, 0, 0));
    EXPECT_EQ(px(100, 0), pixelRGB(background, 0, 0));
    EXPECT_EQ(px(319, 0), pixelRGB(background, 19, 0));
    step = 200;  // 2W: the same picture
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(region(0, 0, SCREEN_W, 4), at0);
    step = 2;  // one pixel further
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(px(0, 0), pixelRGB(background, 1, 0));
    EXPECT_EQ(px(99, 0), pixelRGB(background, 0, 0));
    // The status area is black below any scenery.
    EXPECT_EQ(px(2, 239), mapped(0));
}

TEST_P(Scene, TheBarsShowTimeAndOxygen)
{
    struct Case {
        int time, air, red, blue;  // lit pixels of each bar
    };
    for (const Case& c : {Case{9000, 620, 248, 248}, Case{4500, 310, 124, 124}, Case{0, 0, 0, 0}, Case{1, -5, 0, 0}}) {
        SCOPED_TRACE(c.time);
        timeLeft = c.time;
        airLeft = c.air;
        drawScreen(-1, &hero, 0);
        for (int x = STATUS_BAR_X; x < STATUS_BAR_X + STATUS_BAR_W; x++) {
            const bool lit = x < STATUS_BAR_X + c.red;
            ASSERT_EQ(px(x, TIME_BAR_Y + 2), lit ? px(STATUS_BAR_X, TIME_BAR_Y) : px(STATUS_BAR_X + 247, TIME_BAR_Y))
                << x;
        }
        // Red where lit, dark red where spent; never past the bar's end.
        if (c.red > 0) {
            EXPECT_NE(px(STATUS_BAR_X + c.red - 1, TIME_BAR_Y), px(STATUS_BAR_X + c.red, TIME_BAR_Y));
        }
        if (c.blue == 248) {
            EXPECT_EQ(px(STATUS_BAR_X + 247, AIR_BAR_Y), px(STATUS_BAR_X, AIR_BAR_Y));
        }
        EXPECT_EQ(px(STATUS_BAR_X + STATUS_BAR_W, TIME_BAR_Y), mapped(0));
        EXPECT_EQ(px(STATUS_BAR_X + STATUS_BAR_W, AIR_BAR_Y), mapped(0));
        EXPECT_EQ(px(STATUS_BAR_X - 1, AIR_BAR_Y), mapped(0));
    }
    // The colours themselves.
    timeLeft = 4500;
    airLeft = 620;
    drawScreen(-1, &hero, 0);
    SDL_Surface* probe = makeSurfaceLikeScreen(1, 1, 0);
    auto named = [&](uint32_t colour) {
        fillRect(probe, 0, 0, 1, 1, colour);
        return pixelRGB(probe, 0, 0);
    };
    EXPECT_EQ(px(STATUS_BAR_X, TIME_BAR_Y), named(RED));
    EXPECT_EQ(px(STATUS_BAR_X + 124, TIME_BAR_Y + 4), named(DRED));
    EXPECT_EQ(px(STATUS_BAR_X + 123, TIME_BAR_Y + 4), named(RED));
    EXPECT_EQ(px(STATUS_BAR_X + 247, AIR_BAR_Y + 4), named(BLUE));
    SDL_FreeSurface(probe);
}

TEST_P(Scene, TheExitIndicatorFollowsTheRings)
{
    for (const auto& c : {std::pair<int, int>{5, 17}, {2, 17}, {1, 18}, {0, 19}, {-1, 19}}) {
        SCOPED_TRACE(c.first);
        stars = c.first;
        drawScreen(-1, &hero, 0);
        EXPECT_EQ(px(256, STATUS_LINE_Y), colourOf(c.second));
        EXPECT_EQ(px(271, STATUS_LINE_Y + 15), colourOf(c.second));
    }
}

// The status line of a level with more than one ring left, put together by
// hand from its parts: the texts as they should read, the ring icon and the
// ring count where they should stand.
struct LineByHand {
    const char* lives;
    const char* score;
    int ringIconX;
    const char* rings;
    int ringsX;
    const char* level;
};

void drawLineByHand(const LineByHand& l)
{
    fillRect(screen, 0, STATUS_LINE_Y, SCREEN_W, 16, BLACK);
    blitImage(blocks[24], 16, STATUS_LINE_Y, screen);
    drawTextAt(screen, "X", 40, STATUS_LINE_Y, fontbig);
    drawTextAt(screen, l.lives, 64, STATUS_LINE_Y, fontbig);
    blitImage(blocks[42], 104, STATUS_LINE_Y, screen);
    drawTextAt(screen, l.score, 124, STATUS_LINE_Y, fontbig);
    blitImage(blocks[41], l.ringIconX, STATUS_LINE_Y, screen);
    drawTextAt(screen, l.rings, l.ringsX, STATUS_LINE_Y, fontbig);
    blitImage(blocks[17], 256, STATUS_LINE_Y, screen);
    drawTextAt(screen, l.level, 276, STATUS_LINE_Y, fontbig);
}

TEST_P(Scene, TheStatusLineShowsZeroFilledNumbers)
{
    lives = 7;
    score = 42;
    stars = 3;
    level = 9;
    drawScreen(-1, &hero, 0);
    const std::vector<uint32_t> drawn = region(0, STATUS_LINE_Y, SCREEN_W, 16);
    // The same line put together by hand.
    drawLineByHand({"07", "0042", 196, "03", 216, "09"});
    EXPECT_EQ(drawn, region(0, STATUS_LINE_Y, SCREEN_W, 16));
    // "07" is not what a plain number would show.
    fillRect(screen, 64, STATUS_LINE_Y, 32, 16, BLACK);
    drawTextAt(screen, " 7", 64, STATUS_LINE_Y, fontbig);
    EXPECT_NE(drawn, region(0, STATUS_LINE_Y, SCREEN_W, 16));
}

// Long levels hold up to 196 rings: a three-digit count moves left with its
// icon so that all three glyphs show whole, between the score and the exit
// indicator; a count of 99 or less keeps its place.
TEST_P(Scene, AThreeDigitRingCountKeepsClearOfItsNeighbours)
{
    lives = 6;
    score = 1234;
    level = 10;
    const struct {
        int stars;
        const char* text;
        int iconX, textX;
    } cases[] = {{99, "99", 196, 216}, {100, "100", 188, 208}, {196, "196", 188, 208}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stars);
        stars = c.stars;
        drawScreen(-1, &hero, 0);
        const std::vector<uint32_t> drawn = region(0, STATUS_LINE_Y, SCREEN_W, 16);
        drawLineByHand({"06", "1234", c.iconX, c.text, c.textX, "10"});
        EXPECT_EQ(drawn, region(0, STATUS_LINE_Y, SCREEN_W, 16));
        // Nothing overlaps: the score's glyphs end at the icon, the count's at the indicator.
        EXPECT_GE(c.iconX, 124 + 4 * fontbig[0]->w);
        EXPECT_GE(c.textX, c.iconX + 16);
        EXPECT_LE(c.textX + static_cast<int>(std::string(c.text).size()) * fontbig[0]->w, 256);
    }
}

TEST_P(Scene, TheOpeningDarkensAndHidesTheHeroUntilFrame181)
{
    useSky();
    const uint32_t sky = mapped(SKY);
    drawScreen(180, &hero, 0);
    EXPECT_TRUE(darker(px(5, 5), sky));
    EXPECT_NE(px(104, 100), colourOf(BLK_HERO_FACE));
    drawScreen(181, &hero, 0);
    EXPECT_EQ(px(5, 5), sky);
    EXPECT_EQ(px(104, 100), colourOf(BLK_HERO_FACE));
    // The status line is never darkened.
    drawScreen(0, &hero, 0);
    EXPECT_EQ(px(16, STATUS_LINE_Y), colourOf(BLK_HERO_FACE));
}

TEST_P(Scene, TextsBlinkOnBitFiveOfTheFrameCount)
{
    useSky();
    // "KWELT, RUN!" during the opening.
    drawScreen(31, &hero, 0);
    const std::vector<uint32_t> shown = region(0, MESSAGE_Y, SCREEN_W, 16);
    drawScreen(32, &hero, 0);
    const std::vector<uint32_t> hidden = region(0, MESSAGE_Y, SCREEN_W, 16);
    EXPECT_NE(shown, hidden);
    EXPECT_EQ(hidden, std::vector<uint32_t>(hidden.size(), hidden[0]));
    drawScreen(64, &hero, 0);
    EXPECT_EQ(region(0, MESSAGE_Y, SCREEN_W, 16), shown);
    // A cause of death after the opening, with the hero out of play.
    killFigure(&hero, "OUCH", 0);
    std::strcpy(messageString, "OUCH");
    drawScreen(1024, &hero, 0);
    const std::vector<uint32_t> death = region(0, MESSAGE_Y, SCREEN_W, 16);
    EXPECT_NE(death, hidden);
    EXPECT_NE(death, shown);
    EXPECT_TRUE(darker(px(5, 5), mapped(SKY)));
    drawScreen(1024 + 32, &hero, 0);
    EXPECT_EQ(region(0, MESSAGE_Y, SCREEN_W, 16), hidden);
    // Without lives left no cause of death is shown, and nothing darkens.
    lives = 0;
    drawScreen(1024, &hero, 0);
    EXPECT_EQ(px(5, 5), mapped(SKY));
}

TEST_P(Scene, ADeathAnimationRunsUndarkened)
{
    useSky();
    std::strcpy(messageString, "OUCH");
    hero.dying = 1;
    hero.deathAnim = 14;
    drawScreen(500, &hero, 0);
    EXPECT_EQ(px(5, 5), mapped(SKY));
    hero.deathAnim = 0;  // falling: darkened at once
    drawScreen(500, &hero, 0);
    EXPECT_TRUE(darker(px(5, 5), mapped(SKY)));
}

TEST_P(Scene, ANegativeFrameDrawsNoOverlay)
{
    useSky();
    paused = 1;
    workflow = 2;
    std::strcpy(messageString, "OUCH");
    hero.active = 0;
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(region(0, 0, SCREEN_W, PLAYFIELD_H), std::vector<uint32_t>(SCREEN_W * PLAYFIELD_H, mapped(SKY)));
    // The same frame with a count darkens and shows the pause menu.
    drawScreen(0, &hero, 0);
    EXPECT_TRUE(darker(px(5, 5), mapped(SKY)));
}

TEST_P(Scene, TheTestLevelHasTheStatusLineButNoBars)
{
    level = -1;
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(px(STATUS_BAR_X, TIME_BAR_Y), mapped(0));
    EXPECT_EQ(px(STATUS_BAR_X, AIR_BAR_Y), mapped(0));
    EXPECT_EQ(px(16, STATUS_LINE_Y), colourOf(BLK_HERO_FACE));
    level = 0;
    workflow = -3;
    drawScreen(-1, &hero, 0);
    EXPECT_EQ(px(16, STATUS_LINE_Y), mapped(0));
}

TEST_P(Scene, TheTitleShowsTheLogoAndItsMenu)
{
    level = 0;
    hero.active = 0;
    logo = makeSurfaceLikeScreen(200, 60, 0x3060C0);
    drawScreen(0, &hero, 0);
    EXPECT_EQ(px(60, 34), mapped(0x3060C0));
    EXPECT_EQ(px(259, 93), mapped(0x3060C0));
    EXPECT_EQ(px(59, 34), mapped(0));
    EXPECT_EQ(px(60, 33), mapped(0));
    // "HISCORES" blinks; the other items stay lit.
    workflow = 3;
    drawScreen(0, &hero, 0);
    const std::vector<uint32_t> lit = region(0, 104, SCREEN_W, 90);
    drawScreen(32, &hero, 0);
    const std::vector<uint32_t> off = region(0, 104, SCREEN_W, 90);
    for (int line = 0; line < 5; line++) {
        const size_t from = static_cast<size_t>(line) * 18 * SCREEN_W;
        const bool same = std::equal(lit.begin() + from, lit.begin() + from + 16 * SCREEN_W, off.begin() + from);
        EXPECT_EQ(same, line != 2) << line;
    }
    // A negative workflow leaves the title to another screen.
    workflow = -4;
    drawScreen(0, &hero, 0);
    EXPECT_EQ(px(60, 34), mapped(0));
}

TEST_P(Scene, TheCreditsScrollerMovesOnePixelEveryTwoFrames)
{
    level = 0;
    hero.active = 0;
    scroller = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AGAIN AND AGAIN";
    scrollidx = 0;
    scrolldx = 0;
    drawScreen(0, &hero, 0);
    const std::vector<uint32_t> at0 = region(0, SCROLLER_Y, SCREEN_W, 8);
    scrolldx = 2;
    drawScreen(0, &hero, 0);
    EXPECT_EQ(region(0, SCROLLER_Y, SCREEN_W - 1, 8), [&] {
        std::vector<uint32_t> shifted;
        for (int y = 0; y < 8; y++)
            for (int x = 1; x < SCREEN_W; x++)
                shifted.push_back(at0[static_cast<size_t>(y) * SCREEN_W + x]);
        return shifted;
    }());
}

uint32_t fakeNow = 0;
int clockReads = 0;
uint32_t countingClock()
{
    clockReads++;
    return fakeNow += 17;
}

TEST_P(Scene, ASkippedFrameDrawsNothingButIsStillPaced)
{
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, RED);
    const std::vector<uint32_t> before = region(0, 0, SCREEN_W, SCREEN_H);
    uint32_t (*saved)() = fpsClock;
    fpsClock = countingClock;
    initFPS();
    skipFrame = 1;
    clockReads = 0;
    drawScreen(200, &hero, 0);
    EXPECT_EQ(clockReads, 0);
    drawScreen(200, &hero, 1);
    EXPECT_GT(clockReads, 0);
    fpsClock = saved;
    skipFrame = 0;
    EXPECT_EQ(region(0, 0, SCREEN_W, SCREEN_H), before);
}

INSTANTIATE_TEST_SUITE_P(Depths, Scene, ::testing::Values(16, 24), [](const auto& info) {
    return "Bits" + std::to_string(info.param);
});

}  // namespace
