// The text preview tool: run on an archive of plain fixture fonts, it must
// write the 320 x 240 page and one 640 x 480 picture per filter, with the
// texts where the text routines put them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "common/filewriters.h"
#include "support_paths.h"
#include "support_scratch.h"
#include "support_video.h"

namespace {

constexpr uint32_t SMALL_INK = 0x10F0F0;
constexpr uint32_t BIG_INK = 0xF01010;

std::vector<uint8_t> plainSheet(int glyphs, int cell, uint32_t ink)
{
    return encodeBMP24(glyphs * cell, cell, std::vector<uint32_t>(static_cast<size_t>(glyphs) * cell * cell, ink));
}

TEST(Textshot, WritesThePageAndOnePicturePerFilter)
{
    const std::string dir = scratchDir("textshot");
    ASSERT_FALSE(useGfxArchive(dir, {{"font.bmp", plainSheet(64, 8, SMALL_INK)},
                                     {"fontbig.bmp", plainSheet(64, 16, BIG_INK)}})
                     .empty());
    dropGfxArchive();
    const std::string command = builtProgram("textshot") + " " + dir + " -a " + dir + "/gfx.rga";
    ASSERT_EQ(runCommand(command, nullptr), 0) << command;

    SDL_Surface* page = SDL_LoadBMP((dir + "/text.bmp").c_str());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->w, 320);
    EXPECT_EQ(page->h, 240);
    // "PRESS START" in the big font, centred at the top: 11 glyphs from x = 72.
    EXPECT_NE(pixelRGB(page, 71, 1), BIG_INK);
    EXPECT_EQ(pixelRGB(page, 72, 1), BIG_INK);
    EXPECT_EQ(pixelRGB(page, 247, 15), BIG_INK);
    EXPECT_NE(pixelRGB(page, 248, 1), BIG_INK);

    for (const char* name : {"text-zoom2.bmp", "text-scale2x.bmp", "text-scanline.bmp", "text-bilinear.bmp",
                             "text-aa.bmp"}) {
        SDL_Surface* big = SDL_LoadBMP((dir + "/" + name).c_str());
        ASSERT_NE(big, nullptr) << name;
        EXPECT_EQ(big->w, 640) << name;
        EXPECT_EQ(big->h, 480) << name;
        EXPECT_EQ(pixelRGB(big, 2 * 80, 2 * 8), pixelRGB(page, 80, 8)) << name;
        SDL_FreeSurface(big);
    }
    SDL_FreeSurface(page);
}

}  // namespace
