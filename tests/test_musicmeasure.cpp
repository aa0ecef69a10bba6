// The arithmetic behind musicmeasure, on signals whose figures are known:
// BS.1770 loudness (its own reference points), band powers, balance,
// offset, the seam helpers and the clipping count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/musicmeasure.h"
#include "support_paths.h"
#include "support_scratch.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// Interleaved stereo: a sine of `hz` at `amplitude` (of full scale) on each
// side for which the gain is not 0.
std::vector<int16_t> tone(double hz, double seconds, int rate, double left, double right)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<int16_t> s(frames * 2);
    for (size_t i = 0; i < frames; i++) {
        const double v = std::sin(2 * PI * hz * i / rate) * 32767.0;
        s[i * 2] = static_cast<int16_t>(std::lround(v * left));
        s[i * 2 + 1] = static_cast<int16_t>(std::lround(v * right));
    }
    return s;
}

TEST(MusicMeasure, KWeightingIsTheStandardsFilterAt48k)
{
    // The coefficients BS.1770-4 tabulates for 48 kHz.
    const Biquad shelf = kWeightShelf(48000), pass = kWeightHighPass(48000);
    EXPECT_NEAR(shelf.b0, 1.53512485958697, 1e-8);
    EXPECT_NEAR(shelf.b1, -2.69169618940638, 1e-8);
    EXPECT_NEAR(shelf.b2, 1.19839281085285, 1e-8);
    EXPECT_NEAR(shelf.a1, -1.69065929318241, 1e-8);
    EXPECT_NEAR(shelf.a2, 0.73248077421585, 1e-8);
    EXPECT_NEAR(pass.a1, -1.99004745483398, 1e-8);
    EXPECT_NEAR(pass.a2, 0.99007225036621, 1e-8);
}

TEST(MusicMeasure, LoudnessReadsTheStandardsReferencePointsAndGates)
{
    struct Case {
        int rate;
        double left, right;
        double lufs;
    };
    // A full-scale 997 Hz sine in one channel reads -3.01 LUFS; in both, 0.
    const Case cases[] = {{48000, 1.0, 0.0, -3.01}, {22050, 1.0, 0.0, -3.01}, {44100, 1.0, 1.0, 0.0},
                          {22050, 0.1, 0.1, -20.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        EXPECT_NEAR(integratedLoudness(tone(997, 3.0, c.rate, c.left, c.right), c.rate), c.lufs, 0.05);
    }
    // Silence and a stretch 30 dB down fall under the gates: the loudness
    // is nearly that of the loud part alone (the blocks across the step
    // still count), where the plain average would read about -25.
    std::vector<int16_t> s = tone(997, 3.0, 22050, 0.1, 0.1);
    const std::vector<int16_t> quiet = tone(997, 3.0, 22050, 0.00316, 0.00316);
    s.insert(s.end(), quiet.begin(), quiet.end());
    s.insert(s.end(), 22050 * 4, 0);
    EXPECT_NEAR(integratedLoudness(s, 22050), -20.0, 0.3);
    EXPECT_EQ(integratedLoudness(std::vector<int16_t>(22050 * 2, 0), 22050), SILENT_LUFS);
    // A 100 ms blip is measured over 400 ms: 6 dB under its own level.
    EXPECT_NEAR(loudestMomentary(tone(997, 0.1, 22050, 0.1, 0.1), 22050), -26.0, 0.2);
}

TEST(MusicMeasure, BandsKeepWhatIsInsideAndDropWhatIsOutside)
{
    const int rate = 22050;
    const double inside = bandPowerDb(tone(1000, 1.0, rate, 0.5, 0.5), rate, MELODY_LOW_HZ, MELODY_HIGH_HZ);
    const double below = bandPowerDb(tone(60, 1.0, rate, 0.5, 0.5), rate, MELODY_LOW_HZ, MELODY_HIGH_HZ);
    const double above = bandPowerDb(tone(9000, 1.0, rate, 0.5, 0.5), rate, MELODY_LOW_HZ, MELODY_HIGH_HZ);
    const double whole = bandPowerDb(tone(1000, 1.0, rate, 0.5, 0.5), rate, 0, 0);
    EXPECT_NEAR(inside, whole, 0.3);
    EXPECT_LT(below, inside - 40.0);
    EXPECT_LT(above, inside - 20.0);
    // Through the small speaker's high-pass a bass note nearly vanishes.
    EXPECT_LT(bandPowerDb(tone(80, 1.0, rate, 0.5, 0.5), rate, SPEAKER_HIGH_PASS_HZ, 0), whole - 40.0);
    // Half the power above 1 kHz: equal sines at 200 Hz and 5 kHz.
    std::vector<int16_t> mix = tone(200, 1.0, rate, 0.3, 0.3);
    const std::vector<int16_t> high = tone(5000, 1.0, rate, 0.3, 0.3);
    for (size_t i = 0; i < mix.size(); i++)
        mix[i] = static_cast<int16_t>(mix[i] + high[i]);
    EXPECT_NEAR(shareAbove(mix, rate, BRIGHT_HZ), 0.5, 0.03);
}

TEST(MusicMeasure, BalanceAndOffsetReadWhereTheSoundSits)
{
    EXPECT_NEAR(balanceDb(tone(440, 0.5, 22050, 0.5, 0.25)), 6.02, 0.05);
    EXPECT_NEAR(balanceDb(tone(440, 0.5, 22050, 0.25, 0.5)), -6.02, 0.05);
    EXPECT_EQ(balanceDb(std::vector<int16_t>(100, 0)), 0.0);
    std::vector<int16_t> s = tone(440, 0.5, 22050, 0.5, 0.5);
    EXPECT_NEAR(dcOffset(s), 0.0, 1e-4);
    for (int16_t& v : s)
        v = static_cast<int16_t>(v / 2 - 1638);
    EXPECT_NEAR(dcOffset(s), -0.05, 1e-3);
}

TEST(MusicMeasure, SeamHelpersFindThePlantedStartAndTheGap)
{
    // A tune (noise-like, so that no stretch of it resembles another), 300
    // frames of silence, the tune again: the second start and the gap are
    // found where they were put.
    std::vector<int16_t> play(8000 * 2);
    uint32_t seed = 12345;
    for (int16_t& v : play) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int16_t>(static_cast<int>(seed >> 20) - 2048);
        if (v == 0)
            v = 1;  // never silent
    }
    std::vector<int16_t> out = play;
    out.insert(out.end(), 600, 0);
    out.insert(out.end(), play.begin(), play.end());
    const size_t frames = play.size() / 2;
    const std::vector<int16_t> pattern(play.begin() + 2000, play.begin() + 2512);
    EXPECT_EQ(bestMatch(out, pattern, frames + 500, frames + 2000) - 1000, frames + 300);
    EXPECT_EQ(longestSilence(out, frames - 100, frames + 500, 2), 300u);
    EXPECT_LT(rmsDb(out, frames + 10, frames + 290), -150.0);
    const std::vector<int16_t> sine = tone(523, 0.2, 22050, 0.4, 0.3);
    EXPECT_NEAR(rmsDb(sine, 0, sine.size() / 2), 10 * std::log10((0.16 + 0.09) / 4), 0.05);
}

