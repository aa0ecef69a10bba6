/*
 * Turns a line-based sound-effect patch into samples. parseSfx splits each line into words and
 * sends the words before the first "layer" to the patch settings and the rest to the newest layer,
 * then validates the whole patch. renderSfxFloat renders every layer, voice and repeat into one
 * double-precision mix, with seeds derived from the patch seed. It then drains any offset, applies
 * the patch fade, sets the level by gain, peak or RMS, and either bends peaks with a soft knee or
 * scales them under the ceiling. renderSfx turns that result into 16-bit samples.
 */
#include "common/sfxsynth.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MIN_CUTOFF = 10.0;          // Hz; filters below this do nothing useful
constexpr double MAX_CUTOFF_FRACTION = 0.45; // of the rate, below Nyquist so tan() stays finite
constexpr double PINK_SCALE = 0.11;          // brings the pink filter's output to about -1..1
constexpr double DC_BLOCK_HZ = 10.0;         // corner of the high-pass that keeps every sound off-centre-free

// Example: -6 dB gives about 0.501, 0 dB gives 1, and +20 dB gives 10.
double dbToGain(double db) { return std::pow(10.0, db / 20.0); }

// Always returns false, so a check can end with return fail(...); a null error pointer simply
// drops the message.
bool fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// The whole word must parse: "3e2" gives 300, while "", "1.5x", an out-of-range value that sets
// errno, and infinities or NaN are refused and leave *out alone.
bool toNumber(const std::string& word, double* out)
{
    if (word.empty())
        return false;
    const char* begin = word.c_str();
    char* end = nullptr;
    errno = 0;
    double value = std::strtod(begin, &end);
    if (errno != 0 || end != begin + word.size() || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

// Reads words[index] as a number in [lo, hi].
bool numberArg(const std::vector<std::string>& words, size_t index, double lo, double hi,
               const char* what, double* out, std::string* error)
{
    // Both bounds are inclusive. Messages name the keyword words[0], so words must hold at least
    // the keyword; a missing value reads, for example, "'rate' needs the rate in Hz".
    if (index >= words.size())
        return fail(error, "'" + words[0] + "' needs " + what);
    double value = 0;
    if (!toNumber(words[index], &value))
        return fail(error, "'" + words[index] + "' is not a number (" + what + " of '" + words[0] + "')");
    if (value < lo || value > hi) {
        std::ostringstream s;
        s << what << " of '" << words[0] << "' must be between " << lo << " and " << hi << ", not "
          << words[index];
        return fail(error, s.str());
    }
    *out = value;
    return true;
}

bool exactArgs(const std::vector<std::string>& words, size_t lo, size_t hi, std::string* error)
{
    // Counts the values after the keyword: "rate 1 2" with lo = hi = 1 gives "'rate' takes 1
    // value, got 2". The plural follows hi, so a 2 to 4 range says "values".
    size_t n = words.size() - 1;
    if (n < lo || n > hi) {
        std::ostringstream s;
        s << "'" << words[0] << "' takes ";
        if (lo == hi)
            s << lo;
        else
            s << lo << " to " << hi;
        s << " value" << (hi == 1 ? "" : "s") << ", got " << n;
        return fail(error, s.str());
    }
    return true;
}

// Parses words[first..last) as a curve: [lin|exp] V0 {T:V} [Vend].
bool parseCurve(const std::vector<std::string>& words, size_t first, size_t last, double lo,
                double hi, SfxCurve* curve, std::string* error)
{
    // Builds into a local curve, so *curve is unchanged on error. Example: "exp 440 0.1:880 220"
    // gives exponential points (0, 440), (0.1, 880) and (-1, 220); time -1 marks the layer's end
    // and is resolved in curveAt.
    SfxCurve result;
    size_t i = first;
    if (i < last && (words[i] == "lin" || words[i] == "exp")) {
        result.exponential = words[i] == "exp";
        i++;
    }
    if (i >= last)
        return fail(error, "'" + words[0] + "' needs at least one value");
    for (; i < last; i++) {
        const std::string& w = words[i];
        SfxPoint point{0.0, 0.0};
        size_t colon = w.find(':');
        if (colon == std::string::npos) {
            // A plain value is allowed only first, taking time 0, or last, taking the end marker;
            // "440 660 0.2:880" fails at 660.
            if (!result.points.empty() && i + 1 != last)
                return fail(error, "in '" + words[0] + "', only the first and the last value may "
                                   "go without a time (write TIME:VALUE for '" + w + "')");
            point.time = result.points.empty() ? 0.0 : -1.0;
            if (!toNumber(w, &point.value))
                return fail(error, "'" + w + "' is not a number (value of '" + words[0] + "')");
        } else {
            if (result.points.empty())
                return fail(error, "'" + words[0] + "' starts with a plain value, not '" + w + "'");
            if (!toNumber(w.substr(0, colon), &point.time) || !toNumber(w.substr(colon + 1), &point.value))
                return fail(error, "'" + w + "' is not TIME:VALUE");
            // Only timed points are checked for increasing time; the end marker is not compared
            // here.
            if (point.time <= result.points.back().time)
                return fail(error, "times in '" + words[0] + "' must increase ('" + w + "')");
        }
        // Every value, timed or not, must lie in [lo, hi]; for freq that is 1 to 20000 Hz.
        if (point.value < lo || point.value > hi) {
            std::ostringstream s;
            s << "values of '" << words[0] << "' must be between " << lo << " and " << hi << ", not "
              << point.value;
            return fail(error, s.str());
        }
        result.points.push_back(point);
    }
    *curve = result;
    return true;
}

// Value of a curve `t` seconds into a layer of `length` seconds.
double curveAt(const SfxCurve& curve, double t, double length)
{
    const std::vector<SfxPoint>& p = curve.points;
    // The end marker stands for the layer's length, so on a 0.3 s layer the last segment of "440
    // 0.1:880 220" runs from 0.1 s to 0.3 s.
    auto timeOf = [length](const SfxPoint& point) { return point.time < 0 ? length : point.time; };
    // At or before the first point the curve holds its first value.
    if (t <= timeOf(p.front()))
        return p.front().value;
    for (size_t i = 1; i < p.size(); i++) {
        double t1 = timeOf(p[i]);
        if (t < t1) {
            double t0 = timeOf(p[i - 1]);
            // A segment of zero width takes its later value outright instead of dividing by zero.
            double f = t1 > t0 ? (t - t0) / (t1 - t0) : 1.0;
            // Geometric interpolation needs both ends positive; otherwise the segment is linear.
            // Halfway from 440 to 880, exp gives 440 * 2^0.5, about 622, and lin gives 660.
            if (curve.exponential && p[i - 1].value > 0 && p[i].value > 0)
                return p[i - 1].value * std::pow(p[i].value / p[i - 1].value, f);
            return p[i - 1].value + (p[i].value - p[i - 1].value) * f;
        }
    }
    // Past the last point the curve holds its last value.
    return p.back().value;
}

bool applyGlobal(const std::vector<std::string>& words, SfxPatch& patch, std::string* error)
{
    const std::string& key = words[0];
    double v = 0;
    // Each global keyword takes exactly one value. The rate is truncated to an integer, so 22050.7
    // becomes 22050.
    if (key == "rate") {
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, 4000, 48000, "the rate in Hz", &v, error))
            return false;
        patch.rate = static_cast<int>(v);
    } else if (key == "length") {
        if (!exactArgs(words, 1, 1, error) ||
            !numberArg(words, 1, 0.001, SFX_MAX_SECONDS, "the length in seconds", &v, error))
            return false;
        patch.length = v;
    } else if (key == "fade") {
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, 0, 1000, "the fade in ms", &v, error))
            return false;
        patch.fadeMs = v;
    } else if (key == "peak" || key == "rms" || key == "gain") {
        // peak and rms may not exceed 0 dB, while a plain gain may go up to +40 dB; whichever of
        // the three comes last decides the mode.
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, -90, key == "gain" ? 40 : 0, "the level in dB", &v, error))
            return false;
        patch.level = key == "peak" ? LEVEL_PEAK : key == "rms" ? LEVEL_RMS : LEVEL_GAIN;
        patch.levelDb = v;
    } else if (key == "ceiling") {
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, -40, 0, "the ceiling in dBFS", &v, error))
            return false;
        patch.ceilingDb = v;
    } else if (key == "limit") {
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, -40, 0, "the limit in dBFS", &v, error))
            return false;
        // limit switches the soft knee on; without it the ceiling only caps peaks by scaling.
        patch.limited = true;
        patch.limitDb = v;
    } else if (key == "seed") {
        // Seeds run from 1 to 4294967295, the full unsigned 32-bit range except 0.
        if (!exactArgs(words, 1, 1, error) || !numberArg(words, 1, 1, 4294967295.0, "the seed", &v, error))
            return false;
        patch.seed = static_cast<uint32_t>(v);
    } else {
        return fail(error, "unknown keyword '" + key + "' (before the first layer: rate, length, fade, "
                           "peak, rms, gain, ceiling, limit, seed, layer)");
    }
    return true;
}

