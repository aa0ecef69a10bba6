/*
 * Computes the figures used to judge a rendered tune from interleaved 16-bit stereo: loudness,
 * band power, balance, offset, silence and clipping. Filters are biquads: the K-weighting pair
 * comes from prewarped analogue prototypes, and butterworth4 comes from rbj sections.
 * filterChannel runs sections in series over one channel taken out by channelOf. blockPowers
 * K-weights both channels, collects energy per 100 ms step and sums consecutive steps into 400 ms
 * blocks. integratedLoudness gates those blocks, and loudestMomentary takes the largest one.
 */
#include "common/musicmeasure.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double LOUDNESS_OFFSET = -0.691;  // BS.1770: makes a 1 kHz sine read its level
// Dividing an int16 by 32768 maps -32768..32767 onto -1 up to just under 1.
constexpr double FULL_SCALE = 32768.0;

// BS.1770's K-weighting, as analogue prototypes so that any rate gets its
// own coefficients (at 48 kHz they are the standard's table).
constexpr double SHELF_HZ = 1681.974450955533;
constexpr double SHELF_GAIN_DB = 3.999843853973347;
constexpr double SHELF_Q = 0.7071752369554196;
constexpr double HIGH_PASS_HZ = 38.13547087602444;
constexpr double HIGH_PASS_Q = 0.5003270373238773;

// The two sections of a fourth-order Butterworth.
constexpr double BUTTERWORTH4_Q[2] = {0.5411961001461971, 1.3065629648763766};

// Second-order section normalised by a0, with alpha = sin(w)/(2q); both kinds keep b2 = b0. For
// example, at hz = rate/4, w is pi/2 and c is 0, so a high-pass gets b0 = 0.5/a0, b1 = -1/a0 and
// a1 = 0.
Biquad rbj(double hz, int rate, double q, bool highPass)
{
    const double w = 2.0 * PI * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    Biquad b;
    if (highPass) {
        b.b0 = (1.0 + c) / 2.0 / a0;
        b.b1 = -(1.0 + c) / a0;
    } else {
        b.b0 = (1.0 - c) / 2.0 / a0;
        b.b1 = (1.0 - c) / a0;
    }
    b.b2 = b.b0;
    b.a1 = -2.0 * c / a0;
    b.a2 = (1.0 - alpha) / a0;
    return b;
}

// Mean square of each 400 ms block (step 100 ms) of K-weighted stereo,
// summed over the two channels. One pass with the filters' state in locals:
// whole tunes are measured, also in the sanitised test build.
std::vector<double> blockPowers(const std::vector<int16_t>& stereo, int rate, bool padShort)
{
    // Shelf first, then high-pass, as the two K-weighting stages.
    const Biquad k[2] = {kWeightShelf(rate), kWeightHighPass(rate)};
    // At 48 kHz, block is 19200 frames and step is 4800.
    const size_t block = static_cast<size_t>(std::lround(LOUDNESS_BLOCK_S * rate));
    const size_t step = static_cast<size_t>(std::lround(LOUDNESS_STEP_S * rate));
    size_t frames = stereo.size() / 2;
    // Frames past the real signal read as zero (see below), so a short sound still yields one full
    // block.
    if (padShort && frames < block)
        frames = block;
    // Energy of each 100 ms step; a block is four steps in a row.
    std::vector<double> steps(frames / step, 0.0);
    const int16_t* in = stereo.data();
    const size_t real = stereo.size() / 2;
    // Each channel starts from zeroed filter state and adds into the same steps, so left and right
    // are summed with weight 1.
    for (int c = 0; c < 2; c++) {
        double s1x1 = 0, s1x2 = 0, s1y1 = 0, s1y2 = 0, s2x1 = 0, s2x2 = 0, s2y1 = 0, s2y2 = 0;
        const Biquad a = k[0], b = k[1];
        // steps.size() is frames / step truncated, so a trailing partial step is never read.
        for (size_t st = 0; st < steps.size(); st++) {
            double energy = 0;
            const size_t end = (st + 1) * step;
            for (size_t f = st * step; f < end; f++) {
                const double x = f < real ? in[f * 2 + static_cast<size_t>(c)] / FULL_SCALE : 0.0;
                const double y = a.b0 * x + a.b1 * s1x1 + a.b2 * s1x2 - a.a1 * s1y1 - a.a2 * s1y2;
                s1x2 = s1x1;
                s1x1 = x;
                s1y2 = s1y1;
                s1y1 = y;
                const double z = b.b0 * y + b.b1 * s2x1 + b.b2 * s2x2 - b.a1 * s2y1 - b.a2 * s2y2;
                s2x2 = s2x1;
                s2x1 = y;
                s2y2 = s2y1;
                s2y1 = z;
                energy += z * z;
            }
            steps[st] += energy;
        }
    }
    // Four steps per block at 48, 44.1 or 22.05 kHz.
    const size_t perBlock = block / step;
    std::vector<double> powers;
    // Blocks slide by one step and share three steps with the next. With fewer than perBlock
    // steps, no block is produced.
    for (size_t at = 0; at + perBlock <= steps.size(); at++) {
        double sum = 0;
        for (size_t i = 0; i < perBlock; i++)
            sum += steps[at + i];
        // Divides by the frames actually summed per channel, giving a mean square.
        powers.push_back(sum / static_cast<double>(perBlock * step));
    }
    return powers;
}

