// ProTracker module writer: turns a text score into a 4-channel "M.K." module
// that libmodplug (and so the game's music player) plays. The modwrite tool
// and the tests that need music call it; instruments are synthesised with the
// sound-effect synthesiser. The score format is described in
// assets/music/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int MOD_CHANNELS = 4;
constexpr int MOD_ROWS = 64;                 // rows per pattern
constexpr int MOD_SAMPLES = 31;              // sample slots, numbered 1..31 in scores
constexpr int MOD_ORDERS = 128;              // entries of the order list
constexpr int MOD_MAX_PATTERNS = 64;         // what "M.K." players accept
constexpr int MOD_TITLE_LEN = 20;
constexpr int MOD_SAMPLE_NAME_LEN = 22;
constexpr int MOD_SAMPLE_HEADER_SIZE = 30;   // name, length, finetune, volume, loop start, loop length
constexpr int MOD_MAGIC_OFFSET = 1080;       // where "M.K." sits
constexpr int MOD_HEADER_SIZE = 1084;        // bytes before the first pattern
constexpr int MOD_CELL_SIZE = 4;
constexpr int MOD_PATTERN_SIZE = MOD_ROWS * MOD_CHANNELS * MOD_CELL_SIZE;
constexpr int MOD_MAX_SAMPLE_BYTES = 131070; // lengths are stored in 16-bit words
constexpr int MOD_MAX_VOLUME = 64;
constexpr int MOD_INSTRUMENT_RATE = 8287;    // Hz a sample plays at on C-2 (PAL Amiga, period 428)
constexpr int MOD_NOTES = 36;                // C-1 .. B-3
static_assert(MOD_HEADER_SIZE == MOD_TITLE_LEN + MOD_SAMPLES * MOD_SAMPLE_HEADER_SIZE + 2 + MOD_ORDERS + 4,
              "the module header layout");

// Amiga periods of C-1 .. B-3 at finetune 0.
extern const int MOD_PERIODS[MOD_NOTES];

struct ModCell {
    int period = 0;  // Amiga period, 0 = no note
    int sample = 0;  // 1..31, 0 = none
    int effect = 0;  // 0x0..0xF
    int param = 0;   // 0x00..0xFF
};

struct ModPattern {
    ModCell cells[MOD_ROWS][MOD_CHANNELS];
};

struct ModSample {
    std::string name;           // at most MOD_SAMPLE_NAME_LEN characters
    std::vector<int8_t> data;   // signed 8-bit; an odd length is padded with one zero
    int volume = MOD_MAX_VOLUME;// 0..64
    int finetune = 0;           // -8..7
    int loopStart = 0;          // bytes, even
    int loopLength = 0;         // bytes, even; 0 = plays once
    int crossfade = 0;          // score only: samples before the loop's end blended towards the loop's start
};

struct ModSong {
    std::string title;             // at most MOD_TITLE_LEN characters
    ModSample samples[MOD_SAMPLES];// slot i holds instrument i + 1
    std::vector<ModPattern> patterns;
    std::vector<int> order;        // pattern numbers in play order, 1..128 entries
    int melody = 0;                // score only: the channel (1..4) that carries the tune, 0 = not said
};

// Period of a note written "C-2", "F#1" ..., or 0 when it is none of C-1..B-3.
int modPeriod(const std::string& note);

// Parses a score. On failure returns false and sets *error to "line N: what".
bool parseScore(const std::string& text, ModSong& song, std::string* error);

// Encodes a song as a module file. Returns false and sets *error when the
// song does not fit the format (no order, a missing pattern, a sample too long).
bool encodeMOD(const ModSong& song, std::vector<uint8_t>& out, std::string* error);
