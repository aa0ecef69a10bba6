// Sound-effect synthesiser shared by the sfxsynth tool, the module writer (its
// instruments are rendered the same way) and the tests. A patch is plain text:
// global settings, then layers of one oscillator each, with envelope, pitch
// sweep, vibrato, tremolo and a resonant filter; the layers are summed, freed
// of any offset (every wave is centred and a high-pass at 10 Hz drains what is
// left), brought to a target level and faded at both ends. The language is described at the
// top of tools/sfxsynth/sfxsynth.cpp and in assets/sound/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum SfxWave { WAVE_SINE, WAVE_SQUARE, WAVE_TRIANGLE, WAVE_SAW, WAVE_NOISE, WAVE_PINK, WAVE_PLUCK };
enum SfxFilter { FILTER_NONE, FILTER_LOWPASS, FILTER_HIGHPASS, FILTER_BANDPASS };
enum SfxEnvelope { ENV_FLAT, ENV_ADSR, ENV_EXP };
enum SfxLevel { LEVEL_GAIN, LEVEL_PEAK, LEVEL_RMS };

constexpr int SFX_DEFAULT_RATE = 22050;      // Hz, the game's mixer rate
constexpr double SFX_DEFAULT_FADE_MS = 4.0;  // fade at each end of the whole sound
constexpr double SFX_LAYER_EDGE_MS = 1.0;    // fade at each end of every layer
constexpr double SFX_DEFAULT_CEILING_DB = -1.0;
constexpr int SFX_MAX_LAYERS = 32;
constexpr int SFX_MAX_REPEATS = 64;
constexpr int SFX_MAX_STAGES = 4;
constexpr double SFX_MAX_SECONDS = 10.0;
constexpr int SFX_MAX_VOICES = 6;         // notes of one layer's chord
constexpr double SFX_PLUCK_LOSS = 0.998;   // plucked string: level kept per round trip

// A value that moves over a layer's time through breakpoints. A breakpoint's
// time is seconds from the layer's start, or negative for "the layer's end".
struct SfxPoint {
    double time;
    double value;
};
struct SfxCurve {
    std::vector<SfxPoint> points;  // in time order; empty means "not set"
    bool exponential = true;       // exponential (musical) or linear moves
};

struct SfxLayerDesc {
    int line = 0;                  // line of the "layer" keyword, for messages
    SfxWave wave = WAVE_SINE;
    double duty = 0.5;             // square: fraction of the period spent high, 0.01..0.99
    double brightness = 0.5;       // pluck: 0 dull (overtones die fast) .. 1 bright (they ring on)
    std::vector<double> voices;    // chord: semitones from freq of each note; empty = the note alone
    double start = 0.0;            // seconds from the sound's start
    double length = 0.0;           // seconds; required
    SfxCurve freq;                 // Hz; for noise the sample-and-hold rate (unset = every sample)
    double vibratoRate = 0.0;      // Hz
    double vibratoDepth = 0.0;     // semitones, peak
    double tremoloRate = 0.0;      // Hz
    double tremoloDepth = 0.0;     // 0..1, fraction of the amplitude taken away at the trough
    SfxEnvelope env = ENV_FLAT;
    double attack = 0.0;           // seconds (adsr and exp)
    double decay = 0.0;            // adsr: seconds to fall to sustain; exp: time constant (1/e)
    double sustain = 1.0;          // adsr: level 0..1 held until the release
    double release = 0.0;          // adsr: seconds, ending with the layer
    SfxFilter filter = FILTER_NONE;
    SfxCurve cutoff;               // Hz
    double q = 0.707;              // resonance, 0.5..30
    int stages = 1;                // filters in series, 1..SFX_MAX_STAGES
    double gainDb = 0.0;           // layer gain
    int repeat = 1;                // copies of the layer, 1..SFX_MAX_REPEATS
    double every = 0.0;            // seconds between copies
    double repeatGainDb = 0.0;     // gain change per copy
    double repeatPitch = 0.0;      // pitch change per copy, semitones
};

struct SfxPatch {
    int rate = SFX_DEFAULT_RATE;              // Hz, 4000..48000
    double length = 0.0;                      // seconds; 0 = end of the last layer
    double fadeMs = SFX_DEFAULT_FADE_MS;      // fade at both ends of the sound
    bool fadeOut = true;                      // false for looped instrument samples
    SfxLevel level = LEVEL_PEAK;
    double levelDb = -3.0;                    // gain, target peak or target RMS, dB
    double ceilingDb = SFX_DEFAULT_CEILING_DB;// peak never exceeds this after levelling
    bool limited = false;                     // peaks above limitDb are rounded off below the ceiling ...
    double limitDb = 0.0;                     // ... instead of the whole sound being turned down
    uint32_t seed = 1;                        // noise seed
    std::vector<SfxLayerDesc> layers;
};

// Parses a patch. On failure returns false and sets *error to "line N: what".
bool parseSfx(const std::string& text, SfxPatch& patch, std::string* error);

// Applies one "keyword value..." line (already split into words) to `patch`.
// The module writer feeds instrument lines through this. Returns false and
// sets *error (without a line prefix) when the line is not understood.
bool applySfxLine(const std::vector<std::string>& words, int line, SfxPatch& patch, std::string* error);

// Checks what a line-by-line parse cannot (every layer has a length, the
// sound fits SFX_MAX_SECONDS). Returns false and sets *error on failure.
bool validateSfx(const SfxPatch& patch, std::string* error);

// Number of samples the patch renders to.
int sfxLength(const SfxPatch& patch);

// Renders the patch: samples in -1..1, levelled and faded.
std::vector<float> renderSfxFloat(const SfxPatch& patch);

// Renders the patch as 16-bit mono samples at patch.rate.
std::vector<int16_t> renderSfx(const SfxPatch& patch);

// Splits a line into words, dropping a '#' comment.
std::vector<std::string> splitSfxWords(const std::string& line);