bool applyLayer(const std::vector<std::string>& words, SfxLayerDesc& layer, std::string* error)
{
    const std::string& key = words[0];
    // wave takes a name plus, for the square or the pluck only, one extra value: "wave square
    // 0.25" sets the duty, "wave pluck 0.8" the brightness.
    if (key == "wave") {
        if (!exactArgs(words, 1, 2, error))
            return false;
        static const char* const names[] = {"sine", "square", "triangle", "saw", "noise", "pink", "pluck"};
        static const SfxWave kinds[] = {WAVE_SINE,  WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAW,
                                        WAVE_NOISE, WAVE_PINK,   WAVE_PLUCK};
        static_assert(sizeof(names) / sizeof(names[0]) == sizeof(kinds) / sizeof(kinds[0]), "wave tables");
        bool found = false;
        // The names are distinct, so at most one entry matches even though the search does not
        // stop early.
        for (size_t i = 0; i < sizeof(kinds) / sizeof(kinds[0]); i++)
            if (words[1] == names[i]) {
                layer.wave = kinds[i];
                found = true;
            }
        if (!found)
            return fail(error, "unknown wave '" + words[1] + "' (sine, square, triangle, saw, noise, pink, pluck)");
        if (words.size() == 3) {
            if (layer.wave == WAVE_PLUCK)
                return numberArg(words, 2, 0, 1, "the brightness", &layer.brightness, error);
            if (layer.wave != WAVE_SQUARE)
                return fail(error, "only the square wave takes a duty and the pluck a brightness");
            return numberArg(words, 2, 0.01, 0.99, "the duty", &layer.duty, error);
        }
        return true;
    }
    // start and length are seconds from the start of the patch; validateSfx later checks that the
    // last repeat still ends within SFX_MAX_SECONDS.
    if (key == "start")
        return exactArgs(words, 1, 1, error) &&
               numberArg(words, 1, 0, SFX_MAX_SECONDS, "the start in seconds", &layer.start, error);
    if (key == "length")
        return exactArgs(words, 1, 1, error) &&
               numberArg(words, 1, 0.001, SFX_MAX_SECONDS, "the length in seconds", &layer.length, error);
    // freq is a full curve over the rest of the line, with values from 1 to 20000 Hz.
    if (key == "freq")
        return parseCurve(words, 1, words.size(), 1, 20000, &layer.freq, error);
    if (key == "vibrato")
        return exactArgs(words, 2, 2, error) &&
               numberArg(words, 1, 0, 200, "the rate in Hz", &layer.vibratoRate, error) &&
               numberArg(words, 2, 0, 24, "the depth in semitones", &layer.vibratoDepth, error);
    if (key == "tremolo")
        return exactArgs(words, 2, 2, error) &&
               numberArg(words, 1, 0, 200, "the rate in Hz", &layer.tremoloRate, error) &&
               numberArg(words, 2, 0, 1, "the depth", &layer.tremoloDepth, error);
    if (key == "env") {
        // env takes a kind and a fixed count of values, such as "env adsr 0.01 0.1 0.5 0.2" or
        // "env exp 0 0.05"; flat takes none.
        if (words.size() < 2)
            return fail(error, "'env' needs a kind: flat, adsr or exp");
        if (words[1] == "flat") {
            layer.env = ENV_FLAT;
            // True when only the kind was given; otherwise fail reports the extra values and
            // returns false.
            return words.size() == 2 || fail(error, "'env flat' takes no values");
        }
        if (words[1] == "adsr") {
            if (words.size() != 6)
                return fail(error, "'env adsr' takes 4 values: attack decay sustain release");
            layer.env = ENV_ADSR;
            return numberArg(words, 2, 0, SFX_MAX_SECONDS, "the attack in seconds", &layer.attack, error) &&
                   numberArg(words, 3, 0, SFX_MAX_SECONDS, "the decay in seconds", &layer.decay, error) &&
                   numberArg(words, 4, 0, 1, "the sustain level", &layer.sustain, error) &&
                   numberArg(words, 5, 0, SFX_MAX_SECONDS, "the release in seconds", &layer.release, error);
        }
        if (words[1] == "exp") {
            if (words.size() != 4)
                return fail(error, "'env exp' takes 2 values: attack and decay time constant");
            layer.env = ENV_EXP;
            return numberArg(words, 2, 0, SFX_MAX_SECONDS, "the attack in seconds", &layer.attack, error) &&
                   numberArg(words, 3, 0.0005, SFX_MAX_SECONDS, "the decay time constant", &layer.decay, error);
        }
        return fail(error, "unknown envelope '" + words[1] + "' (flat, adsr, exp)");
    }
    if (key == "filter") {
        if (words.size() < 3)
            return fail(error, "'filter' needs a kind (lowpass, highpass, bandpass) and a cutoff");
        if (words[1] == "lowpass")
            layer.filter = FILTER_LOWPASS;
        else if (words[1] == "highpass")
            layer.filter = FILTER_HIGHPASS;
        else if (words[1] == "bandpass")
            layer.filter = FILTER_BANDPASS;
        else
            return fail(error, "unknown filter '" + words[1] + "' (lowpass, highpass, bandpass)");
        // The cutoff curve runs up to the first "q" or "stages" word, and what follows is read as
        // name-value pairs, as in "filter lowpass exp 8000 0.2:400 q 2 stages 2".
        size_t end = 2;
        while (end < words.size() && words[end] != "q" && words[end] != "stages")
            end++;
        if (!parseCurve(words, 2, end, MIN_CUTOFF, 20000, &layer.cutoff, error))
            return false;
        // A trailing "q" or "stages" with no value is caught by numberArg's missing-value check.
        for (size_t i = end; i < words.size(); i += 2) {
            double v = 0;
            if (words[i] == "q") {
                if (!numberArg(words, i + 1, 0.5, 30, "q", &layer.q, error))
                    return false;
            } else if (words[i] == "stages") {
                if (!numberArg(words, i + 1, 1, SFX_MAX_STAGES, "stages", &v, error))
                    return false;
                // Stages are truncated to an integer, so 2.9 gives 2.
                layer.stages = static_cast<int>(v);
            } else {
                return fail(error, "'filter' expects 'q' or 'stages', not '" + words[i] + "'");
            }
        }
        return true;
    }
    if (key == "gain")
        return exactArgs(words, 1, 1, error) && numberArg(words, 1, -90, 40, "the gain in dB", &layer.gainDb, error);
    // Each value is a voice's interval in semitones from the layer's pitch: "chord 0 4 7" gives
    // three voices, and a new chord line replaces the old one.
    if (key == "chord") {
        if (!exactArgs(words, 1, SFX_MAX_VOICES, error))
            return false;
        std::vector<double> voices(words.size() - 1);
        for (size_t i = 1; i < words.size(); i++)
            if (!numberArg(words, i, -24, 24, "the interval in semitones", &voices[i - 1], error))
                return false;
        layer.voices = voices;
        return true;
    }
    // repeat COUNT INTERVAL [GAIN_STEP [PITCH_STEP]]: each repeat starts INTERVAL seconds after
    // the one before it and adds the steps once more, so "repeat 3 0.1 -6" plays at the layer
    // gain, then -6 dB, then -12 dB.
    if (key == "repeat") {
        double count = 0;
        if (!exactArgs(words, 2, 4, error) ||
            !numberArg(words, 1, 1, SFX_MAX_REPEATS, "the count", &count, error) ||
            !numberArg(words, 2, 0, SFX_MAX_SECONDS, "the interval in seconds", &layer.every, error))
            return false;
        layer.repeat = static_cast<int>(count);
        if (words.size() > 3 && !numberArg(words, 3, -40, 40, "the gain step in dB", &layer.repeatGainDb, error))
            return false;
        if (words.size() > 4 && !numberArg(words, 4, -24, 24, "the pitch step in semitones", &layer.repeatPitch, error))
            return false;
        return true;
    }
    return fail(error, "unknown keyword '" + key + "' (in a layer: wave, start, length, freq, vibrato, "
                       "tremolo, env, filter, gain, chord, repeat, layer)");
}

