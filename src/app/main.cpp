#include "app/main.h"

#include <SDL_mixer.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/debug.h"
#include "app/screen.h"
#include "audio/sound.h"
#include "game/blocks.h"
#include "game/defines.h"
#include "game/game.h"
#include "game/level.h"
#include "game/runrecord.h"
#include "gfx/gfx_sdl.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "store/levelsource.h"
#include "store/replay.h"
#include "store/userdir.h"
#include "store/winrga.h"

SDL_Joystick* joystick = nullptr;
SDL_Surface* logo = nullptr;
SDL_Surface* background = nullptr;
int _mus_volume_100_ = 100;
int _sfx_volume_100_ = 80;
int _mus_volume_ = 128;
int _sfx_volume_ = 102;
const char* levelArgument = nullptr;

const char* const HELP_TEXT =
    "-w : window mode (not fullscreen)\n"
    "-fs : fullscreen (-x2 automatically added)\n"
    "-x2 : zoom with no antialiasing\n"
    "-s2x: zoom with Scale2X algorithm\n"
    "-sl2: zoom with Scanline algorithm\n"
    "-bl2: zoom with Bilinear algorithm\n"
    "-aa : zoom with antialiasing\n"
    "-b16 : 16 bits video mode\n"
    "-b24 : 24 bits video mode (may be useful if fade in/fade out looks crappy)\n"
    "-level FILE : play one level file (a level source .txt or a .bin) and end\n"
    "-h : help\n";

int userFolderWarned = 0;

namespace {

const char* const AUDIO_HINT = "To play without sound, start the game with SDL_AUDIODRIVER=dummy";

// Fatal: the sound output cannot be had. The second line says how to play anyway.
[[noreturn]] void noAudio(const char* message)
{
    char detail[512];
    std::snprintf(detail, sizeof detail, "%s\n%s", SDL_GetError(), AUDIO_HINT);
    error(message, detail);
    std::abort();  // error does not return
}

// The archives the game cannot start without must be there: name the one
// that is not, why, where the game looked and how to show it the way. A
// damaged archive is left to its reader, which names the entry it needed;
// without music the game plays on silent, so that archive may be missing.
void checkDataFound()
{
    for (int kind = 0; kind < RGA_KINDS; kind++) {
        if (kind == RGA_MUSIC || rga_file[kind] != nullptr)
            continue;
        char path[sizeof dataFolder + 32];
        archiveFilePath(kind, path, sizeof path);
        struct stat st;
        const char* why = "not a regular file";
        if (stat(path, &st) != 0)
            why = std::strerror(errno);
        else if (S_ISREG(st.st_mode) && access(path, R_OK) == 0)
            continue;  // there and readable, but damaged
        else if (S_ISREG(st.st_mode))
            why = "cannot be read";
        char searched[2048];
        dataSearchText(searched, sizeof searched);
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr)
            std::snprintf(cwd, sizeof cwd, "%s", "?");
        char detail[8192];
        std::snprintf(detail, sizeof detail,
                      "%s: %s\nFolders searched: %s (working folder %s)\n"
                      "Start the game in the folder that holds data/, install it, or set %s to its data folder.",
                      path, why, searched, cwd, DATA_ENV);
        error("Game data not found", detail);
    }
}

}  // namespace

int volumeToMixer(int percent) { return percent * MIX_MAX_VOLUME / 100; }

void getConfigFolder()
{
    // The player's files follow the player, not the folder the game was
    // started from; without a per-user folder the working directory serves.
    configFolder = useUserFolder() ? userFolder : nullptr;
    if (configFolder != nullptr || userFolderWarned)
        return;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    char tried[USER_PATH_SIZE];
    if (xdg != nullptr && xdg[0] == '/')
        std::snprintf(tried, sizeof tried, "%s/kwelt3", xdg);
    else if (home != nullptr && home[0] == '/')
        std::snprintf(tried, sizeof tried, "%s/.config/kwelt3", home);
    else
        std::snprintf(tried, sizeof tried, "%s", "(neither XDG_CONFIG_HOME nor HOME names a folder)");
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) == nullptr)
        std::snprintf(cwd, sizeof cwd, "%s", ".");
    std::fprintf(stderr, "kwelt3: cannot use the per-user folder %s; the player's files go to the working folder %s\n",
                 tried, cwd);
    userFolderWarned = 1;
}

