/*
 * Glue between the replay tools and the running game, which works through the game's globals.
 * hostBeginReplay runs hostOpen (SDL, video, audio, archives), then hostLoadReplay, whose level
 * bytes come from hostLevelBytes, then replayBegin. The tolerance measures snapshot the world once
 * with worldSave, then for each altered copy of the inputs rerun it from that snapshot and read
 * the outcome. ringAt and ringLost read the live map arrays directly.
 */
#include "common/replaytools.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main.h"
#include "audio/sound.h"
#include "common/filewriters.h"
#include "common/toolfiles.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "gfx/gfx_sdl.h"
#include "store/userfiles.h"
#include "store/winrga.h"

namespace {

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

SDL_Surface* optionalPicture(const char* name, int useKey) {
    int size = 0;
    // The archive is probed first, so a missing picture yields null without calling loadGFX; the
    // probed bytes are released with free at once.
    unsigned char* bytes = loadRGAFile(RGA_GFX, name, "bmp", &size);
    if (bytes == nullptr) return nullptr;
    std::free(bytes);
    return loadGFX(name, useKey, 255, 0, 255);
}

// splitmix64: the tools' own random numbers.
uint64_t nextRandom(uint64_t* state) {
    // Each call adds a fixed odd constant to the state and scrambles the sum, so the whole
    // sequence is fixed by the seed alone.
    uint64_t z = (*state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

bool hostOpen(const char* dataDir, bool window, int scale, std::string* why) {
    // A tool plays for no player: it neither reads nor writes the player's files,
    // and anything else the game writes lands in a private folder.
    userFilesOff = 1;
    usePrivateUserFolder();
    if (!window) {
        // The dummy drivers must be in the environment before SDL_Init reads it; with a window the
        // platform's own drivers are used.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0) {
        *why = std::string("SDL: ") + SDL_GetError();
        return false;
    }
    fs = 0;
    ScalingMethod = window ? scale : 0;
    bpp = 16;
    screen = gfxSetVideoMode();
    if (screen == nullptr) {
        *why = std::string("video mode: ") + SDL_GetError();
        return false;
    }
    gfxInitColors();
    gfxPrepareBlackScreen();
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1) {
        *why = std::string("audio: ") + SDL_GetError();
        return false;
    }
    Mix_AllocateChannels(16);
    if (dataDir != nullptr) {
        // With a data folder, each archive kind is pointed at FOLDER/NAME.rga before openArchives;
        // without one, the paths are left as they were.
        for (int kind = 0; kind < RGA_KINDS; kind++)
            setArchivePath(kind, (std::string(dataDir) + "/" + archives[kind] + ".rga").c_str());
    }
    openArchives();
    if (rga_file[RGA_MAPS] == nullptr || rga_file[RGA_GFX] == nullptr) {
        *why = "cannot open the game's data archives";
        return false;
    }
    loadSpriteFont();
    if (window) {
        SDL_WM_SetCaption("KWELT 3 REPLAY", "KWELT 3 REPLAY");
        logo = optionalPicture("logo", 1);
        background = optionalPicture("back", 0);
    }
    // Without a window both flags are 0, so the game runs with drawing and presenting off.
    drawEnabled = window ? 1 : 0;
    presentEnabled = window ? 1 : 0;
    return true;
}

void hostClose() {
    stopInputs();
    exitGame();
}

bool hostLevelBytes(const char* name, int level, const char* mapPath, std::vector<uint8_t>* bytes, std::string* why) {
    // An explicit map file comes first; after it, the test level reads maps/test.bin from the
    // working folder, and any other level is looked up in the maps archive by name.
    if (mapPath != nullptr) {
        // A level source is compiled as the game compiles it for "-level".
        std::string problem;
        if (!readLevelFile(mapPath, bytes, nullptr, &problem)) {
            *why = std::string("cannot read the level file ") + mapPath + ": " + problem;
            return false;
        }
        return true;
    }
    if (level == TEST_LEVEL) {
        if (!readFile("maps/test.bin", *bytes) || bytes->empty()) {
            *why = "cannot read maps/test.bin";
            return false;
        }
        return true;
    }
    int size = 0;
    unsigned char* data = loadRGAFile(RGA_MAPS, name, "bin", &size);
    // A null buffer and a zero size both mean the entry is absent.
    if (data == nullptr || size <= 0) {
        std::free(data);
        *why = std::string("no level ") + name + " in the maps archive";
        return false;
    }
    bytes->assign(data, data + size);
    std::free(data);
    return true;
}

bool hostLoadReplay(const char* path, const char* mapPath, Replay* replay, std::string* levelPath, std::string* why) {
    *levelPath = mapPath != nullptr ? mapPath : "";
    std::vector<uint8_t> level;
    if (endsWith(path, ".txt")) {
        std::vector<uint8_t> text;
        if (!readFile(path, text)) {
            *why = std::string("cannot read ") + path;
            return false;
        }
        const std::string script(text.begin(), text.end());
        // The level line names the level; compile once to learn it, then
        // again against its bytes.
        Replay probe;
        // The probe is compiled against empty level bytes only to learn the level name and number
        // the script declares.
        if (!replayCompileScript(script, path, {}, &probe, why)) return false;
        if (!hostLevelBytes(probe.name, probe.level, mapPath, &level, why)) return false;
        return replayCompileScript(script, path, level, replay, why);
    }
    // A binary replay is read first, then checked against the bytes of the level it names.
    if (replayRead(path, replay, why) != REPLAY_OK) return false;
    if (!hostLevelBytes(replay->name, replay->level, mapPath, &level, why)) return false;
    if (replayCheckLevel(*replay, level, why) != REPLAY_OK) return false;
    // A level of the archive that is not the one the game loads for that
    // number is played from a file of its own.
    if (mapPath == nullptr && replay->level >= 1 && std::strcmp(replay->name, levelNames[replay->level]) != 0) {
        *why = std::string("level ") + replay->name + " is not level " + std::to_string(replay->level) +
               " of the game; give its file with -map";
        return false;
    }
    return true;
}

std::vector<uint8_t> jitterInputs(const std::vector<uint8_t>& inputs, int shift, uint64_t* seed) {
    // The frames where the input changes, each moved on its own.
    std::vector<long> at;
    std::vector<uint8_t> value;
    for (size_t i = 0; i < inputs.size(); i++) {
        if (i == 0 || inputs[i] != inputs[i - 1]) {
            long t = static_cast<long>(i);
            // The remainder modulo 2*shift+1 is 0..2*shift, and subtracting shift centres it:
            // shift 2 gives -2..+2.
            if (i > 0) t += static_cast<long>(nextRandom(seed) % static_cast<uint64_t>(2 * shift + 1)) - shift;
            at.push_back(t);
            value.push_back(inputs[i]);
        }
    }
    std::vector<uint8_t> out(inputs.size(), 0);
    // Later changes win over earlier ones they overtook.
    for (size_t k = 0; k < at.size(); k++) {
        // A change moved before frame 0 starts at 0, and one moved to or past the end writes
        // nothing. Each run stops at the earliest of all later changes, even one that was moved
        // ahead of it.
        const long from = at[k] < 0 ? 0 : at[k];
        long to = static_cast<long>(inputs.size());
        for (size_t j = k + 1; j < at.size(); j++) to = std::min(to, at[j]);
        for (long i = from; i < to; i++) out[static_cast<size_t>(i)] = value[k];
    }
    return out;
}

int toleranceWins(const std::vector<uint8_t>& inputs, int runs, int shift, uint64_t seed,
                  std::vector<std::string>* failures, std::vector<uint8_t>* failedInputs) {
    // The world is captured before the first run, so each jittered copy starts from the same
    // state.
    WorldSnapshot start;
    worldSave(&start);
    int wins = 0;
    for (int r = 0; r < runs; r++) {
        // The seed advances across runs, so each run gets different jitter while the whole series
        // repeats for the same seed.
        const std::vector<uint8_t> moved = jitterInputs(inputs, shift, &seed);
        replayRerun(start, moved);
        const ReplayOutcome o = replayFinish();
        if (o.outcome == OUTCOME_WON) {
            wins++;
        } else if (failures != nullptr) {
            failures->push_back(replayOutcomeText(o) + " at column " + std::to_string(o.lastX / 16));
            // Only the first lost run's inputs are kept, and only when failures is given as well.
            if (failedInputs != nullptr && failedInputs->empty()) *failedInputs = moved;
        }
    }
    return wins;
}

std::vector<size_t> inputChanges(const std::vector<uint8_t>& inputs) {
    std::vector<size_t> c;
    for (size_t i = 1; i < inputs.size(); i++)
        if (inputs[i] != inputs[i - 1]) c.push_back(i);
    return c;
}

std::vector<uint8_t> moveInputChange(const std::vector<uint8_t>& inputs, const std::vector<size_t>& changes, size_t k,
                                     int d) {
    if (k >= changes.size()) return {};
    // lo and hi are the frames the change may reach while staying strictly between its neighbours;
    // change 0 may go back to frame 1, and the last change up to the last frame.
    const long lo = k == 0 ? 1 : static_cast<long>(changes[k - 1]) + 1;
    const long hi = k + 1 < changes.size() ? static_cast<long>(changes[k + 1]) - 1 : static_cast<long>(inputs.size()) - 1;
    const long at = static_cast<long>(changes[k]) + d;
    if (at < lo || at > hi) return {};
    std::vector<uint8_t> out = inputs;
    const uint8_t before = inputs[changes[k] - 1], after = inputs[changes[k]];
    // Example: A A B B B C has changes at 2 and 5; moving change 0 by -1 gives A B B B B C, by +2
    // gives A A A A B C, and by +3 reaches frame 5 and returns empty.
    if (d < 0)
        for (long i = at; i < static_cast<long>(changes[k]); i++) out[static_cast<size_t>(i)] = after;
    else
        for (long i = static_cast<long>(changes[k]); i < at; i++) out[static_cast<size_t>(i)] = before;
    return out;
}

bool hostBeginReplay(const char* dataDir, bool window, int scale, const char* path, const char* mapPath, Replay* replay,
                     std::string* levelPath) {
    std::string why;
    if (!hostOpen(dataDir, window, scale, &why)) {
        std::fprintf(stderr, "replay: %s\n", why.c_str());
        return false;
    }
    if (!hostLoadReplay(path, mapPath, replay, levelPath, &why)) {
        std::fprintf(stderr, "replay: %s: refused: %s\n", path, why.c_str());
        hostClose();
        return false;
    }
    replayBegin(*replay, levelPath->empty() ? nullptr : levelPath->c_str());
    return true;
}

int singleShiftWins(const std::vector<uint8_t>& inputs, int shift, int* tried) {
    WorldSnapshot start;
    worldSave(&start);
    const std::vector<size_t> changes = inputChanges(inputs);
    int wins = 0;
    *tried = 0;
    for (size_t k = 0; k < changes.size(); k++)
        for (int d = -shift; d <= shift; d++) {
            if (d == 0) continue;
            const std::vector<uint8_t> moved = moveInputChange(inputs, changes, k, d);
            if (moved.empty()) continue;
            replayRerun(start, moved);
            (*tried)++;
            if (replayFinish().outcome == OUTCOME_WON) wins++;
        }
    return wins;
}

bool ringAt(int col, int row) {
    // The map is stored column by column, MAP_ROWS cells to a column.
    const size_t k = static_cast<size_t>(col) * MAP_ROWS + static_cast<size_t>(row);
    const int b = mapData[k];
    // A cell covered by a push block, or by any block from HIDDEN_SOLID up, still counts as a ring
    // when mapOri holds a ring there.
    return b == BLK_RING || ((b == BLK_PUSHBLOCK || b >= HIDDEN_SOLID) && mapOri[k] == BLK_RING);
}

bool ringLost() {
    const int firstCol = step / TILE;
    // Only columns 0 up to, but not including, step / TILE are searched, and never past the map's
    // length.
    for (int col = 0; col < firstCol && col < mapLength; col++)
        for (int row = 0; row < MAP_ROWS; row++)
            if (ringAt(col, row)) return true;
    return false;
}
