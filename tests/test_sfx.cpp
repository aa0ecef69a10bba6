// The thirteen sound effects and the synthesiser behind them: every effect
// decodes through SDL_mixer, from its patch and from the built archive, and
// stays within the length, level and edge limits the game's mix relies on.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/modwriter.h"
#include "common/musicmeasure.h"
#include "common/sfxsynth.h"
#include "store/winrga.h"
#include "support_paths.h"

namespace {

struct EffectLimit {
    const char* name;
    double maxSeconds;
};

// The effect names the game asks the archive for, in effect-number order.
constexpr EffectLimit EFFECTS[] = {
    {"klonk", 0.5}, {"krack", 0.5}, {"aj", 0.5},     {"blubb", 0.5}, {"jipie", 0.5},
    {"chew", 0.5},  {"knirk", 0.5}, {"tada", 1.5},   {"trdoor", 0.5}, {"boink", 0.5},
    {"bat", 0.5},   {"klack", 0.5}, {"splash", 0.5},
};
static_assert(sizeof(EFFECTS) / sizeof(EFFECTS[0]) == 13, "thirteen effects");

constexpr double MIN_SECONDS = 0.03;
constexpr double PEAK_LIMIT_DB = -1.0;
constexpr int EDGE_LIMIT = 33;             // |sample| at the very ends: about -60 dBFS
constexpr double EFFECT_LUFS = -15.0;      // the effects' loudest 400 ms at the default volume
constexpr double LOUDNESS_SPREAD_LU = 1.0; // allowed around the median

std::string readText(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return std::string();
    return std::string(bytes.begin(), bytes.end());
}

SfxPatch loadPatch(const char* name)
{
    SfxPatch patch;
    std::string why;
    std::string text = readText(sourceDir() + "/assets/sound/" + name + ".sfx");
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_TRUE(parseSfx(text, patch, &why)) << name << ": " << why;
    return patch;
}

double peakDb(const std::vector<int16_t>& s)
{
    int peak = 0;
    for (int16_t v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

double rmsDb(const std::vector<int16_t>& s)
{
    double energy = 0;
    for (int16_t v : s)
        energy += static_cast<double>(v) * v;
    return 10.0 * std::log10(std::max(energy / std::max<size_t>(s.size(), 1), 1.0) / (32768.0 * 32768.0));
}

// Decodes WAV bytes as the game does and returns the left channel of the
// mixer-format result (16-bit stereo at 22050 Hz), or nothing on failure.
std::vector<int16_t> decodeThroughMixer(std::vector<uint8_t> bytes)
{
    SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw)
        return {};
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_FreeRW(rw);
    if (!chunk)
        return {};
    std::vector<int16_t> left(chunk->alen / 4);
    for (size_t i = 0; i < left.size(); i++) {
        const Uint8* p = chunk->abuf + i * 4;
        left[i] = static_cast<int16_t>(p[0] | (p[1] << 8));
    }
    Mix_FreeChunk(chunk);
    return left;
}

class MixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The dummy driver keeps the test off real sound hardware even when
        // the runner does not set it.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        opened = SDL_Init(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16LSB, 2, 1024) == 0;
        if (!opened)
            why = SDL_GetError();
    }
    static void TearDownTestSuite()
    {
        if (opened)
            Mix_CloseAudio();
        SDL_Quit();
    }
    // A mixer that will not open fails each test rather than skipping it.
    void SetUp() override { ASSERT_TRUE(opened) << "mixer did not open: " << why; }

    static bool opened;
    static std::string why;
};
bool MixerTest::opened = false;
std::string MixerTest::why;

TEST_F(MixerTest, EveryPatchDecodesWithinLengthPeakAndEdgeLimits)
{
    for (const EffectLimit& e : EFFECTS) {
        SCOPED_TRACE(e.name);
        SfxPatch patch = loadPatch(e.name);
        ASSERT_EQ(patch.rate, 22050);
        std::vector<int16_t> rendered = renderSfx(patch);
        std::vector<int16_t> decoded = decodeThroughMixer(encodeWAV16(patch.rate, 1, rendered));
        ASSERT_EQ(decoded.size(), rendered.size()) << "the mixer decoded a different length";
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), rendered.begin()));

        double seconds = decoded.size() / 22050.0;
        EXPECT_GE(seconds, MIN_SECONDS);
        EXPECT_LE(seconds, e.maxSeconds);
        EXPECT_LE(peakDb(decoded), PEAK_LIMIT_DB);
        EXPECT_GT(peakDb(decoded), -20.0) << "nearly silent";
        EXPECT_LE(std::abs(static_cast<int>(decoded.front())), EDGE_LIMIT);
        EXPECT_LE(std::abs(static_cast<int>(decoded.back())), EDGE_LIMIT);
    }
}

