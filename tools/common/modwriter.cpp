/*
 * Compiles a text score into a four-channel module file. parseScore reads the score line by line,
 * strips comments and hands each line to scoreLine, which dispatches on the block it is inside. An
 * instrument block gathers synth patch lines plus volume, finetune and loop; its 'end' renders the
 * patch, blends the loop and stores the sound as 8-bit samples. Pattern blocks fill 64 rows of
 * four cells, and each instrument must be defined before a pattern uses it. encodeMOD then checks
 * the finished song and writes the header, the patterns and the sample data.
 */
#include "common/modwriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "common/sfxsynth.h"

// Indexed by octave * 12 + semitone, from C-1 upwards; a lower period plays a higher pitch. For
// example, A-2 is index 12 + 9 = 21, period 254.
const int MOD_PERIODS[MOD_NOTES] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // C-1 .. B-1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // C-2 .. B-2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // C-3 .. B-3
};
static_assert(sizeof(MOD_PERIODS) / sizeof(MOD_PERIODS[0]) == MOD_NOTES, "one period per note");

namespace {

constexpr int NOTES_PER_OCTAVE = 12;
constexpr int RESTART_UNUSED = 127;       // what ProTracker writes in the restart byte
// A one-shot sample stores loop start 0 and a loop length of one word.
constexpr int NO_LOOP_WORDS = 1;          // loop length a one-shot sample stores
constexpr double INSTRUMENT_FADE_MS = 2.0;
constexpr double INSTRUMENT_PEAK_DB = -0.3;
constexpr double INT8_SCALE = 127.0;

// error may be null. The function always returns false, so callers can write return fail(...).
bool fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return false;
}

// A '#' starts a comment only at the start of a word, so "C#2" stays a note.
std::string stripComment(const std::string& line)
{
    // In "C#2 01 ... # lead", the first '#' follows 'C' and stays, while the second follows a
    // space and cuts the line there.
    for (size_t i = 0; i < line.size(); i++)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    return line;
}

