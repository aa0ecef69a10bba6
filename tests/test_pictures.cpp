// The painted pictures as the game reads them from gfx.rga: each one is there
// in a size its screen can show, in the game's palette only; keyed pictures
// are framed by the key colour and unkeyed ones never show it; the title logo
// clears the title menu; the scenery repeats without a seam and stays light
// behind the dark-outlined sprites; the story pictures leave their text band
// black; the maker's logo lands on its resting place and the mascot never
// crosses it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gfx/gfx_sdl.h"
#include "support_video.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

Picture load(const char* name)
{
    Picture p;
    if (!loadBuiltPicture(name, &p.width, &p.height, &p.rgb))
        return Picture{};
    return p;
}

int luma(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (299 * r + 587 * g + 114 * b) / 1000;
}

// What each picture must be: its size limits and whether the game loads it
// with the magenta key.
struct Expected {
    const char* name;
    int minW, maxW, minH, maxH;
    bool keyed;
};
constexpr Expected PICTURES[] = {
    {"logo", 160, SCREEN_W, 32, 80, true},
    {"back", SCREEN_W, 1024, PLAYFIELD_H, SCREEN_H, false},
    {"storya", SCREEN_W, SCREEN_W, SCREEN_H, SCREEN_H, false},
    {"storyb", SCREEN_W, SCREEN_W, SCREEN_H, SCREEN_H, false},
    {"storyc", SCREEN_W, SCREEN_W, SCREEN_H, SCREEN_H, false},
    {"storyd", SCREEN_W, SCREEN_W, SCREEN_H, SCREEN_H, false},
    {"storye", SCREEN_W, SCREEN_W, SCREEN_H, SCREEN_H, false},
    {"lm-logo", 120, SCREEN_W, 16, 80, true},
    {"lm-lumo", 32, 128, 32, 128, true},
};

TEST(Pictures, EachIsBuiltInItsSizeAndPaintsOnlyWithThePalette)
{
    std::vector<uint32_t> palette = paletteColours();
    ASSERT_FALSE(palette.empty());
    const std::set<uint32_t> allowed(palette.begin(), palette.end());
    for (const Expected& e : PICTURES) {
        SCOPED_TRACE(e.name);
        Picture p = load(e.name);
        ASSERT_FALSE(p.rgb.empty()) << "missing or undecodable in gfx.rga";
        EXPECT_GE(p.width, e.minW);
        EXPECT_LE(p.width, e.maxW);
        EXPECT_GE(p.height, e.minH);
        EXPECT_LE(p.height, e.maxH);
        int foreign = 0, keyPixels = 0;
        for (uint32_t c : p.rgb) {
            foreign += allowed.count(c) == 0 ? 1 : 0;
            keyPixels += c == MAGENTA ? 1 : 0;
        }
        EXPECT_EQ(foreign, 0) << "pixels outside the palette";
        if (!e.keyed) {
            EXPECT_EQ(keyPixels, 0) << "an unkeyed picture would show magenta";
            continue;
        }
        // A keyed picture is framed by the key, so nothing it paints is cut
        // off at its edge, and the key is what mostly lies around the shape.
        int frame = 0;
        for (int x = 0; x < p.width; x++)
            frame += (p.at(x, 0) != MAGENTA) + (p.at(x, p.height - 1) != MAGENTA);
        for (int y = 0; y < p.height; y++)
            frame += (p.at(0, y) != MAGENTA) + (p.at(p.width - 1, y) != MAGENTA);
        EXPECT_EQ(frame, 0) << "painted pixels on the picture's edge";
        EXPECT_GT(keyPixels, 0);
        EXPECT_LT(keyPixels, p.width * p.height) << "nothing painted";
    }
}

// The logo is drawn at ((320 - w) / 2, (240 - h) / 2 - 56); the first menu
// item's glyphs start at row 104 and the "PRESS START" prompt at 128.
TEST(Pictures, TitleLogoFitsOnScreenAboveTheMenu)
{
    Picture logo = load("logo");
    ASSERT_FALSE(logo.rgb.empty());
    const int left = (SCREEN_W - logo.width) >> 1;
    const int top = ((SCREEN_H - logo.height) >> 1) - 56;
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    int lowestPainted = -1;
    for (int y = 0; y < logo.height; y++)
        for (int x = 0; x < logo.width; x++)
            if (logo.at(x, y) != MAGENTA)
                lowestPainted = y;
    ASSERT_GE(lowestPainted, 0);
    EXPECT_LT(top + lowestPainted, 100) << "the logo runs into the title menu at row 104";
}