// Deterministic noise: the same seed gives the same sound on every build.
struct Noise {
    // Must not be zero: xorshift keeps a zero state at zero for good, which is why renderVoice
    // replaces a zero seed with 1.
    uint32_t state;
    double pink[7] = {0, 0, 0, 0, 0, 0, 0};

    // One xorshift32 step; the top 24 bits, scaled by 2^-23 and shifted down by 1, give values in
    // [-1, 1).
    double white()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

    double pinkSample()
    {
        // The first six accumulators each decay at their own rate while fed the same white sample,
        // and pink[6] carries part of the previous white sample into the next sum; the weighted
        // total is scaled by PINK_SCALE.
        double w = white();
        pink[0] = 0.99886 * pink[0] + w * 0.0555179;
        pink[1] = 0.99332 * pink[1] + w * 0.0750759;
        pink[2] = 0.96900 * pink[2] + w * 0.1538520;
        pink[3] = 0.86650 * pink[3] + w * 0.3104856;
        pink[4] = 0.55000 * pink[4] + w * 0.5329522;
        pink[5] = -0.7616 * pink[5] - w * 0.0168980;
        double out = pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + w * 0.5362;
        pink[6] = w * 0.115926;
        return out * PINK_SCALE;
    }
};

// Band-limiting correction for the jumps of the square and saw waves.
double polyBlep(double t, double dt)
{
    // t is the phase in [0, 1) and dt the phase step per sample. Just after the wrap the
    // correction climbs from -1 at t = 0 to 0 at t = dt; just before the wrap it rises from 0 to
    // 1. Elsewhere it is 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Trapezoidal state-variable filter: stays stable while the cutoff sweeps.
struct SvfState {
    // The two integrator states of one filter stage, kept between samples.
    double ic1 = 0, ic2 = 0;
};

double svf(SvfState& s, SfxFilter kind, double in, double g, double k)
{
    // g is tan(pi * cutoff / rate) and k is 1 / q, both recomputed per sample by renderVoice so
    // the cutoff can move on every sample.
    double a1 = 1.0 / (1.0 + g * (g + k));
    double a2 = g * a1;
    double a3 = g * a2;
    double v3 = in - s.ic2;
    double v1 = a1 * s.ic1 + a2 * v3;
    double v2 = s.ic2 + a2 * s.ic1 + a3 * v3;
    // The states are updated before the output is chosen, so FILTER_NONE still advances them while
    // passing the input through.
    s.ic1 = 2.0 * v1 - s.ic1;
    s.ic2 = 2.0 * v2 - s.ic2;
    switch (kind) {
    case FILTER_LOWPASS:
        return v2;
    case FILTER_HIGHPASS:
        return in - k * v1 - v2;
    case FILTER_BANDPASS:
        return k * v1;  // unity gain at the centre, whatever the resonance
    case FILTER_NONE:
        break;
    }
    return in;
}

double envelopeAt(const SfxLayerDesc& layer, double t)
{
    switch (layer.env) {
    case ENV_FLAT:
        return 1.0;
    case ENV_EXP:
        // exp rises linearly over the attack, then decays with the given time constant: one
        // constant after the attack the level is e^-1, about 0.37. A zero attack skips the rise.
        if (t < layer.attack)
            return t / layer.attack;
        return std::exp(-(t - layer.attack) / layer.decay);
    case ENV_ADSR: {
        // gate is the envelope of a note held for good; the release starts at length minus release
        // and fades linearly from wherever gate stood then. With attack 0.01, decay 0.1, sustain
        // 0.5 and release 0.2 on a 0.5 s layer, the release starts at 0.3 s from 0.5, and at 0.4 s
        // the level is 0.25.
        auto gate = [&layer](double u) {
            if (u < layer.attack)
                return u / layer.attack;
            u -= layer.attack;
            if (u < layer.decay)
                return 1.0 - (1.0 - layer.sustain) * u / layer.decay;
            return layer.sustain;
        };
        double releaseAt = std::max(0.0, layer.length - layer.release);
        // A zero release, or a time before the release point, just follows gate; a release longer
        // than the layer starts at time 0.
        if (t < releaseAt || layer.release <= 0)
            return gate(t);
        double f = 1.0 - (t - releaseAt) / layer.release;
        return gate(releaseAt) * std::max(0.0, f);
    }
    }
    return 1.0;
}

// Half a raised cosine: 0 at x = 0, 1 at x = 1.
double fadeShape(double x)
{
    if (x <= 0)
        return 0.0;
    if (x >= 1)
        return 1.0;
    // Example: x = 0.5 gives 0.5, and x = 0.25 about 0.146.
    return 0.5 - 0.5 * std::cos(PI * x);
}

// Karplus-Strong string: a burst of noise one period long circulates through
// a delay line of one period, losing a little of its top on every round trip.
// The brightness sets how much: 0 averages two neighbours (the overtones die
// within a few rounds), 1 passes the line untouched (they ring on). Every
// round trip also loses SFX_PLUCK_LOSS of the level, so high notes die sooner
// than low ones, as on a string. The period follows the pitch curve.
//
// The burst is drawn up front and its average taken out: the averaging taps
// pass a constant untouched, so an offset in the burst would ride along under
// the whole note and eat into its level.
struct Pluck {
    std::vector<double> line;   // every output so far, read back one period late
    std::vector<double> burst;  // the excitation, zero on average
    double blend = 0.0;         // weight of the older of the two taps

    void pluck(double period, Noise& noise)
    {
        // The burst is one period long, rounded up and at least one sample: a period of 50.4
        // samples draws 51 values.
        burst.assign(static_cast<size_t>(std::max(1.0, std::ceil(period))), 0.0);
        double sum = 0.0;
        for (double& v : burst) {
            v = noise.white();
            sum += v;
        }
        const double mean = sum / static_cast<double>(burst.size());
        for (double& v : burst)
            v -= mean;
    }

    double next(int i, double period)
    {
        // The two taps are one sample apart, so mixing them by blend adds blend samples of delay;
        // reading from period - blend keeps the round trip one period long. Brightness 1 gives
        // blend 0 (newest tap only), and brightness 0 gives 0.5 (the plain average).
        const double delay = period - blend;  // the two-tap average delays by `blend`
        // The burst is fed in only during the first period of the note, and only where a burst
        // value exists.
        double excite = static_cast<size_t>(i) < burst.size() && i < period ? burst[static_cast<size_t>(i)] : 0.0;
        double fed = 0.0;
        const double at = i - delay;
        // Feedback starts once the read point is at least one sample into the line, so line[k - 1]
        // exists; the newer tap's upper neighbour is used only if it has already been written.
        if (at >= 1.0) {
            const int k = static_cast<int>(at);
            const double f = at - k;
            const double newer = line[k] * (1.0 - f) + (k + 1 < i ? line[k + 1] : 0.0) * f;
            const double older = line[k - 1] * (1.0 - f) + line[k] * f;
            fed = SFX_PLUCK_LOSS * ((1.0 - blend) * newer + blend * older);
        }
        const double out = excite + fed;
        // line has one slot per sample of the note, so i must stay below the layer's length in
        // samples.
        line[static_cast<size_t>(i)] = out;
        return out;
    }
};

// One note of a layer (all its repeats), `interval` times the layer's pitch.
void renderVoice(const SfxPatch& patch, const SfxLayerDesc& layer, uint32_t seed, double interval,
                 std::vector<double>& mix)
{
    const double rate = patch.rate;
    // Each voice gets its own generator from its seed; the generator runs on across repeats, so
    // each repeat draws fresh noise.
    Noise noise{seed ? seed : 1};
    const int total = static_cast<int>(mix.size());
    const int len = static_cast<int>(std::lround(layer.length * rate));
    // edge is the length in samples of the note's own fade-in, and of its fade-out when fadeOut is
    // set.
    const double edge = SFX_LAYER_EDGE_MS * 0.001 * rate;
    const double maxCutoff = MAX_CUTOFF_FRACTION * rate;
    for (int rep = 0; rep < layer.repeat; rep++) {
        // Repeat rep starts at start + rep * every seconds, with rep times the gain step in dB and
        // rep times the pitch step in semitones: repeat 2 with a pitch step of 12 plays two
        // octaves up.
        const int offset = static_cast<int>(std::lround((layer.start + rep * layer.every) * rate));
        const double gain = dbToGain(layer.gainDb + rep * layer.repeatGainDb);
        const double pitch = std::pow(2.0, rep * layer.repeatPitch / 12.0) * interval;
        // Phase, filter states and the pluck's line are fresh for every repeat, so repeats do not
        // bleed into one another.
        double phase = 0.0;
        double held = noise.white();
        SvfState stages[SFX_MAX_STAGES];
        Pluck pluck;
        if (layer.wave == WAVE_PLUCK) {
            pluck.line.assign(static_cast<size_t>(std::max(len, 1)), 0.0);
            pluck.blend = 0.5 * (1.0 - layer.brightness);
            const double startFreq = curveAt(layer.freq, 0.0, layer.length) * pitch;
            // The pluck's burst length comes from the starting pitch, with a period of no less
            // than 2 samples: 441 Hz at 22050 Hz gives a 50-sample period.
            pluck.pluck(1.0 / std::min(startFreq / rate, 0.5), noise);
        }
        // Samples past the end of the mix are dropped, so a layer longer than the patch is cut
        // short.
        for (int i = 0; i < len && offset + i < total; i++) {
            const double t = i / rate;
            double freq = 0.0;
            if (!layer.freq.points.empty()) {
                freq = curveAt(layer.freq, t, layer.length) * pitch;
                // Vibrato bends the pitch by up to depth semitones either way: a depth of 1 swings
                // it between about -5.6% and +5.9%.
                if (layer.vibratoDepth > 0)
                    freq *= std::pow(2.0, layer.vibratoDepth / 12.0 * std::sin(2 * PI * layer.vibratoRate * t));
            }
            // The phase step is capped at 0.5, the Nyquist limit; a noise layer without a freq
            // keeps a step of 0, so its phase never wraps.
            const double dt = std::min(freq / rate, 0.5);
            double v = 0.0;
            switch (layer.wave) {
            case WAVE_SINE:
                v = std::sin(2 * PI * phase);
                break;
            case WAVE_TRIANGLE: {
                // The quarter-cycle offset makes the triangle start at 0 and rise: phase 0 gives
                // 0, and phase 0.25 gives 1.
                double p = phase + 0.25;
                p -= std::floor(p);
                v = 1.0 - 4.0 * std::fabs(p - 0.5);
                break;
            }
            case WAVE_SAW:
                v = 2.0 * phase - 1.0 - polyBlep(phase, dt);
                break;
            case WAVE_SQUARE: {
                // p2 is the phase measured from the falling edge at phase = duty, so the second
                // correction lands on that edge. With duty 0.25 the raw pulse averages -0.5, so
                // 0.5 is added.
                double p2 = phase + 1.0 - layer.duty;
                p2 -= std::floor(p2);
                // Less than half the period high is a pulse whose average is
                // not zero; taking the average out keeps an enveloped pulse
                // from thumping along with its envelope.
                v = (phase < layer.duty ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(p2, dt) -
                    (2.0 * layer.duty - 1.0);
                break;
            }
            case WAVE_NOISE:
                // Noise with a freq holds one random value per cycle, changing only when the phase
                // wraps, which gives it a pitch; without a freq every sample is new.
                if (layer.freq.points.empty())
                    v = noise.white();
                else
                    v = held;
                break;
            case WAVE_PINK:
                v = noise.pinkSample();
                break;
            case WAVE_PLUCK:
                // 1 / dt is the current period in samples, so the pluck follows pitch changes
                // within the note.
                v = pluck.next(i, 1.0 / dt);
                break;
            }
            phase += dt;
            if (phase >= 1.0) {
                phase -= std::floor(phase);
                held = noise.white();
            }
            if (layer.filter != FILTER_NONE) {
                // The cutoff curve is clamped every sample to between MIN_CUTOFF and
                // MAX_CUTOFF_FRACTION of the rate, so a sweep beyond that flattens out.
                double cutoff = std::min(std::max(curveAt(layer.cutoff, t, layer.length), MIN_CUTOFF), maxCutoff);
                double g = std::tan(PI * cutoff / rate);
                double k = 1.0 / layer.q;
                // The stages run in series with the same g and k, each one steepening the slope.
                for (int s = 0; s < layer.stages; s++)
                    v = svf(stages[s], layer.filter, v, g, k);
            }
            double amp = envelopeAt(layer, t) * gain;
            // Tremolo dips the level by up to depth, starting undipped: depth 1 swings it between
            // 1 and 0.
            if (layer.tremoloDepth > 0)
                amp *= 1.0 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(2 * PI * layer.tremoloRate * t));
            // Every note fades in over edge samples, apart from the patch-wide fade.
            amp *= fadeShape(i / edge);
            if (patch.fadeOut)
                amp *= fadeShape((len - i) / edge);
            // Layers, voices and repeats are summed here; levels are set only after the whole mix
            // is built.
            mix[offset + i] += v * amp;
        }
    }
}

void renderLayer(const SfxPatch& patch, const SfxLayerDesc& layer, uint32_t seed, std::vector<double>& mix)
{
    // Without a chord the layer plays once at its own pitch. With one, each interval becomes a
    // frequency ratio (+7 semitones gives about 1.498), and voice v's seed is offset by v *
    // 104729.
    if (layer.voices.empty()) {
        renderVoice(patch, layer, seed, 1.0, mix);
        return;
    }
    // Each note of a chord has noise of its own, so that a chord of plucks
    // is not one burst heard at several pitches.
    for (size_t voice = 0; voice < layer.voices.size(); voice++)
        renderVoice(patch, layer, seed + static_cast<uint32_t>(voice) * 104729u,
                    std::pow(2.0, layer.voices[voice] / 12.0), mix);
}

// One-pole high-pass at DC_BLOCK_HZ: what is left of an offset after the
// waves themselves were centred (noise bursts, filters, envelopes on
// lopsided waves) drains away instead of sitting under the sound.
void blockDc(std::vector<double>& mix, int rate)
{
    // keep is one minus 2 pi times the corner over the rate, about 0.99715 at 22050 Hz. Each
    // output is the input's change since the last sample plus keep times the last output, so a
    // constant input decays to nothing.
    const double keep = 1.0 - 2.0 * PI * DC_BLOCK_HZ / rate;
    double lastIn = 0.0, lastOut = 0.0;
    for (double& v : mix) {
        const double out = v - lastIn + keep * lastOut;
        lastIn = v;
        lastOut = out;
        v = out;
    }
}

}  // namespace