std::vector<std::string> words(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

std::string restOfLine(const std::vector<std::string>& w, size_t from)
{
    std::string out;
    for (size_t i = from; i < w.size(); i++)
        out += (i > from ? " " : "") + w[i];
    return out;
}

// Accepts an optional leading minus and then digits only. No plus sign is allowed, and "-" alone
// is rejected. Leading zeros pass, so "01" reads as 1. The limit of 9 characters keeps std::stoi
// within int.
bool toInt(const std::string& word, int lo, int hi, int* out)
{
    if (word.empty() || word.size() > 9)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    for (size_t j = i; j < word.size(); j++)
        if (!std::isdigit(static_cast<unsigned char>(word[j])))
            return false;
    int value = std::stoi(word);
    if (value < lo || value > hi)
        return false;
    *out = value;
    return true;
}

// Returns -1 for any character that is not a hex digit, in either case.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A blank text yields the default cell with no note, instrument or effect. "C-2 01 C40" gives
// period 428, sample 1, effect 12 and param 4 * 16 + 0 = 64.
bool parseCell(const std::string& text, ModCell* cell, std::string* error)
{
    std::vector<std::string> w = words(text);
    *cell = ModCell();
    if (w.empty())
        return true;
    if (w.size() != 3)
        return fail(error, "a cell is NOTE INSTRUMENT EFFECT, like 'C-2 01 C40' or '--- .. ...', not '" +
                               restOfLine(w, 0) + "'");
    if (w[0] != "---") {
        cell->period = modPeriod(w[0]);
        if (cell->period == 0)
            return fail(error, "'" + w[0] + "' is not a note from C-1 to B-3 (or --- for none)");
    }
    if (w[1] != ".." && !toInt(w[1], 1, MOD_SAMPLES, &cell->sample))
        return fail(error, "'" + w[1] + "' is not an instrument number from 01 to 31 (or .. for none)");
    if (w[2] != "...") {
        int d[3] = {-1, -1, -1};
        if (w[2].size() == 3)
            for (int i = 0; i < 3; i++)
                d[i] = hexDigit(w[2][i]);
        if (d[0] < 0 || d[1] < 0 || d[2] < 0)
            return fail(error, "'" + w[2] + "' is not an effect: three hex digits like C40 (or ... for none)");
        cell->effect = d[0];
        cell->param = d[1] * 16 + d[2];
    }
    return true;
}

enum Block { BLOCK_NONE, BLOCK_INSTRUMENT, BLOCK_PATTERN };

// Parser state shared by every line of one score. rowSeen is cleared at each 'pattern'. The
// defined flags catch duplicates and any instrument used before its definition.
struct ScoreState {
    Block block = BLOCK_NONE;
    int blockLine = 0;
    int number = 0;                 // instrument 1..31 or pattern 0..63 being read
    SfxPatch patch;                 // instrument being read
    ModSample sample;               // its header fields
    bool rowSeen[MOD_ROWS] = {};
    bool patternDefined[MOD_MAX_PATTERNS] = {};
    bool instrumentDefined[MOD_SAMPLES] = {};
};

// Each instrument starts from a fresh patch at the module's sample rate, with a short fade and a
// peak just below full scale. Its later lines may override these values.
void startInstrument(ScoreState& st, int number, const std::string& name, int line)
{
    st.block = BLOCK_INSTRUMENT;
    st.blockLine = line;
    st.number = number;
    st.patch = SfxPatch();
    st.patch.rate = MOD_INSTRUMENT_RATE;
    st.patch.fadeMs = INSTRUMENT_FADE_MS;
    st.patch.level = LEVEL_PEAK;
    st.patch.levelDb = INSTRUMENT_PEAK_DB;
    st.patch.ceilingDb = 0.0;
    st.sample = ModSample();
    st.sample.name = name;
}

// Blends the last `length` samples of a loop towards the samples just before
// the loop's start, so that the final sample equals the one before the start
// and the jump back continues the sound as if it had never jumped: a sound
// whose waves do not fit the loop (chords, chorus, noise) loops without a
// click. Equal-power weights keep the level through the blend of unrelated
// waves; a sample pushed past full scale is scaled back.
void crossfadeLoop(std::vector<float>& f, int loopStart, int loopLength, int length)
{
    // Leaves the sound untouched when no crossfade was asked for. finishInstrument has already
    // checked that length is no more than loopStart or loopLength, so both index ranges below stay
    // inside f.
    if (length <= 0)
        return;
    const int end = loopStart + loopLength;
    float peak = 0.0f;
    for (float v : f)
        peak = std::max(peak, std::fabs(v));
    for (int j = 0; j < length; j++) {
        // Example: loopStart 1000, loopLength 2000, length 100, so end is 3000. At j = 99 the
        // weight reaches a quarter turn, so f[2999] becomes f[999], and the jump back to 1000
        // continues the sound as 999 would.
        const double w = (j + 1.0) / length * 1.5707963267948966;
        const size_t into = static_cast<size_t>(end - length + j);
        const size_t from = static_cast<size_t>(loopStart - length + j);
        f[into] = static_cast<float>(f[into] * std::cos(w) + f[from] * std::sin(w));
    }
    float after = 0.0f;
    for (float v : f)
        after = std::max(after, std::fabs(v));
    // The whole sample is scaled, not only the blended part, so its shape stays the same and its
    // peak returns to the level it had before the blend.
    if (after > peak && after > 0.0f)
        for (float& v : f)
            v *= peak / after;
}

bool finishInstrument(ScoreState& st, ModSong& song, std::string* error)
{
    ModSample& s = st.sample;
    // Switched off before validation and rendering, so the rendered sound keeps its full level up
    // to the loop's end.
    if (s.loopLength > 0)
        st.patch.fadeOut = false;  // the loop must join up without a dip
    if (!validateSfx(st.patch, error))
        return false;
    // The length is checked before rendering, so an oversized instrument fails without being
    // synthesised.
    int length = sfxLength(st.patch);
    if (length > MOD_MAX_SAMPLE_BYTES)
        return fail(error, "the sample is " + std::to_string(length) + " samples long, at most " +
                               std::to_string(MOD_MAX_SAMPLE_BYTES) + " fit");
    if (s.loopLength > 0 && s.loopStart + s.loopLength > length)
        return fail(error, "the loop ends at sample " + std::to_string(s.loopStart + s.loopLength) +
                               ", after the sample's end at " + std::to_string(length));
    if (s.crossfade > s.loopStart || s.crossfade > s.loopLength)
        return fail(error, "the crossfade of " + std::to_string(s.crossfade) +
                               " samples is longer than the loop or than the part before it");
    std::vector<float> f = renderSfxFloat(st.patch);
    crossfadeLoop(f, s.loopStart, s.loopLength, s.crossfade);
    s.data.resize(f.size());
    for (size_t i = 0; i < f.size(); i++)
        s.data[i] = static_cast<int8_t>(std::max(-128.0, std::min(127.0, std::round(f[i] * INT8_SCALE))));
    // Instrument numbers start at 1 and slots at 0.
    song.samples[st.number - 1] = s;
    st.instrumentDefined[st.number - 1] = true;
    return true;
}

bool instrumentLine(ScoreState& st, const std::vector<std::string>& w, int line, std::string* error)
{
    const std::string& key = w[0];
    if (key == "volume") {
        if (w.size() != 2 || !toInt(w[1], 0, MOD_MAX_VOLUME, &st.sample.volume))
            return fail(error, "'volume' takes one whole number from 0 to 64");
        return true;
    }
    if (key == "finetune") {
        if (w.size() != 2 || !toInt(w[1], -8, 7, &st.sample.finetune))
            return fail(error, "'finetune' takes one whole number from -8 to 7");
        return true;
    }
    if (key == "loop") {
        // "loop 1000 2000 xfade 100" has five words with 'xfade' fourth. Any other five-word form
        // fails, because it is neither three words nor a blended loop.
        const bool blended = w.size() == 5 && w[3] == "xfade";
        if ((w.size() != 3 && !blended) || !toInt(w[1], 0, MOD_MAX_SAMPLE_BYTES, &st.sample.loopStart) ||
            !toInt(w[2], 2, MOD_MAX_SAMPLE_BYTES, &st.sample.loopLength) ||
            (blended && !toInt(w[4], 1, MOD_MAX_SAMPLE_BYTES, &st.sample.crossfade)))
            return fail(error, "'loop' takes the start and the length in samples (length at least 2), "
                               "then optionally 'xfade' and a number of samples");
        if (st.sample.loopStart % 2 != 0 || st.sample.loopLength % 2 != 0)
            return fail(error, "loop start and length must be even: the module stores them in words");
        return true;
    }
    // Every other keyword belongs to the synth patch and goes to applySfxLine together with the
    // line number.
    return applySfxLine(w, line, st.patch, error);
}

bool patternLine(ScoreState& st, ModSong& song, const std::string& text, std::string* error)
{
    std::string t = text;
    // scoreLine only passes lines that have at least one word, so p is a real position. The row
    // word ends at a space, a tab or a '|'.
    size_t p = t.find_first_not_of(" \t");
    size_t q = t.find_first_of(" \t|", p);
    std::string rowWord = t.substr(p, q == std::string::npos ? std::string::npos : q - p);
    int row = 0;
    if (!toInt(rowWord, 0, MOD_ROWS - 1, &row))
        return fail(error, "a pattern line starts with its row number 0..63, not '" + rowWord + "'");
    if (st.rowSeen[row])
        return fail(error, "row " + std::to_string(row) + " is written twice");
    st.rowSeen[row] = true;
    std::string cells = q == std::string::npos ? "" : t.substr(q);
    size_t first = cells.find_first_not_of(" \t");
    // An optional '|' straight after the row number is dropped, so "5 | C-2 01 ..." and "5 C-2 01
    // ..." read alike.
    if (first != std::string::npos && cells[first] == '|')
        cells = cells.substr(first + 1);
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(cells);
    // "5 | C-2 01 ... | | --- .. C40" splits into three parts: channel 2 stays blank and channel 4
    // is not written.
    while (std::getline(in, part, '|'))
        parts.push_back(part);
    if (parts.size() > static_cast<size_t>(MOD_CHANNELS))
        return fail(error, "a row has at most 4 cells");
    for (size_t ch = 0; ch < parts.size(); ch++) {
        ModCell cell;
        if (!parseCell(parts[ch], &cell, error))
            return false;
        if (cell.sample > 0 && !st.instrumentDefined[cell.sample - 1])
            return fail(error, "instrument " + std::to_string(cell.sample) +
                                   " is not defined (define instruments before the patterns that use them)");
        // A cell that comes before the check that fails on a later cell of the row has already
        // been stored; parseScore discards the whole result on any error.
        song.patterns[st.number].cells[row][ch] = cell;
    }
    return true;
}

bool scoreLine(ScoreState& st, ModSong& song, const std::string& text, int line, std::string* error)
{
    std::vector<std::string> w = words(text);
    if (w.empty())
        return true;
    const std::string& key = w[0];
    // Inside a block, every line except 'end' belongs to that block, so top-level keywords are not
    // recognised there.
    if (st.block == BLOCK_INSTRUMENT) {
        if (key == "end") {
            st.block = BLOCK_NONE;
            return finishInstrument(st, song, error);
        }
        return instrumentLine(st, w, line, error);
    }
    if (st.block == BLOCK_PATTERN) {
        if (key == "end") {
            st.block = BLOCK_NONE;
            return true;
        }
        return patternLine(st, song, text, error);
    }
    if (key == "title") {
        song.title = restOfLine(w, 1);
        if (song.title.size() > static_cast<size_t>(MOD_TITLE_LEN))
            return fail(error, "the title has more than 20 characters");
        return true;
    }
    if (key == "instrument") {
        int number = 0;
        if (w.size() < 2 || !toInt(w[1], 1, MOD_SAMPLES, &number))
            return fail(error, "'instrument' takes a number from 1 to 31, then an optional name");
        if (st.instrumentDefined[number - 1])
            return fail(error, "instrument " + std::to_string(number) + " is defined twice");
        std::string name = restOfLine(w, 2);
        if (name.size() > static_cast<size_t>(MOD_SAMPLE_NAME_LEN))
            return fail(error, "an instrument name has at most 22 characters");
        startInstrument(st, number, name, line);
        return true;
    }
    if (key == "pattern") {
        int number = 0;
        if (w.size() != 2 || !toInt(w[1], 0, MOD_MAX_PATTERNS - 1, &number))
            return fail(error, "'pattern' takes a number from 0 to 63");
        if (st.patternDefined[number])
            return fail(error, "pattern " + std::to_string(number) + " is defined twice");
        st.patternDefined[number] = true;
        // Pattern numbers may be sparse; any gap below the highest number is filled with empty
        // patterns.
        if (song.patterns.size() <= static_cast<size_t>(number))
            song.patterns.resize(number + 1);
        st.block = BLOCK_PATTERN;
        st.blockLine = line;
        st.number = number;
        std::fill(st.rowSeen, st.rowSeen + MOD_ROWS, false);
        return true;
    }
    if (key == "melody") {
        if (w.size() != 2 || !toInt(w[1], 1, MOD_CHANNELS, &song.melody))
            return fail(error, "'melody' takes the channel that carries the tune, 1 to 4");
        return true;
    }
    if (key == "order") {
        if (w.size() < 2)
            return fail(error, "'order' takes one or more pattern numbers");
        // Several 'order' lines append to one list, which is capped at MOD_ORDERS entries in
        // total.
        for (size_t i = 1; i < w.size(); i++) {
            int number = 0;
            if (!toInt(w[i], 0, MOD_MAX_PATTERNS - 1, &number))
                return fail(error, "'" + w[i] + "' is not a pattern number from 0 to 63");
            if (song.order.size() >= static_cast<size_t>(MOD_ORDERS))
                return fail(error, "the order list holds at most 128 entries");
            song.order.push_back(number);
        }
        return true;
    }
    return fail(error, "unknown keyword '" + key + "' (title, melody, instrument, pattern, order)");
}

// Stores a 16-bit value high byte first, as the module format requires.
void put16(std::vector<uint8_t>& out, size_t at, int value)
{
    out[at] = static_cast<uint8_t>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// Writes at most width bytes and truncates longer text; the rest stays zero because encodeMOD
// zero-fills out first.
void putText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width)
{
    for (size_t i = 0; i < width && i < text.size(); i++)
        out[at + i] = static_cast<uint8_t>(text[i]);
}

}  // namespace

