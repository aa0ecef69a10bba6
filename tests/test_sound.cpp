// Sound effects and the music player. The mixer is opened on the dummy audio
// driver and its audio thread paused, so the music hook renders only when a
// test calls it, buffer by buffer, the way SDL_mixer would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main.h"
#include "audio/sound.h"
#include "common/filewriters.h"
#include "common/rgawrite.h"
#include "store/winrga.h"
#include "support_paths.h"

namespace {

constexpr int RATE = 22050;
constexpr int BUFFER_FRAMES = 1024;
constexpr int BUFFER_BYTES = BUFFER_FRAMES * 4;  // 16-bit stereo
constexpr uint8_t GARBAGE = 0x55;                // pre-fill that the hook must overwrite

// A minimal four-channel ProTracker module: one pattern in the order list,
// one looped square-wave sample struck on the first row, speed 1 and a pattern
// break on row 3, so the whole tune lasts four ticks (or four rows of
// `speed` ticks).
std::vector<uint8_t> tinyModule(int speed = 1)
{
    constexpr int HEADER = 1084;
    constexpr int PATTERN = 64 * 4 * 4;
    constexpr int SAMPLE_WORDS = 16;
    std::vector<uint8_t> mod(HEADER + PATTERN + SAMPLE_WORDS * 2, 0);
    const char title[] = "tiny";
    for (size_t i = 0; i + 1 < sizeof(title); i++)
        mod[i] = static_cast<uint8_t>(title[i]);
    uint8_t* sample = &mod[20];  // sample 1 record: name, length, finetune, volume, loop
    sample[22] = 0;
    sample[23] = SAMPLE_WORDS;
    sample[25] = 64;
    sample[26] = 0;
    sample[27] = 0;
    sample[28] = 0;
    sample[29] = SAMPLE_WORDS;
    for (int s = 1; s < 31; s++)
        mod[20 + s * 30 + 29] = 1;  // empty samples carry a one-word loop
    mod[950] = 1;                   // song length: one order
    mod[951] = 127;
    mod[952] = 0;  // order 0 plays pattern 0
    mod[1080] = 'M';
    mod[1081] = '.';
    mod[1082] = 'K';
    mod[1083] = '.';

    auto cell = [&](int row, int channel, int instrument, int period, int effect, int param) {
        uint8_t* c = &mod[HEADER + (row * 4 + channel) * 4];
        c[0] = static_cast<uint8_t>((instrument & 0xF0) | (period >> 8));
        c[1] = static_cast<uint8_t>(period & 0xFF);
        c[2] = static_cast<uint8_t>(((instrument & 0x0F) << 4) | effect);
        c[3] = static_cast<uint8_t>(param);
    };
    cell(0, 0, 1, 428, 0x0, 0);     // C-2 on the square wave
    cell(0, 1, 0, 0, 0xF, speed);   // speed 1: one tick per row
    cell(3, 0, 0, 0, 0xD, 0);       // pattern break: the song ends after row 3

    uint8_t* wave = &mod[HEADER + PATTERN];
    for (int i = 0; i < SAMPLE_WORDS * 2; i++)
        wave[i] = i < SAMPLE_WORDS ? 0x60 : 0xA0;
    return mod;
}

ModPlugFile* newModule(int speed = 1)
{
    const std::vector<uint8_t> bytes = tinyModule(speed);
    return ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
}

bool allZero(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < bytes.size(); i++)
        if (bytes[i] != 0)
            return false;
    return true;
}

bool anyNonZero(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    return !allZero(bytes, from, to);
}

