// Installing: `cmake --install` into a fresh prefix puts the game, its data,
// the manual page, the menu entry and the icons where a Debian desktop looks;
// the installed game starts from any working directory; the menu entry and
// the manual page pass their checkers; every icon is the hero's face at its
// size, transparent around it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/pngwrite.h"
#include "input/keyhelper.h"
#include "store/replay.h"
#include "support_paths.h"
#include "support_scratch.h"
#include "support_video.h"

namespace {

std::string absolute(const std::string& path)
{
    char buf[PATH_MAX];
    return realpath(path.c_str(), buf) != nullptr ? std::string(buf) : path;
}

bool isFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool haveProgram(const char* name)
{
    return runCommand(std::string("command -v ") + name + " >/dev/null 2>&1", nullptr) == 0;
}

// One install per test process into a prefix with a space in its name, so
// that a path the menu entry or the game takes apart at blanks shows.
const std::string& prefix()
{
    static std::string dir;
    if (dir.empty()) {
        dir = absolute(scratchDir("install")) + "/pre fix";
        std::string out;
        const int status =
            runCommand("cmake --install '" + buildDir() + "' --prefix '" + dir + "' 2>&1", &out);
        EXPECT_EQ(status, 0) << out;
    }
    return dir;
}

TEST(Install, PutsEveryFileWhereTheDesktopLooks)
{
    const std::string p = prefix();
    const char* files[] = {
        "bin/kwelt3",
        "share/kwelt3/data/gfx.rga",
        "share/kwelt3/data/maps.rga",
        "share/kwelt3/data/music.rga",
        "share/kwelt3/data/sound.rga",
        "share/man/man6/kwelt3.6",
        "share/applications/kwelt3.desktop",
        "bin/kwelt3-replay",
        "bin/kwelt3-edit",
        "share/applications/kwelt3-edit.desktop",
    };
    for (const char* f : files)
        EXPECT_TRUE(isFile(p + "/" + f)) << f;
    EXPECT_EQ(access((p + "/bin/kwelt3").c_str(), X_OK), 0);
    EXPECT_EQ(access((p + "/bin/kwelt3-replay").c_str(), X_OK), 0);
    EXPECT_EQ(access((p + "/bin/kwelt3-edit").c_str(), X_OK), 0);
}

TEST(Install, TheInstalledReplayToolReadsAPlayersReplay)
{
    const std::string p = prefix();
    const std::string elsewhere = absolute(scratchDir("replays"));
    Replay r;
    ASSERT_TRUE(replayInit(&r, "kwelt301", 1, std::vector<uint8_t>{1, 2, 3}));
    r.inputs.assign(181, 0);
    r.inputs.insert(r.inputs.end(), 50, static_cast<uint8_t>(ACT_RIGHT));
    std::string why;
    ASSERT_TRUE(replayWrite((elsewhere + "/last01.rpl").c_str(), r, &why)) << why;
    std::string out;
    EXPECT_EQ(runCommand("cd '" + elsewhere + "' && '" + p + "/bin/kwelt3-replay' text last01.rpl", &out), 0);
    EXPECT_NE(out.find("level kwelt301"), std::string::npos) << out;
    EXPECT_NE(out.find("50 R"), std::string::npos) << out;
}

TEST(Install, IconsAreTheHerosFaceAtEachSizeOnATransparentGround)
{
    const std::string p = prefix();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const std::string path = p + "/share/icons/hicolor/" + dim + "/apps/kwelt3.png";
        int w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(readPNG(path, &w, &h, &px)) << path;
        EXPECT_EQ(w, size);
        EXPECT_EQ(h, size);
        // The corners of the face block are the key colour, so transparent;
        // its middle (the face) is opaque, and never the key colour itself.
        EXPECT_EQ(px[0] >> 24, 0u) << dim;
        EXPECT_EQ(px[static_cast<size_t>(size) - 1] >> 24, 0u) << dim;
        int opaque = 0, magenta = 0;
        for (uint32_t c : px) {
            opaque += (c >> 24) == 0xff;
            magenta += (c >> 24) != 0 && (c & 0xffffff) == 0xff00ff;
        }
        EXPECT_GT(opaque, size * size / 2) << dim;
        EXPECT_EQ(magenta, 0) << dim;
        int w16 = 0, h16 = 0;
        std::vector<uint32_t> small;
        ASSERT_TRUE(readPNG(p + "/share/icons/hicolor/16x16/apps/kwelt3.png", &w16, &h16, &small));
        const int k = size / 16;
        int differ = 0;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                differ += px[static_cast<size_t>(y) * size + x] != small[static_cast<size_t>(y / k) * 16 + x / k];
        if (size <= 64) {
            // Whole-pixel enlargement: the small icons are the 16 x 16 one,
            // each pixel a square of size / 16.
            EXPECT_EQ(differ, 0) << dim;
            continue;
        }
        // The large ones are drawn as art of their own, not enlarged, in the
        // game's palette, and whole: nothing touches the picture's edges.
        EXPECT_GT(differ, size * size / 4) << dim;
        std::vector<uint32_t> rgb;
        for (uint32_t c : px)
            if ((c >> 24) != 0) rgb.push_back(c & 0xffffff);
        EXPECT_TRUE(coloursOutsidePalette(rgb).empty()) << dim;
        int onEdge = 0;
        for (int i = 0; i < size; i++) {
            onEdge += (px[static_cast<size_t>(i)] >> 24) != 0;                                // top row
            onEdge += (px[static_cast<size_t>(size - 1) * size + i] >> 24) != 0;              // bottom row
            onEdge += (px[static_cast<size_t>(i) * size] >> 24) != 0;                         // left column
            onEdge += (px[static_cast<size_t>(i) * size + size - 1] >> 24) != 0;              // right column
        }
        EXPECT_EQ(onEdge, 0) << dim;
    }
}

