// sceneshot as the README's pictures use it: a golden replay played to a
// frame, PNG output, a crop that is exactly that part of the whole frame, the
// 640 x 480 picture of a filter, and refusals that name their reason.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pngwrite.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

// Runs the built sceneshot with the given arguments, stderr merged into stdout, and hands back the
// exit status as text so that a failed ASSERT_EQ against "0" or "1" prints the program's output
// alongside.
std::string shot(const std::string& args, std::string* out = nullptr)
{
    std::string text;
    const int status = runCommand(builtProgram("sceneshot") + " " + args + " 2>&1", &text);
    if (out != nullptr)
        *out = text;
    return std::to_string(status);
}

// The replay comes from the source tree, so every run plays the same input to frame 400.
const std::string golden() { return sourceDir() + "/assets/replays/kwelt301.txt"; }

TEST(Sceneshot, AReplayCroppedToThePartOfTheWholeFrame)
{
    const std::string dir = scratchDir("sceneshot");
    std::string said;
    ASSERT_EQ(shot("-replay " + golden() + " -frames 400 " + dir + "/whole.png", &said), "0") << said;
    EXPECT_NE(said.find("level 1, frame 400"), std::string::npos) << said;
    // The crop 0 192 320 48 is the bottom 48 rows of the 320 x 240 frame.
    ASSERT_EQ(shot("-replay " + golden() + " -frames 400 -crop 0 192 320 48 " + dir + "/status.png", &said), "0")
        << said;
    int w = 0, h = 0, cw = 0, ch = 0;
    std::vector<uint32_t> whole, crop;
    ASSERT_TRUE(readPNG(dir + "/whole.png", &w, &h, &whole));
    ASSERT_TRUE(readPNG(dir + "/status.png", &cw, &ch, &crop));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    ASSERT_EQ(cw, 320);
    ASSERT_EQ(ch, 48);
    // Each crop pixel (x, y) is compared with whole-frame pixel (x, y + 192); for example, crop
    // row 0 matches frame row 192.
    int differ = 0;
    for (int y = 0; y < ch; y++)
        for (int x = 0; x < cw; x++)
            differ += crop[static_cast<size_t>(y) * cw + x] != whole[static_cast<size_t>(y + 192) * w + x];
    EXPECT_EQ(differ, 0);

    // The BMP of the same frame holds the same pixels.
    ASSERT_EQ(shot("-replay " + golden() + " -frames 400 " + dir + "/whole.bmp"), "0");
    // SDL reads the BMP, and its full 320 x 240 pixels must equal the PNG's.
    SDL_Surface* bmp = SDL_LoadBMP((dir + "/whole.bmp").c_str());
    ASSERT_NE(bmp, nullptr);
    const std::vector<uint32_t> fromBmp = surfacePixels(bmp, 0, 0, 320, 240);
    SDL_FreeSurface(bmp);
    EXPECT_EQ(fromBmp, whole);
}

TEST(Sceneshot, AFilterWritesTheDisplaysPicture)
{
    const std::string dir = scratchDir("sceneshot-filter");
    ASSERT_EQ(shot("-frames 30 -s2x " + dir + "/title.png"), "0");
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(readPNG(dir + "/title.png", &w, &h, &px));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

TEST(Sceneshot, RefusalsNameTheirReason)
{
    const std::string dir = scratchDir("sceneshot-bad");
    std::string said;
    // A missing replay must fail with status 1 and name the file.
    EXPECT_EQ(shot("-replay " + dir + "/none.rpl " + dir + "/x.png", &said), "1");
    EXPECT_NE(said.find("none.rpl"), std::string::npos) << said;
    // This crop runs past the frame, since 300 + 40 = 340 > 320 and 200 + 48 = 248 > 240.
    EXPECT_EQ(shot("-crop 300 200 40 48 " + dir + "/x.png", &said), "1");
    EXPECT_NE(said.find("crop"), std::string::npos) << said;
}

}  // namespace
