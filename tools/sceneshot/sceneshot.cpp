// sceneshot: draws one frame of the game through the real scene renderer
// into a BMP, for review and for the README.
//   sceneshot [-l N] [-file LEVEL.bin] [-t] [-frames F] [-inputs LIST] [-k K]
//             [-replay FILE] [-crop X Y W H] [-x2|-s2x|-sl2|-bl2|-aa] [-b16|-b24]
//             OUT.bmp|OUT.png
// A game run starts on level N (0, the title, by default; -t the test map
// maps/test.bin; -file any level file played as level N, 1 unless given),
// plays F frame turns headless (0 by default) and draws the frame that
// follows. Input comes from LIST, one frame per line: actions L R U D J
// (jump) S (start) P (pause) E (select) Q (quit), or a number of action bits;
// "NxACTIONS" repeats a line N times; a line without actions holds nothing.
// -k K takes only the first K frames of the list; past its end nothing is held.
// -replay plays a replay file or input script (a golden replay) on its own
// level instead. A 2x filter writes the 640 x 480 picture the display would
// show; -crop keeps a rectangle of it. OUT ending in ".png" writes a PNG.
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/fpshelper.h"
#include "common/filewriters.h"
#include "common/pngwrite.h"
#include "common/replaytools.h"
#include "common/toolfiles.h"
#include "app/main.h"
#include "audio/sound.h"
#include "game/game.h"
#include "game/level.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/Scaling.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/userfiles.h"
#include "store/winrga.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "sceneshot: %s\n", message.c_str());
    return 1;
}

int usage() {
    std::fprintf(stderr,
                 "usage: sceneshot [-l N] [-file LEVEL.bin] [-t] [-frames F] [-inputs LIST] [-k K]\n"
                 "                 [-replay FILE] [-crop X Y W H] [-x2|-s2x|-sl2|-bl2|-aa] [-b16|-b24]\n"
                 "                 OUT.bmp|OUT.png\n");
    return 1;
}

// The action bits of one word of an input list, or -1 when it is not one.
int actionsOf(const std::string& word) {
    if (!word.empty() && (word[0] >= '0' && word[0] <= '9')) return static_cast<int>(std::strtol(word.c_str(), nullptr, 0));
    int bits = 0;
    for (char c : word) {
        switch (c) {
        case 'L': bits |= ACT_LEFT; break;
        case 'R': bits |= ACT_RIGHT; break;
        case 'U': bits |= ACT_UP; break;
        case 'D': bits |= ACT_DOWN; break;
        case 'J': bits |= ACT_JUMP; break;
        case 'S': bits |= ACT_START; break;
        case 'P': bits |= ACT_PAUSE; break;
        case 'E': bits |= ACT_SELECT; break;
        case 'Q': bits |= INPUT_QUIT; break;
        default: return -1;
        }
    }
    return bits;
}

bool readInputs(const char* path, std::vector<int>* frames, std::string* why) {
    std::ifstream in(path);
    if (!in) {
        *why = std::string("cannot read ") + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        long repeat = 1;
        const size_t x = line.find('x');
        if (x != std::string::npos && x > 0 && line.find_first_not_of("0123456789 ") == x) {
            repeat = std::strtol(line.c_str(), nullptr, 10);
            line = line.substr(x + 1);
        }
        std::istringstream words(line);
        std::string word;
        int bits = 0;
        while (words >> word) {
            const int b = actionsOf(word);
            if (b < 0) {
                *why = std::string(path) + ":" + std::to_string(number) + ": unknown input '" + word + "'";
                return false;
            }
            bits |= b;
        }
        if (repeat < 0 || repeat > 10000000) {
            *why = std::string(path) + ":" + std::to_string(number) + ": bad repeat count";
            return false;
        }
        frames->insert(frames->end(), static_cast<size_t>(repeat), bits);
    }
    return true;
}

// Loads a picture of the gfx archive when the archive holds it, so the tool
// also works before every picture exists.
SDL_Surface* optionalPicture(const char* name, int useKey) {
    int size = 0;
    unsigned char* bytes = loadRGAFile(RGA_GFX, name, "bmp", &size);
    if (bytes == nullptr) {
        std::fprintf(stderr, "sceneshot: no picture \"%s\" in the gfx archive; drawn without it\n", name);
        return nullptr;
    }
    std::free(bytes);
    return loadGFX(name, useKey, 255, 0, 255);
}

}  // namespace