class Audio : public ::testing::Test {
protected:
    // Opened on the first test rather than in SetUpTestSuite, so that a mixer
    // that will not open fails every test instead of skipping them.
    static void openMixer()
    {
        if (mixerOpen)
            return;
        // Never the machine's real device: the tests drive the hook themselves.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(MP_OpenAudio(RATE, AUDIO_S16LSB, 2, BUFFER_FRAMES), 0) << Mix_GetError();
        // Only the tests call the music hook; the audio thread stays idle.
        SDL_PauseAudio(1);
        Mix_AllocateChannels(16);
        // libmodplug fixes a module's timing when it is loaded, from the
        // settings in force then; the game's loader applies them first, and so
        // does starting this throwaway module before the tests load their own.
        ModPlugFile* warmUp = newModule();
        ASSERT_NE(warmUp, nullptr);
        MP_PlayMusic(warmUp, 1);
        stopMusic(warmUp);
        mixerOpen = true;
    }
    static void TearDownTestSuite()
    {
        if (!mixerOpen)
            return;
        Mix_CloseAudio();
        SDL_Quit();
        mixerOpen = false;
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openMixer());
        MP_VolumeMusic(MP_MAX_VOLUME);
        mp_delta = 0;
        mpLoops = MP_LOOP_FOREVER;
    }

    void TearDown() override
    {
        for (ModPlugFile*& module : modules) {
            if (module != nullptr && mp_music.load() == module)
                stopMusic(module);
            else if (module != nullptr)
                ModPlug_Unload(module);
            module = nullptr;
        }
        Mix_HookMusic(nullptr, nullptr);
        mp_music = nullptr;
    }

    ModPlugFile* track()
    {
        ModPlugFile* module = newModule();
        EXPECT_NE(module, nullptr);
        modules.push_back(module);
        return module;
    }

    // Calls the installed hook the way the mixer does, for one buffer.
    static std::vector<uint8_t> mixBuffer()
    {
        std::vector<uint8_t> buffer(BUFFER_BYTES, GARBAGE);
        MP_HookMusic(Mix_GetMusicHookData(), buffer.data(), BUFFER_BYTES);
        return buffer;
    }

    // Mixes buffers while the hook stays installed (at most `limit`); returns
    // all of them, back to back.
    static std::vector<uint8_t> mixUntilDetached(int limit, int* buffers)
    {
        std::vector<uint8_t> out;
        *buffers = 0;
        while (MP_PlayingMusic() && *buffers < limit) {
            std::vector<uint8_t> one = mixBuffer();
            out.insert(out.end(), one.begin(), one.end());
            ++*buffers;
        }
        return out;
    }

    // Bytes of one play of the tune, up to where its last row ends, as the
    // player renders it.
    static size_t tuneBytes(int speed = 1)
    {
        // Starting a module applies the player's settings to the renderer;
        // the probe is then taken off the hook and read directly.
        ModPlugFile* probe = newModule(speed);
        MP_PlayMusic(probe, 1);
        Mix_HookMusic(nullptr, nullptr);
        mp_music = nullptr;
        size_t frames = 0;
        std::vector<int16_t> chunk(BUFFER_FRAMES * 2);
        bool ended = false;
        while (!ended && frames < 100u * RATE)
            frames += static_cast<size_t>(MP_ReadSong(probe, chunk.data(), BUFFER_FRAMES, &ended));
        ModPlug_Unload(probe);
        return frames * 4;
    }

    // libmodplug's release of the notes sounding at the end: 100 ms.
    static constexpr size_t RELEASE_BYTES = RATE / 10 * 4;

    std::vector<ModPlugFile*> modules;
    static bool mixerOpen;
};

bool Audio::mixerOpen = false;

TEST_F(Audio, OpeningRemembersTheFormatTheDeviceGranted)
{
    int rate = 0, channels = 0;
    uint16_t format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    EXPECT_EQ(mpFrequency, rate);
    EXPECT_EQ(mpChannels, channels);
    EXPECT_EQ(mpFormat, format);
    EXPECT_EQ(mpFrequency, RATE);
    EXPECT_EQ(mpChannels, 2);
}

