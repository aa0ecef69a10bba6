#include "audio/sound.h"

#include <algorithm>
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
uint16_t mpFormat = AUDIO_S16SYS;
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

constexpr int RENDER_BITS = 16;         // libmodplug renders signed 16-bit samples; the hook converts
constexpr int SONG_END_PATTERN = 240;   // libmodplug's patterns are numbered below this; past the end
                                        // of the order list it reports a marker at or above it
constexpr int RELEASE_MS = 100;         // libmodplug's release of the notes sounding at a tune's end
constexpr int MAX_RENDER_CHANNELS = 2;
constexpr int SCRATCH_FRAMES = 2048;    // the hook renders a buffer in pieces of at most this
constexpr int MAX_RELEASE_FRAMES = 96000 * RELEASE_MS / 1000;  // the release at the highest rate

// The read in progress on this thread: libmodplug's mixer callback reports
// each stretch it mixes, and the first stretch mixed past the end of the
// order list is where the tune ended. Only the thread that reads touches it.
struct SongRead {
    ModPlugFile* module = nullptr;  // the module being read; null outside MP_ReadSong
    int mixed = 0;                  // frames mixed so far in this read
    int endAt = -1;                 // frame of this read at which the tune ended; -1 while it plays on
};
thread_local SongRead songRead;

void noteMixedStretch(int* /*buffer*/, unsigned long samples, unsigned long channels)
{
    if (songRead.module == nullptr || channels == 0)
        return;
    if (songRead.endAt < 0 && ModPlug_GetCurrentPattern(songRead.module) >= SONG_END_PATTERN)
        songRead.endAt = songRead.mixed;
    songRead.mixed += static_cast<int>(samples / channels);
}

// The audio thread's own state between buffers. The main thread resets it
// only under the audio lock (startModule), when no buffer is being rendered.
int16_t scratch[SCRATCH_FRAMES * MAX_RENDER_CHANNELS];
int16_t releaseTail[MAX_RELEASE_FRAMES * MAX_RENDER_CHANNELS];
std::atomic<int> releaseFrames{0};  // frames of the last play's release held in releaseTail
std::atomic<int> releaseUsed{0};    // of which this many are already in the output
std::atomic<bool> ending{false};    // no plays left: the release goes out, then the music is over
std::atomic<int> fadeClock{0};      // frames until the next fade step

