// The saved-progress reader: a progress file read as the game reads it when
// a run starts, and the file format checked both ways for values and keys
// taken from the input.
#include <cstdio>

#include "game/progress.h"
#include "harness.h"
#include "store/hiscores.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("progress", what);
}

}  // namespace

int fuzzProgress(const uint8_t* data, size_t size)
{
    configFolder = nullptr;
    const char* path = fuzzScratchFile(".dat", data, size);
    if (std::rename(path, "savegame.dat") != 0)
        fuzzFail("progress", "cannot place savegame.dat");
    const int v = loadGame();
    check(v >= 0 && v <= MAX_PROGRESS, "progress out of range");
    if (size == SAVEGAME_SIZE)
        check(decodeProgress(data) == v, "the file and its bytes read differently");

    // Whatever value and key the input names, what the game writes reads back.
    if (size >= 3) {
        const int value = 1 + data[0] % MAX_PROGRESS;
        const int key = data[1] | data[2] << 8;
        if (key != 0 && key != 0xFFFF) {
            unsigned char bytes[SAVEGAME_SIZE];
            encodeProgress(value, key, bytes);
            check(decodeProgress(bytes) == value, "a written progress file reads back differently");
        }
    }
    return v > 0 ? FUZZ_ACCEPTED : FUZZ_REFUSED;
}
