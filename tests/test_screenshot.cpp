// Screenshots: F12 asks for one unless a control is bound to it; the next
// presented frame is saved as the display shows it (filter included) in every
// display mode, under the first free number in the player's folder, with one
// line on standard output; a folder that cannot be written warns once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/defines.h"
#include "gfx/gfx_sdl.h"
#include "gfx/screenshot.h"
#include "input/keyhelper.h"
#include "store/userdir.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_game.h"
#include "support_scratch.h"
#include "support_video.h"

namespace {

void pressAndRelease(int sym)
{
    for (int type : {SDL_KEYDOWN, SDL_KEYUP}) ASSERT_TRUE(pushKeyEvent(type, sym));
    checkInput();
}

// A frame whose filtered forms differ from plain doubling: a checkerboard
// corner, a diagonal and flat colour areas.
void paintFrame()
{
    fillRect(screen, 0, 0, SCREEN_W, SCREEN_H, BLUE);
    fillRect(screen, 40, 30, 60, 50, RED);
    for (int i = 0; i < 100; i++)
        putPixelRGB(screen, 150 + i, 40 + i, 0xFFFFFF);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 20; x++)
            if ((x + y) % 2 == 0)
                putPixelRGB(screen, 280 + x, 200 + y, 0xFFFF00);
}

class Screenshot : public ::testing::Test {
protected:
    std::string folder;

