// The start-up screens: the maker logo's slide, its jingle and its end, the
// mascot's figure, and the warning and credits notices ended by any key or
// click, through the screen table and its driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "app/lumoscreen.h"
#include "app/opensourcescreen.h"
#include "app/screen.h"
#include "app/warningscreen.h"
#include "audio/sound.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "support_game.h"
#include "support_video.h"

namespace {

constexpr double TWO_PI = 6.283185307179586;

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        lastKeyTyped = 0;
        lastMouse = 0;
    }
    void TearDown() override
    {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }
    // The maker-logo screen with a plain logo of `width` pixels in place of
    // the painted one.
    void lumoWithLogo(int width)
    {
        lumoInit();
        freeSurface(lm_logo);
        lm_logo = makeSurfaceLikeScreen(width, 30, 0x00ff00);
        ASSERT_NE(music, nullptr) << "the jingle must be in the music archive";
    }
    // One frame as the driver runs it, the frame drawn.
    int frame()
    {
        const int ended = lumoUpdate();
        if (!ended) lumoRender(screen);
        return ended;
    }
};

TEST_F(Startup, TheTablesAreTruncatedSinesAndCosines)
{
    for (int i = 0; i < LUMO_TABLE; i++) {
        const double a = TWO_PI * i / LUMO_TABLE;
        EXPECT_EQ(tcos[i], static_cast<int>(1024.0 * std::cos(a))) << i;
        EXPECT_EQ(tsin[i], static_cast<int>(1024.0 * std::sin(a))) << i;
    }
}

TEST_F(Startup, A200PixelLogoArrivesIn150FramesAndStartsTheJingle)
{
    lumoWithLogo(200);
    EXPECT_EQ(j, LUMO_START_X);
    for (int n = 1; n <= 149; n++) ASSERT_EQ(frame(), 0) << n;
    EXPECT_EQ(j, 62);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(j, 60);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    EXPECT_EQ(mp_music.load(), music);
    // Arrived: the logo stays, and a key ends the screen.
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(j, 60);
    lastKeyTyped = ACT_KEY_C;
    EXPECT_EQ(lumoUpdate(), 1);
    lumoShutdown();
    EXPECT_EQ(lm_logo, nullptr);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

TEST_F(Startup, AnOddTargetIsPassedOverAndTheScreenEndsAtOnce)
{
    lumoWithLogo(201);  // target 59: j goes from 60 to 58
    int n = 0;
    while (j > lumoTarget(201)) {
        ASSERT_EQ(frame(), 0);
        n++;
    }
    EXPECT_EQ(j, 58);
    EXPECT_EQ(n, 151);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(lumoUpdate(), 1);
    lumoShutdown();
}

TEST_F(Startup, KeysAndClicksWhileTheLogoSlidesAreIgnored)
{
    lumoWithLogo(200);
    for (int n = 0; n < 100; n++) {
        lastKeyTyped = ACT_START;
        lastMouse = 2;
        ASSERT_EQ(frame(), 0) << n;
    }
    EXPECT_EQ(dj, 100);
    lumoShutdown();
}

TEST_F(Startup, TheMascotCirclesItsCentreAndIsErasedBehind)
{
    lumoInit();
    const int w = lumo->w;
    const int h = lumo->h;
    int minX = 1000, maxX = -1000, minY = 1000, maxY = -1000;
    for (int n = 0; n < LUMO_TABLE; n++) {
        dj = n;
        lumoRender(screen);
        minX = std::min(minX, gx);
        maxX = std::max(maxX, gx);
        minY = std::min(minY, gy);
        maxY = std::max(maxY, gy);
    }
    EXPECT_EQ(minX, 160 - 8 - (w >> 1));
    EXPECT_EQ(maxX, 160 + 8 - (w >> 1));
    EXPECT_EQ(minY, 100 - 8 - (h >> 1));
    EXPECT_EQ(maxY, 100 + 8 - (h >> 1));
    // Three vertical swings per horizontal one: y is back at its start a
    // third of the way round.
    dj = 0;
    lumoRender(screen);
    const int y0 = gy;
    dj = LUMO_TABLE / 3 + 1;
    lumoRender(screen);
    EXPECT_NEAR(gy, y0, 1);
    // The mascot moves from the right of its figure (dj 0) to the top
    // (dj 128): what it left uncovered is erased.
    dj = 0;
    lumoRender(screen);
    ASSERT_EQ(gx, 168 - (w >> 1));
    ASSERT_EQ(gy, 100 - (h >> 1));
    const int newRight = 160 - (w >> 1) + w - 1;
    int litX = -1;
    int litY = -1;
    for (int y = gy; y < gy + h && litX < 0; y++)
        for (int x = newRight + 1; x < gx + w && litX < 0; x++)
            if (pixelRGB(screen, x, y) != 0) {
                litX = x;
                litY = y;
            }
    ASSERT_GE(litX, 0) << "the mascot has pixels in its right-most columns";
    dj = 128;
    lumoRender(screen);
    ASSERT_EQ(gx, 160 - (w >> 1));
    ASSERT_EQ(gy, 92 - (h >> 1));
    EXPECT_EQ(pixelRGB(screen, litX, litY), 0u);
    bool drawn = false;
    for (int y = gy; y < gy + h && !drawn; y++)
        for (int x = gx; x < gx + w && !drawn; x++) drawn = pixelRGB(screen, x, y) != 0;
    EXPECT_TRUE(drawn);
    lumoShutdown();
}

TEST_F(Startup, AnyReleaseOrClickEndsTheNotices)
{
    struct Case {
        int typed;
        int mouse;
        int ends;
    };
    const Case cases[] = {{0, 0, 0}, {ACT_UP, 0, 1}, {ACT_JUMP, 0, 1}, {ACT_KEY_D, 0, 1}, {ACT_SELECT, 0, 1}, {0, 2, 1}};
    for (const Case& c : cases) {
        warningInit();
        lastKeyTyped = c.typed;
        lastMouse = c.mouse;
        EXPECT_EQ(warningUpdate(), c.ends) << c.typed << " " << c.mouse;
        opensourceInit();
        EXPECT_EQ(lastMouse, 0);
        lastMouse = c.mouse;
        EXPECT_EQ(opensourceUpdate(), c.ends) << c.typed << " " << c.mouse;
    }
}

TEST_F(Startup, TheTableRunsTheThreeScreensInOrder)
{
    ASSERT_STREQ(screens[0].name, "lumo");
    ASSERT_STREQ(screens[1].name, "warning");
    ASSERT_STREQ(screens[2].name, "opensource");
    EXPECT_EQ(screens[3].name, nullptr);
    EXPECT_EQ(screens[1].update, warningUpdate);
    EXPECT_EQ(screens[2].render, opensourceRender);

    // The warning alone, ended by releasing a letter key; a key that is
    // neither bound nor a letter does not end it, and the second screen's
    // row is cut off so the driver stops after one.
    const ScreenEntry saved = screens[2];
    screens[2] = ScreenEntry{nullptr, nullptr, nullptr, nullptr, nullptr};
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_F5;
    SDL_PushEvent(&e);
    e.key.keysym.sym = SDLK_d;
    SDL_PushEvent(&e);
    currentScreen = 1;
    runScreens();
    screens[2] = saved;
    EXPECT_EQ(currentScreen, 2);
    // The notice was drawn: its title's row is not black.
    bool lit = false;
    for (int x = 0; x < SCREEN_W && !lit; x++) lit = pixelRGB(screen, x, 48) != 0;
    EXPECT_TRUE(lit);
}

}  // namespace
