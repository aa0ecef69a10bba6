// The replay reader: a replay file read from disk as the replay tool and the
// tests read it, then written again and read back, and checked against level
// bytes taken from the input.
#include <cstring>
#include <string>
#include <vector>

#include "harness.h"
#include "store/replay.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("replay", what);
}

}  // namespace

int fuzzReplay(const uint8_t* data, size_t size)
{
    const char* path = fuzzScratchFile(".rpl", data, size);
    Replay r;
    std::string why;
    const int result = replayRead(path, &r, &why);
    check(result >= REPLAY_OK && result <= REPLAY_UNREADABLE, "an unknown result");
    check((result == REPLAY_OK) == why.empty(), "a refusal without a reason, or a reason for an acceptance");
    if (result != REPLAY_OK)
        return FUZZ_REFUSED;

    check(r.version == REPLAY_VERSION, "a version the reader does not know");
    check((r.flags & ~REPLAY_KNOWN_FLAGS) == 0, "unknown flags");
    check(r.level >= -1 && r.level <= 10, "level number out of range");
    check(std::memchr(r.name, '\0', sizeof r.name) != nullptr, "a name without its end");
    check(!r.inputs.empty() && r.inputs.size() <= static_cast<size_t>(REPLAY_MAX_FRAMES), "frame count out of range");
    check(r.inputs.size() + REPLAY_HEADER_SIZE + REPLAY_TRAILER_SIZE == size, "inputs and file length disagree");

    // What the game writes of it reads back the same.
    const std::vector<uint8_t> again = replayEncode(r);
    Replay back;
    check(replayParse(again.data(), again.size(), &back, nullptr) == REPLAY_OK, "a written replay is refused");
    check(back.flags == r.flags && back.level == r.level && std::strcmp(back.name, r.name) == 0 &&
              back.levelCrc == r.levelCrc && back.levelSize == r.levelSize && back.inputs == r.inputs,
          "a written replay reads back differently");

    // Level bytes: the inputs themselves, which match only when the checksum
    // and the length both do.
    const int fits = replayCheckLevel(r, r.inputs, &why);
    check(fits == REPLAY_OK || fits == REPLAY_WRONG_LEVEL, "a level check with another answer");
    check((fits == REPLAY_OK) == (r.levelSize == r.inputs.size() &&
                                  replayCrc(r.inputs.data(), r.inputs.size()) == r.levelCrc),
          "the level check disagrees with the checksum");
    return FUZZ_ACCEPTED;
}
