// The module writer: the bytes of the modules it writes, and how libmodplug,
// the game's music renderer, plays them back.
#include <gtest/gtest.h>
#include <libmodplug/modplug.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/filewriters.h"
#include "common/modwriter.h"
#include "support_paths.h"

namespace {

// Sample rate handed to libmodplug; rmsDb and pitchAt also use it to turn seconds into sample
// indices.
constexpr int RATE = 22050;
// A tick at tempo 125 lasts 2.5 / 125 = 0.02 s, so a row of 6 ticks takes 0.12 s.
constexpr double ROW_SECONDS = 0.12;  // speed 6 at tempo 125
// libmodplug renders a little past the last row before it reports the end.
constexpr double EARLY_END = 0.05;
// Allowed overrun past the expected end. It is checked only where playback really stops.
constexpr double LATE_END = 0.2;

// Failures are reported through EXPECT, so the test goes on. A bad score can yield an empty byte
// vector, which play then reports as rejected.
std::vector<uint8_t> moduleFrom(const std::string& score)
{
    ModSong song;
    std::string why;
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(parseScore(score, song, &why)) << why;
    EXPECT_TRUE(encodeMOD(song, bytes, &why)) << why;
    return bytes;
}

// Plays a module through libmodplug once, as the music hook would, and
// returns the left channel (at most maxSeconds of it).
std::vector<int16_t> play(const std::vector<uint8_t>& module, double maxSeconds, int* lengthMs = nullptr)
{
    // These settings are global to libmodplug and must be set before ModPlug_Load. A loop count of
    // 0 plays the song once, so ModPlug_Read eventually returns 0.
    ModPlug_Settings settings;
    ModPlug_GetSettings(&settings);
    settings.mChannels = 2;
    settings.mBits = 16;
    settings.mFrequency = RATE;
    settings.mLoopCount = 0;
    ModPlug_SetSettings(&settings);
    // Returns null when libmodplug cannot parse the bytes. The early return below keeps the read
    // loop from using a null file.
    ModPlugFile* file = ModPlug_Load(module.data(), static_cast<int>(module.size()));
    EXPECT_NE(file, nullptr) << "libmodplug rejected the module";
    if (!file)
        return {};
    if (lengthMs)
        *lengthMs = ModPlug_GetLength(file);
    std::vector<int16_t> left;
    // 2048 int16 values hold 1024 interleaved stereo frames. Each frame is 4 bytes, and the even
    // indices are the left channel.
    std::vector<int16_t> buffer(2048);
    // The limit in left samples, e.g. 30 s gives 661500. The loop checks it only between reads, so
    // it can overshoot by up to one buffer.
    const size_t limit = static_cast<size_t>(maxSeconds * RATE);
    while (left.size() < limit) {
        int bytes = ModPlug_Read(file, buffer.data(), static_cast<int>(buffer.size() * sizeof(int16_t)));
        if (bytes <= 0)
            break;
        for (int i = 0; i < bytes / 4; i++)
            left.push_back(buffer[2 * i]);
    }
    ModPlug_Unload(file);
    return left;
}

// Takes the mean square over [from, to), clipped to the signal's end, in dB relative to a
// full-scale sample of 32768. An empty or inverted window returns -200. A silent window is floored
// at 1e-20 rather than giving log of zero.
double rmsDb(const std::vector<int16_t>& s, double from, double to)
{
    size_t a = static_cast<size_t>(from * RATE), b = std::min(s.size(), static_cast<size_t>(to * RATE));
    if (b <= a)
        return -200.0;
    double energy = 0;
    for (size_t i = a; i < b; i++)
        energy += static_cast<double>(s[i]) * s[i];
    return 10.0 * std::log10(std::max(energy / (b - a), 1e-20) / (32768.0 * 32768.0));
}

// One period of the square is 32 samples, so C-2 (8287 Hz) sounds 259 Hz.
const std::string TONE =
    "instrument 1 tone\n"
    " loop 512 256\n"
    " layer\n"
    "  wave square\n"
    "  length 0.1\n"
    "  freq 258.96875\n"
    "end\n";

// The score's two order lines add up to the order 0 2 0. Pattern 1 is never named, yet patterns 0
// to 2 are all stored.
TEST(ModWriter, ModuleLayoutCarriesHeadersOrderPatternsAndSamples)
{
    const std::string score =
        "title Layout check\n"
        "instrument 3 buzz\n"
        " volume 40\n"
        " finetune -2\n"
        " loop 100 64\n"
        " length 0.05\n"
        " layer\n"
        "  wave saw\n"
        "  length 0.05\n"
        "  freq 259\n"
        "end\n"
        "instrument 17 tick\n"
        " layer\n"
        "  wave noise\n"
        "  length 0.01\n"
        "end\n"
        "pattern 0\n"
        " 0 | --- .. ... | C-2 03 C40 | --- .. ... | A#3 .. F06\n"
        " 1 | D-1 17 ...\n"
        "end\n"
        "pattern 2\n"
        " 5 | F#1 03 447 # comment after a row\n"
        "end\n"
        "order 0 2\n"
        "order 0\n"
        "melody 2\n";
    ModSong song;
    std::string why;
    ASSERT_TRUE(parseScore(score, song, &why)) << why;
    EXPECT_EQ(song.melody, 2);
    std::vector<uint8_t> m;
    ASSERT_TRUE(encodeMOD(song, m, &why)) << why;

    // Instrument 3 lives in samples[2], because the slots are zero-based. Its length is 0.05 s at
    // MOD_INSTRUMENT_RATE, rounded.
    const size_t buzzLength = static_cast<size_t>(std::lround(0.05 * MOD_INSTRUMENT_RATE));
    ASSERT_EQ(song.samples[2].data.size(), buzzLength);
    const size_t tickLength = song.samples[16].data.size();
    // MOD stores sample lengths in 2-byte words, so each sample's bytes are padded to an even
    // count. The file is the header, three patterns and the padded samples.
    const size_t padded = buzzLength + buzzLength % 2 + tickLength + tickLength % 2;
    ASSERT_EQ(m.size(), MOD_HEADER_SIZE + 3u * MOD_PATTERN_SIZE + padded) << "patterns 0..2 and both samples";

    // The 12-character title is followed by a 0 byte at offset 12.
    EXPECT_EQ(std::string(m.begin(), m.begin() + 12), "Layout check");
    EXPECT_EQ(m[12], 0);
    EXPECT_EQ(std::string(m.begin() + MOD_MAGIC_OFFSET, m.begin() + MOD_MAGIC_OFFSET + 4), "M.K.");

    // Reads a big-endian 16-bit value, the byte order of every word in the header.
    auto word = [&m](size_t at) { return m[at] * 256 + m[at + 1]; };
    // The sample headers follow the title in slot order. Within a header the checks read the
    // length at +22, finetune at +24, volume at +25, loop start at +26 and loop length at +28.
    const size_t slot1 = MOD_TITLE_LEN, slot3 = MOD_TITLE_LEN + 2 * MOD_SAMPLE_HEADER_SIZE;
    EXPECT_EQ(word(slot1 + 22), 0) << "an unused slot is empty";
    EXPECT_EQ(word(slot1 + 28), 1) << "and does not loop";
    EXPECT_EQ(std::string(m.begin() + slot3, m.begin() + slot3 + 4), "buzz");
    // The length in words rounds an odd byte count up, matching the padding.
    EXPECT_EQ(word(slot3 + 22), static_cast<int>((buzzLength + 1) / 2));
    EXPECT_EQ(m[slot3 + 24], 0x0E) << "finetune -2 as a signed nibble";
    EXPECT_EQ(m[slot3 + 25], 40);
    // The score's loop 100 64 is in bytes; halved it becomes 50 and 32 words.
    EXPECT_EQ(word(slot3 + 26), 50) << "loop start in words";
    EXPECT_EQ(word(slot3 + 28), 32) << "loop length in words";

    // The order block follows all MOD_SAMPLES headers. m[orders] holds the song length of 3, and
    // the order entries start at orders + 2. Entries past the third must stay 0.
    const size_t orders = MOD_TITLE_LEN + MOD_SAMPLES * MOD_SAMPLE_HEADER_SIZE;
    EXPECT_EQ(m[orders], 3);
    EXPECT_EQ(m[orders + 2], 0);
    EXPECT_EQ(m[orders + 3], 2);
    EXPECT_EQ(m[orders + 4], 0);
    EXPECT_EQ(m[orders + 5], 0);

    struct CellCase {
        int pattern, row, channel;
        uint8_t bytes[4];
    };
    // Byte 0 holds the sample's high nibble over the period's top 4 bits, byte 1 the period's low
    // byte. Byte 2 holds the sample's low nibble over the effect, and byte 3 the parameter. For
    // example, D-1 is period 0x2FA and sample 17 is 0x11, which gives 0x12 0xFA 0x10 0x00.
    const CellCase cells[] = {
        {0, 0, 1, {0x01, 0xAC, 0x3C, 0x40}},  // C-2 (428), sample 3, set volume 40
        {0, 0, 3, {0x00, 0x78, 0x0F, 0x06}},  // A#3 (120), no sample, speed 6
        {0, 1, 0, {0x12, 0xFA, 0x10, 0x00}},  // D-1 (762), sample 17: high nibble in byte 0
        {2, 5, 0, {0x02, 0x5C, 0x34, 0x47}},  // F#1 (604), sample 3, vibrato 4/7
        {1, 0, 0, {0x00, 0x00, 0x00, 0x00}},  // pattern 1 is unused but stored empty
    };
    for (const CellCase& c : cells) {
        // Within a pattern the cells run row by row, with the channels of each row next to one
        // another.
        size_t at = MOD_HEADER_SIZE + c.pattern * MOD_PATTERN_SIZE + (c.row * MOD_CHANNELS + c.channel) * MOD_CELL_SIZE;
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(m[at + i], c.bytes[i]) << "pattern " << c.pattern << " row " << c.row << " channel "
                                             << c.channel << " byte " << i;
    }

    // Sample data starts right after the three patterns. Bytes are compared as signed 8-bit
    // values, since that is how the sample holds them.
    const size_t data = MOD_HEADER_SIZE + 3 * MOD_PATTERN_SIZE;
    for (size_t i = 0; i < buzzLength; i++)
        ASSERT_EQ(static_cast<int8_t>(m[data + i]), song.samples[2].data[i]) << "sample byte " << i;
    // The tick sample starts after buzz's padded length. Only its middle byte is compared, which
    // is enough to show the offset is right.
    const size_t tick = data + buzzLength + buzzLength % 2;
    EXPECT_EQ(static_cast<int8_t>(m[tick + tickLength / 2]), song.samples[16].data[tickLength / 2]);
}

// Instrument 1 fills samples[0] with 0.1 s of audio at MOD_INSTRUMENT_RATE.
TEST(ModWriter, InstrumentsAreSynthesisedAsEightBitSamples)
{
    ModSong song;
    std::string why;
    ASSERT_TRUE(parseScore(TONE + "pattern 0\nend\norder 0\n", song, &why)) << why;
    const std::vector<int8_t>& d = song.samples[0].data;
    ASSERT_EQ(d.size(), static_cast<size_t>(std::lround(0.1 * MOD_INSTRUMENT_RATE)));
    int peak = 0;
    for (int8_t v : d)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    // 120 of a possible 127 shows the layer was scaled up close to full 8-bit range.
    EXPECT_GE(peak, 120) << "normalised to nearly full scale";
    // The loop holds whole periods: it repeats itself sample for sample.
    for (int i = 512; i < 512 + 256 - 32; i++)
        ASSERT_NEAR(d[i], d[i + 32], 1) << "sample " << i;
}

// A valid note is a letter from C to B, then '-' or '#', then one octave digit from 1 to 3.
// Lower-case letters are accepted. Any other shape, octave or name, such as E#, H or an extra
// digit, yields 0.
TEST(ModWriter, PeriodsAreTheAmigaTable)
{
    struct Case {
        const char* note;
        int period;
    };
    const Case cases[] = {
        {"C-1", 856}, {"C#1", 808}, {"A-1", 508}, {"C-2", 428}, {"F#2", 302},
        {"A-2", 254}, {"C-3", 214}, {"B-3", 113}, {"c-2", 428},
        {"C-4", 0},   {"H-2", 0},   {"C-0", 0},   {"C--", 0},   {"E#2", 0}, {"C-22", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modPeriod(c.note), c.period) << c.note;
}

// The example score is expected to play four 32-row orders at speed 5, about 12.8 s. The cap of 30
// s leaves room to spot a song that never stops.
TEST(ModWriter, LibmodplugPlaysTheExampleScoreAudibly)
{
    std::vector<uint8_t> text;
    ASSERT_TRUE(readFile(sourceDir() + "/assets/music/example.txt", text));
    int lengthMs = 0;
    std::vector<int16_t> left = play(moduleFrom(std::string(text.begin(), text.end())), 30.0, &lengthMs);
    // Four orders of 32 rows (each pattern breaks at row 31) at speed 5.
    const double expected = 4 * 32 * 5 * 0.02;
    // The samples actually rendered must bracket the expected length, allowing for libmodplug's
    // short overrun.
    EXPECT_GE(left.size() / static_cast<double>(RATE), expected - EARLY_END);
    EXPECT_LE(left.size() / static_cast<double>(RATE), expected + LATE_END);
    EXPECT_NEAR(lengthMs / 1000.0, expected, 1.0);
    // One window at the start and one in the middle must both be audible, so the music does not
    // fall silent part way.
    EXPECT_GT(rmsDb(left, 0.0, 4.0), -35.0);
    EXPECT_GT(rmsDb(left, 8.0, 12.0), -35.0);
}

// Rising zero crossings per second in a window.
double pitchAt(const std::vector<int16_t>& s, double from, double to)
{
    // Counts rising zero crossings (negative to non-negative) and divides by the window's
    // duration. A periodic tone gives one crossing per period, so the result is its frequency.
    size_t a = static_cast<size_t>(from * RATE), b = std::min(s.size(), static_cast<size_t>(to * RATE));
    int crossings = 0;
    for (size_t i = a + 1; i < b; i++)
        if (s[i - 1] < 0 && s[i] >= 0)
            crossings++;
    return crossings * static_cast<double>(RATE) / (b - a);
}

// All three sounds use TONE: one with its loop, one with the loop removed, and one at several
// notes.
TEST(ModWriter, LoopedSampleSustainsAtItsNotesPitchAndAOneShotStops)
{
    // One note at row 0 and nothing after it for 64 rows (7.68 s).
    const std::string pattern = "pattern 0\n 0 | C-2 01 ...\nend\norder 0\n";
    std::vector<int16_t> looped = play(moduleFrom(TONE + pattern), 10.0);
    EXPECT_GT(rmsDb(looped, 5.0, 6.0), -30.0) << "the loop keeps sounding long after 0.1 s of sample";
    // 3546895 / 428 ≈ 8287 samples per second. With 32 samples per period that is about 259 Hz,
    // checked in a window long after the 0.1 s of sample data.
    EXPECT_NEAR(pitchAt(looped, 5.0, 6.0), 3546895.0 / 428 / 32, 3.0);

    std::string oneShot = TONE;
    // Erases the 14-character loop line, so the same sound becomes a one-shot sample.
    oneShot.erase(oneShot.find(" loop 512 256\n"), 14);
    std::vector<int16_t> once = play(moduleFrom(oneShot + pattern), 10.0);
    EXPECT_GT(rmsDb(once, 0.0, 0.1), -30.0);
    // Once its sample is used up, a one-shot note must be effectively silent, below -80 dB.
    EXPECT_LT(rmsDb(once, 1.0, 6.0), -80.0) << "without a loop the note ends with its sample";

    struct NoteCase {
        const char* note;
        double hz;
    };
    // These come from the same formula: 3546895 / 856 / 32 ≈ 129.5, / 254 / 32 ≈ 436.4 and / 214 /
    // 32 ≈ 518.0. The window starts at 1 s so the note's start is skipped. The tolerance is 1%.
    const NoteCase notes[] = {{"C-1", 129.5}, {"A-2", 436.4}, {"C-3", 518.0}};
    for (const NoteCase& n : notes) {
        std::vector<int16_t> s = play(moduleFrom(TONE + "pattern 0\n 0 | " + n.note + " 01 ...\nend\norder 0\n"), 3.0);
        EXPECT_NEAR(pitchAt(s, 1.0, 3.0), n.hz, n.hz * 0.01) << n.note;
    }
}

// Expected rows per case: D10 at row 7 plays 8 rows, then resumes at row 10, leaving 54. B02 skips
// order 1 (8 + 64). B00 at row 31 repeats, and the length stops at 64 + 32. Speed 3 and tempo 250
// (FFA) each halve the time per row, which counts as 32 rows of 0.12 s.
TEST(ModWriter, BreaksJumpsAndSpeedShapeTheSongLength)
{
    struct Case {
        const char* what;
        const char* patterns;  // pattern blocks
        const char* order;
        double rows;           // rows played at 0.12 s each
        bool playbackStops;    // whether ModPlug_Read ends there too
    };
    const Case cases[] = {
        {"one plain pattern", "pattern 0\n 0 | C-2 01 ...\nend\n", "0", 64, true},
        {"break at row 15", "pattern 0\n 0 | C-2 01 ...\n15 | --- .. D00\nend\n", "0", 16, true},
        {"break into row 10 of the next",
         "pattern 0\n 0 | C-2 01 ...\n 7 | --- .. D10\nend\npattern 1\nend\n", "0 1", 8 + 54, true},
        {"jump over an order",
         "pattern 0\n 0 | C-2 01 ...\n 7 | --- .. B02\nend\npattern 1\nend\npattern 2\nend\n", "0 1 2", 8 + 64, true},
        {"jump back ends the song where it repeats",
         "pattern 0\n 0 | C-2 01 ...\nend\npattern 1\n31 | --- .. B00\nend\n", "0 1", 64 + 32, false},
        {"speed 3 halves the rows", "pattern 0\n 0 | C-2 01 F03\nend\n", "0", 32, true},
        {"tempo 250 halves the rows", "pattern 0\n 0 | C-2 01 FFA\nend\n", "0", 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int lengthMs = 0;
        std::vector<int16_t> left =
            play(moduleFrom(TONE + c.patterns + "order " + c.order + "\n"), 60.0, &lengthMs);
        double seconds = c.rows * ROW_SECONDS;
        double played = left.size() / static_cast<double>(RATE);
        // The reported length may be off by up to 1 s. Rendering must reach at least the expected
        // time, less a little.
        EXPECT_NEAR(lengthMs / 1000.0, seconds, 1.0);
        EXPECT_GE(played, seconds - EARLY_END);
        // A backward jump is a loop to the player: it plays on past the
        // point where the length count stops, so only the count is exact.
        if (c.playbackStops) {
            EXPECT_LE(played, seconds + LATE_END);
        }
    }
}

TEST(ModWriter, BlendedLoopJoinsASoundWhoseWavesDoNotFitIt)
{
    // A chord of three detuned saws never repeats within the loop; a plain
    // loop jumps where the loop's end meets its start, a blended one joins
    // as smoothly as the sound runs anywhere else.
    auto sample = [](const char* loop) {
        ModSong song;
        std::string why;
        const std::string score = std::string("instrument 1 pad\n loop ") + loop +
                                  "\n layer\n wave saw\n length 1\n freq 211.3\n chord 0 4.07 7.11\n"
                                  " filter lowpass 1500\nend\npattern 0\nend\norder 0\n";
        EXPECT_TRUE(parseScore(score, song, &why)) << why;
        return song.samples[0];
    };
    // The largest step between neighbouring samples before the loop, and the
    // step the player takes from the loop's last sample back to its start.
    auto steps = [](const ModSample& s, int* natural, int* seam) {
        *natural = 0;
        // Scans the 2000 samples before the loop, so loopStart must be at least 2000; it is 4000
        // here.
        for (int i = s.loopStart - 2000; i < s.loopStart; i++)
            *natural = std::max(*natural, std::abs(s.data[i + 1] - s.data[i]));
        *seam = std::abs(s.data[s.loopStart] - s.data[s.loopStart + s.loopLength - 1]);
    };
    int natural = 0, seam = 0;
    const ModSample plain = sample("4000 3000");
    steps(plain, &natural, &seam);
    // Guards the test itself: the plain loop's jump has to be larger than any natural step, or the
    // blended case would prove nothing.
    EXPECT_GT(seam, natural) << "the test sound should not loop cleanly by itself";

    const ModSample blended = sample("4000 3000 xfade 1500");
    ASSERT_EQ(blended.crossfade, 1500);
    steps(blended, &natural, &seam);
    // The blend must make the seam no rougher than the sound itself. Samples 0 to 4000 + 3000 -
    // 1500 = 5500 must then match the plain loop exactly.
    EXPECT_LE(seam, natural);
    // The blend leaves everything before the loop's last stretch alone.
    for (int i = 0; i < blended.loopStart + blended.loopLength - blended.crossfade; i++)
        ASSERT_EQ(blended.data[i], plain.data[i]) << "sample " << i;
}

TEST(ModWriter, BadScoresAreRejectedWithTheirLineAndReason)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"tempo 5\n", "line 1: unknown keyword 'tempo'"},
        {"pattern 0\n 0 | C-4 .. ...\nend\norder 0\n", "line 2: 'C-4' is not a note"},
        {"pattern 0\n 0 | C-2 01 ...\nend\norder 0\n", "line 2: instrument 1 is not defined"},
        {"pattern 0\n 0 | C-2 .. 4G7\nend\norder 0\n", "line 2: '4G7' is not an effect"},
        {"pattern 0\n 0 | C-2 ...\nend\norder 0\n", "line 2: a cell is NOTE INSTRUMENT EFFECT"},
        {"pattern 0\n64 | --- .. ...\nend\norder 0\n", "line 2: a pattern line starts with its row number"},
        {"pattern 0\n 3 |\n 3 |\nend\norder 0\n", "line 3: row 3 is written twice"},
        {"pattern 0\n 0 | | | | | C-2 .. ...\nend\norder 0\n", "line 2: a row has at most 4 cells"},
        {"pattern 0\nend\norder 0 1\n", "the order plays pattern 1, which is not defined"},
        {"pattern 0\nend\n", "the score has no 'order' line"},
        {"pattern 0\n", "line 1: this pattern has no 'end'"},
        {"instrument 32\nend\n", "line 1: 'instrument' takes a number from 1 to 31"},
        {"instrument 1\n loop 3 64\n layer\n wave sine\n length 0.1\n freq 200\nend\n",
         "line 2: loop start and length must be even"},
        {"instrument 1\n loop 800 64\n layer\n wave sine\n length 0.1\n freq 200\nend\n",
         "line 7: the loop ends at sample 864, after the sample's end at 829"},
        {"instrument 1\n loop 100 600 xfade 200\n layer\n wave sine\n length 0.1\n freq 200\nend\n",
         "line 7: the crossfade of 200 samples is longer than the loop or than the part before it"},
        {"instrument 1\n loop 100 600 fade 50\nend\n", "line 2: 'loop' takes the start and the length"},
        {"instrument 1\n volume 65\nend\n", "line 2: 'volume' takes one whole number from 0 to 64"},
        {"instrument 1\n layer\n wave sine\n frq 200\nend\n", "line 4: unknown keyword 'frq'"},
        {"instrument 1\n layer\n wave sine\n length 20\n freq 200\nend\n", "line 4: the length in seconds"},
        {"instrument 1\n rate 22050\n layer\n wave sine\n length 9\n freq 200\nend\n",
         "line 7: the sample is 198450 samples long"},
        {"title A title that runs too long\n", "line 1: the title has more than 20 characters"},
        {"melody 5\n", "line 1: 'melody' takes the channel that carries the tune, 1 to 4"},
        {"melody\n", "line 1: 'melody' takes the channel"},
    };
    // Every score must fail, and its reason is matched as a substring, so extra text around it is
    // allowed. One case shows the size check: a 9 s sample at rate 22050 is 198450 samples.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ModSong song;
        std::string why;
        EXPECT_FALSE(parseScore(c.text, song, &why));
        EXPECT_NE(why.find(c.message), std::string::npos) << "got: " << why;
    }
}

