// Replay files and input scripts: a recorded attempt at one level as the held
// actions of every input poll, tied to the exact bytes of the level it was
// recorded on. The replay tool, the golden-replay tests and the level search
// read, write and compile them here; playing one back is the job of
// game/replayrun.h. Nothing read from a file is trusted: a damaged file, an
// unknown version or a replay for other level bytes is refused with a reason.
//
// File layout, little-endian:
//   0  "KW3REPLY"                 magic, 8 bytes
//   8  u16 format version         REPLAY_VERSION
//  10  u16 flags                  REPLAY_FLAG_ bits
//  12  i16 level number           -1 the test map, 0..10
//  14  u16 zero
//  16  level name                 16 bytes, NUL-padded, at least one NUL
//  32  u32 CRC-32 of the level file's bytes
//  36  u32 length of the level file
//  40  u32 frame count n          1..REPLAY_MAX_FRAMES
//  44  n bytes                    held actions (ACT_SELECT..ACT_UP) of each poll
//  44+n u32 CRC-32 of bytes 0 .. 43+n
//
// Fuzzing: replayParse is the entry point for a fuzz target; it takes any
// bytes and either fills a Replay or returns an error, and never reads
// outside the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int REPLAY_VERSION = 1;
constexpr int REPLAY_NAME_LEN = 16;            // bytes of the name field, NUL padding included
constexpr int REPLAY_HEADER_SIZE = 44;         // bytes before the inputs
constexpr int REPLAY_TRAILER_SIZE = 4;         // the file's own CRC-32
constexpr int REPLAY_MAX_FRAMES = 1 << 20;     // polls; far more than a game of six lives needs
constexpr int REPLAY_FLAG_UP_JUMPS = 1;        // recorded with "USE UP TO JUMP" on
constexpr int REPLAY_KNOWN_FLAGS = REPLAY_FLAG_UP_JUMPS;

// Results of reading and checking.
constexpr int REPLAY_OK = 0;
constexpr int REPLAY_TOO_SHORT = 1;       // fewer bytes than a header and a trailer
constexpr int REPLAY_BAD_MAGIC = 2;       // not a replay file
constexpr int REPLAY_BAD_VERSION = 3;     // a format version this game does not know
constexpr int REPLAY_DAMAGED = 4;         // the file's checksum does not match its bytes
constexpr int REPLAY_BAD_HEADER = 5;      // a field out of range, or a length that does not match
constexpr int REPLAY_WRONG_LEVEL = 6;     // recorded on other level bytes than the ones given
constexpr int REPLAY_UNREADABLE = 7;      // the file cannot be opened or read

struct Replay {
    int version;                   // REPLAY_VERSION
    int flags;                     // REPLAY_FLAG_ bits
    int level;                     // -1 the test map, 0..10
    char name[REPLAY_NAME_LEN];    // archive entry of the level without extension, NUL-terminated
    uint32_t levelCrc;             // CRC-32 of the level file
    uint32_t levelSize;            // bytes of the level file
    std::vector<uint8_t> inputs;   // held actions of each poll
};

// CRC-32 (the zlib polynomial) of `length` bytes.
uint32_t replayCrc(const uint8_t* bytes, size_t length);

// A replay of `name` (at most 15 characters of a-z, 0-9, '_', '-') for level
// number `level` over the given level file bytes, with no inputs yet.
// Returns false when the name or the number is not acceptable.
bool replayInit(Replay* replay, const char* name, int level, const std::vector<uint8_t>& levelBytes);

// The file's bytes for a replay.
std::vector<uint8_t> replayEncode(const Replay& replay);
// Reads `size` bytes as a replay. On anything but REPLAY_OK, *replay is left
// unspecified and `why` (when given) holds a sentence saying what is wrong.
int replayParse(const uint8_t* data, size_t size, Replay* replay, std::string* why);
// Whether the replay was recorded on exactly these level bytes (REPLAY_OK or
// REPLAY_WRONG_LEVEL, with the reason in `why`).
int replayCheckLevel(const Replay& replay, const std::vector<uint8_t>& levelBytes, std::string* why);

// Files. Writing goes through a temporary file that replaces `path` only once
// it is complete; returns false (with the reason in `why`) on failure.
bool replayWrite(const char* path, const Replay& replay, std::string* why);
int replayRead(const char* path, Replay* replay, std::string* why);

// Input scripts, the readable form of a replay:
//   # comment (anywhere on a line, to its end)
//   level kwelt301        the level's name; its number follows from kwelt3NN
//   level NAME N          any name with number N (-1 the test map)
//   up-jumps              recorded with "USE UP TO JUMP" on
//   COUNT ACTIONS         COUNT polls holding ACTIONS: letters L R U D J
//                         (jump) S (start) P (pause) E (select), in any
//                         grouping ("RJ", "R J"); "-" or none holds nothing
// Compiles `text` (its lines named after `source` in messages) against the
// level bytes. Returns false with "SOURCE:LINE: reason" in `why`.
bool replayCompileScript(const std::string& text, const char* source, const std::vector<uint8_t>& levelBytes,
                         Replay* replay, std::string* why);
// The script of a replay: one line per run of equal inputs.
std::string replayScriptText(const Replay& replay);
// Letters of a set of held actions ("RJ"), "-" for none.
std::string replayActionLetters(int held);