TEST_F(Audio, VolumePercentToMixerScale)
{
    struct Case {
        int percent;
        int mixer;
    };
    const Case cases[] = {{100, 128}, {80, 102}, {5, 6}, {1, 1}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(volumeToMixer(c.percent), c.mixer) << c.percent << "%";
}

TEST_F(Audio, PlaysOnceThenStopsWithASilentTail)
{
    const size_t length = tuneBytes();
    ASSERT_GT(length, static_cast<size_t>(BUFFER_BYTES));

    ModPlugFile* module = track();
    MP_PlayMusic(module, 1);
    EXPECT_EQ(Mix_GetMusicHookData(), module);
    EXPECT_EQ(MP_PlayingMusic(), 1);

    // The song, then the release of its last notes, then silence to the end
    // of that buffer, and the hook is gone.
    int buffers = 0;
    const std::vector<uint8_t> out = mixUntilDetached(1000, &buffers);
    EXPECT_EQ(buffers, static_cast<int>((length + RELEASE_BYTES) / BUFFER_BYTES) + 1);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(mp_music.load(), nullptr);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_TRUE(anyNonZero(out, 0, length));
    EXPECT_TRUE(anyNonZero(out, length, length + 256)) << "the last notes stop dead";
    EXPECT_TRUE(allZero(out, length + RELEASE_BYTES, out.size())) << "the tail after the release must be silence";
}

TEST_F(Audio, ZeroPlaysCountAsOne)
{
    const size_t length = tuneBytes();
    MP_PlayMusic(track(), 0);
    int buffers = 0;
    mixUntilDetached(1000, &buffers);
    EXPECT_EQ(buffers, static_cast<int>((length + RELEASE_BYTES) / BUFFER_BYTES) + 1);
    EXPECT_EQ(MP_PlayingMusic(), 0);
}

TEST_F(Audio, PlaysTwiceWithoutAGapAtTheSeam)
{
    const size_t length = tuneBytes();
    MP_PlayMusic(track(), 2);
    int buffers = 0;
    const std::vector<uint8_t> out = mixUntilDetached(1000, &buffers);
    EXPECT_EQ(buffers, static_cast<int>((2 * length + RELEASE_BYTES) / BUFFER_BYTES) + 1);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    // The second play begins right where the first ended, inside the buffer.
    EXPECT_TRUE(anyNonZero(out, length, length + 512));
    EXPECT_TRUE(anyNonZero(out, length + 512, 2 * length));
    EXPECT_TRUE(allZero(out, 2 * length + RELEASE_BYTES, out.size()));
}

// Whatever buffer size the device asks for, the looping tune comes out the
// same, frame for frame, and each play starts exactly one play length after
// the last: the seam neither waits for a buffer's end nor drifts off the
// beat. The tune lasts 4 rows of 6 ticks, longer than the release, so a
// stretch of each later play is the first play alone.
TEST_F(Audio, LoopsAreTheSameAndOnTheBeatAtEveryBufferSize)
{
    constexpr int SPEED = 6;
    const size_t play = tuneBytes(SPEED) / 4;
    ASSERT_EQ(play, 4u * SPEED * (RATE * 5 / 2 / 125)) << "four rows of six ticks";
    constexpr int PLAYS = 3;
    const size_t total = PLAYS * play - 100;
    auto render = [&](size_t bufferFrames) {
        ModPlugFile* module = newModule(SPEED);
        modules.push_back(module);
        MP_PlayMusic(module, MP_LOOP_FOREVER);
        std::vector<int16_t> out;
        std::vector<int16_t> buffer(bufferFrames * 2);
        while (out.size() < total * 2) {
            MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(bufferFrames * 4));
            out.insert(out.end(), buffer.begin(), buffer.end());
        }
        out.resize(total * 2);
        return out;
    };
    const std::vector<int16_t> reference = render(BUFFER_FRAMES);
    const size_t release = RELEASE_BYTES / 4;
    for (size_t p = 1; p < PLAYS; p++)
        for (size_t i = release * 2; i < play * 2 && p * play * 2 + i < reference.size(); i++)
            ASSERT_EQ(reference[p * play * 2 + i], reference[i]) << "play " << p + 1 << ", frame " << i / 2;
    for (size_t frames : {256u, 333u, 2048u, 4096u, 8192u}) {
        SCOPED_TRACE(frames);
        // The very first frame carries libmodplug's smoothing of whatever it
        // rendered before, which differs from run to run; from then on the
        // takes agree exactly.
        const std::vector<int16_t> out = render(frames);
        EXPECT_TRUE(std::equal(out.begin() + 2, out.end(), reference.begin() + 2));
    }
}