// Zero power would have no logarithm, so it returns SILENT_LUFS. A power of 1 gives -0.691.
double toLufs(double power) { return power > 0 ? LOUDNESS_OFFSET + 10.0 * std::log10(power) : SILENT_LUFS; }

}  // namespace

// Bilinear transform with prewarped k = tan(pi f / rate). vh is the shelf's linear gain, and the
// denominator has the same form as the high-pass's.
Biquad kWeightShelf(int rate)
{
    const double k = std::tan(PI * SHELF_HZ / rate);
    const double vh = std::pow(10.0, SHELF_GAIN_DB / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / SHELF_Q + k * k;
    Biquad b;
    b.b0 = (vh + vb * k / SHELF_Q + k * k) / a0;
    b.b1 = 2.0 * (k * k - vh) / a0;
    b.b2 = (vh - vb * k / SHELF_Q + k * k) / a0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / SHELF_Q + k * k) / a0;
    return b;
}

// The numerator stays unscaled at 1, -2, 1, giving two zeros at DC. Only the feedback terms are
// divided by a0.
Biquad kWeightHighPass(int rate)
{
    const double k = std::tan(PI * HIGH_PASS_HZ / rate);
    const double a0 = 1.0 + k / HIGH_PASS_Q + k * k;
    Biquad b;
    b.b0 = 1.0;
    b.b1 = -2.0;
    b.b2 = 1.0;
    b.a1 = 2.0 * (k * k - 1.0) / a0;
    b.a2 = (1.0 - k / HIGH_PASS_Q + k * k) / a0;
    return b;
}

// Two sections at the same cutoff with the two Q values. out must hold two entries.
void butterworth4(double hz, int rate, bool highPass, Biquad out[2])
{
    for (int i = 0; i < 2; i++)
        out[i] = rbj(hz, rate, BUTTERWORTH4_Q[i], highPass);
}

// Each section runs over the whole buffer in place with fresh zero state, so sections act in
// series. A count of 0 returns a plain copy.
std::vector<double> filterChannel(const std::vector<double>& x, const Biquad* sections, int count)
{
    std::vector<double> y = x;
    for (int s = 0; s < count; s++) {
        const Biquad& b = sections[s];
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            const double in = v;
            const double out = b.b0 * in + b.b1 * x1 + b.b2 * x2 - b.a1 * y1 - b.a2 * y2;
            x2 = x1;
            x1 = in;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

// An odd trailing sample is dropped by the size / 2.
std::vector<double> channelOf(const std::vector<int16_t>& stereo, int c)
{
    std::vector<double> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); i++)
        out[i] = stereo[i * 2 + static_cast<size_t>(c)] / FULL_SCALE;
    return out;
}

double integratedLoudness(const std::vector<int16_t>& stereo, int rate)
{
    const std::vector<double> powers = blockPowers(stereo, rate, false);
    double sum = 0;
    int count = 0;
    for (double p : powers)
        if (toLufs(p) > LOUDNESS_ABSOLUTE_GATE) {
            sum += p;
            count++;
        }
    if (count == 0)
        return SILENT_LUFS;
    const double relativeGate = toLufs(sum / count) + LOUDNESS_RELATIVE_GATE;
    sum = 0;
    count = 0;
    for (double p : powers)
        if (toLufs(p) > LOUDNESS_ABSOLUTE_GATE && toLufs(p) > relativeGate) {
            sum += p;
            count++;
        }
    return count > 0 ? toLufs(sum / count) : SILENT_LUFS;
}

double loudestMomentary(const std::vector<int16_t>& stereo, int rate)
{
    // Starting at 0 lets silence fall through toLufs to SILENT_LUFS.
    double loudest = 0;
    for (double p : blockPowers(stereo, rate, true))
        loudest = std::max(loudest, p);
    return toLufs(loudest);
}

// No loudness offset is applied: a full-scale square has mean square 1 and reads 0 dB.
double powerDb(const std::vector<double>& x)
{
    double energy = 0;
    for (double v : x)
        energy += v * v;
    const double mean = x.empty() ? 0.0 : energy / static_cast<double>(x.size());
    return mean > 0 ? 10.0 * std::log10(mean) : SILENT_LUFS;
}

