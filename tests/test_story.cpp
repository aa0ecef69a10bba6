// The story sequences with stand-in pictures of one colour each, so the
// picture on the surface at every poll tells which one is shown: the three
// opening pictures, the third alone for a continued game, clicks passing an
// opening picture but not an ending one, a held button, and a quit request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/rgawrite.h"
#include "game/game.h"
#include "game/story.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/winrga.h"
#include "support_game.h"
#include "support_paths.h"
#include "support_scratch.h"
#include "support_script.h"
#include "support_video.h"

namespace {

constexpr int S = ACT_START;
const uint32_t COLOURS[STORY_PICTURES] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
constexpr char NAMES[] = "abcde";

class Story : public ::testing::Test {
protected:
    void SetUp() override
    {
        openHeadlessGame();
        const std::string dir = scratchDir("story");
        std::vector<PackItem> items;
        for (int p = 0; p < STORY_PICTURES; p++) {
            const std::vector<uint32_t> pixels(SCREEN_W * SCREEN_H, COLOURS[p]);
            items.push_back({std::string("story") + NAMES[p] + ".bmp", encodeBMP24(SCREEN_W, SCREEN_H, pixels)});
        }
        ASSERT_FALSE(useGfxArchive(dir, items).empty());
        openArchives();
        drawEnabled = 1;
        escape = 0;
        done = 0;
    }
    void TearDown() override
    {
        endScript();
        drawEnabled = 0;
        escape = 0;
        done = 0;
        setArchivePath(RGA_GFX, (buildDir() + "/data/gfx.rga").c_str());
        openArchives();
    }
    // Runs `polls` through a sequence, noting at each poll which picture is
    // on the surface ('a'..'e', '?' for none).
    std::string shown(const std::vector<int>& polls, void (*sequence)())
    {
        std::string seen;
        runScript(polls, nullptr, [&seen] {
            const uint32_t c = pixelRGB(screen, 10, 10);
            char p = '?';
            for (int i = 0; i < STORY_PICTURES; i++)
                if (c == COLOURS[i]) p = NAMES[i];
            seen += p;
        });
        sequence();
        return seen;
    }
};

void newGame() { storyLine(1); }
void continued() { storyLine(5); }

TEST_F(Story, OpeningPictures)
{
    struct Case {
        const char* what;
        void (*sequence)();
        std::vector<int> polls;
        const char* seen;
    } cases[] = {
        {"a new game shows three", newGame, {S, 0, 0, S, 0, 0, S, 0, 0}, "aaabbbccc"},
        {"a continued game only the third", continued, {S, 0, 0}, "ccc"},
        {"a click passes a picture", newGame, {SCRIPT_CLICK | 5, SCRIPT_CLICK | 300, SCRIPT_CLICK | 5}, "abc"},
        {"a held button passes nothing until released", continued, {S, S, S, S, 0, 0}, "cccccc"},
        {"pause and jump pass too", newGame, {ACT_PAUSE, 0, 0, ACT_JUMP, 0, 0, S, 0, 0}, "aaabbbccc"},
        {"other buttons do not", continued, {ACT_LEFT, 0, ACT_SELECT, 0, S, 0, 0}, "ccccccc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.polls, c.sequence), c.seen);
        EXPECT_EQ(scriptOverrun(), 0);
        EXPECT_EQ(pixelRGB(screen, 10, 10), 0x000000u);  // left black
        EXPECT_EQ(lastMouse, 0);
    }
}

TEST_F(Story, TheLineUnderAPicture)
{
    // The ending leaves its last picture on the surface; a quit request
    // passes both pictures without polling.
    runScript({});
    escape = 1;
    closeStory();
    EXPECT_EQ(pixelRGB(screen, 10, 10), COLOURS[4]);
    EXPECT_EQ(pixelRGB(screen, 10, 199), COLOURS[4]);
    int text = 0, other = 0;
    for (int y = STORY_BAND_Y; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            const uint32_t c = pixelRGB(screen, x, y);
            if (c == COLOURS[4]) other++;
            else if (c != 0 && y >= STORY_TEXT_Y && y < STORY_TEXT_Y + 16) text++;
            else if (c != 0) other++;
        }
    EXPECT_GT(text, 0);   // "THE END!" in the big font at y 208
    EXPECT_EQ(other, 0);  // the rest of the band is black
}

TEST_F(Story, EndingPictures)
{
    struct Case {
        const char* what;
        std::vector<int> polls;
        const char* seen;
    } cases[] = {
        {"two pictures, by buttons", {S, 0, 0, S, 0, 0}, "dddeee"},
        {"clicks do not pass them", {SCRIPT_CLICK | 5, SCRIPT_CLICK | 5, S, 0, 0, SCRIPT_CLICK | 5, ACT_JUMP, 0, 0},
         "dddddeeee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.polls, closeStory), c.seen);
        EXPECT_EQ(scriptOverrun(), 0);
        EXPECT_EQ(pixelRGB(screen, 10, 10), COLOURS[4]);  // the last picture stays
    }
}

TEST_F(Story, AQuitPassesTheRemainingPictures)
{
    EXPECT_EQ(shown({INPUT_QUIT}, newGame), "a");
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(scriptOverrun(), 0);
    escape = 0;
    done = 0;
    EXPECT_EQ(shown({INPUT_QUIT}, closeStory), "d");
    EXPECT_EQ(escape, 1);
    EXPECT_EQ(pixelRGB(screen, 10, 10), COLOURS[4]);
}

}  // namespace
