/*
 * Builds, checks and converts replay files. replayInit starts a Replay for a named level and
 * fingerprints the level bytes with replayCrc. replayEncode lays out the header, the inputs and a
 * whole-file CRC in little-endian order, and replayParse reverses that only after checking length,
 * magic, version, frame count, checksum and each field in turn. replayRead and replayWrite move
 * those bytes through the user-file helpers, and replayCheckLevel compares a parsed fingerprint
 * with the level bytes at hand. Scripts go both ways: replayCompileScript turns text into one
 * action byte per poll, and replayScriptText writes inputs back as run-length lines, both using
 * the LETTERS table.
 */
#include "store/replay.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "input/keyhelper.h"
#include "store/userfiles.h"

namespace {

// Compared with memcmp, not as a string, so the eight bytes carry no NUL terminator.
constexpr char MAGIC[8] = {'K', 'W', '3', 'R', 'E', 'P', 'L', 'Y'};
constexpr int LEVEL_MIN = -1;              // the test map
constexpr int LEVEL_MAX = 10;              // the last level
// The last byte of the 16-byte field is kept for the NUL, so a name holds at most 15 characters.
constexpr int NAME_CHARS = REPLAY_NAME_LEN - 1;
// Byte offsets read by replayParse; replayEncode writes the same fields by appending in this
// order, so the two must change together.
constexpr int OFF_VERSION = 8;
constexpr int OFF_FLAGS = 10;
constexpr int OFF_LEVEL = 12;
constexpr int OFF_ZERO = 14;
constexpr int OFF_NAME = 16;
constexpr int OFF_LEVEL_CRC = 32;
constexpr int OFF_LEVEL_SIZE = 36;
constexpr int OFF_FRAMES = 40;
static_assert(OFF_FRAMES + 4 == REPLAY_HEADER_SIZE, "the inputs follow the frame count");
static_assert(OFF_NAME + REPLAY_NAME_LEN == OFF_LEVEL_CRC, "the name field is 16 bytes");
// One script line may ask for the whole frame budget; replayCompileScript separately bounds the
// sum of all lines.
constexpr long SCRIPT_MAX_COUNT = REPLAY_MAX_FRAMES;

// Actions a script letter stands for, in the order replayActionLetters writes them.
struct Letter {
    char c;
    int bit;
};
// The order here is the order replayActionLetters writes, so right plus jump gives "RJ";
// replayCompileScript takes a bit of 0 to mean no match.
constexpr Letter LETTERS[] = {{'L', ACT_LEFT}, {'R', ACT_RIGHT}, {'U', ACT_UP},    {'D', ACT_DOWN},
                              {'J', ACT_JUMP}, {'S', ACT_START}, {'P', ACT_PAUSE}, {'E', ACT_SELECT}};
static_assert(sizeof(LETTERS) / sizeof(LETTERS[0]) == 8, "one letter per held action");

// Appends the low 16 bits, low byte first: 0x1234 gives 34 12.
void put16(std::vector<uint8_t>* out, int v) {
    out->push_back(static_cast<uint8_t>(v & 0xff));
    out->push_back(static_cast<uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; i++) out->push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xff));
}

// Each byte is cast before shifting, so p[3] << 24 is done in unsigned arithmetic.
uint32_t get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Unsigned result 0..65535; a signed field is converted by the caller.
int get16(const uint8_t* p) { return p[0] | p[1] << 8; }