    void SetUp() override
    {
        folder = absolute(scratchDir("shots-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())));
        std::snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
        screenshotLast = 0;
        screenshotPending = 0;
        resetDefaultControls();
    }
    void TearDown() override { userFolder[0] = '\0'; }
};

TEST_F(Screenshot, EveryDisplayModeSavesWhatTheDisplayShows)
{
    int expectedNumber = 0;
    for (int depth : {16, 24}) {
        for (int scaling = 0; scaling <= 5; scaling++) {
            SCOPED_TRACE("depth " + std::to_string(depth) + ", filter " + std::to_string(scaling));
            openVideo(depth, scaling);
            paintFrame();
            std::vector<uint32_t> drawn;
            for (int y = 0; y < SCREEN_H; y++)
                for (int x = 0; x < SCREEN_W; x++) drawn.push_back(pixelRGB(screen, x, y));
            pressAndRelease(SDLK_F12);
            ASSERT_EQ(screenshotPending, 1);
            ::testing::internal::CaptureStdout();
            flipScreen();
            const std::string said = ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(screenshotPending, 0);
            expectedNumber++;
            char name[32];
            std::snprintf(name, sizeof name, "/shot%04d.bmp", expectedNumber);
            const std::string path = folder + name;
            EXPECT_EQ(said, "Screenshot saved: " + path + "\n");
            SDL_Surface* shot = SDL_LoadBMP(path.c_str());
            ASSERT_NE(shot, nullptr) << path;
            SDL_Surface* shown = fscreen != nullptr ? fscreen : screen;
            EXPECT_EQ(shot->w, scaling == 0 ? 320 : 640);
            EXPECT_EQ(shot->h, scaling == 0 ? 240 : 480);
            EXPECT_EQ(shot->format->BitsPerPixel, 24);
            // The notice covers the top band of what was presented, never
            // the saved picture; below the band both are the same.
            const int band = NOTICE_BAND_H * (scaling == 0 ? 1 : 2);
            int differ = 0, noticed = 0;
            for (int y = 0; y < shot->h; y++)
                for (int x = 0; x < shot->w; x++)
                    (y < band ? noticed : differ) += pixelRGB(shot, x, y) != pixelRGB(shown, x, y);
            EXPECT_EQ(differ, 0) << std::hex << pixelRGB(shot, 0, 0) << " " << pixelRGB(shown, 0, 0) << " "
                                 << pixelRGB(shot, 50, 40) << " " << pixelRGB(shown, 50, 40);
            EXPECT_EQ(screenshotNoticeShowing(), 1);
            if (scaling != 0) {
                EXPECT_GT(noticed, 0) << "the notice was presented";
            }
            // The picture the saved one was taken of: the frame as drawn.
            for (int x = 0; x < SCREEN_W; x += 7) EXPECT_EQ(pixelRGB(shot, x * (shot->w / SCREEN_W), 0), drawn[static_cast<size_t>(x)]);
            SDL_FreeSurface(shot);
            // The drawing surface is left as the game drew it.
            int changed = 0;
            for (int y = 0; y < SCREEN_H; y++)
                for (int x = 0; x < SCREEN_W; x++) changed += pixelRGB(screen, x, y) != drawn[static_cast<size_t>(y * SCREEN_W + x)];
            EXPECT_EQ(changed, 0);
            EXPECT_FALSE(exists(path + ".part"));
            // No request, no picture.
            flipScreen();
            std::snprintf(name, sizeof name, "/shot%04d.bmp", expectedNumber + 1);
            EXPECT_FALSE(exists(folder + name));
        }
    }
    openVideo(16, 0);
}

TEST_F(Screenshot, NumbersSkipPicturesAlreadyThereAndNeverOverwrite)
{
    openVideo(16, 0);
    ASSERT_EQ(runCommand("cd '" + folder + "' && echo old > shot0001.bmp && echo old > shot0003.bmp", nullptr), 0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(saveScreenshot(screen), 2);
    EXPECT_EQ(saveScreenshot(screen), 4);
    EXPECT_EQ(saveScreenshot(screen), 5);
    ::testing::internal::GetCapturedStdout();
    std::string old;
    runCommand("cat '" + folder + "/shot0001.bmp' '" + folder + "/shot0003.bmp'", &old);
    EXPECT_EQ(old, "old\nold\n");
}

TEST_F(Screenshot, F12BoundToAControlIsThatControlOnly)
{
    openVideo(16, 0);
    EXPECT_EQ(screenshotKey(SDLK_F12), 1);
    EXPECT_EQ(screenshotKey(SDLK_F11), 0);
    EXPECT_EQ(screenshotKey(DEFAULT_JUMP_KEY), 0);
    int* bindings[] = {&JUMP_KEY, &PAUSE_KEY, &START_KEY, &LEFT_KEY, &RIGHT_KEY, &UP_KEY, &DOWN_KEY};
    for (int* binding : bindings) {
        resetDefaultControls();
        *binding = SDLK_F12;
        EXPECT_EQ(screenshotKey(SDLK_F12), 0);
    }
    resetDefaultControls();
    JUMP_KEY = SDLK_F12;
    lastKey = 0;
    SDL_Event e{};
    e.type = e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    ASSERT_EQ(SDL_PushEvent(&e), 0);
    checkInput();
    EXPECT_EQ(screenshotPending, 0);
    EXPECT_NE(lastKey & ACT_JUMP, 0) << "the bound key still jumps";
    lastKey = 0;
    // Unbound, it asks for a picture and does nothing else.
    resetDefaultControls();
    pressAndRelease(SDLK_F12);
    EXPECT_EQ(screenshotPending, 1);
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(lastKeyTyped, 0);
    screenshotPending = 0;
}

TEST_F(Screenshot, AFolderThatCannotBeWrittenWarnsOnceAndPlayGoesOn)
{
    openVideo(16, 0);
    std::snprintf(userFolder, sizeof userFolder, "%s/missing/folder", folder.c_str());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(saveScreenshot(screen), 0);
    EXPECT_EQ(saveScreenshot(screen), 0);
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warned.find(folder + "/missing/folder/shot0001.bmp"), std::string::npos) << warned;
    EXPECT_EQ(warned.find('\n'), warned.size() - 1) << "one line only: " << warned;
    // Once it can be written again, it is.
    std::snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(saveScreenshot(screen), 1);
    ::testing::internal::GetCapturedStdout();
}

// The window icon is the hero's face from the game's own block sheet,
// doubled to 32 x 32 by whole pixels, its magenta transparent.
TEST_F(Screenshot, TheWindowIconIsTheHerosFaceFromTheBlockSheet)
{
    openVideo(16, 0);
    int w = 0, h = 0;
    std::vector<uint32_t> sheet;
    ASSERT_TRUE(loadBuiltPicture("blocks", &w, &h, &sheet));
    setArchivePath(RGA_GFX, (buildDir() + "/data/gfx.rga").c_str());
    SDL_Surface* icon = windowIcon(BLK_HERO_FACE);
    ASSERT_NE(icon, nullptr) << rgaFailure << " " << SDL_GetError();
    EXPECT_EQ(icon->w, ICON_SIZE);
    EXPECT_EQ(icon->h, ICON_SIZE);
    ASSERT_TRUE((icon->flags & SDL_SRCCOLORKEY) != 0);
    const int x0 = BLK_HERO_FACE % (w / 16) * 16, y0 = BLK_HERO_FACE / (w / 16) * 16;
    int keyed = 0, differ = 0;
    for (int y = 0; y < ICON_SIZE; y++)
        for (int x = 0; x < ICON_SIZE; x++) {
            const uint32_t want = sheet[static_cast<size_t>((y0 + y / 2) * w + x0 + x / 2)];
            differ += pixelRGB(icon, x, y) != want;
            keyed += want == 0xFF00FF;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(keyed, 0);
    EXPECT_LT(keyed, ICON_SIZE * ICON_SIZE / 2);
    SDL_FreeSurface(icon);
    EXPECT_EQ(windowIcon(100000), nullptr);
    setArchivePath(RGA_GFX, "");
}

}  // namespace
