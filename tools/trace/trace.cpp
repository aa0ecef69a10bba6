// trace: plays a level headless through the game's own frame loop with a
// list of inputs and prints what the hero does, for level designers.
//   trace [-a] [-m] [-d DATA] [-l LEGEND] LEVEL INPUTS
// LEVEL is an archive level name (kwelt301), a level file (.bin) or a level
// source (.txt, compiled with the shared legend: LEGEND, else legend.txt
// beside the source, else assets/maps/legend.txt). INPUTS is an input list
// ("FRAMES KEYS" lines, e.g. "30 R", "12 RJ"; "-" reads standard input).
// The opening of the attempt runs first without input; then one line per
// frame in which something changed (every frame with -a): frame of play,
// keys, x, y, vertical speed, sprite, view, state and events (deaths,
// pick-ups, lives, score, the exit, the checkpoint, pushes, sounds); with -m
// also the monsters in view and the platforms near the hero. The trace ends
// with the input list, a lost life or a won level.
#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/herotrace.h"
#include "game/game.h"
#include "game/level.h"
#include "game/monsters.h"
#include "game/platforms.h"
#include "game/scene.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/winrga.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: trace [-a] [-m] [-d DATA] [-l LEGEND] LEVEL INPUTS\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "trace: %s\n", message.c_str());
    return 1;
}

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool readText(const std::string& path, std::string* text) {
    std::vector<uint8_t> bytes;
    if (path == "-") {
        int c;
        while ((c = std::getchar()) != EOF) text->push_back(static_cast<char>(c));
        return true;
    }
    if (!readWholeFile(path, &bytes)) return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

// The archive level number of a name from levelNames, or -1.
int archiveLevel(const std::string& name) {
    for (int i = 0; i < LEVEL_COUNT; i++)
        if (name == levelNames[i]) return i;
    return -1;
}

const char* turnName(int r) {
    switch (r) {
        case TURN_LIFE_LOST: return "LIFE LOST";
        case TURN_WON: return "LEVEL WON";
        case TURN_ABANDONED: return "GAME ABANDONED";
        case TURN_QUIT: return "QUIT";
        default: return "";
    }
}

// The monsters in view and the platforms within a screen of the hero.
std::string actorsNear() {
    std::string s;
    char buf[64];
    for (const Monster& m : monst) {
        if (!m.active || m.x < step - TILE || m.x > step + SCREEN_W) continue;
        std::snprintf(buf, sizeof buf, " m%d@%d,%d", m.kind, m.x, m.y);
        s += buf;
    }
    for (int i = 0; i < pcount && i < MAX_PLATFORMS; i++) {
        const Platform& p = platforms[i];
        if (p.x < hero.x - SCREEN_W || p.x > hero.x + SCREEN_W) continue;
        std::snprintf(buf, sizeof buf, " p%d@%d,%d", i, p.x, p.y);
        s += buf;
    }
    return s.empty() ? "" : "  [" + s.substr(1) + "]";
}

}  // namespace

int main(int argc, char** argv) {
    bool everyFrame = false;
    bool actors = false;
    std::string dataDir, legendPath;
    int opt;
    while ((opt = getopt(argc, argv, "amd:l:h")) != -1) {
        switch (opt) {
            case 'a': everyFrame = true; break;
            case 'm': actors = true; break;
            case 'd': dataDir = optarg; break;
            case 'l': legendPath = optarg; break;
            default: return usage();
        }
    }
    if (argc - optind != 2) return usage();
    const std::string levelArg = argv[optind];
    const std::string inputsArg = argv[optind + 1];

    std::string text, why;
    if (!readText(inputsArg, &text)) return fail("cannot read the input list " + inputsArg);
    std::vector<InputRun> runs;
    if (!parseInputList(text, &runs, &why)) return fail(inputsArg + ": " + why);
    const std::vector<int> inputs = framesOfInputs(runs);

    // The level: a file of the maps archive, or a file of our own.
    int levelNumber = archiveLevel(levelArg);
    std::string scratch, levelPath;
    if (levelNumber < 0) {
        std::vector<uint8_t> file;
        if (endsWith(levelArg, ".txt")) {
            std::string source, legend;
            if (!readText(levelArg, &source)) return fail("cannot read " + levelArg);
            if (legendPath.empty()) {
                legendPath = folderOf(levelArg) + "/legend.txt";
                if (access(legendPath.c_str(), R_OK) != 0) legendPath = "assets/maps/legend.txt";
            }
            if (!readText(legendPath, &legend)) return fail("cannot read the legend " + legendPath);
            if (!compileLevelText(source, legend, &file, &why)) return fail(levelArg + ": " + why);
            scratch = writeScratchLevel(file, &why);
            if (scratch.empty()) return fail(why);
            levelPath = scratch;
        } else if (access(levelArg.c_str(), R_OK) == 0) {
            levelPath = levelArg;
        } else {
            return fail("no level file or archive level named " + levelArg);
        }
        levelNumber = 1;
    }

    // A headless game: dummy drivers unless the caller chose others.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) return fail(std::string("SDL: ") + SDL_GetError());
    fs = 0;
    ScalingMethod = 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    if (screen == nullptr) return fail(std::string("video: ") + SDL_GetError());
    gfxInitColors();
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) return fail(std::string("audio: ") + SDL_GetError());
    Mix_AllocateChannels(16);
    if (!dataDir.empty()) {
        const char* names[RGA_KINDS] = {"gfx", "maps", "music", "sound"};
        for (int kind = 0; kind < RGA_KINDS; kind++)
            setArchivePath(kind, (dataDir + "/" + names[kind] + ".rga").c_str());
    }
    openArchives();
    drawEnabled = 0;
    presentEnabled = 0;

    beginRun(0);
    levelFileOverride = levelPath.empty() ? nullptr : levelPath.c_str();
    takeHeardSounds();
    playLevel(levelNumber);
    // The opening: the world stands still and nothing is fed.
    playInputs(nullptr, 0);
    int result = TURN_PLAYING;
    while (frameCount <= OPENING_LAST_FRAME && result == TURN_PLAYING) result = frameTurn();
    takeHeardSounds();

    std::printf("# %s, %zu frames of input, start x %d y %d, %d rings\n", levelArg.c_str(), inputs.size(), hero.x,
                hero.y, stars);
    std::printf("%s\n", traceHeading().c_str());
    playInputs(inputs.data(), static_cast<int>(inputs.size()));
    TraceState before = captureTrace(hero);
    int n = 0;
    for (; n < static_cast<int>(inputs.size()) && result == TURN_PLAYING; n++) {
        result = frameTurn();
        const std::vector<int> sounds = takeHeardSounds();
        // A turn that ends the attempt already shows the next one: the trace stops before it.
        if (result != TURN_PLAYING) break;
        const TraceState now = captureTrace(hero);
        if (everyFrame || traceChanged(before, now, sounds))
            std::printf("%s%s\n", traceLine(n + 1, inputs[static_cast<size_t>(n)], before, now, sounds).c_str(),
                        actors ? actorsNear().c_str() : "");
        before = now;
    }
    if (result != TURN_PLAYING) std::printf("# %s in frame %d of play\n", turnName(result), n + 1);
    std::printf("# end: x %d y %d, %d rings left, score %d, lives %d%s\n", before.hero.x, before.hero.y, before.stars,
                before.score, before.lives, before.message.empty() ? "" : (", message \"" + before.message + "\"").c_str());

    if (!scratch.empty()) unlink(scratch.c_str());
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