bool nameCharOk(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'; }

// Upper-case letters are refused, so names need no case folding.
bool nameOk(const char* name) {
    const size_t n = std::strlen(name);
    if (n == 0 || n > static_cast<size_t>(NAME_CHARS)) return false;
    for (size_t i = 0; i < n; i++)
        if (!nameCharOk(name[i])) return false;
    return true;
}

// Stores the reason only when the caller asked for one and passes the code through, so each check
// is a single return.
int fail(std::string* why, int code, const std::string& text) {
    if (why != nullptr) *why = text;
    return code;
}

// The level number a name stands for: kwelt3NN is level NN, test the test map.
bool numberOfName(const std::string& name, int* number) {
    if (name == "test") {
        *number = -1;
        return true;
    }
    // Exactly two digits must follow the prefix: "kwelt305" gives 0*10+5 = 5, while "kwelt311"
    // gives 11 and is refused as above LEVEL_MAX.
    if (name.size() == 8 && name.compare(0, 6, "kwelt3") == 0 && name[6] >= '0' && name[6] <= '9' && name[7] >= '0' &&
        name[7] <= '9') {
        const int n = (name[6] - '0') * 10 + (name[7] - '0');
        if (n > LEVEL_MAX) return false;
        *number = n;
        return true;
    }
    return false;
}

// Eight zero-padded lower-case hex digits, for checksums in messages.
std::string hex32(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

}  // namespace

uint32_t replayCrc(const uint8_t* bytes, size_t length) {
    // This is zlib's start value; an empty input returns it unchanged.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt; feed large buffers in pieces.
    while (length > 0) {
        // 0x40000000 fits in uInt, so each piece's length cast is exact.
        const uInt piece = length > 0x40000000u ? 0x40000000u : static_cast<uInt>(length);
        crc = crc32(crc, bytes, piece);
        bytes += piece;
        length -= piece;
    }
    return static_cast<uint32_t>(crc);
}

bool replayInit(Replay* replay, const char* name, int level, const std::vector<uint8_t>& levelBytes) {
    // Every check comes before any write, so on false *replay is unchanged.
    if (name == nullptr || !nameOk(name) || level < LEVEL_MIN || level > LEVEL_MAX) return false;
    replay->version = REPLAY_VERSION;
    replay->flags = 0;
    replay->level = level;
    // Zero-fills first so the bytes after the name are NUL padding; a name of at most 15
    // characters leaves the last byte 0.
    std::memset(replay->name, 0, sizeof replay->name);
    std::memcpy(replay->name, name, std::strlen(name));
    // Both the CRC and the length are compared later by replayCheckLevel.
    replay->levelCrc = replayCrc(levelBytes.data(), levelBytes.size());
    replay->levelSize = static_cast<uint32_t>(levelBytes.size());
    replay->inputs.clear();
    return true;
}

// Writes REPLAY_VERSION rather than replay.version and masks flags to the known bits, so those two
// fields always pass replayParse.
std::vector<uint8_t> replayEncode(const Replay& replay) {
    std::vector<uint8_t> out(MAGIC, MAGIC + sizeof MAGIC);
    put16(&out, REPLAY_VERSION);
    put16(&out, replay.flags & REPLAY_KNOWN_FLAGS);
    // Two's complement in 16 bits: -1 becomes 0xffff, which replayParse maps back to -1.
    put16(&out, replay.level & 0xffff);
    put16(&out, 0);
    // Copies 15 name bytes and forces the 16th to 0, so the field always ends in a NUL.
    for (int i = 0; i < REPLAY_NAME_LEN; i++) out.push_back(static_cast<uint8_t>(i < NAME_CHARS ? replay.name[i] : 0));
    put32(&out, replay.levelCrc);
    put32(&out, replay.levelSize);
    // replayParse refuses a count of 0, so a replay with no inputs encodes but does not read back.
    put32(&out, static_cast<uint32_t>(replay.inputs.size()));
    out.insert(out.end(), replay.inputs.begin(), replay.inputs.end());
    // The trailer covers every byte before it; with 3 frames it covers bytes 0..46 and sits at
    // 47..50.
    put32(&out, replayCrc(out.data(), out.size()));
    return out;
}

int replayParse(const uint8_t* data, size_t size, Replay* replay, std::string* why) {
    // Checks run cheapest first, and each guards the reads after it: this size check makes the
    // fixed offsets readable, and the exact-length check does the same for the inputs and trailer.
    if (data == nullptr || size < static_cast<size_t>(REPLAY_HEADER_SIZE + REPLAY_TRAILER_SIZE))
        return fail(why, REPLAY_TOO_SHORT, "too short to be a replay (" + std::to_string(size) + " bytes)");
    if (std::memcmp(data, MAGIC, sizeof MAGIC) != 0) return fail(why, REPLAY_BAD_MAGIC, "not a replay file");
    const int version = get16(data + OFF_VERSION);
    if (version != REPLAY_VERSION)
        return fail(why, REPLAY_BAD_VERSION,
                    "replay format version " + std::to_string(version) + " is unknown (this game reads version " +
                        std::to_string(REPLAY_VERSION) + ")");
    const uint32_t frames = get32(data + OFF_FRAMES);
    // Bounding frames first keeps the sum below small enough that it cannot overflow.
    if (frames == 0 || frames > static_cast<uint32_t>(REPLAY_MAX_FRAMES))
        return fail(why, REPLAY_BAD_HEADER, "frame count " + std::to_string(frames) + " is out of range");
    // 100 frames means exactly 44+100+4 = 148 bytes; any other size is treated as damage.
    const size_t expected = static_cast<size_t>(REPLAY_HEADER_SIZE) + frames + REPLAY_TRAILER_SIZE;
    if (size != expected)
        return fail(why, REPLAY_DAMAGED,
                    "damaged: " + std::to_string(size) + " bytes where the header promises " + std::to_string(expected));
    const size_t body = size - REPLAY_TRAILER_SIZE;
    if (replayCrc(data, body) != get32(data + body))
        return fail(why, REPLAY_DAMAGED, "damaged: the checksum does not match the file's bytes");
    const int flags = get16(data + OFF_FLAGS);
    if ((flags & ~REPLAY_KNOWN_FLAGS) != 0)
        return fail(why, REPLAY_BAD_HEADER, "unknown flags " + std::to_string(flags));
    int level = get16(data + OFF_LEVEL);
    // Sign-extends: 0xffff (65535) becomes 65535-65536 = -1.
    if (level >= 0x8000) level -= 0x10000;
    // The reserved zero field shares this check, so a nonzero value there is reported with the
    // level-number message.
    if (level < LEVEL_MIN || level > LEVEL_MAX || get16(data + OFF_ZERO) != 0)
        return fail(why, REPLAY_BAD_HEADER, "level number " + std::to_string(level) + " is out of range");
    // Copied into a local so the terminator is checked before nameOk runs strlen on it.
    char name[REPLAY_NAME_LEN];
    std::memcpy(name, data + OFF_NAME, REPLAY_NAME_LEN);
    if (name[NAME_CHARS] != '\0') return fail(why, REPLAY_BAD_HEADER, "the level name is not terminated");
    if (!nameOk(name)) return fail(why, REPLAY_BAD_HEADER, "the level name is not a level name");
    // *replay is written only after every check has passed.
    replay->version = version;
    replay->flags = flags;
    replay->level = level;
    std::memcpy(replay->name, name, REPLAY_NAME_LEN);
    // Stored unchecked; replayCheckLevel compares them with real level bytes.
    replay->levelCrc = get32(data + OFF_LEVEL_CRC);
    replay->levelSize = get32(data + OFF_LEVEL_SIZE);
    replay->inputs.assign(data + REPLAY_HEADER_SIZE, data + REPLAY_HEADER_SIZE + frames);
    return REPLAY_OK;
}

int replayCheckLevel(const Replay& replay, const std::vector<uint8_t>& levelBytes, std::string* why) {
    const uint32_t crc = replayCrc(levelBytes.data(), levelBytes.size());
    // Level bytes of another length are refused even when their CRC matches.
    if (crc != replay.levelCrc || levelBytes.size() != replay.levelSize)
        return fail(why, REPLAY_WRONG_LEVEL,
                    std::string("recorded on another version of level ") + replay.name + " (checksum " +
                        hex32(replay.levelCrc) + ", " + std::to_string(replay.levelSize) + " bytes; this one " +
                        hex32(crc) + ", " + std::to_string(levelBytes.size()) + " bytes)");
    return REPLAY_OK;
}

bool replayWrite(const char* path, const Replay& replay, std::string* why) {
    const std::vector<uint8_t> bytes = replayEncode(replay);
    int warned = 1;  // the caller reports; no warning line of our own
    if (writeUserFile(path, bytes.data(), bytes.size(), &warned)) return true;
    // Only the path is reported; the error that writeUserFile met is not passed on.
    if (why != nullptr) *why = std::string("cannot write ") + path;
    return false;
}

int replayRead(const char* path, Replay* replay, std::string* why) {
    // Room for the largest valid replay plus one byte, 44+1048576+4+1 = 1048625. Anything longer
    // comes back as USERFILE_TOO_LONG, and a file exactly one byte over reaches replayParse, which
    // refuses it by length.
    constexpr size_t ROOM = static_cast<size_t>(REPLAY_HEADER_SIZE) + REPLAY_MAX_FRAMES + REPLAY_TRAILER_SIZE + 1;
    std::vector<unsigned char> buffer(ROOM);
    size_t length = 0;
    const int r = readUserFile(path, buffer.data(), buffer.size(), &length);
    if (r == USERFILE_MISSING) return fail(why, REPLAY_UNREADABLE, std::string("no such file ") + path);
    if (r == USERFILE_UNREADABLE) return fail(why, REPLAY_UNREADABLE, std::string("cannot read ") + path);
    if (r == USERFILE_TOO_LONG) return fail(why, REPLAY_DAMAGED, "damaged: longer than any replay can be");
    // The remaining result is USERFILE_OK, with length holding the bytes read.
    return replayParse(buffer.data(), length, replay, why);
}

bool replayCompileScript(const std::string& text, const char* source, const std::vector<uint8_t>& levelBytes,
                         Replay* replay, std::string* why) {
    // The level line writes *replay at once through replayInit, while flags and inputs are stored
    // only at the end, so a later error leaves *replay partly filled.
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool haveLevel = false;
    int flags = 0;
    std::vector<uint8_t> inputs;
    auto bad = [&](const std::string& reason) {
        if (why != nullptr) *why = std::string(source) + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        number++;
        const size_t hash = line.find('#');
        // The comment is cut before splitting into words, so '#' needs no space before it.
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        // Blank and comment-only lines still count toward line numbers.
        if (!(words >> first)) continue;
        if (first == "level") {
            if (haveLevel) return bad("a second level line");
            std::string name;
            if (!(words >> name)) return bad("level needs a name");
            int n = 0;
            std::string numberWord;
            // An explicit number wins over the name: "level kwelt305 7" gives level 7.
            if (words >> numberWord) {
                char* end = nullptr;
                const long v = std::strtol(numberWord.c_str(), &end, 10);
                // strtol must consume the whole word; "3x" stops at 'x' and is refused.
                if (*end != '\0' || v < LEVEL_MIN || v > LEVEL_MAX) return bad("bad level number '" + numberWord + "'");
                n = static_cast<int>(v);
            } else if (!numberOfName(name, &n)) {
                return bad("no level number follows from '" + name + "'; give it after the name");
            }
            std::string extra;
            if (words >> extra) return bad("unexpected '" + extra + "'");
            // replayInit checks the name's characters and resets *replay, inputs included.
            if (!replayInit(replay, name.c_str(), n, levelBytes)) return bad("'" + name + "' is not a level name");
            haveLevel = true;
            continue;
        }
        if (first == "up-jumps") {
            flags |= REPLAY_FLAG_UP_JUMPS;
            continue;
        }
        char* end = nullptr;
        const long count = std::strtol(first.c_str(), &end, 10);
        // strtol alone would take "+5" as 5; refusing a leading sign keeps counts to plain digits.
        if (*end != '\0' || first[0] == '-' || first[0] == '+')
            return bad("expected a count of frames, 'level' or 'up-jumps', not '" + first + "'");
        if (count < 1 || count > SCRIPT_MAX_COUNT) return bad("count " + first + " is out of range");
        int held = 0;
        std::string word;
        while (words >> word) {
            // A lone '-' holds nothing; other words are read letter by letter, so "RJ" and "R J"
            // give the same bits.
            if (word == "-") continue;
            for (char c : word) {
                // Upper-cased by hand so "rj" equals "RJ"; the message below shows the letter as
                // written.
                const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
                int bit = 0;
                for (const Letter& l : LETTERS)
                    if (l.c == u) bit = l.bit;
                if (bit == 0) return bad(std::string("unknown action '") + c + "'");
                held |= bit;
            }
        }
        // Left and right together are refused; up with down is not checked.
        if ((held & ACT_LEFT) && (held & ACT_RIGHT)) return bad("left and right held together");
        // Checked before inserting; with both terms at most 2^20 the sum cannot overflow.
        if (inputs.size() + static_cast<size_t>(count) > static_cast<size_t>(REPLAY_MAX_FRAMES))
            return bad("more than " + std::to_string(REPLAY_MAX_FRAMES) + " frames in all");
        // "3 RJ" appends three bytes, each ACT_RIGHT|ACT_JUMP.
        inputs.insert(inputs.end(), static_cast<size_t>(count), static_cast<uint8_t>(held));
    }
    if (!haveLevel) {
        // No single line is at fault, so the message reads "SOURCE:0: no level line".
        number = 0;
        return bad("no level line");
    }
    if (inputs.empty()) return bad("no frames");
    // This overwrites the 0 that replayInit set, so "up-jumps" counts even before the level line.
    replay->flags = flags;
    replay->inputs = inputs;
    return true;
}

std::string replayActionLetters(int held) {
    std::string s;
    // Bits outside LETTERS are dropped from the text.
    for (const Letter& l : LETTERS)
        if (held & l.bit) s += l.c;
    return s.empty() ? "-" : s;
}

std::string replayScriptText(const Replay& replay) {
    std::string out = std::string("level ") + replay.name;
    int n = 0;
    // The number is written only when the name does not imply it: "kwelt305" at level 5 gives
    // "level kwelt305", while "cave" at level 2 gives "level cave 2".
    if (!numberOfName(replay.name, &n) || n != replay.level) out += " " + std::to_string(replay.level);
    out += "\n";
    if (replay.flags & REPLAY_FLAG_UP_JUMPS) out += "up-jumps\n";
    size_t i = 0;
    // Run-length encoding: inputs 0,0,0,X,X give "3 -" and then "2" followed by X's letters.
    while (i < replay.inputs.size()) {
        size_t j = i;
        while (j < replay.inputs.size() && replay.inputs[j] == replay.inputs[i]) j++;
        out += std::to_string(j - i) + " " + replayActionLetters(replay.inputs[i]) + "\n";
        i = j;
    }
    return out;
}