TEST(MusicMeasure, ClippingCountsThePlacementsThatOverflow)
{
    // Music at +30000 for 100 frames, then quiet; an effect of +4000 over
    // 10 frames at volume 128 clips only where it lands on the loud part.
    std::vector<int16_t> music(400 * 2, 100);
    for (size_t i = 0; i < 100 * 2; i++)
        music[i] = 30000;
    const std::vector<int16_t> effect(10, 4000);
    const std::vector<size_t> starts = {0, 50, 95, 100, 200, 300};
    EXPECT_DOUBLE_EQ(clippingShare(music, effect, 128, starts), 3.0 / 6.0);
    // At half volume the effect adds 2000 and nothing clips.
    EXPECT_DOUBLE_EQ(clippingShare(music, effect, 64, starts), 0.0);
}

// The tool end to end on a two-pattern score of about two seconds: a loud
// lead on channel 1 over a quiet bass on channel 2. Looping needs no trick,
// so at any buffer size the seam has no gap and falls on the beat; a score
// that shortens its last row (the old trick) is caught early.
TEST(MusicMeasureTool, ReportsTheMelodyLeadAndASeamOnTheBeat)
{
    auto score = [](const char* lastRowEffect) {
        return std::string(
                   "title tool check\n"
                   "melody 1\n"
                   "instrument 1 lead\n"
                   " loop 256 256\n"
                   " layer\n"
                   "  wave saw\n"
                   "  length 0.1\n"
                   "  freq 258.96875\n"
                   "end\n"
                   "instrument 2 bass\n"
                   " volume 16\n"
                   " loop 256 256\n"
                   " layer\n"
                   "  wave triangle\n"
                   "  length 0.1\n"
                   "  freq 258.96875\n"
                   "end\n"
                   "pattern 0\n"
                   " 0 | C-3 01 ... | C-1 02 F03\n"
                   " 4 | E-3 01 ... | G-1 02 ...\n"
                   " 8 | G-3 01 ... | C-1 02 ...\n"
                   "12 | E-3 01 ... | G-1 02 ...\n"
                   "15 | --- .. ... | --- .. D00\n"
                   "end\n"
                   "pattern 1\n"
                   " 0 | D-3 01 ... | D-1 02 ...\n"
                   " 8 | B-2 01 ... | G-1 02 ...\n"
                   "15 | --- .. D00 | --- .. ") +
               lastRowEffect + "\nend\norder 0 1\n";
    };
    struct Case {
        const char* lastRow;  // channel 2's effect on the last row of pattern 1
        double beatMs;        // where the next play starts against the beat
    };
    // Speed 3 at tempo 125: a row is 3 x 441 frames; at speed 2 it is 441 short.
    const Case cases[] = {{"...", 0.0}, {"F02", -441 * 1000.0 / 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastRow);
        const std::string path = std::string("measure-") + (c.lastRow[0] == '.' ? "plain" : c.lastRow) + ".txt";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        const std::string text = score(c.lastRow);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        std::string out;
        ASSERT_EQ(runCommand(builtProgram("musicmeasure") + " --buffers 256,8192 " + path, &out), 0) << out;
        double lead = -99;
        const size_t at = out.find("melody leads by ");
        ASSERT_NE(at, std::string::npos) << out;
        std::sscanf(out.c_str() + at, "melody leads by %lf", &lead);
        EXPECT_GT(lead, 10.0) << out;
        for (const char* buffer : {"  256-frame", " 8192-frame"}) {
            const std::string label = std::string("seam at ") + buffer;
            const size_t line = out.find(label);
            ASSERT_NE(line, std::string::npos) << out;
            double gap = -1, dip = 0, beat = 99;
            ASSERT_EQ(std::sscanf(out.c_str() + line + label.size(),
                                  " buffers: gap %lf ms last 100 ms %lf dB against other pattern ends next play %lf",
                                  &gap, &dip, &beat),
                      3)
                << out.substr(line, 120);
            EXPECT_EQ(gap, 0.0);
            EXPECT_NEAR(beat, c.beatMs, 0.2);
        }
    }
}

}  // namespace
