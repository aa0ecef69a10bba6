/*
 * Brings SDL up headless once per process, points each archive kind at the built archive files and
 * opens them; every call also switches off drawing, presenting and input. LevelFile builds a level
 * in memory in its raw file layout. startLevelFile plays one such file, and turns steps the game
 * loop frame by frame.
 */
#include "support_game.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "audio/sound.h"
#include "common/filewriters.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/state.h"
#include "gfx/gfx_sdl.h"
#include "store/winrga.h"
#include "support_paths.h"
#include "support_video.h"

namespace {

bool opened = false;
std::string overridePath;

}  // namespace

void openHeadlessGame()
{
    if (!opened) {
        // Set before the setup runs, so a failing step is not run again by later tests.
        opened = true;
        openVideo(16, 0);
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0)
            SDL_InitSubSystem(SDL_INIT_AUDIO);
        MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024);
        Mix_AllocateChannels(16);
        // The same base names as archives[] in winrga, giving <build>/data/gfx.rga for kind 0.
        const char* names[RGA_KINDS] = {"gfx", "maps", "music", "sound"};
        for (int kind = 0; kind < RGA_KINDS; kind++)
            setArchivePath(kind, (buildDir() + "/data/" + names[kind] + ".rga").c_str());
        // The paths are set first because openArchives opens each kind from rga_path when one is
        // set.
        openArchives();
        loadSpriteFont();
    }
    drawEnabled = 0;
    presentEnabled = 0;
    levelFileOverride = nullptr;
    stopInputs();
}

LevelFile::LevelFile(int cols) : columns(cols), cells(static_cast<size_t>(cols) * MAP_ROWS, 0) {}

LevelFile& LevelFile::set(int col, int row, int b)
{
    // Column-major like the game's map: cell (col, row) is col * MAP_ROWS + row; at() throws for a
    // cell outside the level.
    cells.at(static_cast<size_t>(col) * MAP_ROWS + row) = static_cast<uint8_t>(b);
    return *this;
}

LevelFile& LevelFile::fillRow(int row, int b)
{
    for (int col = 0; col < columns; col++)
        set(col, row, b);
    return *this;
}

LevelFile& LevelFile::door(int col, int row)
{
    return set(col, row, BLK_DOOR_TL).set(col + 1, row, BLK_DOOR_TR).set(col, row + 1, BLK_DOOR_BL).set(col + 1, row + 1, BLK_DOOR_BR);
}

std::vector<uint8_t> LevelFile::bytes() const
{
    std::vector<uint8_t> out;
    // The header is the column count minus one as two little-endian bytes: 40 columns give 27 00,
    // followed by the cells.
    out.push_back(static_cast<uint8_t>((columns - 1) & 0xff));
    out.push_back(static_cast<uint8_t>((columns - 1) >> 8));
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

std::string LevelFile::write(const std::string& path) const
{
    writeFile(path, bytes());
    return path;
}

void startLevelFile(const std::string& path, int n)
{
    overridePath = path;
    beginRun(0);
    // Points into overridePath, which outlives this call, and is set between beginRun and
    // playLevel.
    levelFileOverride = overridePath.c_str();
    playLevel(n);
}

int turns(int count)
{
    for (int i = 0; i < count; i++) {
        const int r = frameTurn();
        if (r != TURN_PLAYING)
            return r;
    }
    return TURN_PLAYING;
}

LevelFile plainLevel() {
    constexpr int SOLID = 20;
    LevelFile f(40);
    f.fillRow(11, SOLID);
    f.set(3, 5, BLK_HERO_STAND_RIGHT);
    return f;
}

LevelFile ringRun() {
    LevelFile f = plainLevel();
    f.set(8, 10, BLK_RING);
    f.door(14, 9);
    return f;
}

bool pushKeyEvent(int type, int sym) {
    SDL_Event e{};
    e.type = static_cast<Uint8>(type);
    e.key.type = static_cast<Uint8>(type);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    return SDL_PushEvent(&e) == 0;
}