int modPeriod(const std::string& note)
{
    static const char* const names[NOTES_PER_OCTAVE] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                        "F#", "G-", "G#", "A-", "A#", "B-"};
    // Only octaves 1 to 3 are accepted; "C-4" returns 0. Only the letter is uppercased, so "c#2"
    // works, and 0 means no such note.
    if (note.size() != 3 || note[2] < '1' || note[2] > '3')
        return 0;
    int octave = note[2] - '1';
    std::string name = note.substr(0, 2);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    for (int i = 0; i < NOTES_PER_OCTAVE; i++)
        if (name == names[i])
            return MOD_PERIODS[octave * NOTES_PER_OCTAVE + i];
    return 0;
}

bool parseScore(const std::string& text, ModSong& song, std::string* error)
{
    // The song is built in a local value and copied out only on success, so a failing score leaves
    // song as it was.
    ModSong result;
    ScoreState st;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string why;
        if (!scoreLine(st, result, stripComment(line), number, &why))
            return fail(error, "line " + std::to_string(number) + ": " + why);
    }
    // Reports the line where the unclosed block started, not the last line of the file.
    if (st.block != BLOCK_NONE)
        return fail(error, "line " + std::to_string(st.blockLine) + ": this " +
                               (st.block == BLOCK_INSTRUMENT ? "instrument" : "pattern") + " has no 'end'");
    if (result.order.empty())
        return fail(error, "the score has no 'order' line");
    for (int p : result.order)
        if (!st.patternDefined[p])
            return fail(error, "the order plays pattern " + std::to_string(p) + ", which is not defined");
    song = result;
    return true;
}