TEST_F(MixerTest, ArchiveHoldsEveryEffectAsItsPatchRenders)
{
    setArchivePath(RGA_SOUND, (buildDir() + "/data/sound.rga").c_str());
    for (const EffectLimit& e : EFFECTS) {
        SCOPED_TRACE(e.name);
        int size = 0;
        unsigned char* entry = loadRGAFile(RGA_SOUND, e.name, "wav", &size);
        ASSERT_NE(entry, nullptr) << "missing from sound.rga";
        std::vector<uint8_t> bytes(entry, entry + size);
        std::free(entry);

        SfxPatch patch = loadPatch(e.name);
        EXPECT_EQ(bytes, encodeWAV16(patch.rate, 1, renderSfx(patch))) << "stale or non-reproducible";
        std::vector<int16_t> decoded = decodeThroughMixer(bytes);
        ASSERT_FALSE(decoded.empty()) << Mix_GetError();
        EXPECT_LE(decoded.size() / 22050.0, e.maxSeconds);
        EXPECT_LE(peakDb(decoded), PEAK_LIMIT_DB);
    }
    setArchivePath(RGA_SOUND, "");
}

// Effects are levelled by loudness as heard (BS.1770, their loudest 400 ms
// at the game's default effect volume, on both sides as the mixer plays a
// mono chunk), so that a short click and a long creak stand out of the
// music alike.
TEST(SfxBalance, EffectsSitWithinALoudnessUnitOfEachOther)
{
    const int volume = 102;  // 80 % on the mixer's scale
    std::vector<double> levels;
    for (const EffectLimit& e : EFFECTS) {
        const std::vector<int16_t> mono = renderSfx(loadPatch(e.name));
        std::vector<int16_t> stereo(mono.size() * 2);
        for (size_t i = 0; i < mono.size(); i++)
            stereo[i * 2] = stereo[i * 2 + 1] = static_cast<int16_t>(mono[i] * volume / 128);
        levels.push_back(loudestMomentary(stereo, 22050));
    }
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    EXPECT_NEAR(median, EFFECT_LUFS, 0.5);
    for (size_t i = 0; i < levels.size(); i++)
        EXPECT_NEAR(levels[i], median, LOUDNESS_SPREAD_LU) << EFFECTS[i].name;
}

// An offset under a sound takes headroom and, since levelling counts it,
// pushes what is heard down. Every effect and every instrument of every
// score must sit centred; a looping instrument is judged on its loop, which
// is what a held note plays for ever.
TEST(SfxCentre, EveryEffectAndEveryScoreInstrumentIsFreeOfOffset)
{
    constexpr double EFFECT_BOUND = 0.01;    // |mean| as a fraction of full scale
    constexpr double ONE_SHOT_BOUND = 0.01;
    constexpr double LOOP_BOUND = 0.0025;
    for (const EffectLimit& e : EFFECTS) {
        const std::vector<int16_t> s = renderSfx(loadPatch(e.name));
        double sum = 0;
        for (int16_t v : s)
            sum += v;
        EXPECT_LE(std::fabs(sum / s.size() / 32768.0), EFFECT_BOUND) << e.name;
    }
    std::vector<std::string> scores = {"example"};
    const std::string list = readText(sourceDir() + "/cmake/data/music.cmake");
    for (const char* tune : {"0.kwelt3-title", "1.labyrinth", "2.anctemple", "3.happytimes", "4.almostthere",
                             "5.risingsun", "6.deepwildness", "7.thechallenge", "8.twinrainbow", "9.yist",
                             "10.tastyflowers", "x.levelcomplete", "y.jingle"}) {
        EXPECT_NE(list.find(tune), std::string::npos) << tune << " is no longer a shipped tune";
        scores.push_back(tune);
    }
    int instruments = 0;
    for (const std::string& score : scores) {
        ModSong song;
        std::string why;
        ASSERT_TRUE(parseScore(readText(sourceDir() + "/assets/music/" + score + ".txt"), song, &why))
            << score << ": " << why;
        for (int i = 0; i < MOD_SAMPLES; i++) {
            const ModSample& sample = song.samples[i];
            if (sample.data.empty())
                continue;
            instruments++;
            const bool looped = sample.loopLength > 0;
            const size_t from = looped ? static_cast<size_t>(sample.loopStart) : 0;
            const size_t to = looped ? from + static_cast<size_t>(sample.loopLength) : sample.data.size();
            double sum = 0;
            for (size_t k = from; k < to; k++)
                sum += sample.data[k];
            EXPECT_LE(std::fabs(sum / static_cast<double>(to - from) / 128.0), looped ? LOOP_BOUND : ONE_SHOT_BOUND)
                << score << ", instrument " << i + 1 << " " << sample.name;
        }
    }
    EXPECT_GT(instruments, 13 * 3) << "the scores were not read";
}

