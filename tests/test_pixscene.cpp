// The scene painter on small scenes: shapes drawn with wrap come back in at
// the other edge, dithers paint exactly their share, '_' leaves pixels alone,
// stamps fill top to bottom through their ramp inside an outline, sprites come
// from a block sheet as painted there, and faulty scenes stop with the file
// and line instead of a picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support_paths.h"
#include "support_scratch.h"

namespace {

// Colours are 0xRRGGBB values, the same layout `paint` builds from the bytes of the BMP, so they
// compare directly with `Image::at`.
constexpr uint32_t RED = 0xFF0000, BLUE = 0x0000FF, WHITE = 0xFFFFFF, BLACK = 0x000000, MAGENTA = 0xFF00FF;

// Each line gives a paint character and its colour in hex; the scenes use K, R, B and W. The sheet
// uses '.', which the sheet test expects to leave the canvas unchanged.
const char* COLOURS =
    "color . ff00ff\n"
    "color K 000000\n"
    "color R ff0000\n"
    "color B 0000ff\n"
    "color W ffffff\n";

// Pixels are stored row by row, so `at(x, y)` reads index y * width + x; callers keep x and y
// inside the picture.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// `status` stays -1 until the painter has run. `image` stays empty when the painter fails or its
// BMP cannot be loaded, which the fault test relies on.
struct Painted {
    int status = -1;
    std::string output;
    Image image;
};

// Writes the scene (with the colours above as "colours.pal" beside it) and
// paints it.
Painted paint(const std::string& name, const std::string& scene)
{
    // Every call for a given name writes into the same scratch directory, so each fault case
    // overwrites the previous case's files.
    const std::string dir = scratchDir("pixscene-" + name);
    std::ofstream(dir + "/colours.pal") << COLOURS;
    // An 8 x 4 sheet of 4 x 4 cells holding a single block, numbered 1. Its first row has R only
    // in column 1, which the sheet test checks plainly and mirrored.
    std::ofstream(dir + "/sheet.pix") << "sheet 8 4\ncell 4 4\npalette colours.pal\n"
                                         "block 1 an arrow\n.R..\nRRRR\n.R..\n....\n";
    std::ofstream(dir + "/test.scene") << scene;
    Painted run;
    // `2>&1` folds the painter's error messages into `output`, where the fault test looks for the
    // file and line.
    run.status = runCommand(builtProgram("pixscene") + " " + dir + "/test.scene " + dir + "/out.bmp 2>&1", &run.output);
    // Returning before the BMP is read keeps the image empty on failure, so an out.bmp left by an
    // earlier run in the same directory is never mistaken for output.
    if (run.status != 0)
        return run;
    SDL_Surface* bmp = SDL_LoadBMP((dir + "/out.bmp").c_str());
    if (bmp == nullptr)
        return run;
    run.image.width = bmp->w;
    run.image.height = bmp->h;
    SDL_LockSurface(bmp);
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            // Each pixel is read as three bytes in blue, green, red order. For example, bytes 00
            // 00 FF give 0xFF0000, which is RED.
            const auto* p = static_cast<const Uint8*>(bmp->pixels) + y * bmp->pitch + x * 3;
            run.image.rgb.push_back((uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0]);
        }
    SDL_UnlockSurface(bmp);
    SDL_FreeSurface(bmp);
    return run;
}

TEST(Pixscene, WrappedShapesComeBackInAtTheOtherEdge)
{
    // A 4-wide rect at x = 14 on a 16-wide canvas covers columns 14 and 15, then wraps to 0 and 1.
    Painted run = paint("wrap", "canvas 16 4\npalette colours.pal\nfill K\nwrap\nrect 14 0 4 4 R\n");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.image.width, 16);
    for (int x : {14, 15, 0, 1})
        EXPECT_EQ(run.image.at(x, 2), RED) << "column " << x;
    EXPECT_EQ(run.image.at(2, 2), BLACK);
    EXPECT_EQ(run.image.at(13, 2), BLACK);

    Painted unwrapped = paint("nowrap", "canvas 16 4\npalette colours.pal\nfill K\nrect 14 0 4 4 R\n");
    ASSERT_EQ(unwrapped.status, 0) << unwrapped.output;
    EXPECT_EQ(unwrapped.image.at(0, 2), BLACK) << "without wrap a shape is simply cut off";
}