// Each copy of a valid song is broken in one way. The final encode of the untouched song shows
// that each failure comes from the change alone.
TEST(ModWriter, EncoderRefusesSongsTheFormatCannotHold)
{
    ModSong song;
    std::string why;
    ASSERT_TRUE(parseScore(TONE + "pattern 0\nend\norder 0\n", song, &why)) << why;
    std::vector<uint8_t> out;

    ModSong noOrder = song;
    noOrder.order.clear();
    EXPECT_FALSE(encodeMOD(noOrder, out, &why));

    ModSong missing = song;
    missing.order.push_back(3);
    EXPECT_FALSE(encodeMOD(missing, out, &why));
    EXPECT_NE(why.find("pattern 3"), std::string::npos) << why;

    ModSong longSample = song;
    // Slot 4 is given MOD_MAX_SAMPLE_BYTES + 2 bytes, just past the limit.
    longSample.samples[4].data.assign(MOD_MAX_SAMPLE_BYTES + 2, 0);
    EXPECT_FALSE(encodeMOD(longSample, out, &why));

    ModSong badLoop = song;
    // A loop that starts at the sample's last byte plus one cannot fit inside the data.
    badLoop.samples[0].loopStart = static_cast<int>(badLoop.samples[0].data.size());
    EXPECT_FALSE(encodeMOD(badLoop, out, &why));

    EXPECT_TRUE(encodeMOD(song, out, &why)) << why;
}