// --- The synthesiser on small patches whose result is known ---

std::vector<int16_t> render(const std::string& text)
{
    SfxPatch patch;
    std::string why;
    EXPECT_TRUE(parseSfx(text, patch, &why)) << why;
    return renderSfx(patch);
}

// Rising zero crossings between two sample positions, per second.
double crossingRate(const std::vector<int16_t>& s, size_t from, size_t to)
{
    int crossings = 0;
    for (size_t i = from + 1; i < to && i < s.size(); i++)
        if (s[i - 1] < 0 && s[i] >= 0)
            crossings++;
    return crossings * 22050.0 / (to - from);
}

TEST(SfxSynth, SinePitchAndExponentialSweepLandWhereWritten)
{
    std::vector<int16_t> steady = render("layer\n wave sine\n length 1\n freq 1000\n");
    EXPECT_NEAR(crossingRate(steady, 0, steady.size()), 1000.0, 5.0);

    // 200 Hz to 1600 Hz over one second, exponential: 400 Hz at 1/3 s, 800 Hz at 2/3 s.
    std::vector<int16_t> sweep = render("layer\n wave sine\n length 1\n freq 200 1600\n");
    auto rateAround = [&sweep](double t) {
        size_t c = static_cast<size_t>(t * 22050);
        return crossingRate(sweep, c - 1102, c + 1102);
    };
    EXPECT_NEAR(rateAround(1.0 / 3), 400.0, 25.0);
    EXPECT_NEAR(rateAround(2.0 / 3), 800.0, 40.0);

    std::vector<int16_t> linear = render("layer\n wave sine\n length 1\n freq lin 200 1600\n");
    size_t mid = linear.size() / 2;
    EXPECT_NEAR(crossingRate(linear, mid - 1102, mid + 1102), 900.0, 40.0);
}

