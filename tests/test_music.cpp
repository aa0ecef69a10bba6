// The shipped music: every module in the built music archive, played through
// the game's own player at the game's mixer settings (22050 Hz, 16-bit
// stereo, 1024-frame buffers) on the dummy audio driver. The tests call the
// music hook themselves, buffer by buffer, as SDL_mixer would.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <libmodplug/modplug.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "common/musicmeasure.h"
#include "store/winrga.h"
#include "support_paths.h"

namespace {

constexpr int RATE = 22050;
constexpr int BUFFER_FRAMES = 1024;
constexpr int BUFFER_BYTES = BUFFER_FRAMES * 4;  // 16-bit stereo
constexpr int LEVEL_TUNES = MUSIC_TITLE_COUNT;   // the title and the ten levels loop
constexpr double MIN_LOOP_SECONDS = 45.0;
constexpr double MAX_SECONDS = 600.0;            // a tune that never ends
constexpr double CLIP_MARGIN_DB = -1.0;          // peaks stay below this
constexpr double AUDIBLE_DB = -30.0;             // a tune's RMS is above this
constexpr double SILENT_DB = -60.0;              // a 5 ms block this quiet is a gap
constexpr double QUIET_WINDOW_DB = -45.0;        // no half second of a loop this quiet
constexpr double LOUDNESS_SPREAD_LU = 2.0;       // BS.1770 integrated loudness, loudest to quietest
constexpr double SEAM_JUMP_DB = 8.0;             // level change across the seam, 250 ms each side

double dbfs(double rms) { return rms > 0 ? 20.0 * std::log10(rms / 32768.0) : -200.0; }

// RMS in dBFS of interleaved stereo frames [from, to).
double levelDb(const std::vector<int16_t>& s, size_t from, size_t to)
{
    to = std::min(to, s.size() / 2);
    if (to <= from)
        return -200.0;
    double energy = 0;
    for (size_t i = from * 2; i < to * 2; i++)
        energy += static_cast<double>(s[i]) * s[i];
    return dbfs(std::sqrt(energy / static_cast<double>((to - from) * 2)));
}

double peakDb(const std::vector<int16_t>& s, size_t frames)
{
    int peak = 0;
    for (size_t i = 0; i < frames * 2 && i < s.size(); i++)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return dbfs(peak);
}

size_t framesOf(double seconds) { return static_cast<size_t>(seconds * RATE); }

struct Take {
    std::vector<int16_t> samples;  // interleaved stereo as the mixer gets it
    size_t playFrames = 0;         // frames of one play, up to where the tune restarts or stops
};

class Music : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(MP_OpenAudio(RATE, AUDIO_S16LSB, 2, BUFFER_FRAMES), 0) << Mix_GetError();
        SDL_PauseAudio(1);  // only the tests call the hook
        setArchivePath(RGA_MUSIC, (buildDir() + "/data/music.rga").c_str());
    }
    static void TearDownTestSuite()
    {
        setArchivePath(RGA_MUSIC, "");
        Mix_CloseAudio();
        SDL_Quit();
    }
    void TearDown() override
    {
        Mix_HookMusic(nullptr, nullptr);
        mp_music = nullptr;
    }

    // A looping tune's first play, then `after` seconds more, through the
    // game's hook. The length of one play, up to where its last row ends, is
    // read from the renderer first.
    static Take acrossTheSeam(int index, double after)
    {
        Take take;
        ModPlugFile* module = loadMusic(index);
        EXPECT_NE(module, nullptr) << musix[index];
        if (module == nullptr)
            return take;
        std::vector<int16_t> buffer(BUFFER_FRAMES * 2);
        bool ended = false;
        while (!ended && take.playFrames < framesOf(MAX_SECONDS))
            take.playFrames += static_cast<size_t>(MP_ReadSong(module, buffer.data(), BUFFER_FRAMES, &ended));
        MP_PlayMusic(module, MP_LOOP_FOREVER);
        auto* bytes = reinterpret_cast<Uint8*>(buffer.data());
        while (take.samples.size() < (take.playFrames + framesOf(after)) * 2) {
            MP_HookMusic(module, bytes, BUFFER_BYTES);
            take.samples.insert(take.samples.end(), buffer.begin(), buffer.end());
        }
        stopMusic(module);
        return take;
    }

    // A tune played once through the hook, until it detaches itself.
    static Take once(int index)
    {
        Take take;
        ModPlugFile* module = loadMusic(index);
        EXPECT_NE(module, nullptr) << musix[index];
        if (module == nullptr)
            return take;
        MP_PlayMusic(module, 1);
        std::vector<int16_t> buffer(BUFFER_FRAMES * 2);
        while (MP_PlayingMusic() && take.samples.size() < framesOf(MAX_SECONDS) * 2) {
            MP_HookMusic(module, reinterpret_cast<Uint8*>(buffer.data()), BUFFER_BYTES);
            take.samples.insert(take.samples.end(), buffer.begin(), buffer.end());
        }
        take.playFrames = take.samples.size() / 2;
        stopMusic(module);
        return take;
    }
};

