#include "audio/sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/debug.h"
#include "store/winrga.h"

const char* const snd_name[SFX_COUNT] = {
    "klonk",   // SFX_KLONK
    "krack",   // SFX_KRACK
    "aj",      // SFX_AJ
    "blubb",   // SFX_BLUBB
    "jipie",   // SFX_JIPIE
    "chew",    // SFX_CHEW
    "knirk",   // SFX_KNIRK
    "tada",    // SFX_TADA
    "trdoor",  // SFX_TRDOOR
    "boink",   // SFX_BOINK
    "bat",     // SFX_BAT
    "klack",   // SFX_KLACK
    "splash",  // SFX_SPLASH
};
static_assert(sizeof(snd_name) / sizeof(snd_name[0]) == SFX_COUNT, "one name per effect");

Mix_Chunk* snd_data[SFX_COUNT] = {};

const char* const musix[MUSIC_COUNT] = {
    "0.kwelt3-title",   // title
    "1.labyrinth",      // level 1
    "2.anctemple",      // level 2
    "3.happytimes",     // level 3
    "4.almostthere",    // level 4
    "5.risingsun",      // level 5
    "6.deepwildness",   // level 6
    "7.thechallenge",   // level 7
    "8.twinrainbow",    // level 8
    "9.yist",           // level 9
    "10.tastyflowers",  // level 10
    "x.levelcomplete",  // MUSIC_LEVEL_COMPLETE
    "y.jingle",         // MUSIC_JINGLE
};
static_assert(sizeof(musix) / sizeof(musix[0]) == MUSIC_COUNT, "one name per module");

const char* const musix_titles[MUSIC_TITLE_COUNT] = {
    "Kwelt3 title", "Labyrinth",     "Anc temple",    "Happy times",
    "Almost there", "Rising sun",    "Deep wildness", "The challenge",
    "Twin rainbow", "Tist",          "Tasty flowers",
};
static_assert(sizeof(musix_titles) / sizeof(musix_titles[0]) == MUSIC_TITLE_COUNT,
              "one title per titled module");

std::atomic<ModPlugFile*> mp_music{nullptr};
std::atomic<int> mp_volume{MP_MAX_VOLUME};
std::atomic<int> mp_fade{MP_MAX_VOLUME};
std::atomic<int> mp_delta{0};
std::atomic<int> mpLoops{MP_LOOP_FOREVER};

int mpFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
int mpResamplingMode = MODPLUG_RESAMPLE_LINEAR;
int mpChannels = 2;
int mpFrequency = 0;
int mpReverbDepth = 0;
int mpReverbDelay = 0;
int mpBassAmount = 0;
int mpBassRange = 0;
int mpSurroundDepth = 0;
int mpSurroundDelay = 0;

static_assert(MODPLUG_ENABLE_OVERSAMPLING == 0x01 && MODPLUG_ENABLE_NOISE_REDUCTION == 0x02 &&
                  MODPLUG_ENABLE_REVERB == 0x04 && MODPLUG_ENABLE_MEGABASS == 0x08 &&
                  MODPLUG_ENABLE_SURROUND == 0x10,
              "mpFlags bits are stored in the configuration file");

namespace {

constexpr int RENDER_BITS = 16;  // the mixer is opened for signed 16-bit samples

// libmodplug keeps one set of settings for all modules and the renderer. The
// audio lock keeps them from changing under a buffer being rendered.
void applySettings()
{
    SDL_LockAudio();
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    settings.mFlags = mpFlags;
    settings.mResamplingMode = mpResamplingMode;
    settings.mChannels = mpChannels;
    settings.mReverbDepth = mpReverbDepth;
    settings.mReverbDelay = mpReverbDelay;
    settings.mBassAmount = mpBassAmount;
    settings.mBassRange = mpBassRange;
    settings.mSurroundDepth = mpSurroundDepth;
    settings.mSurroundDelay = mpSurroundDelay;
    settings.mFrequency = mpFrequency;
    settings.mBits = RENDER_BITS;
    ModPlug_SetSettings(&settings);
    SDL_UnlockAudio();
}

void startModule(ModPlugFile* module, int loops)
{
    applySettings();
    // One audio-lock region for all of it: the module may be the one the
    // audio thread is rendering (a restart), the old hook counts mpLoops
    // down, and a tune that ends in its first buffer clears mp_music from the
    // hook, which must therefore never run before mp_music is set. (The
    // audio lock is recursive, so Mix_HookMusic may take it again.)
    SDL_LockAudio();
    mpLoops = loops;
    ModPlug_SetMasterVolume(module, static_cast<unsigned>(mp_fade.load()));
    ModPlug_Seek(module, 0);
    mp_music = module;
    Mix_HookMusic(MP_HookMusic, module);
    SDL_UnlockAudio();
}

// One fade step towards mp_volume, never past it. A volume change from the
// main thread in the meantime wins over the step.
void fadeStep(ModPlugFile* module)
{
    int fade = mp_fade.load();
    const int target = mp_volume.load();
    if (fade == target || fade <= 0)
        return;
    const int delta = mp_delta.load();
    int next = fade + delta;
    if ((delta > 0 && next > target) || (delta < 0 && next < target))
        next = target;
    if (mp_fade.compare_exchange_strong(fade, next))
        ModPlug_SetMasterVolume(module, static_cast<unsigned>(next));
}

}  // namespace

int musicWarned = 0;

namespace {

// "entry NAME.EXT of ARCHIVE: WHY", the detail of a message about an archived sound.
void entryDetail(char* out, size_t size, int kind, const char* name, const char* ext, const char* why)
{
    char archive[sizeof dataFolder + 32];
    archiveFilePath(kind, archive, sizeof archive);
    std::snprintf(out, size, "entry %s.%s of %s: %s", name, ext, archive, why != nullptr && why[0] ? why : "unknown");
}

}  // namespace