TEST(SfxSynth, LevelModesHitTheirTargetsAndTheCeilingHolds)
{
    struct Case {
        const char* level;
        double peakDb;  // expected peak, or NAN
        double rmsDb;   // expected RMS, or NAN
    };
    const Case cases[] = {
        {"peak -6", -6.0, NAN},
        {"rms -20", NAN, -20.0},
        {"rms -0.5", -1.0, NAN},  // a square's peak is about its RMS, so this one is capped
        {"gain 0\nceiling -12", -12.0, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<int16_t> s = render(std::string(c.level) +
                                        "\nfade 0\nlayer\n wave square\n length 0.5\n freq 300\n");
        if (!std::isnan(c.peakDb)) {
            EXPECT_NEAR(peakDb(s), c.peakDb, 0.01);
            EXPECT_LE(peakDb(s), c.peakDb);
        }
        if (!std::isnan(c.rmsDb)) {
            EXPECT_NEAR(rmsDb(s), c.rmsDb, 0.05);
        }
    }
}

TEST(SfxSynth, FiltersPassTheirBandAndStopTheRest)
{
    // The same white noise through each filter; the mean absolute first
    // difference grows with the share of high frequencies.
    auto brightness = [](const char* filter) {
        std::vector<int16_t> s = render(std::string("gain -6\nceiling 0\nlayer\n wave noise\n length 0.5\n filter ") +
                                        filter + "\n");
        double diff = 0, level = 0;
        for (size_t i = 1; i < s.size(); i++) {
            diff += std::abs(s[i] - s[i - 1]);
            level += std::abs(static_cast<int>(s[i]));
        }
        return diff / std::max(level, 1.0);
    };
    double low = brightness("lowpass 300");
    double band = brightness("bandpass 2500 q 4");
    double high = brightness("highpass 8000");
    EXPECT_LT(low, 0.15);
    EXPECT_GT(high, 1.5);
    EXPECT_LT(low, band);
    EXPECT_LT(band, high);
}

TEST(SfxSynth, NoiseIsReproducibleAndFollowsTheSeed)
{
    const std::string patch = "layer\n wave noise\n length 0.1\nlayer\n wave pink\n length 0.1\n";
    std::vector<int16_t> a = render("seed 5\n" + patch);
    EXPECT_EQ(a, render("seed 5\n" + patch));
    EXPECT_NE(a, render("seed 6\n" + patch));
}

TEST(SfxSynth, AbruptLayersStillStartAndEndAtRest)
{
    // Two layers of constant level (a square far too slow to turn over):
    // one spans the whole sound, the other switches on and off in the
    // middle. Unfaded, the ends and both switches would jump by thousands.
    std::vector<int16_t> s = render("fade 5\npeak -1\n"
                                    "layer\n wave square\n length 0.2\n freq 1\n"
                                    "layer\n wave square\n start 0.05\n length 0.05\n freq 1\n");
    EXPECT_LE(std::abs(static_cast<int>(s.front())), EDGE_LIMIT);
    EXPECT_LE(std::abs(static_cast<int>(s.back())), EDGE_LIMIT);
    int biggestStep = 0;
    for (size_t i = 1; i < s.size(); i++)
        biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
    EXPECT_GT(peakDb(s), -1.5);
    EXPECT_LT(biggestStep, 3000);
}

// A limit rounds off the peaks of a loud, peaky sound below the ceiling
// instead of turning it all down: with it the same patch is louder, and
// its peak still holds.
TEST(SfxSynth, LimitBendsPeaksBelowTheCeilingAndKeepsTheLevel)
{
    const std::string body = "layer\n wave noise\n length 0.2\n filter bandpass 2000 q 2\n env exp 0 0.02\n";
    const std::vector<int16_t> plain = render("rms -10\nceiling -4\n" + body);
    const std::vector<int16_t> limited = render("rms -10\nceiling -4\nlimit -9\n" + body);
    EXPECT_LE(peakDb(plain), -4.0);
    EXPECT_LE(peakDb(limited), -4.0);
    EXPECT_GT(rmsDb(limited), rmsDb(plain) + 3.0);
    double sum = 0;
    for (int16_t v : limited)
        sum += v;
    EXPECT_LE(std::fabs(sum / limited.size() / 32768.0), 0.001) << "limiting left an offset";
}

TEST(SfxSynth, RepeatsPlaceCopiesAtTheirInterval)
{
    std::vector<int16_t> s = render("fade 0\nlayer\n wave sine\n length 0.02\n freq 1000\n repeat 3 0.1 -6\n");
    ASSERT_EQ(s.size(), static_cast<size_t>(std::lround(0.22 * 22050)));
    auto windowPeak = [&s](double from, double to) {
        int p = 0;
        for (size_t i = static_cast<size_t>(from * 22050); i < static_cast<size_t>(to * 22050); i++)
            p = std::max(p, std::abs(static_cast<int>(s[i])));
        return p;
    };
    int first = windowPeak(0.0, 0.02);
    int second = windowPeak(0.1, 0.12);
    int third = windowPeak(0.2, 0.22);
    // Between the copies only the settling of the offset filter is left, a
    // trace 40 dB under the copy.
    EXPECT_LE(windowPeak(0.03, 0.09), first / 100);
    EXPECT_LE(windowPeak(0.13, 0.19), first / 100);
    EXPECT_NEAR(second / static_cast<double>(first), 0.501, 0.01);
    EXPECT_NEAR(third / static_cast<double>(second), 0.501, 0.01);
}

// Strength of one frequency in a stretch of samples (Goertzel), as an RMS
// amplitude in sample units.
double toneLevel(const std::vector<int16_t>& s, size_t from, size_t to, double hz)
{
    const double w = 2.0 * 3.14159265358979323846 * hz / 22050.0;
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to && i < s.size(); i++) {
        const double s0 = s[i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return std::sqrt(2.0 * power) / static_cast<double>(to - from);
}

double windowRms(const std::vector<int16_t>& s, double from, double to)
{
    double energy = 0;
    size_t a = static_cast<size_t>(from * 22050), b = static_cast<size_t>(to * 22050);
    for (size_t i = a; i < b && i < s.size(); i++)
        energy += static_cast<double>(s[i]) * s[i];
    return std::sqrt(energy / static_cast<double>(b - a));
}

TEST(SfxSynth, PluckedStringRingsAtItsPitchAndDiesAway)
{
    // Pitch from the strongest repetition of the waveform: the lag, in whole
    // samples, that best matches the sound with itself.
    auto period = [](const std::vector<int16_t>& s) {
        const size_t from = 2205, to = 6615;
        int best = 0;
        double bestMatch = -1;
        for (int lag = 40; lag < 220; lag++) {
            double match = 0;
            for (size_t i = from; i < to; i++)
                match += static_cast<double>(s[i]) * s[i + lag];
            if (match > bestMatch) {
                bestMatch = match;
                best = lag;
            }
        }
        return best;
    };
    for (double hz : {110.0, 220.0, 330.0}) {
        SCOPED_TRACE(hz);
        std::vector<int16_t> s = render("layer\n wave pluck\n length 1\n freq " + std::to_string(hz) + "\n");
        EXPECT_NEAR(period(s), 22050.0 / hz, 1.0);
        EXPECT_LT(windowRms(s, 0.8, 1.0), windowRms(s, 0.0, 0.2) * 0.5);
    }
    // A brighter string keeps its overtones: half a second in, the eighth
    // harmonic is still strong.
    std::vector<int16_t> dull = render("layer\n wave pluck 0\n length 1\n freq 220\n");
    std::vector<int16_t> bright = render("layer\n wave pluck 0.9\n length 1\n freq 220\n");
    EXPECT_GT(toneLevel(bright, 11025, 13230, 220.0 * 8), 2.0 * toneLevel(dull, 11025, 13230, 220.0 * 8));
    // The burst comes from the seed, so a patch renders the same every time.
    EXPECT_EQ(dull, render("layer\n wave pluck 0\n length 1\n freq 220\n"));
}

// The waves most prone to an offset: a narrow pulse under a short envelope
// (its offset would follow the envelope as a thump) and a plucked string
// (its noise burst has an average of its own). Both stay centred in every
// 20 ms stretch.
TEST(SfxSynth, PulsesAndPlucksStayCentredWhileTheyPlay)
{
    const char* const patches[] = {
        "fade 0\nlayer\n wave square 0.1\n length 0.6\n freq 220\n env adsr 0.01 0.1 0.5 0.2\n",
        "fade 0\nlayer\n wave square 0.125\n length 0.3\n freq 130\n env exp 0.005 0.05\n repeat 3 0.1\n",
        "layer\n wave pluck 0.3\n length 0.8\n freq 110\n",
        "layer\n wave pluck 0.9\n length 0.8\n freq 330\n chord 0 4 7\n",
    };
    const size_t window = 441;
    for (const char* text : patches) {
        SCOPED_TRACE(text);
        const std::vector<int16_t> s = render(text);
        int peak = 1;
        for (int16_t v : s)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        for (size_t at = 0; at + window <= s.size(); at += window) {
            double sum = 0;
            for (size_t i = at; i < at + window; i++)
                sum += s[i];
            ASSERT_LE(std::fabs(sum / window), 0.05 * peak) << "offset at " << at / 22050.0 << " s";
        }
    }
}

TEST(SfxSynth, ChordSoundsEveryNoteOfTheLayer)
{
    std::vector<int16_t> s = render("fade 0\nlayer\n wave sine\n length 0.5\n freq 400\n chord 0 7 -12\n");
    const double root = toneLevel(s, 0, s.size(), 400.0);
    const double fifth = toneLevel(s, 0, s.size(), 400.0 * std::pow(2.0, 7.0 / 12.0));
    const double octaveDown = toneLevel(s, 0, s.size(), 200.0);
    const double between = toneLevel(s, 0, s.size(), 500.0);
    EXPECT_NEAR(fifth / root, 1.0, 0.1);
    EXPECT_NEAR(octaveDown / root, 1.0, 0.1);
    EXPECT_LT(between, root * 0.05);
    // Without the chord line the layer is the one note.
    std::vector<int16_t> alone = render("fade 0\nlayer\n wave sine\n length 0.5\n freq 400\n");
    EXPECT_LT(toneLevel(alone, 0, alone.size(), 400.0 * std::pow(2.0, 7.0 / 12.0)),
              toneLevel(alone, 0, alone.size(), 400.0) * 0.05);
}

TEST(SfxParser, BadLinesAreRejectedWithTheirLineAndReason)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"peak -3\nwobble 3\n", "line 2: unknown keyword 'wobble'"},
        {"layer\n wave sine\n length 0.1\n freq 440\n peak -3\n", "line 5: unknown keyword 'peak'"},
        {"layer\n wave sawtooth\n", "line 2: unknown wave 'sawtooth'"},
        {"layer\n length fast\n", "line 2: 'fast' is not a number"},
        {"peak 3\n", "line 1: the level in dB of 'peak' must be between"},
        {"layer\n freq 440 0.2:220 0.1:330\n", "line 2: times in 'freq' must increase"},
        {"layer\n env adsr 0.1 0.1 0.5\n", "line 2: 'env adsr' takes 4 values"},
        {"layer\n wave sine 0.5\n", "line 2: only the square wave takes a duty"},
        {"layer\n wave pluck 2\n", "line 2: the brightness of 'wave' must be between 0 and 1"},
        {"layer\n chord\n", "line 2: 'chord' takes 1 to 6 values, got 0"},
        {"layer\n chord 0 4 7 11 14 17 21\n", "line 2: 'chord' takes 1 to 6 values, got 7"},
        {"layer\n chord 0 30\n", "line 2: the interval in semitones of 'chord' must be between -24 and 24"},
        {"layer\n filter notch 400\n", "line 2: unknown filter 'notch'"},
        {"layer\n wave sine\n freq 440\n", "layer at line 1 has no length"},
        {"layer\n wave sine\n length 0.1\n", "layer at line 1 has no freq"},
        {"peak -3\n", "the patch has no layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SfxPatch patch;
        std::string why;
        EXPECT_FALSE(parseSfx(c.text, patch, &why));
        EXPECT_NE(why.find(c.message), std::string::npos) << "got: " << why;
    }
}