double bandPowerDb(const std::vector<int16_t>& stereo, int rate, double lowHz, double highHz)
{
    // Up to four sections: the high-pass fills the first two, and the low-pass goes after whatever
    // count is reached. Both at 0 leaves the signal unfiltered.
    Biquad sections[4];
    int count = 0;
    if (lowHz > 0) {
        butterworth4(lowHz, rate, true, sections);
        count = 2;
    }
    if (highHz > 0) {
        butterworth4(highHz, rate, false, sections + count);
        count += 2;
    }
    double energy = 0;
    size_t n = 0;
    for (int c = 0; c < 2; c++) {
        const std::vector<double> y = filterChannel(channelOf(stereo, c), sections, count);
        for (double v : y)
            energy += v * v;
        n = y.size();
    }
    // Both channels' energy is divided by one channel's frame count, so full-scale squares on both
    // sides read about +3 dB.
    return n > 0 && energy > 0 ? 10.0 * std::log10(energy / static_cast<double>(n)) : SILENT_LUFS;
}

double shareAbove(const std::vector<int16_t>& stereo, int rate, double hz)
{
    const double all = bandPowerDb(stereo, rate, 0, 0);
    const double above = bandPowerDb(stereo, rate, hz, 0);
    // Compares linear powers. For example, above at 3 dB under all gives 10^-0.3, about 0.5.
    if (all <= SILENT_LUFS)
        return 0.0;
    return std::pow(10.0, (above - all) / 10.0);
}

double dcOffset(const std::vector<int16_t>& stereo)
{
    double sum = 0;
    for (int16_t v : stereo)
        sum += v;
    // Averages over every sample of both channels together.
    return stereo.empty() ? 0.0 : sum / static_cast<double>(stereo.size()) / FULL_SCALE;
}

double balanceDb(const std::vector<int16_t>& stereo)
{
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
        left += static_cast<double>(stereo[i]) * stereo[i];
        right += static_cast<double>(stereo[i + 1]) * stereo[i + 1];
    }
    // Any channel with a nonzero sample has energy of at least 1, so the 1e-3 floor only replaces
    // silence. A left energy of 1e6 against a silent right gives 90 dB.
    if (left <= 0 && right <= 0)
        return 0.0;
    // One side silent: as far to the side as 16 bits can tell.
    left = std::max(left, 1e-3);
    right = std::max(right, 1e-3);
    return 10.0 * std::log10(left / right);
}

double rmsDb(const std::vector<int16_t>& stereo, size_t from, size_t to)
{
    // to is clamped to the frame count; from at or past it gives SILENT_LUFS.
    to = std::min(to, stereo.size() / 2);
    if (to <= from)
        return SILENT_LUFS;
    double energy = 0;
    for (size_t i = from * 2; i < to * 2; i++)
        energy += static_cast<double>(stereo[i]) * stereo[i];
    const double mean = energy / static_cast<double>((to - from) * 2);
    return mean > 0 ? 10.0 * std::log10(mean / (FULL_SCALE * FULL_SCALE)) : SILENT_LUFS;
}

// Brute-force least squared difference over every start that fits. A bestScore of -1 means none is
// scored yet. Ties keep the earliest start, and from is returned when no start fits.
size_t bestMatch(const std::vector<int16_t>& stereo, const std::vector<int16_t>& pattern, size_t from, size_t to)
{
    const size_t frames = pattern.size() / 2;
    size_t best = from;
    double bestScore = -1;
    for (size_t at = from; at < to && (at + frames) * 2 <= stereo.size(); at++) {
        double score = 0;
        // A start stops summing once its score reaches the best so far, since it can no longer
        // win.
        for (size_t i = 0; i < frames * 2 && (bestScore < 0 || score < bestScore); i++) {
            const double d = static_cast<double>(stereo[at * 2 + i]) - pattern[i];
            score += d * d;
        }
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            best = at;
        }
    }
    return best;
}

size_t longestSilence(const std::vector<int16_t>& stereo, size_t from, size_t to, int quiet)
{
    size_t run = 0, longest = 0;
    // Any frame above quiet on either side resets the run. The scan ends at to or at the buffer's
    // end, whichever comes first.
    for (size_t f = from; f < to && f * 2 + 1 < stereo.size(); f++) {
        const bool silent = std::abs(static_cast<int>(stereo[f * 2])) <= quiet &&
                            std::abs(static_cast<int>(stereo[f * 2 + 1])) <= quiet;
        run = silent ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// Each start counts at most once, and an effect running past the music's end is cut there.
double clippingShare(const std::vector<int16_t>& music, const std::vector<int16_t>& effect, int volume,
                     const std::vector<size_t>& starts)
{
    if (starts.empty())
        return 0.0;
    int clipped = 0;
    const size_t frames = music.size() / 2;
    for (size_t start : starts) {
        bool clips = false;
        for (size_t i = 0; i < effect.size() && start + i < frames && !clips; i++) {
            // SDL_mixer scales a chunk by volume / 128 and plays a mono
            // chunk on both sides.
            const int e = effect[i] * volume / 128;
            for (int c = 0; c < 2; c++) {
                const int v = music[(start + i) * 2 + static_cast<size_t>(c)] + e;
                clips = clips || v > 32767 || v < -32768;
            }
        }
        clipped += clips ? 1 : 0;
    }
    return static_cast<double>(clipped) / static_cast<double>(starts.size());
}