// The scenery is drawn side by side with itself. Its dithering repeats every
// 4 columns, so column x is compared with column x + 4: inside the picture
// they differ only where a shape's edge passes. Across the seam (the last 4
// columns against the first 4 of the next copy) they must differ no more than
// across most of the picture's own columns; a shape cut off at the edge, or
// hills that do not meet themselves, make a step there.
TEST(Pictures, SceneryRepeatsWithoutASeam)
{
    Picture back = load("back");
    ASSERT_FALSE(back.rgb.empty());
    ASSERT_EQ(back.width % 4, 0) << "the 4 x 4 dither would break at the seam";
    auto change = [&](int x) {
        int n = 0;
        for (int y = 0; y < back.height; y++)
            n += back.at(x, y) != back.at((x + 4) % back.width, y) ? 1 : 0;
        return n;
    };
    std::vector<int> inside;
    for (int x = 0; x + 4 < back.width; x++)
        inside.push_back(change(x));
    std::sort(inside.begin(), inside.end());
    const int typical = inside[inside.size() * 9 / 10];
    int seam = 0;
    for (int x = back.width - 4; x < back.width; x++)
        seam += change(x);
    EXPECT_LE(seam, 4 * typical) << "a step where the copies meet";
}

// Sprites and blocks are ringed by dark outlines (luma under 80, see the
// block sheet test); behind them the scenery keeps to light colours, so no
// outline ever melts into it.
TEST(Pictures, SceneryStaysLightBehindOutlinedSprites)
{
    Picture back = load("back");
    ASSERT_FALSE(back.rgb.empty());
    int darkest = 255;
    for (int y = 0; y < PLAYFIELD_H && y < back.height; y++)
        for (int x = 0; x < back.width; x++)
            darkest = std::min(darkest, luma(back.at(x, y)));
    EXPECT_GE(darkest, 120);
}

// The story's text goes into rows 200 to 239. The game blacks them out before
// it writes, but a picture painted there would show for the moment it is
// blitted and tells a painter his scene does not fit; above the band the
// picture must be a picture, not a black screen.
TEST(Pictures, StoryPicturesLeaveTheirTextBandBlack)
{
    constexpr int BAND_TOP = 200;
    for (const char* name : {"storya", "storyb", "storyc", "storyd", "storye"}) {
        SCOPED_TRACE(name);
        Picture p = load(name);
        ASSERT_EQ(p.height, SCREEN_H);
        int painted = 0, black = 0;
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++) {
                if (y >= BAND_TOP)
                    painted += p.at(x, y) != 0 ? 1 : 0;
                else
                    black += p.at(x, y) == 0 ? 1 : 0;
            }
        EXPECT_EQ(painted, 0) << "pixels in the text band";
        EXPECT_LT(black, p.width * BAND_TOP / 2) << "the picture above the band is mostly black";
    }
}

// The maker's screen slides its logo in from x = 360 by two pixels a frame
// and starts the jingle in the frame it lands on (320 - w) / 2: when that
// resting place is odd, the logo steps over it and the jingle never plays.
// The logo's bottom rests on row 180. The mascot circles (160, 100) by up to
// 8 pixels (1024 >> 7) each way and is erased by blacking out its last
// rectangle, which must never reach the logo's rows, or it would cut into it.
TEST(Pictures, MakerLogoLandsOnItsStepAndTheMascotNeverCrossesIt)
{
    constexpr int START_X = 360, SLIDE = 2, FLOOR = 180, SWING = 1024 >> 7;
    Picture logo = load("lm-logo");
    Picture mascot = load("lm-lumo");
    ASSERT_FALSE(logo.rgb.empty());
    ASSERT_FALSE(mascot.rgb.empty());
    const int target = (SCREEN_W - logo.width) >> 1;
    EXPECT_EQ((START_X - target) % SLIDE, 0) << "the logo slides past its resting place";
    const int logoTop = FLOOR - logo.height;
    const int mascotTop = 100 - (mascot.height >> 1) - SWING;
    const int mascotBottom = 100 - (mascot.height >> 1) + SWING + mascot.height;  // one past
    const int mascotLeft = 160 - (mascot.width >> 1) - SWING;
    EXPECT_GE(mascotTop, 0);
    EXPECT_GE(mascotLeft, 0);
    EXPECT_LE(mascotBottom, logoTop) << "erasing the mascot would cut into the logo";
}

}  // namespace