bool encodeMOD(const ModSong& song, std::vector<uint8_t>& out, std::string* error)
{
    if (song.order.empty() || song.order.size() > static_cast<size_t>(MOD_ORDERS))
        return fail(error, "the order list must hold 1 to 128 entries");
    // Pattern data is written up to the highest pattern the order uses. With order 0 2, three
    // patterns are written, pattern 1 included, and any pattern above 2 is left out.
    int patternCount = 0;
    for (int p : song.order) {
        if (p < 0 || p >= MOD_MAX_PATTERNS || static_cast<size_t>(p) >= song.patterns.size())
            return fail(error, "the order plays pattern " + std::to_string(p) + ", which the song lacks");
        patternCount = std::max(patternCount, p + 1);
    }
    size_t sampleBytes = 0;
    for (int i = 0; i < MOD_SAMPLES; i++) {
        const ModSample& s = song.samples[i];
        std::string which = "sample " + std::to_string(i + 1);
        // Sample data is padded to an even byte count because the header stores lengths in words.
        size_t padded = (s.data.size() + 1) & ~static_cast<size_t>(1);
        if (padded > static_cast<size_t>(MOD_MAX_SAMPLE_BYTES))
            return fail(error, which + " is too long");
        if (s.volume < 0 || s.volume > MOD_MAX_VOLUME || s.finetune < -8 || s.finetune > 7)
            return fail(error, which + " has a volume or finetune out of range");
        if (s.loopStart < 0 || s.loopLength < 0 || s.loopStart % 2 || s.loopLength % 2 ||
            static_cast<size_t>(s.loopStart + s.loopLength) > padded)
            return fail(error, which + " has a loop outside its data or at an odd position");
        sampleBytes += padded;
    }

    out.assign(MOD_HEADER_SIZE + static_cast<size_t>(patternCount) * MOD_PATTERN_SIZE + sampleBytes, 0);
    putText(out, 0, song.title, MOD_TITLE_LEN);
    for (int i = 0; i < MOD_SAMPLES; i++) {
        const ModSample& s = song.samples[i];
        // Each sample header holds the name, then at offset 22 the length in words, at 24 the
        // finetune as a low nibble (-1 becomes 0xF), at 25 the volume, and at 26 and 28 the loop
        // start and loop length in words.
        size_t at = MOD_TITLE_LEN + static_cast<size_t>(i) * MOD_SAMPLE_HEADER_SIZE;
        putText(out, at, s.name, MOD_SAMPLE_NAME_LEN);
        put16(out, at + 22, static_cast<int>((s.data.size() + 1) / 2));
        out[at + 24] = static_cast<uint8_t>(s.finetune & 0x0F);
        out[at + 25] = static_cast<uint8_t>(s.volume);
        put16(out, at + 26, s.loopStart / 2);
        put16(out, at + 28, s.loopLength > 0 ? s.loopLength / 2 : NO_LOOP_WORDS);
    }
    // After the title and the sample headers come the order count, the restart byte and the order
    // table; the table's unused entries stay zero.
    size_t at = MOD_TITLE_LEN + MOD_SAMPLES * MOD_SAMPLE_HEADER_SIZE;
    out[at] = static_cast<uint8_t>(song.order.size());
    out[at + 1] = RESTART_UNUSED;
    for (size_t i = 0; i < song.order.size(); i++)
        out[at + 2 + i] = static_cast<uint8_t>(song.order[i]);
    putText(out, MOD_MAGIC_OFFSET, "M.K.", 4);

    at = MOD_HEADER_SIZE;
    for (int p = 0; p < patternCount; p++)
        for (int row = 0; row < MOD_ROWS; row++)
            for (int ch = 0; ch < MOD_CHANNELS; ch++) {
                const ModCell& c = song.patterns[p].cells[row][ch];
                // Each cell takes 4 bytes. C-2 01 C40 has period 428 (0x1AC), so it encodes as
                // 0x01, 0xAC, 0x1C, 0x40, with the sample number split across the high nibbles of
                // the first and third bytes.
                out[at++] = static_cast<uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
                out[at++] = static_cast<uint8_t>(c.period & 0xFF);
                out[at++] = static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.effect & 0x0F));
                out[at++] = static_cast<uint8_t>(c.param & 0xFF);
            }
    for (int i = 0; i < MOD_SAMPLES; i++) {
        const std::vector<int8_t>& d = song.samples[i].data;
        for (int8_t v : d)
            out[at++] = static_cast<uint8_t>(v);
        // An odd-length sample skips one zero byte, which matches the padded size counted above
        // and the rounded-up word length in its header.
        if (d.size() % 2)
            at++;
    }
    return true;
}