std::vector<std::string> splitSfxWords(const std::string& line)
{
    // Everything from the first '#' is a comment, even mid-line: "freq 440 # A" gives the words
    // freq and 440.
    std::string text = line.substr(0, line.find('#'));
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

bool applySfxLine(const std::vector<std::string>& words, int line, SfxPatch& patch, std::string* error)
{
    // Blank and comment-only lines change nothing.
    if (words.empty())
        return true;
    // A "layer" line opens a new layer with default settings. After the first one, every later
    // line goes to the newest layer, so global keywords can only appear before it.
    if (words[0] == "layer") {
        if (patch.layers.size() >= static_cast<size_t>(SFX_MAX_LAYERS))
            return fail(error, "too many layers (at most " + std::to_string(SFX_MAX_LAYERS) + ")");
        SfxLayerDesc layer;
        // The line number is kept so validateSfx can name the layer in its messages.
        layer.line = line;
        patch.layers.push_back(layer);
        return true;
    }
    if (patch.layers.empty())
        return applyGlobal(words, patch, error);
    return applyLayer(words, patch.layers.back(), error);
}

bool validateSfx(const SfxPatch& patch, std::string* error)
{
    if (patch.layers.empty())
        return fail(error, "the patch has no layer");
    // Checks run layer by layer and stop at the first problem; noise and pink layers need no freq.
    for (const SfxLayerDesc& layer : patch.layers) {
        std::string where = "layer at line " + std::to_string(layer.line);
        if (layer.length <= 0)
            return fail(error, where + " has no length");
        if (layer.filter != FILTER_NONE && layer.cutoff.points.empty())
            return fail(error, where + " has a filter without a cutoff");
        if (layer.wave != WAVE_NOISE && layer.wave != WAVE_PINK && layer.freq.points.empty())
            return fail(error, where + " has no freq");
        // The end of the last repeat: start 0.1, 3 repeats every 0.2 s and length 0.3 end at 0.1 +
        // 0.4 + 0.3 = 0.8 s.
        double end = layer.start + (layer.repeat - 1) * layer.every + layer.length;
        if (end > SFX_MAX_SECONDS)
            return fail(error, where + " ends after " + std::to_string(SFX_MAX_SECONDS) + " seconds");
        // Timed breakpoints may not lie past the layer's length; the end marker (time -1) always
        // passes.
        for (const SfxCurve* curve : {&layer.freq, &layer.cutoff})
            for (const SfxPoint& p : curve->points)
                if (p.time > layer.length)
                    return fail(error, where + " has a breakpoint after its end");
    }
    return true;
}

bool parseSfx(const std::string& text, SfxPatch& patch, std::string* error)
{
    // Parsing fills a fresh patch and copies it out only after validation, so the caller's patch
    // is untouched on any error.
    SfxPatch result;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string why;
        // Messages are prefixed with the line number, counted from 1.
        if (!applySfxLine(splitSfxWords(line), number, result, &why))
            return fail(error, "line " + std::to_string(number) + ": " + why);
    }
    if (!validateSfx(result, error))
        return false;
    patch = result;
    return true;
}