TEST(SfxTool, WritesAWavForAGoodPatchAndFailsLoudlyOnABadOne)
{
    const std::string good = "sfx_good.sfx", bad = "sfx_bad.sfx", wav = "sfx_out.wav", err = "sfx_err.txt";
    const std::string goodText = "layer\n wave triangle\n length 0.1\n freq 330\n";
    ASSERT_TRUE(writeFile(good, std::vector<uint8_t>(goodText.begin(), goodText.end())));
    const std::string badText = "layer\n wave sine\n frequency 330\n";
    ASSERT_TRUE(writeFile(bad, std::vector<uint8_t>(badText.begin(), badText.end())));
    std::remove(wav.c_str());

    std::string tool = builtProgram("sfxsynth");
    EXPECT_EQ(std::system((tool + " " + good + " " + wav + " 2>" + err).c_str()), 0);
    std::vector<uint8_t> written;
    ASSERT_TRUE(readFile(wav, written));
    SfxPatch patch;
    ASSERT_TRUE(parseSfx(goodText, patch, nullptr));
    EXPECT_EQ(written, encodeWAV16(22050, 1, renderSfx(patch)));

    std::remove(wav.c_str());
    EXPECT_NE(std::system((tool + " " + bad + " " + wav + " 2>" + err).c_str()), 0);
    EXPECT_NE(readText(err).find("line 3: unknown keyword 'frequency'"), std::string::npos) << readText(err);
    EXPECT_FALSE(readFile(wav, written)) << "no file is written for a bad patch";
}

}  // namespace