int MP_OpenAudio(int frequency, uint16_t format, int channels, int chunkSize)
{
    const int result = Mix_OpenAudio(frequency, format, channels, chunkSize);
    mpFrequency = frequency;
    mpChannels = channels;
    return result;
}

void loadSFX()
{
    for (int i = 0; i < SFX_COUNT; i++) {
        // Every new run loads the effects again; the chunks of the last load go first.
        freeSFX(i);
        int size = 0;
        char detail[sizeof dataFolder + 256];
        unsigned char* bytes = loadRGAFile(RGA_SOUND, snd_name[i], "wav", &size);
        if (bytes == nullptr) {
            entryDetail(detail, sizeof detail, RGA_SOUND, snd_name[i], "wav", rgaFailure);
            error("Can't load sound file", detail);
        }
        SDL_RWops* stream = SDL_RWFromMem(bytes, size);
        snd_data[i] = stream != nullptr ? Mix_LoadWAV_RW(stream, 0) : nullptr;
        if (stream != nullptr)
            SDL_FreeRW(stream);
        std::free(bytes);
        if (snd_data[i] == nullptr) {
            entryDetail(detail, sizeof detail, RGA_SOUND, snd_name[i], "wav", Mix_GetError());
            error("Unable to load sound", detail);
        }
    }
}

void (*sfxListener)(int index) = nullptr;

void playSFX(int index)
{
    if (sfxListener != nullptr)
        sfxListener(index);
    if (index < 0 || index >= SFX_COUNT || snd_data[index] == nullptr)
        return;
    Mix_PlayChannelTimed(-1, snd_data[index], 0, -1);
}

void freeSFX(int index)
{
    if (index < 0 || index >= SFX_COUNT || snd_data[index] == nullptr)
        return;
    Mix_FreeChunk(snd_data[index]);
    snd_data[index] = nullptr;
}

ModPlugFile* loadMusic(int index)
{
    if (index < 0 || index >= MUSIC_COUNT)
        return nullptr;
    int size = 0;
    unsigned char* bytes = loadRGAFile(RGA_MUSIC, musix[index], "mod", &size);
    // Even a tune that is missing resets the play count and the renderer.
    mpLoops = MP_LOOP_FOREVER;
    applySettings();
    const char* why = rgaFailure;
    ModPlugFile* module = nullptr;
    if (bytes != nullptr) {
        // Loading rewrites libmodplug's shared renderer settings, which a
        // tune playing on the audio thread reads.
        SDL_LockAudio();
        module = ModPlug_Load(bytes, size);
        SDL_UnlockAudio();
        std::free(bytes);
        why = "not a module the player can read";
    }
    if (module == nullptr && !musicWarned) {
        // Music is not needed to play: say once what is wrong, then play on.
        char detail[sizeof dataFolder + 256];
        entryDetail(detail, sizeof detail, RGA_MUSIC, musix[index], "mod", why);
        std::fprintf(stderr, "kwelt3: cannot play music (%s); the game plays on without it\n", detail);
        musicWarned = 1;
    }
    return module;
}

void MP_PlayMusic(ModPlugFile* module, int loops)
{
    if (module == nullptr)
        return;
    startModule(module, loops);
}

void MP_FadeInMusic(ModPlugFile* module, int loops)
{
    if (module == nullptr || mp_volume.load() <= 0)
        return;
    mp_fade = 1;
    mp_delta = 1;
    startModule(module, loops);
}

void MP_VolumeMusic(int volume)
{
    // Under the audio lock the hook cannot take a fade step between the
    // master volume and the two globals.
    SDL_LockAudio();
    ModPlugFile* module = mp_music.load();
    if (module != nullptr)
        ModPlug_SetMasterVolume(module, static_cast<unsigned>(volume));
    mp_volume = volume;
    mp_fade = volume;
    SDL_UnlockAudio();
}

int MP_PlayingMusic() { return mp_music.load() != nullptr ? 1 : 0; }

void stopMusic(ModPlugFile* module)
{
    if (module == nullptr)
        return;
    Mix_HookMusic(nullptr, nullptr);
    mp_music = nullptr;
    ModPlug_Unload(module);
}

const char* getMusicTitle(int index)
{
    if (index < 0 || index >= MUSIC_TITLE_COUNT)
        return "";
    return musix_titles[index];
}

// Runs on the audio thread, once per output buffer. libmodplug usually
// completes the buffer in which a tune ends (it pads it with the tail of its
// own short fade-out) and reports the end as a short or empty read of the next
// one; whatever part of the buffer the read left open is filled from the
// rewound tune while plays are left, so a looping tune never leaves a silent
// buffer between two plays. Each end counts one play, even two in one buffer
// when the tune is shorter than a buffer.
void MP_HookMusic(void* udata, Uint8* stream, int length)
{
    auto* module = static_cast<ModPlugFile*>(udata);
    if (module == nullptr || stream == nullptr || length <= 0)
        return;
    fadeStep(module);

    int filled = ModPlug_Read(module, stream, length);
    bool emptyAfterRewind = false;
    while (filled < length) {
        const int loops = mpLoops.load();
        const int left = loops > 0 ? loops - 1 : loops;
        mpLoops = left;
        // A tune that renders nothing even from its start would spin here.
        if (left == 0 || emptyAfterRewind) {
            std::memset(stream + filled, 0, static_cast<size_t>(length - filled));
            Mix_HookMusic(nullptr, nullptr);
            mp_music = nullptr;
            return;
        }
        ModPlug_Seek(module, 0);
        const int more = ModPlug_Read(module, stream + filled, length - filled);
        emptyAfterRewind = more <= 0;
        if (more > 0)
            filled += more;
    }
}