int sfxLength(const SfxPatch& patch)
{
    // A positive patch length wins; otherwise the sound lasts until the last repeat of the longest
    // layer ends. Either way it is capped at SFX_MAX_SECONDS and rounded to samples: 0.25 s at
    // 22050 Hz is 5512.5, rounded to 5513.
    double seconds = patch.length;
    if (seconds <= 0)
        for (const SfxLayerDesc& layer : patch.layers)
            seconds = std::max(seconds, layer.start + (layer.repeat - 1) * layer.every + layer.length);
    seconds = std::min(seconds, SFX_MAX_SECONDS);
    return static_cast<int>(std::lround(seconds * patch.rate));
}

std::vector<float> renderSfxFloat(const SfxPatch& patch)
{
    const int total = sfxLength(patch);
    std::vector<double> mix(static_cast<size_t>(total), 0.0);
    for (size_t i = 0; i < patch.layers.size(); i++)
        renderLayer(patch, patch.layers[i], patch.seed + static_cast<uint32_t>(i) * 7919u, mix);
    // Levelling below measures the sound without any offset, so the level
    // asked for is the level heard.
    blockDc(mix, patch.rate);

    // The patch fade is in samples, so 10 ms at 22050 Hz is 220.5 samples. It is applied before
    // measuring, so the measured level includes it.
    const double fade = patch.fadeMs * 0.001 * patch.rate;
    if (fade > 0)
        for (int i = 0; i < total; i++) {
            mix[i] *= fadeShape(i / fade);
            if (patch.fadeOut)
                mix[i] *= fadeShape((total - 1 - i) / fade);
        }

    double peak = 0, energy = 0;
    for (double v : mix) {
        peak = std::max(peak, std::fabs(v));
        energy += v * v;
    }
    // RMS is taken over every sample of the patch, silence included; an empty patch gives 0.
    const double rms = total > 0 ? std::sqrt(energy / total) : 0.0;
    double gain = 1.0;
    // Peak and RMS targets are reached by dividing by the measured value; a silent mix keeps a
    // gain of 1 instead of dividing by zero.
    if (patch.level == LEVEL_GAIN)
        gain = dbToGain(patch.levelDb);
    else if (patch.level == LEVEL_PEAK && peak > 0)
        gain = dbToGain(patch.levelDb) / peak;
    else if (patch.level == LEVEL_RMS && rms > 0)
        gain = dbToGain(patch.levelDb) / rms;
    const double ceiling = dbToGain(patch.ceilingDb);
    // The knee sits no higher than the ceiling; when limit is at or above the ceiling, the soft
    // knee is skipped and peaks are only scaled down below.
    const double knee = std::min(dbToGain(patch.limitDb), ceiling);
    std::vector<float> out(mix.size());
    if (patch.limited && ceiling > knee) {
        // A soft knee: what rises past the limit is bent towards the ceiling
        // and never reaches it, so a short, peaky sound (a click, a knock)
        // can be as loud as the others without its peaks clipping the mix.
        for (size_t i = 0; i < mix.size(); i++) {
            const double v = mix[i] * gain;
            const double a = std::fabs(v);
            // Example with knee 0.5 and ceiling 1: 0.4 passes unchanged, and 1.5 bends to 0.5 +
            // 0.5 * tanh(2), about 0.982.
            const double bent = a <= knee ? a : knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
            out[i] = static_cast<float>(v < 0 ? -bent : bent);
        }
        // Bending one side's peaks more than the other's leaves an offset;
        // drain it, and hold the ceiling should that lift a peak.
        std::vector<double> centred(out.begin(), out.end());
        blockDc(centred, patch.rate);
        double top = 0;
        for (double v : centred)
            top = std::max(top, std::fabs(v));
        // Only a peak above the ceiling is scaled down, and the patch fade is applied once more to
        // the centred samples.
        const double scale = top > ceiling ? ceiling / top : 1.0;
        const int total = static_cast<int>(out.size());
        for (int i = 0; i < total; i++) {
            double edge = 1.0;
            if (fade > 0) {
                edge = fadeShape(i / fade);
                if (patch.fadeOut)
                    edge *= fadeShape((total - 1 - i) / fade);
            }
            out[static_cast<size_t>(i)] = static_cast<float>(centred[static_cast<size_t>(i)] * scale * edge);
        }
        return out;
    }
    // Without the soft knee, the gain is lowered just enough for the highest peak to meet the
    // ceiling; quieter mixes are left as they are.
    if (peak * gain > ceiling)
        gain = ceiling / peak;
    for (size_t i = 0; i < mix.size(); i++)
        out[i] = static_cast<float>(mix[i] * gain);
    return out;
}

std::vector<int16_t> renderSfx(const SfxPatch& patch)
{
    // Samples are scaled by 32767 and clamped to ±32767, so -32768 is never produced.
    std::vector<float> f = renderSfxFloat(patch);
    std::vector<int16_t> out(f.size());
    // Truncation toward zero keeps every sample at or below the ceiling.
    for (size_t i = 0; i < f.size(); i++)
        out[i] = static_cast<int16_t>(std::max(-32767.0, std::min(32767.0, std::trunc(f[i] * 32767.0))));
    return out;
}