int parseCommandLine(int argc, char** argv, int* testMode)
{
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-fs") == 0) {
            fs = 1;
        } else if (std::strcmp(arg, "-w") == 0) {
            fs = 0;
        } else if (std::strcmp(arg, "-x2") == 0) {
            ScalingMethod = 1;
        } else if (std::strcmp(arg, "-s2x") == 0) {
            ScalingMethod = 2;
        } else if (std::strcmp(arg, "-sl2") == 0) {
            ScalingMethod = 3;
        } else if (std::strcmp(arg, "-bl2") == 0) {
            ScalingMethod = 4;
        } else if (std::strcmp(arg, "-aa") == 0) {
            ScalingMethod = 5;
        } else if (std::strcmp(arg, "-b16") == 0) {
            bpp = 16;
        } else if (std::strcmp(arg, "-b24") == 0) {
            bpp = 24;
        } else if (std::strcmp(arg, "-t") == 0) {
            ScalingMethod = 0;
            fs = 0;
            bpp = 16;
            *testMode = 1;
        } else if (std::strcmp(arg, "-level") == 0 && i + 1 < argc) {
            levelArgument = argv[++i];
        } else if (std::strcmp(arg, "-h") == 0) {
            std::fputs(HELP_TEXT, stdout);
            std::fflush(stdout);
            return 1;
        }
    }
    if (fs == 1 && ScalingMethod == 0)
        ScalingMethod = 1;  // full screen always runs at 640 x 480 through a filter
    return 0;
}

namespace {

std::vector<uint8_t> levelArgumentBytes;  // the level of "-level FILE"
LevelChoice levelArgumentChoice = {NO_CHOICE, NO_CHOICE};
std::string levelArgumentName;            // the replay's name for it
std::string levelArgumentReplay;          // where its run is recorded

void checkLevelArgument()
{
    std::string why;
    if (!readLevelFile(levelArgument, &levelArgumentBytes, &levelArgumentChoice, &why)) {
        const std::string what = std::string("Cannot play the level ") + levelArgument;
        error(what.c_str(), why.c_str());
    }
}

// The one-level game of "-level FILE": its run is recorded as
// "level-NAME.rpl" in the player's folder, a replay of that file.
void playLevelArgument()
{
    levelArgumentName = replayNameOfFile(levelArgument);
    levelArgumentReplay = filename(configFolder, ("level-" + levelArgumentName).c_str(), "rpl");
    levelBytesOverride = &levelArgumentBytes;
    levelTuneOverride = tuneOfChoice(levelArgumentChoice);
    recordName = levelArgumentName.c_str();
    recordPath = levelArgumentReplay.c_str();
    runOneLevel(levelArgumentChoice.level);
    if (lastRecording().inputs.empty())
        return;
    std::printf("kwelt3: the run is recorded in %s (kwelt3-replay verify -map %s %s)\n", levelArgumentReplay.c_str(),
                levelArgument, levelArgumentReplay.c_str());
}

}  // namespace

int gameMain(int argc, char** argv)
{
    int testMode = 0;
    if (parseCommandLine(argc, argv, &testMode) != 0)
        return 0;
    // Before SDL starts: SDL then leaves these signals to the game.
    installQuitSignals();
    getConfigFolder();

    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        error("Unable to init SDL", SDL_GetError());
    // The window manager takes the icon only before the window exists.
    findDataFolder();
    if (SDL_Surface* icon = windowIcon(BLK_HERO_FACE)) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }
    screen = gfxSetVideoMode();
    if (screen == nullptr)
        error("Unable to set video mode", SDL_GetError());
    gfxInitColors();
    gfxPrepareBlackScreen();

    if (SDL_Init(SDL_INIT_JOYSTICK) == 0) {
        joystick = SDL_NumJoysticks() >= 1 ? SDL_JoystickOpen(0) : nullptr;
        SDL_JoystickEventState(SDL_ENABLE);
    }
    if (SDL_Init(SDL_INIT_AUDIO) == -1)
        noAudio("SDL_Init");
    if (MP_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == -1)
        noAudio("Mix_OpenAudio");
    Mix_AllocateChannels(16);
    SDL_WM_SetCaption("KWELT 3 V1.05", nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    openArchives();
    checkDataFound();
    loadSpriteFont();
    logo = loadGFX("logo", 1, 255, 0, 255);
    resetDefaultControls();
    loadConfig();  // the player's bindings and volumes override the defaults

    _mus_volume_ = volumeToMixer(_mus_volume_100_);
    _sfx_volume_ = volumeToMixer(_sfx_volume_100_);
    Mix_Volume(-1, _sfx_volume_);
    MP_VolumeMusic(_mus_volume_);
    done = 0;
    if (levelArgument != nullptr)
        checkLevelArgument();  // before any screen: a level that will not load ends here
    if (testMode)
        currentScreen = gameScreen;
    if (levelArgument == nullptr)
        runScreens();
    background = loadGFX("back", 0, 0, 0, 0);
    loadHiscores();
    if (quitPending() == 0 && levelArgument != nullptr)
        playLevelArgument();
    else if (quitPending() == 0)
        run(testMode);
    return exitGame();
}

int exitGame()
{
    if (joystick != nullptr) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    gfxShutdown();
    if (logo != nullptr)
        freeSurface(logo);
    if (background != nullptr)
        freeSurface(background);
    freeBlocks();
    destroyFonts();
    for (int i = 0; i < SFX_COUNT; i++)
        freeSFX(i);
    if (!mapData.empty())
        freeLevel();
    closeArchives();
    Mix_CloseAudio();
    SDL_Quit();
    return 0;
}