// libmodplug keeps one set of settings for all modules and the renderer. The
// audio lock keeps them from changing under a buffer being rendered.
void applySettings()
{
    SDL_LockAudio();
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    settings.mFlags = mpFlags;
    settings.mResamplingMode = mpResamplingMode;
    settings.mReverbDepth = mpReverbDepth;
    settings.mReverbDelay = mpReverbDelay;
    settings.mBassAmount = mpBassAmount;
    settings.mBassRange = mpBassRange;
    settings.mSurroundDepth = mpSurroundDepth;
    settings.mSurroundDelay = mpSurroundDelay;
    settings.mFrequency = mpFrequency;
    settings.mBits = RENDER_BITS;
    settings.mChannels = MP_RenderChannels();
    // A module's channels are panned hard apart; the narrower separation
    // keeps every part near the middle.
    settings.mStereoSeparation = MP_STEREO_SEPARATION;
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
    releaseFrames = 0;
    releaseUsed = 0;
    ending = false;
    fadeClock = 0;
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
    mpFormat = format;
    // The device may grant another rate, format or channel count than asked
    // for; music rendered for the request would play at the wrong speed or
    // as noise.
    int grantedRate = 0, grantedChannels = 0;
    uint16_t grantedFormat = 0;
    if (result == 0 && Mix_QuerySpec(&grantedRate, &grantedFormat, &grantedChannels) != 0) {
        mpFrequency = grantedRate;
        mpChannels = grantedChannels;
        mpFormat = grantedFormat;
    }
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

int MP_RenderChannels() { return mpChannels >= MAX_RENDER_CHANNELS ? MAX_RENDER_CHANNELS : 1; }

int MP_ReadSong(ModPlugFile* module, int16_t* out, int frames, bool* ended)
{
    *ended = false;
    if (module == nullptr || out == nullptr || frames <= 0)
        return 0;
    const int frameBytes = MP_RenderChannels() * RENDER_BITS / 8;
    ModPlug_InitMixerCallback(module, noteMixedStretch);
    songRead = SongRead{module, 0, -1};
    const int bytes = ModPlug_Read(module, out, frames * frameBytes);
    const int endAt = songRead.endAt;
    songRead = SongRead{};
    const int got = bytes > 0 ? bytes / frameBytes : 0;
    if (endAt >= 0 && endAt < got) {
        *ended = true;
        return endAt;
    }
    // A read that comes back short ended the tune too: one that was already
    // over, or a format that reports no position past its end.
    if (got < frames) {
        *ended = true;
        return got;
    }
    return got;
}

namespace {

// Keeps libmodplug's release of the notes sounding at the end of a play:
// `after` frames of it already lie in `out` (where they are cleared), the
// rest is read from the module.
void keepRelease(ModPlugFile* module, int16_t* out, int after)
{
    const int channels = MP_RenderChannels();
    const int wanted = std::min(MAX_RELEASE_FRAMES, std::max(1, mpFrequency) * RELEASE_MS / 1000);
    const int have = std::min(after, wanted);
    std::memcpy(releaseTail, out, static_cast<size_t>(have * channels) * sizeof(int16_t));
    std::memset(out, 0, static_cast<size_t>(after * channels) * sizeof(int16_t));
    int frames = have;
    while (frames < wanted) {
        const int bytes = ModPlug_Read(module, releaseTail + frames * channels,
                                       (wanted - frames) * channels * static_cast<int>(sizeof(int16_t)));
        if (bytes <= 0)
            break;
        frames += bytes / (channels * static_cast<int>(sizeof(int16_t)));
    }
    releaseFrames = frames;
    releaseUsed = 0;
}

// Lays the rest of the last release over `frames` frames of `out`.
void addRelease(int16_t* out, int frames)
{
    const int channels = MP_RenderChannels();
    const int used = releaseUsed.load();
    const int n = std::min(frames, releaseFrames.load() - used);
    if (n <= 0)
        return;
    const int16_t* from = releaseTail + used * channels;
    for (int i = 0; i < n * channels; i++) {
        const int v = out[i] + from[i];
        out[i] = static_cast<int16_t>(std::max(-32768, std::min(32767, v)));
    }
    releaseUsed = used + n;
}

// Fills `frames` frames of `out` with music and returns how many carry it;
// fewer only when the music is over (the rest is then silence).
int renderMusic(ModPlugFile* module, int16_t* out, int frames)
{
    const int channels = MP_RenderChannels();
    int filled = 0;
    bool justRewound = false;
    while (filled < frames && !ending.load()) {
        bool ended = false;
        const int n = MP_ReadSong(module, out + filled * channels, frames - filled, &ended);
        addRelease(out + filled * channels, n);
        filled += n;
        if (!ended)
            continue;
        keepRelease(module, out + filled * channels, frames - filled);
        // One play is over. A tune that renders nothing even from its start
        // would spin here, so it ends too.
        const int loops = mpLoops.load();
        const int left = loops > 0 ? loops - 1 : loops;
        mpLoops = left;
        if (left == 0 || (n == 0 && justRewound)) {
            ending = true;
            break;
        }
        ModPlug_Seek(module, 0);
        justRewound = true;
    }
    if (!ending.load())
        return filled;
    // The last play's release on silence; the music is over once it is out.
    std::memset(out + filled * channels, 0, static_cast<size_t>((frames - filled) * channels) * sizeof(int16_t));
    const int before = releaseUsed.load();
    addRelease(out + filled * channels, frames - filled);
    filled += releaseUsed.load() - before;
    return releaseUsed.load() < releaseFrames.load() ? frames : filled;
}

// Writes `frames` rendered frames to the device's buffer in its own format.
// Channels past the second stay silent.
Uint8* writeOutput(Uint8* to, const int16_t* from, int frames)
{
    const int renderChannels = MP_RenderChannels();
    const int deviceChannels = std::max(1, mpChannels);
    const uint16_t format = mpFormat;
    const bool wide = (format & 0xFF) == 16;
    const bool isSigned = (format & 0x8000) != 0;
    const bool bigEndian = (format & 0x1000) != 0;
    for (int f = 0; f < frames; f++)
        for (int c = 0; c < deviceChannels; c++) {
            const int v = c < renderChannels ? from[f * renderChannels + c] : 0;
            if (wide) {
                const uint16_t bits = static_cast<uint16_t>(isSigned ? v : v + 32768);
                const Uint8 high = static_cast<Uint8>(bits >> 8), low = static_cast<Uint8>(bits & 0xFF);
                *to++ = bigEndian ? high : low;
                *to++ = bigEndian ? low : high;
            } else {
                const int byte = v >> 8;
                *to++ = static_cast<Uint8>(isSigned ? byte : byte + 128);
            }
        }
    return to;
}

int fadeStepFrames()
{
    const long long frames = static_cast<long long>(std::max(1, mpFrequency)) * MP_FADE_STEP_FRAMES / MP_FADE_STEP_RATE;
    return static_cast<int>(std::max(1LL, frames));
}

}  // namespace

// Runs on the audio thread, once per output buffer, rendering it in pieces.
// Every fade step falls at the start of a piece, one per MP_FADE_STEP_FRAMES
// at 22050 Hz: with the game's 1024-frame buffers that is one step at the
// start of each buffer, and the fade takes as long with any other size. A
// play ends where its last row ends (MP_ReadSong finds the frame); with plays
// left the tune is rewound and the next play goes on in the same piece, with
// the release of the notes that were sounding laid over its start. Each end
// counts one play, even several in one buffer when the tune is that short.
void MP_HookMusic(void* udata, Uint8* stream, int length)
{
    auto* module = static_cast<ModPlugFile*>(udata);
    if (module == nullptr || stream == nullptr || length <= 0)
        return;
    const int deviceChannels = std::max(1, mpChannels);
    const int frameBytes = deviceChannels * ((mpFormat & 0xFF) == 16 ? 2 : 1);
    int frames = length / frameBytes;
    Uint8* at = stream;
    bool over = false;
    while (frames > 0 && !over) {
        if (fadeClock.load() <= 0) {
            fadeStep(module);
            fadeClock = fadeClock.load() + fadeStepFrames();
        }
        const int piece = std::min(std::min(frames, SCRATCH_FRAMES), fadeClock.load());
        const int music = renderMusic(module, scratch, piece);
        over = music < piece;
        at = writeOutput(at, scratch, piece);
        fadeClock = fadeClock.load() - piece;
        frames -= piece;
    }
    // After the end of the music, silence in the device's own format.
    std::memset(scratch, 0, sizeof(scratch));
    while (frames > 0) {
        const int piece = std::min(frames, SCRATCH_FRAMES);
        at = writeOutput(at, scratch, piece);
        frames -= piece;
    }
    std::memset(at, 0, static_cast<size_t>(stream + length - at));
    if (over) {
        Mix_HookMusic(nullptr, nullptr);
        mp_music = nullptr;
    }
}
