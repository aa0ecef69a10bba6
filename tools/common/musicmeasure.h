// The figures by which a tune is judged, computed from rendered samples: the
// musicmeasure tool renders the game's tunes through the game's own player
// and prints these, and the tests check the arithmetic on signals whose
// figures are known. Nothing here touches SDL or files.
//
// Samples are interleaved 16-bit stereo unless a function says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr double LOUDNESS_BLOCK_S = 0.4;        // BS.1770 gating block
constexpr double LOUDNESS_STEP_S = 0.1;         // blocks overlap by 75 %
constexpr double LOUDNESS_ABSOLUTE_GATE = -70.0;// LUFS
constexpr double LOUDNESS_RELATIVE_GATE = -10.0;// LU under the absolutely gated loudness
constexpr double SPEAKER_HIGH_PASS_HZ = 300.0;  // stands in for a handheld's small speaker
constexpr double BRIGHT_HZ = 1000.0;            // "energy above" this, for thin-sounding tunes
constexpr double MELODY_LOW_HZ = 250.0;         // the band in which a melody must lead
constexpr double MELODY_HIGH_HZ = 4000.0;
constexpr double SILENT_LUFS = -200.0;          // what a silent signal measures

// A second-order section, y = (b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// The two stages of BS.1770's K-weighting at `rate`: the head's high shelf
// and the high-pass under it.
Biquad kWeightShelf(int rate);
Biquad kWeightHighPass(int rate);

// Butterworth high-pass or low-pass of the fourth order, as two sections.
void butterworth4(double hz, int rate, bool highPass, Biquad out[2]);

// Runs `x` (one channel) through the sections in order.
std::vector<double> filterChannel(const std::vector<double>& x, const Biquad* sections, int count);

// Channel `c` (0 left, 1 right) of interleaved stereo as doubles in -1..1.
std::vector<double> channelOf(const std::vector<int16_t>& stereo, int c);

// Integrated loudness in LUFS of interleaved stereo (BS.1770-4: K-weighting,
// 400 ms blocks, absolute and relative gates); SILENT_LUFS when all is gated.
double integratedLoudness(const std::vector<int16_t>& stereo, int rate);

// The loudest 400 ms of a sound in LUFS, ungated (BS.1770 momentary
// loudness); a sound shorter than 400 ms is measured over 400 ms.
double loudestMomentary(const std::vector<int16_t>& stereo, int rate);

// Mean power of one channel in dB full scale (a full-scale square is 0 dB).
double powerDb(const std::vector<double>& x);

// Power of both channels, summed, in dB, after a fourth-order high-pass at
// `lowHz` (none when 0) and low-pass at `highHz` (none when 0).
double bandPowerDb(const std::vector<int16_t>& stereo, int rate, double lowHz, double highHz);

// The share (0..1) of a tune's power above `hz` (fourth-order high-pass).
double shareAbove(const std::vector<int16_t>& stereo, int rate, double hz);

// Mean of both channels as a fraction of full scale (positive or negative).
double dcOffset(const std::vector<int16_t>& stereo);

// How far a sound sits to one side: left power over right power in dB
// (positive: left). 0 for silence.
double balanceDb(const std::vector<int16_t>& stereo);

// RMS of frames [from, to) of interleaved stereo, in dBFS.
double rmsDb(const std::vector<int16_t>& stereo, size_t from, size_t to);

// Where `pattern` (frames of interleaved stereo) best matches `stereo`,
// searching starts from `from` to `to`: the start with the least squared
// difference.
size_t bestMatch(const std::vector<int16_t>& stereo, const std::vector<int16_t>& pattern, size_t from, size_t to);

// Longest run of silent frames (both channels within +-`quiet`) in [from, to).
size_t longestSilence(const std::vector<int16_t>& stereo, size_t from, size_t to, int quiet);

// The share (0..1) of `starts` at which `effect` (mono, at the mixer's
// `volume` of 128) laid over `music` pushes a sample past 16 bits.
double clippingShare(const std::vector<int16_t>& music, const std::vector<int16_t>& effect, int volume,
                     const std::vector<size_t>& starts);