// A fade-in takes as long at every buffer size: one step per 1024 frames
// at 22050 Hz, taken at the start of the buffer in which it falls due.
TEST_F(Audio, FadeInTakesAsLongAtEveryBufferSize)
{
    struct Case {
        int frames;   // buffer size
        int buffers;  // buffers mixed
        int fade;     // master volume after them
    };
    const Case cases[] = {{256, 1, 2}, {256, 4, 2}, {256, 5, 3}, {4096, 1, 5}, {4096, 3, 13}, {8192, 16, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        ModPlugFile* module = track();
        MP_FadeInMusic(module, MP_LOOP_FOREVER);
        std::vector<Uint8> buffer(static_cast<size_t>(c.frames) * 4);
        for (int i = 0; i < c.buffers; i++)
            MP_HookMusic(module, buffer.data(), static_cast<int>(buffer.size()));
        EXPECT_EQ(mp_fade.load(), c.fade);
        EXPECT_EQ(ModPlug_GetMasterVolume(module), static_cast<unsigned>(c.fade));
        stopMusic(module);
        modules.back() = nullptr;
        MP_VolumeMusic(MP_MAX_VOLUME);
    }
}

// The hook writes the sample format and channel count the device opened
// with: the same music as the game's 16-bit stereo, converted.
TEST_F(Audio, MusicComesOutInTheFormatTheDeviceGranted)
{
    struct Case {
        uint16_t format;
        int channels;
        int tolerance;  // in 16-bit steps: 8-bit output keeps the top byte
    };
    const Case cases[] = {{AUDIO_S16MSB, 2, 0}, {AUDIO_U16LSB, 2, 0}, {AUDIO_U16MSB, 2, 0},
                          {AUDIO_S8, 2, 256},    {AUDIO_U8, 2, 256},    {AUDIO_S16LSB, 4, 0}};
    constexpr int FRAMES = 1024;
    auto mix = [&](uint16_t format, int channels) {
        mpFormat = format;
        mpChannels = channels;
        ModPlugFile* module = newModule(6);
        modules.push_back(module);
        MP_PlayMusic(module, 1);
        const int bytesPerSample = (format & 0xFF) / 8;
        std::vector<Uint8> out(static_cast<size_t>(FRAMES * channels * bytesPerSample), GARBAGE);
        MP_HookMusic(module, out.data(), static_cast<int>(out.size()));
        return out;
    };
    const std::vector<Uint8> plain = mix(AUDIO_S16LSB, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::vector<Uint8> out = mix(c.format, c.channels);
        const bool wide = (c.format & 0xFF) == 16, big = (c.format & 0x1000) != 0, isSigned = (c.format & 0x8000) != 0;
        // From the second frame on: the first carries libmodplug's smoothing
        // of whatever it rendered before.
        for (int f = 1; f < FRAMES; f++)
            for (int ch = 0; ch < c.channels; ch++) {
                const size_t at = static_cast<size_t>(f * c.channels + ch);
                int v = 0;
                if (wide) {
                    const int hi = out[at * 2 + (big ? 0 : 1)], lo = out[at * 2 + (big ? 1 : 0)];
                    v = isSigned ? static_cast<int16_t>(hi << 8 | lo) : (hi << 8 | lo) - 32768;
                } else {
                    v = (isSigned ? static_cast<int8_t>(out[at]) : out[at] - 128) * 256;
                }
                const int expected = ch < 2 ? static_cast<int16_t>(plain[(f * 2 + ch) * 2] | plain[(f * 2 + ch) * 2 + 1] << 8) : 0;
                ASSERT_NEAR(v, expected, c.tolerance) << "frame " << f << ", channel " << ch;
            }
    }
    mpFormat = AUDIO_S16LSB;
    mpChannels = 2;
}

TEST_F(Audio, RepeatsForeverUntilStopped)
{
    const size_t length = tuneBytes();
    ModPlugFile* module = track();
    MP_PlayMusic(module, MP_LOOP_FOREVER);
    const int plays = 10;
    const int limit = static_cast<int>(plays * length / BUFFER_BYTES);
    int buffers = 0;
    const std::vector<uint8_t> out = mixUntilDetached(limit, &buffers);
    EXPECT_EQ(buffers, limit);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    EXPECT_EQ(mpLoops.load(), MP_LOOP_FOREVER);
    for (int p = 1; p < plays - 1; p++)
        EXPECT_TRUE(anyNonZero(out, p * length, p * length + 512)) << "seam " << p;

    stopMusic(module);
    modules.clear();
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
}

// The one test that lets SDL's audio thread call the hook: a tune that ends
// there detaches the hook from inside the audio callback. The wait only
// guards against a hang; nothing is measured.
TEST_F(Audio, TuneEndsOnTheAudioThread)
{
    ModPlugFile* module = track();
    MP_PlayMusic(module, 2);
    SDL_PauseAudio(0);
    const Uint32 giveUp = SDL_GetTicks() + 20000;
    while (MP_PlayingMusic() && SDL_GetTicks() < giveUp)
        SDL_Delay(5);
    SDL_PauseAudio(1);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(mpLoops.load(), 0);
    SDL_LockAudio();
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    SDL_UnlockAudio();
}

TEST_F(Audio, FadeInRisesOneStepPerBufferToTheMusicVolume)
{
    ModPlugFile* module = track();
    MP_FadeInMusic(module, MP_LOOP_FOREVER);
    EXPECT_EQ(MP_PlayingMusic(), 1);
    EXPECT_EQ(mp_fade.load(), 1);
    EXPECT_EQ(ModPlug_GetMasterVolume(module), 1u);
    for (int step = 1; step <= 127; step++) {
        mixBuffer();
        ASSERT_EQ(mp_fade.load(), 1 + step);
        ASSERT_EQ(ModPlug_GetMasterVolume(module), static_cast<unsigned>(1 + step));
    }
    mixBuffer();
    mixBuffer();
    EXPECT_EQ(mp_fade.load(), 128);
    EXPECT_EQ(ModPlug_GetMasterVolume(module), 128u);
}

TEST_F(Audio, FadeInStopsAtALowerMusicVolume)
{
    MP_VolumeMusic(40);
    ModPlugFile* module = track();
    MP_FadeInMusic(module, MP_LOOP_FOREVER);
    for (int i = 0; i < 100; i++)
        mixBuffer();
    EXPECT_EQ(mp_fade.load(), 40);
    EXPECT_EQ(ModPlug_GetMasterVolume(module), 40u);
}

TEST_F(Audio, VolumeChangeEndsAFade)
{
    ModPlugFile* module = track();
    MP_FadeInMusic(module, MP_LOOP_FOREVER);
    for (int i = 0; i < 10; i++)
        mixBuffer();
    ASSERT_EQ(mp_fade.load(), 11);
    MP_VolumeMusic(64);
    EXPECT_EQ(ModPlug_GetMasterVolume(module), 64u);
    for (int i = 0; i < 10; i++)
        mixBuffer();
    EXPECT_EQ(mp_fade.load(), 64);
    EXPECT_EQ(mp_volume.load(), 64);
    EXPECT_EQ(ModPlug_GetMasterVolume(module), 64u);
}

TEST_F(Audio, FadeInAtVolumeZeroStartsNothing)
{
    MP_VolumeMusic(0);
    ModPlugFile* module = track();
    MP_FadeInMusic(module, 3);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    EXPECT_EQ(Mix_GetMusicHookData(), nullptr);
    EXPECT_EQ(mp_fade.load(), 0);
    EXPECT_EQ(mpLoops.load(), MP_LOOP_FOREVER);
}

TEST_F(Audio, NewModuleDuringAFadeStartsAtTheCurrentLevel)
{
    ModPlugFile* first = track();
    MP_FadeInMusic(first, MP_LOOP_FOREVER);
    for (int i = 0; i < 20; i++)
        mixBuffer();
    stopMusic(first);
    modules.front() = nullptr;

    ModPlugFile* second = track();
    MP_PlayMusic(second, MP_LOOP_FOREVER);
    EXPECT_EQ(mp_music.load(), second);
    EXPECT_EQ(Mix_GetMusicHookData(), second);
    EXPECT_EQ(ModPlug_GetMasterVolume(second), 21u);
    for (int i = 0; i < 107; i++)
        mixBuffer();
    EXPECT_EQ(mp_fade.load(), 128);
    EXPECT_EQ(ModPlug_GetMasterVolume(second), 128u);
}

TEST_F(Audio, NoModuleChangesNothing)
{
    ModPlugFile* module = track();
    MP_PlayMusic(module, 2);
    MP_PlayMusic(nullptr, 5);
    MP_FadeInMusic(nullptr, 7);
    EXPECT_EQ(mp_music.load(), module);
    EXPECT_EQ(Mix_GetMusicHookData(), module);
    EXPECT_EQ(mpLoops.load(), 2);
    EXPECT_EQ(mp_fade.load(), 128);
    stopMusic(nullptr);
    EXPECT_EQ(MP_PlayingMusic(), 1);
}

TEST_F(Audio, RendererTakesThePlayerSettings)
{
    ModPlug_Settings before;
    ModPlug_GetSettings(&before);
    mpFlags = MODPLUG_ENABLE_REVERB | MODPLUG_ENABLE_SURROUND;
    mpResamplingMode = MODPLUG_RESAMPLE_SPLINE;
    mpReverbDepth = 30;
    mpReverbDelay = 90;
    mpBassAmount = 20;
    mpBassRange = 50;
    mpSurroundDepth = 10;
    mpSurroundDelay = 15;
    MP_PlayMusic(track(), 1);
    ModPlug_Settings after;
    ModPlug_GetSettings(&after);
    EXPECT_EQ(after.mFlags, MODPLUG_ENABLE_REVERB | MODPLUG_ENABLE_SURROUND);
    EXPECT_EQ(after.mResamplingMode, MODPLUG_RESAMPLE_SPLINE);
    EXPECT_EQ(after.mChannels, 2);
    EXPECT_EQ(after.mBits, 16);
    EXPECT_EQ(after.mFrequency, RATE);
    EXPECT_EQ(after.mReverbDepth, 30);
    EXPECT_EQ(after.mReverbDelay, 90);
    EXPECT_EQ(after.mBassAmount, 20);
    EXPECT_EQ(after.mBassRange, 50);
    EXPECT_EQ(after.mSurroundDepth, 10);
    EXPECT_EQ(after.mSurroundDelay, 15);
    EXPECT_EQ(after.mStereoSeparation, MP_STEREO_SEPARATION);
    EXPECT_EQ(after.mMaxMixChannels, before.mMaxMixChannels);
    EXPECT_EQ(after.mLoopCount, before.mLoopCount);

    mpFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
    mpResamplingMode = MODPLUG_RESAMPLE_LINEAR;
    mpReverbDepth = mpReverbDelay = mpBassAmount = mpBassRange = 0;
    mpSurroundDepth = mpSurroundDelay = 0;
    MP_PlayMusic(track(), 1);
    ModPlug_GetSettings(&after);
    EXPECT_EQ(after.mFlags, MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION);
}

TEST_F(Audio, MusicComesFromTheArchiveByNumber)
{
    std::string why;
    const std::vector<uint8_t> archive =
        encodeRGA({{"3.happytimes.mod", tinyModule()}, {"4.almostthere.mod", {'n', 'o', 'p', 'e'}}},
                  &why);
    ASSERT_FALSE(archive.empty()) << why;
    ASSERT_TRUE(writeFile("music_test.rga", archive));
    setArchivePath(RGA_MUSIC, "music_test.rga");

    // Every load of a numbered tune resets the play count and hands the
    // renderer the player's settings, whether or not a module comes of it.
    struct Case {
        int index;
        bool loads;
        int mode;  // a resampling mode no neighbouring case uses
    };
    const Case cases[] = {
        {3, true, MODPLUG_RESAMPLE_SPLINE},
        {4, false, MODPLUG_RESAMPLE_FIR},      // rejected bytes
        {5, false, MODPLUG_RESAMPLE_NEAREST},  // no such entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        mpLoops = 2;
        mpResamplingMode = c.mode;
        ModPlugFile* module = loadMusic(c.index);
        mpResamplingMode = MODPLUG_RESAMPLE_LINEAR;
        ModPlug_Settings settings;
        ModPlug_GetSettings(&settings);
        EXPECT_EQ(settings.mResamplingMode, c.mode);
        EXPECT_EQ(mpLoops.load(), MP_LOOP_FOREVER);
        EXPECT_EQ(module != nullptr, c.loads);
        if (module == nullptr)
            continue;
        modules.push_back(module);
        EXPECT_STREQ(ModPlug_GetName(module), "tiny");
    }
    EXPECT_EQ(loadMusic(-1), nullptr);
    EXPECT_EQ(loadMusic(MUSIC_COUNT), nullptr);
    setArchivePath(RGA_MUSIC, "");
}

TEST_F(Audio, MusicTitles)
{
    EXPECT_STREQ(getMusicTitle(0), "Kwelt3 title");
    EXPECT_STREQ(getMusicTitle(9), "Tist");
    EXPECT_STREQ(getMusicTitle(10), "Tasty flowers");
    EXPECT_STREQ(getMusicTitle(11), "");
    EXPECT_STREQ(getMusicTitle(-1), "");
}

// Thirteen effects of distinct lengths, so a sample loaded under the wrong
// number shows.
int effectFrames(int index) { return 200 + 37 * index; }

std::vector<PackItem> effectItems()
{
    std::vector<PackItem> items;
    for (int i = 0; i < SFX_COUNT; i++) {
        std::vector<int16_t> samples(static_cast<size_t>(effectFrames(i)));
        for (size_t s = 0; s < samples.size(); s++)
            samples[s] = static_cast<int16_t>((s & 8) ? 6000 : -6000);
        items.push_back({std::string(snd_name[i]) + ".wav", encodeWAV16(RATE, 1, samples)});
    }
    return items;
}

void useSoundArchive(const std::vector<PackItem>& items, const char* path)
{
    std::string why;
    const std::vector<uint8_t> archive = encodeRGA(items, &why);
    ASSERT_FALSE(archive.empty()) << why;
    ASSERT_TRUE(writeFile(path, archive));
    setArchivePath(RGA_SOUND, path);
}

TEST_F(Audio, EffectsLoadUnderTheirNumbersPlayAndFree)
{
    useSoundArchive(effectItems(), "sound_test.rga");
    loadSFX();
    for (int i = 0; i < SFX_COUNT; i++) {
        ASSERT_NE(snd_data[i], nullptr) << snd_name[i];
        // The mixer holds 16-bit stereo at the rate the effects were made in.
        EXPECT_EQ(snd_data[i]->alen, static_cast<Uint32>(effectFrames(i) * 4)) << snd_name[i];
    }

    playSFX(SFX_SPLASH);
    EXPECT_EQ(Mix_Playing(-1), 1);
    for (int i = 0; i < 20; i++)
        playSFX(SFX_TADA);
    EXPECT_EQ(Mix_Playing(-1), 16);  // the extra effects are dropped
    Mix_HaltChannel(-1);

    for (int i = 0; i < SFX_COUNT; i++) {
        freeSFX(i);
        EXPECT_EQ(snd_data[i], nullptr);
        freeSFX(i);
    }
    playSFX(SFX_KLONK);
    EXPECT_EQ(Mix_Playing(-1), 0);
    setArchivePath(RGA_SOUND, "");
}

TEST_F(Audio, ShippedEffectsAllLoad)
{
    setArchivePath(RGA_SOUND, (buildDir() + "/data/sound.rga").c_str());
    // Loaded twice, as every new run does: the sanitizer build's leak check sees
    // any chunk of the first load that is not freed.
    loadSFX();
    loadSFX();
    for (int i = 0; i < SFX_COUNT; i++) {
        ASSERT_NE(snd_data[i], nullptr) << snd_name[i];
        EXPECT_GT(snd_data[i]->alen, 0u) << snd_name[i];
        freeSFX(i);
    }
    setArchivePath(RGA_SOUND, "");
}

TEST_F(Audio, MissingEffectEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<PackItem> items = effectItems();
    items.erase(items.begin() + SFX_BAT);
    useSoundArchive(items, "sound_missing.rga");
    EXPECT_EXIT(loadSFX(), ::testing::ExitedWithCode(1),
                "^Can't load sound file: entry bat\\.wav of sound_missing\\.rga: the archive has no such entry\n$");
    setArchivePath(RGA_SOUND, "");
}

TEST_F(Audio, UndecodableEffectEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<PackItem> items = effectItems();
    items[SFX_KLACK].bytes.assign(64, 0x7F);
    useSoundArchive(items, "sound_broken.rga");
    EXPECT_EXIT(loadSFX(), ::testing::ExitedWithCode(1), "^Unable to load sound: entry klack\\.wav of sound_broken\\.rga: .+\n$");
    for (int i = 0; i < SFX_COUNT; i++)
        freeSFX(i);
    setArchivePath(RGA_SOUND, "");
}

// A damaged music archive: every tune is missing, the game plays on silent,
// and standard error hears of it once, naming the archive, the entry and why.
TEST_F(Audio, ADamagedMusicArchiveWarnsOnceAndPlaysOnSilent)
{
    ASSERT_TRUE(writeFile("music_damaged.rga", std::vector<uint8_t>(100, 0x5A)));
    setArchivePath(RGA_MUSIC, "music_damaged.rga");
    musicWarned = 0;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < MUSIC_COUNT; i++) EXPECT_EQ(loadMusic(i), nullptr) << musix[i];
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("kwelt3: cannot play music (entry ") + musix[0] +
                       ".mod of music_damaged.rga: the archive's directory is damaged); the game plays on "
                       "without it\n");
    MP_PlayMusic(nullptr, 1);
    EXPECT_EQ(MP_PlayingMusic(), 0);
    setArchivePath(RGA_MUSIC, "");
    musicWarned = 0;
}

}  // namespace