int main(int argc, char** argv) {
    int levelNumber = -2;  // none given
    const char* file = nullptr;
    int testMode = 0;
    long frames = 0;
    const char* inputs = nullptr;
    long keep = -1;
    const char* out = nullptr;
    int method = 0;
    int depth = 16;
    const char* replayFile = nullptr;
    int crop[4] = {0, 0, 0, 0};
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "-l" && more) levelNumber = std::atoi(argv[++i]);
        else if (a == "-file" && more) file = argv[++i];
        else if (a == "-t") testMode = 1;
        else if (a == "-frames" && more) frames = std::atol(argv[++i]);
        else if (a == "-inputs" && more) inputs = argv[++i];
        else if (a == "-k" && more) keep = std::atol(argv[++i]);
        else if (a == "-replay" && more) replayFile = argv[++i];
        else if (a == "-crop" && i + 4 < argc) {
            for (int k = 0; k < 4; k++) crop[k] = std::atoi(argv[++i]);
        }
        else if (a == "-x2") method = 1;
        else if (a == "-s2x") method = 2;
        else if (a == "-sl2") method = 3;
        else if (a == "-bl2") method = 4;
        else if (a == "-aa") method = 5;
        else if (a == "-b16") depth = 16;
        else if (a == "-b24") depth = 24;
        else if (a[0] != '-' && out == nullptr) out = argv[i];
        else return usage();
    }
    if (out == nullptr || frames < 0) return usage();
    if (levelNumber == -2) levelNumber = file != nullptr ? 1 : 0;
    if (!testMode && (levelNumber < 0 || levelNumber > 10)) return fail("the level must be 0..10");

    std::vector<int> fed;
    std::string why;
    if (inputs != nullptr && !readInputs(inputs, &fed, &why)) return fail(why);
    if (keep >= 0 && static_cast<size_t>(keep) < fed.size()) fed.resize(static_cast<size_t>(keep));

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    userFilesOff = 1;  // pictures for no player: no player's files are read or left behind
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) return fail(std::string("SDL: ") + SDL_GetError());
    fs = 0;
    ScalingMethod = method;
    bpp = depth;
    screen = gfxSetVideoMode();
    if (screen == nullptr) return fail(std::string("video mode: ") + SDL_GetError());
    gfxInitColors();
    gfxPrepareBlackScreen();
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) return fail(std::string("audio: ") + SDL_GetError());
    Mix_AllocateChannels(16);
    openArchives();
    loadSpriteFont();
    usePrivateUserFolder();
    std::string replayLevel;
    if (replayFile != nullptr) {
        Replay replay;
        if (!hostLoadReplay(replayFile, file, &replay, &replayLevel, &why)) return fail(why);
        fed.assign(replay.inputs.begin(), replay.inputs.end());
        if (keep >= 0 && static_cast<size_t>(keep) < fed.size()) fed.resize(static_cast<size_t>(keep));
        levelNumber = replay.level;
        testMode = replay.level == TEST_LEVEL;
        cfgUp2Jump = (replay.flags & REPLAY_FLAG_UP_JUMPS) ? 1 : 0;
        if (!replayLevel.empty()) file = replayLevel.c_str();
    }
    logo = optionalPicture("logo", 1);
    background = optionalPicture("back", 0);

    drawEnabled = 0;
    presentEnabled = 0;
    levelFileOverride = file;
    beginRun(testMode);
    playInputs(fed.data(), static_cast<int>(fed.size()));
    if (testMode) {
        levelStart();
    } else {
        playLevel(levelNumber);
    }
    for (long f = 0; f < frames; f++) {
        if (frameTurn() == TURN_QUIT) {
            std::fprintf(stderr, "sceneshot: the run ended after %ld frames\n", f + 1);
            break;
        }
    }

    skipFrame = 0;
    drawScreen(frameCount, &hero, 0);
    SDL_Surface* shot = screen;
    if (fscreen != nullptr) {
        switch (ScalingMethod) {
        case 2: Scale2X(); break;
        case 3: Scanline2x(); break;
        case 4: Bilinear2(); break;
        case 5: antiAlias2(); break;
        default: zoom2(); break;
        }
        shot = fscreen;
    }
    int cx = 0, cy = 0, cw = shot->w, ch = shot->h;
    if (crop[2] > 0 && crop[3] > 0) {
        cx = crop[0];
        cy = crop[1];
        cw = crop[2];
        ch = crop[3];
    }
    const std::string outName = out;
    const bool png = outName.size() > 4 && outName.compare(outName.size() - 4, 4, ".png") == 0;
    const std::vector<uint32_t> pixels = surfacePixels(shot, cx, cy, cw, ch);
    if (pixels.empty()) return fail("the crop lies outside the picture");
    std::vector<uint32_t> rgb(pixels);
    for (uint32_t& p : rgb) p &= 0xffffff;
    const bool written = png ? writePNG(out, cw, ch, pixels, false) : writeBMP24(out, cw, ch, rgb);
    if (!written) return fail(std::string("cannot write ") + out);
    std::printf("%s: level %d, frame %d, step %d, hero (%d, %d)%s\n", out, level, frameCount, step, hero.x, hero.y,
                hero.active ? "" : " out of play");
    stopInputs();
    exitGame();
    return 0;
}