TEST(Install, MenuEntryStartsTheInstalledGameAndPassesTheValidator)
{
    const std::string p = prefix();
    const std::string entry = p + "/share/applications/kwelt3.desktop";
    const std::string text = readText(entry);
    EXPECT_NE(text.find("Exec=\"" + p + "/bin/kwelt3\""), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + p + "/share/kwelt3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nIcon=kwelt3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Categories=Game;"), std::string::npos) << text;
    const std::string editor = p + "/share/applications/kwelt3-edit.desktop";
    EXPECT_NE(readText(editor).find("Exec=\"" + p + "/bin/kwelt3-edit\" -x2 %f\n"), std::string::npos)
        << readText(editor);
    if (!haveProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    for (const std::string& e : {entry, editor}) {
        std::string out;
        EXPECT_EQ(runCommand("desktop-file-validate '" + e + "' 2>&1", &out), 0) << out;
        EXPECT_EQ(out, "");
    }
}

TEST(Install, ManualPageRendersWithoutWarnings)
{
    const std::string page = prefix() + "/share/man/man6/kwelt3.6";
    if (!haveProgram("man"))
        GTEST_SKIP() << "man is not installed";
    std::string err;
    const int status = runCommand("MANWIDTH=80 man --warnings -l '" + page + "' 2>&1 >man.out", &err);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    const std::string shown = readText("man.out");
    for (const char* part : {"NAME", "SYNOPSIS", "OPTIONS", "CONTROLS", "FILES", "-s2x", "kwelt3.cfg",
                             "hiscores.dat", "savegame.dat", "XDG_CONFIG_HOME", "F12", "-level FILE",
                             "LEVEL EDITOR", "kwelt3-edit"})
        EXPECT_NE(shown.find(part), std::string::npos) << part;
}

TEST(Install, InstalledGameStartsFromAnyFolder)
{
    const std::string p = prefix();
    const std::string elsewhere = absolute(scratchDir("elsewhere"));
    const std::string game = "'" + p + "/bin/kwelt3'";
    std::string out;
    EXPECT_EQ(runCommand("cd '" + elsewhere + "' && " + game + " -h", &out), 0);
    EXPECT_EQ(out.rfind("-w : window mode (not fullscreen)\n", 0), 0u) << out;

    // Headless, it opens its installed data and keeps running, reporting
    // nothing on the way, until the timeout's SIGTERM: then it shuts down
    // normally with status 0.
    const int status = runCommand("cd '" + elsewhere + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM 2 sh -c \"exec " +
                                      game + " 2>game.err\" 2>/dev/null",
                                  nullptr);
    const std::string err = readText(elsewhere + "/game.err");
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err, "");
}

}  // namespace
