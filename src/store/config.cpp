/*
 * Loads the player's configuration file into the input bindings and audio settings, and writes
 * them back. loadConfig reads the file into a static buffer and passes it to applyConfigText,
 * which runs scanBindings and then scanSettings over the raw text. Keys are found by substring
 * search at every byte offset, not by line, so a key can match anywhere in the file. configText
 * formats the current globals in the same key=value form that the scanners read, and dumpConfig
 * writes that text while holding the player-file lock.
 */
#include "store/config.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/main.h"
#include "audio/sound.h"
#include "input/keyhelper.h"
#include "store/hiscores.h"
#include "store/userfiles.h"

// Index b names the same binding here, in KEY_BINDINGS and in PAD_BINDINGS, so scanning and
// dumping can loop over all three tables together.
const char* const bindingNames[BINDING_COUNT] = {"jump", "pause", "start", "up", "down", "left", "right"};
// Handed by address to writeUserFile on every dumpConfig, so its value persists from one save to
// the next.
int configWarned = 0;

namespace {

int* const KEY_BINDINGS[BINDING_COUNT] = {&JUMP_KEY, &PAUSE_KEY, &START_KEY, &UP_KEY,
                                          &DOWN_KEY, &LEFT_KEY,  &RIGHT_KEY};
int* const PAD_BINDINGS[BINDING_COUNT] = {&JUMP_BUTTON, &PAUSE_BUTTON, &START_BUTTON, &UP_BUTTON,
                                          &DOWN_BUTTON, &LEFT_BUTTON,  &RIGHT_BUTTON};

// The longest entries, such as "k_right=" or "j_pause=", take 8 bytes plus the NUL, well inside
// 16, so snprintf never truncates a prefix.
constexpr int PREFIX_ROOM = 16;       // bytes for "k_<name>=" with the longest binding name
constexpr int LETTER_FIRST = 'a';     // key symbols a..z are written as the letter itself
constexpr int LETTER_LAST = 'z';
// Key starts in the last 10 bytes are never tried. "up2jump=1\n" is exactly 10 bytes, so as the
// final line it still matches at pos = length - 10.
constexpr int SETTINGS_TAIL = 10;     // the settings scan stops this many bytes before the end

// A renderer flag line: the bit it may set.
struct FlagKey {
    const char* key;
    int bit;
};
// Only a value of exactly 1 sets the bit; 0 or anything else leaves mpFlags as it was, since
// loading never clears a flag.
constexpr FlagKey FLAG_KEYS[] = {
    {"mpFlagsOVERSAMPLING=", MODPLUG_ENABLE_OVERSAMPLING}, {"mpFlagsNOISE_REDUCTION=", MODPLUG_ENABLE_NOISE_REDUCTION}, {"mpFlagsREVERB=", MODPLUG_ENABLE_REVERB},
    {"mpFlagsMEGABASS=", MODPLUG_ENABLE_MEGABASS},     {"mpFlagsSURROUND=", MODPLUG_ENABLE_SURROUND},
};
static_assert(sizeof FLAG_KEYS / sizeof FLAG_KEYS[0] == 5, "five renderer flags");

// A renderer value line: its variable and the range it is clamped to.
struct RangeKey {
    const char* key;
    int* value;
    int low, high;
};
// Values outside the range are clamped, not rejected: for example, mpReverbDelay=20 becomes 40 and
// mpSurroundDelay=99 becomes 40.
const RangeKey RANGE_KEYS[] = {
    {"mpReverbDepth=", &mpReverbDepth, 0, 100},   {"mpReverbDelay=", &mpReverbDelay, 40, 200},
    {"mpBassAmount=", &mpBassAmount, 0, 100},     {"mpBassRange=", &mpBassRange, 10, 100},
    {"mpSurroundDepth=", &mpSurroundDepth, 0, 100}, {"mpSurroundDelay=", &mpSurroundDelay, 5, 40},
};

constexpr char RESAMPLING_KEY[] = "mpResamplingMode=";
constexpr int RESAMPLING_HIGHEST = 3;
constexpr int RESAMPLING_FALLBACK = 1;
constexpr int VOLUME_HIGHEST = 100;
constexpr int VOLUME_FALLBACK = 100;

constexpr int SPACE_CHARS[] = {' ', '\t', '\n', '\v', '\f', '\r'};

bool isBlank(char c) {
    for (int s : SPACE_CHARS)
        if (c == s) return true;
    return false;
}

// The decimal number at text[pos..length) as atoi reads it: blanks, a sign,
// digits up to the first other byte; no digits give 0. Saturates instead of
// overflowing.
int readDecimal(const char* text, int length, int pos) {
    while (pos < length && isBlank(text[pos])) pos++;
    bool negative = false;
    if (pos < length && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        pos++;
    }
    long long value = 0;
    while (pos < length && text[pos] >= '0' && text[pos] <= '9') {
        // Once the value passes INT_MAX, further digits are skipped, so the long long cannot
        // overflow. "-99999999999" still ends as INT_MIN.
        if (value <= INT_MAX) value = value * 10 + (text[pos] - '0');
        pos++;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// A keyboard binding value: a lower-case letter stands for its own code.
int readKey(const char* text, int length, int pos) {
    // Only the first byte is checked: "k_jump=abc" gives 97 ('a'). A digit, sign or blank goes to
    // readDecimal.
    if (pos < length && text[pos] >= LETTER_FIRST && text[pos] <= LETTER_LAST) return text[pos];
    return readDecimal(text, length, pos);
}

// Length of `key` when it starts at text[pos] and fits before the end, else 0.
int matchAt(const char* text, int length, int pos, const char* key) {
    const int n = static_cast<int>(std::strlen(key));
    // The length check comes first, so memcmp never reads past the text's end.
    if (pos + n > length || std::memcmp(text + pos, key, static_cast<size_t>(n)) != 0) return 0;
    return n;
}

int clampTo(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

void scanBindings(const char* text, int length) {
    int keys[BINDING_COUNT], buttons[BINDING_COUNT];
    int keyLines = 0;
    for (int b = 0; b < BINDING_COUNT; b++) {
        char kPrefix[PREFIX_ROOM], jPrefix[PREFIX_ROOM];
        std::snprintf(kPrefix, sizeof kPrefix, "k_%s=", bindingNames[b]);
        std::snprintf(jPrefix, sizeof jPrefix, "j_%s=", bindingNames[b]);
        const int n = static_cast<int>(std::strlen(kPrefix));
        keys[b] = UNBOUND;
        buttons[b] = UNBOUND;
        // Two bytes at least must follow the "=": a value and its line end.
        for (int pos = 0; pos + n + 2 <= length && (keys[b] < 0 || buttons[b] < 0); pos++) {
            // A negative value, such as -1, keeps the search going, so a later line for the same
            // binding can still set it. Otherwise the first line found wins.
            if (matchAt(text, length, pos, kPrefix) != 0) {
                keys[b] = readKey(text, length, pos + n);
                keyLines++;
            } else if (matchAt(text, length, pos, jPrefix) != 0)
                buttons[b] = readDecimal(text, length, pos + n);
        }
    }
    // A file without a single keyboard line is damaged or foreign, not a player's
    // choice to unbind every key: keep the keyboard playable on what it had.
    for (int b = 0; b < BINDING_COUNT; b++) {
        // If any keyboard line exists, a binding without one becomes UNBOUND. A pad binding
        // changes only when a non-negative number was read, so "j_jump=-1" keeps the current
        // button.
        if (keyLines > 0) *KEY_BINDINGS[b] = keys[b];
        if (buttons[b] >= 0) *PAD_BINDINGS[b] = buttons[b];
    }
}

// The renderer settings at one position; returns after the first match.
void renderSettingAt(const char* text, int length, int pos) {
    int n;
    for (const FlagKey& f : FLAG_KEYS) {
        if ((n = matchAt(text, length, pos, f.key)) != 0) {
            if (readDecimal(text, length, pos + n) == 1) mpFlags |= f.bit;
            return;
        }
    }
    if ((n = matchAt(text, length, pos, RESAMPLING_KEY)) != 0) {
        const int v = readDecimal(text, length, pos + n);
        // The unsigned cast sends negatives above 3 as well: -2 and 7 both fall back to 1, while
        // 0..3 are kept.
        mpResamplingMode = static_cast<unsigned>(v) > RESAMPLING_HIGHEST ? RESAMPLING_FALLBACK : v;
        return;
    }
    for (const RangeKey& r : RANGE_KEYS) {
        if ((n = matchAt(text, length, pos, r.key)) != 0) {
            *r.value = clampTo(readDecimal(text, length, pos + n), r.low, r.high);
            return;
        }
    }
}

int readVolume(const char* text, int length, int pos) {
    const int v = readDecimal(text, length, pos);
    // As with resampling, both negatives and values above 100 give 100, so "sfx_volume=150" loads
    // as 100.
    return static_cast<unsigned>(v) > VOLUME_HIGHEST ? VOLUME_FALLBACK : v;
}

void scanSettings(const char* text, int length) {
    if (length < SETTINGS_TAIL) return;
    for (int pos = 0; pos <= length - SETTINGS_TAIL; pos++) {
        int n;
        // Each match overwrites the one before, so here the last occurrence in the file wins,
        // unlike the bindings, where the first does.
        if ((n = matchAt(text, length, pos, "mus_volume=")) != 0) _mus_volume_100_ = readVolume(text, length, pos + n);
        if ((n = matchAt(text, length, pos, "sfx_volume=")) != 0) _sfx_volume_100_ = readVolume(text, length, pos + n);
        renderSettingAt(text, length, pos);
        // Any positive value turns it on; zero, negatives or no digits turn it off.
        if ((n = matchAt(text, length, pos, "up2jump=")) != 0) cfgUp2Jump = readDecimal(text, length, pos + n) > 0 ? 1 : 0;
    }
}

// printf into text[*used..room), keeping the text NUL-terminated and *used
// within the room.
__attribute__((format(printf, 4, 5))) void append(char* text, int room, int* used, const char* format, ...) {
    // Once full, further calls do nothing. vsnprintf returns the length it wanted, so a cut write
    // leaves used at room - 1. For example, room 8 with "mus_volume=100\n" (15) gives used 7.
    if (*used >= room - 1) return;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text + *used, static_cast<size_t>(room - *used), format, args);
    va_end(args);
    if (n > 0) *used = *used + n < room ? *used + n : room - 1;
}

char readBuffer[CONFIG_READ_LIMIT];  // the file's text while loadConfig applies it

}  // namespace

// Cuts back to just after the last '\n'. Text with no newline gives 0, and applyConfigText then
// applies nothing.
size_t wholeLines(const char* text, size_t length) {
    while (length > 0 && text[length - 1] != '\n') length--;
    return length;
}

void applyConfigText(const char* text, int length) {
    if (text == nullptr || length <= 0) return;
    scanBindings(text, length);
    scanSettings(text, length);
}

void loadConfig() {
    if (userFilesOff) return;
    size_t length = 0;
    const int result = readUserFile(filename(configFolder, "kwelt3", "cfg"),
                                    reinterpret_cast<unsigned char*>(readBuffer), sizeof readBuffer, &length);
    // On any other result, the current bindings and settings stay as they are.
    if (result != USERFILE_OK && result != USERFILE_TOO_LONG) return;
    // A file larger than the buffer is cut to its last complete line, so a value split at the
    // buffer's end is not read as a shorter number.
    if (result == USERFILE_TOO_LONG) length = wholeLines(readBuffer, length);
    applyConfigText(readBuffer, static_cast<int>(length));
}

void dumpKey(const char* name, int key, char* text, int room, int* used) {
    // Letters are written as the letter itself, the form readKey reads back to the same code.
    if (key >= LETTER_FIRST && key <= LETTER_LAST)
        append(text, room, used, "k_%s=%c\n", name, key);
    else
        append(text, room, used, "k_%s=%d\n", name, key);
}

int configText(char* text, int room) {
    // With no room, nothing is written, not even the terminating NUL.
    if (text == nullptr || room <= 0) return 0;
    int used = 0;
    text[0] = '\0';
    append(text, room, &used, "mus_volume=%d\n", _mus_volume_100_);
    append(text, room, &used, "sfx_volume=%d\n", _sfx_volume_100_);
    // Line order does not matter on reading, since every key is searched for across the whole
    // text.
    for (int b = 0; b < BINDING_COUNT; b++) append(text, room, &used, "j_%s=%d\n", bindingNames[b], *PAD_BINDINGS[b]);
    for (int b = 0; b < BINDING_COUNT; b++) dumpKey(bindingNames[b], *KEY_BINDINGS[b], text, room, &used);
    append(text, room, &used, "mpFlagsOVERSAMPLING=%d\n", (mpFlags & MODPLUG_ENABLE_OVERSAMPLING) != 0 ? 1 : 0);
    append(text, room, &used, "mpResamplingMode=%d\n", mpResamplingMode);
    append(text, room, &used, "mpFlagsNOISE_REDUCTION=%d\n", (mpFlags & MODPLUG_ENABLE_NOISE_REDUCTION) != 0 ? 1 : 0);
    append(text, room, &used, "mpFlagsREVERB=%d\n", (mpFlags & MODPLUG_ENABLE_REVERB) != 0 ? 1 : 0);
    append(text, room, &used, "mpReverbDepth=%d\n", mpReverbDepth);
    append(text, room, &used, "mpReverbDelay=%d\n", mpReverbDelay);
    append(text, room, &used, "mpFlagsMEGABASS=%d\n", (mpFlags & MODPLUG_ENABLE_MEGABASS) != 0 ? 1 : 0);
    append(text, room, &used, "mpBassAmount=%d\n", mpBassAmount);
    append(text, room, &used, "mpBassRange=%d\n", mpBassRange);
    append(text, room, &used, "mpFlagsSURROUND=%d\n", (mpFlags & MODPLUG_ENABLE_SURROUND) != 0 ? 1 : 0);
    append(text, room, &used, "mpSurroundDepth=%d\n", mpSurroundDepth);
    append(text, room, &used, "mpSurroundDelay=%d\n", mpSurroundDelay);
    append(text, room, &used, "up2jump=%d\n", cfgUp2Jump != 0 ? 1 : 0);
    return used;
}

int dumpConfig() {
    // With user files off, returns 1 without building or writing anything.
    if (userFilesOff) return 1;
    char text[CONFIG_TEXT_SIZE];
    const int length = configText(text, sizeof text);
    // The text is built before the lock is taken, so the lock covers only the file write.
    lockPlayerFiles();
    const int written =
        writeUserFile(filename(configFolder, "kwelt3", "cfg"), text, static_cast<size_t>(length), &configWarned);
    unlockPlayerFiles();
    return written;
}
