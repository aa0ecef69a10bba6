// trace: plays a level headless through the game's own frame loop with a
// list of inputs and prints what the hero does, for level designers.
//   trace [-a] [-m] [-d DATA] [-l LEGEND] [LEVEL] INPUTS
// LEVEL is an archive level name (kwelt301), a level file (.bin) or a level
// source (.txt, compiled with the shared legend: LEGEND, else legend.txt
// beside the source, else assets/maps/legend.txt). INPUTS is an input list
// ("FRAMES KEYS" lines, e.g. "30 R", "12 RJ"; "-" reads standard input),
// played after the opening of the attempt, or an input script with a level
// line or a replay file (a golden replay), played from the attempt's first
// frame as the game plays it; LEVEL may then be left out (the level it
// names, from the archive). One line per frame of play in which something
// changed (every frame with -a): frame of play, keys, x, y, vertical speed,
// sprite, view, state and events (deaths, pick-ups, lives, score, the exit,
// the checkpoint, pushes, sounds); with -m also the monsters in view and the
// platforms near the hero. The trace ends with the inputs, a lost life or a
// won level (the hero in the open exit). The game's files go to a private
// folder removed at the end: nothing is left where the tool runs.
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
#include "common/toolfiles.h"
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
    std::fprintf(stderr, "usage: trace [-a] [-m] [-d DATA] [-l LEGEND] [LEVEL] INPUTS\n");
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
    if (argc - optind != 1 && argc - optind != 2) return usage();
    const std::string inputsArg = argv[argc - 1];

    std::string text, why;
    const bool replayFile = endsWith(inputsArg, ".rpl");
    if (!replayFile && !readText(inputsArg, &text)) return fail("cannot read the input list " + inputsArg);
    TraceInputs inputs;
    if (!readTraceInputs(inputsArg, text, &inputs, &why)) return fail(inputsArg + ": " + why);
    std::string levelArg = argc - optind == 2 ? argv[optind] : inputs.levelName;
    if (levelArg.empty()) return fail("name the level: " + inputsArg + " is a plain input list");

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
        // A script's level number holds for its level file too.
        levelNumber = inputs.levelNumber >= 1 ? inputs.levelNumber : 1;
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
    usePrivateUserFolder();
    drawEnabled = 0;
    presentEnabled = 0;

    traceBegin(levelNumber, levelPath.empty() ? nullptr : levelPath.c_str(), inputs.upJumps);
    std::printf("# %s, %zu frames of input%s, start x %d y %d, %d rings\n", levelArg.c_str(), inputs.frames.size(),
                inputs.fromStart ? " from the level start" : " after the opening", hero.x, hero.y, stars);
    std::printf("%s\n", traceHeading().c_str());
    const TraceEnd end = traceInputs(inputs, everyFrame, actors, stdout);
    if (end.how != TRACE_INPUTS_DONE) std::printf("# %s\n", traceEndText(end).c_str());
    const TraceState& last = end.last;
    std::printf("# end: x %d y %d, %d rings left, score %d, lives %d%s\n", last.hero.x, last.hero.y, last.stars,
                last.score, last.lives, last.message.empty() ? "" : (", message \"" + last.message + "\"").c_str());

    if (!scratch.empty()) unlink(scratch.c_str());
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