TEST(ModWriter, ToolWritesTheModuleOrExplainsTheScoresFault)
{
    const std::string tool = builtProgram("modwrite");
    const std::string out = "modwrite_out.mod", err = "modwrite_err.txt", bad = "modwrite_bad.txt";
    // Removing the output first keeps a stale file from passing the byte comparison.
    std::remove(out.c_str());
    const std::string example = sourceDir() + "/assets/music/example.txt";
    // stderr goes to a file so the failing run's message can be read back. A zero exit status
    // means success.
    EXPECT_EQ(std::system((tool + " " + example + " " + out + " 2>" + err).c_str()), 0);
    std::vector<uint8_t> written, text;
    ASSERT_TRUE(readFile(out, written));
    ASSERT_TRUE(readFile(example, text));
    // The tool's file must be byte for byte what the in-process parse and encode produce.
    EXPECT_EQ(written, moduleFrom(std::string(text.begin(), text.end())));

    const std::string badText = "pattern 0\n 0 | X-2 .. ...\nend\norder 0\n";
    ASSERT_TRUE(writeFile(bad, std::vector<uint8_t>(badText.begin(), badText.end())));
    std::remove(out.c_str());
    // An invalid note must give a nonzero exit, name the line and cause on stderr, and leave no
    // output file.
    EXPECT_NE(std::system((tool + " " + bad + " " + out + " 2>" + err).c_str()), 0);
    std::vector<uint8_t> message;
    ASSERT_TRUE(readFile(err, message));
    EXPECT_NE(std::string(message.begin(), message.end()).find("line 2: 'X-2' is not a note"), std::string::npos);
    EXPECT_FALSE(readFile(out, written));
}

}  // namespace