TEST(Pixscene, DithersPaintTheirShareAndUnderscoreKeepsWhatIsBelow)
{
    // The canvas is 68 wide so that levels 0 to 16 each get their own 4 x 4 square. Level n should
    // paint n of the 16 pixels blue; level 5, for example, gives 5 blue and 11 red.
    std::string scene = "canvas 68 4\npalette colours.pal\n";
    for (int level = 0; level <= 16; level++)
        scene += "rect " + std::to_string(4 * level) + " 0 4 4 R/B:" + std::to_string(level) + "\n";
    Painted run = paint("dither", scene);
    ASSERT_EQ(run.status, 0) << run.output;
    for (int level = 0; level <= 16; level++) {
        int blue = 0;
        for (int y = 0; y < 4; y++)
            for (int x = 4 * level; x < 4 * level + 4; x++)
                blue += run.image.at(x, y) == BLUE ? 1 : 0;
        EXPECT_EQ(blue, level) << "level " << level;
    }
    // Here the second paint is '_', so its 12 pixels keep the white fill and only the other 4 turn
    // black.
    Painted veil = paint("veil", "canvas 4 4\npalette colours.pal\nfill W\nrect 0 0 4 4 K/_:12\n");
    ASSERT_EQ(veil.status, 0) << veil.output;
    int black = 0, white = 0;
    for (uint32_t c : veil.image.rgb) {
        black += c == BLACK ? 1 : 0;
        white += c == WHITE ? 1 : 0;
    }
    EXPECT_EQ(black, 4);
    EXPECT_EQ(white, 12);
}

TEST(Pixscene, StampsFillThroughTheRampInsideTheirOutline)
{
    // The 2 x 2 art at scale 2 covers canvas pixels 2 to 5. The ramp paints rows 2 and 3 red and
    // rows 4 and 5 blue, and the outline takes the two canvas pixels around it on every side.
    Painted run = paint("stamp",
                    "canvas 8 8\npalette colours.pal\nfill .\n"
                    "art box 2 2\n##\n##\n"
                    "stamp box 2 2 scale 2 ramp RB outline K\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.image.at(2, 2), RED);
    EXPECT_EQ(run.image.at(5, 3), RED);
    EXPECT_EQ(run.image.at(2, 4), BLUE);
    EXPECT_EQ(run.image.at(5, 5), BLUE);
    // The outline is one art pixel wide: two canvas pixels at scale 2.
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(run.image.at(x, 0), BLACK);
        EXPECT_EQ(run.image.at(x, 7), BLACK);
    }
    EXPECT_EQ(run.image.at(1, 4), BLACK);
    EXPECT_EQ(run.image.at(6, 4), BLACK);
}

TEST(Pixscene, SheetSpritesArePastedAsPaintedAndMirrored)
{
    // In the mirrored copy, the R at column 1 of the block's first row lands at column 2 of the
    // 4-pixel cell.
    Painted run = paint("sheet",
                    "canvas 8 4\npalette colours.pal\nfill K\n"
                    "sheetart arrow sheet.pix 1\n"
                    "paste arrow 0 0\npaste arrow 4 0 mirror\n");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.image.at(1, 0), RED);
    EXPECT_EQ(run.image.at(0, 0), BLACK) << "'.' leaves the canvas alone";
    EXPECT_EQ(run.image.at(4 + 2, 0), RED) << "mirrored";
    EXPECT_EQ(run.image.at(4 + 1, 0), BLACK);
    EXPECT_NE(run.image.at(0, 0), MAGENTA);
}

// Faulty scenes: the painter names the file and line and writes nothing.
struct Fault {
    const char* scene;
    const char* message;
};
constexpr Fault FAULTS[] = {
    {"canvas 8 8\npalette colours.pal\nfill RB\n", "test.scene:3: paint 'RB' is not"},
    {"canvas 8 8\npalette colours.pal\nrect 0 0 2 2 Q\n", "test.scene:3: no colour for 'Q'"},
    {"canvas 10 8\npalette colours.pal\nhills R 4 2 4 0\n", "test.scene:3: every period must divide the canvas width"},
    {"canvas 8 8\npalette colours.pal\nsheetart x sheet.pix 7\n", "paints no 'block 7'"},
    {"canvas 8 8\npalette colours.pal\nart a 2 2\n##\n##\npaste a 0 0\n", "test.scene:6: art 'a' has '#' pixels"},
    {"canvas 8 8\npalette colours.pal\nart a 3 2\nRRR\nRR\n", "test.scene:5: row has 2 characters, expected 3"},
    {"rect 0 0 2 2 R\n", "test.scene:1: 'canvas' must come first"},
    {"canvas 8 8\npalette colours.pal\npaste nothing 0 0\n", "test.scene:3: no art named 'nothing'"},
};

TEST(Pixscene, FaultyScenesStopWithTheirFileAndLine)
{
    for (const Fault& f : FAULTS) {
        Painted run = paint("fault", f.scene);
        // A fault must give exit status exactly 1, not just any non-zero status.
        EXPECT_EQ(run.status, 1) << f.scene;
        EXPECT_NE(run.output.find(f.message), std::string::npos) << "got: " << run.output;
        EXPECT_TRUE(run.image.rgb.empty());
    }
}

}  // namespace