// Frames up to the last one that is not silent.
size_t audibleFrames(const std::vector<int16_t>& s)
{
    size_t last = 0;
    for (size_t i = 0; i < s.size(); i++)
        if (std::abs(static_cast<int>(s[i])) > 32)
            last = i / 2 + 1;
    return last;
}

TEST_F(Music, EveryTunePlaysAudiblyWithoutClippingAtOneLoudness)
{
    double quietest = 0, loudest = -200;
    const char* quietestName = "";
    const char* loudestName = "";
    for (int index = 0; index < MUSIC_COUNT; index++) {
        SCOPED_TRACE(musix[index]);
        const bool loops = index < LEVEL_TUNES;
        const Take take = loops ? acrossTheSeam(index, 0.0) : once(index);
        ASSERT_GT(take.playFrames, 0u);
        const double rms = levelDb(take.samples, 0, take.playFrames);
        EXPECT_GT(rms, AUDIBLE_DB);
        EXPECT_LT(peakDb(take.samples, take.playFrames), CLIP_MARGIN_DB);
        // Loudness as people hear it (BS.1770), not RMS, which a bass-heavy
        // tune or a long ring-out would tilt.
        const std::vector<int16_t> play(take.samples.begin(), take.samples.begin() + static_cast<long>(take.playFrames * 2));
        const double lufs = integratedLoudness(play, RATE);
        if (lufs < quietest) {
            quietest = lufs;
            quietestName = musix[index];
        }
        if (lufs > loudest) {
            loudest = lufs;
            loudestName = musix[index];
        }
        if (!loops)
            continue;
        // No stretch of a looping tune falls silent.
        const size_t half = framesOf(0.5);
        for (size_t at = 0; at + half <= take.playFrames; at += half)
            ASSERT_GT(levelDb(take.samples, at, at + half), QUIET_WINDOW_DB) << "at " << at / double(RATE) << " s";
    }
    EXPECT_LE(loudest - quietest, LOUDNESS_SPREAD_LU)
        << "loudest " << loudestName << " " << loudest << " LUFS, quietest " << quietestName << " " << quietest;
}

TEST_F(Music, LevelTunesRestartAtTheirEndWithoutAGapOrAJump)
{
    const size_t block = framesOf(0.005);
    const size_t side = framesOf(0.25);
    for (int index = 0; index < LEVEL_TUNES; index++) {
        SCOPED_TRACE(musix[index]);
        const Take take = acrossTheSeam(index, 1.5);
        const size_t seam = take.playFrames;
        ASSERT_GE(seam, framesOf(MIN_LOOP_SECONDS));
        ASSERT_GE(take.samples.size() / 2, seam + framesOf(1.5));

        // No gap: around the seam, at most two 5 ms blocks in a row are silent.
        int run = 0, longest = 0;
        for (size_t at = seam - framesOf(0.3); at < seam + framesOf(0.3); at += block) {
            run = levelDb(take.samples, at, at + block) < SILENT_DB ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LE(longest, 2) << "silent blocks in a row at the seam";

        // No jump: the level just after the seam is near the level just before.
        const double before = levelDb(take.samples, seam - side, seam);
        const double after = levelDb(take.samples, seam, seam + side);
        EXPECT_LT(std::fabs(after - before), SEAM_JUMP_DB) << before << " dBFS before, " << after << " after";

        // The second play is the first again, at the same speed: its first
        // second matches the tune's first second, once the release of the
        // notes that sounded at the end (100 ms) has died away.
        double energy = 0, difference = 0;
        for (size_t i = framesOf(0.1) * 2; i < framesOf(1.0) * 2; i++) {
            const double a = take.samples[i], b = take.samples[seam * 2 + i];
            energy += a * a;
            difference += (a - b) * (a - b);
        }
        EXPECT_LT(difference, energy * 0.01) << "the restart differs from the start";
    }
}

TEST_F(Music, FanfareAndJingleEndWithinTheirLengths)
{
    struct Case {
        int index;
        double minSeconds;  // sounds at least this long
        double maxSeconds;  // and has ended (the hook detached) by then
    };
    const Case cases[] = {
        {MUSIC_LEVEL_COMPLETE, 1.0, 6.0},
        {MUSIC_JINGLE, 2.0, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(musix[c.index]);
        const Take take = once(c.index);
        EXPECT_EQ(MP_PlayingMusic(), 0);
        EXPECT_LE(take.playFrames, framesOf(c.maxSeconds));
        EXPECT_GE(audibleFrames(take.samples), framesOf(c.minSeconds));
    }
}

}  // namespace
