// The archive reader: the directory, then every entry loaded by its key. An
// archive is accepted when its directory reads and every entry loads.
#include <cstdlib>
#include <cstring>

#include "harness.h"
#include "store/winrga.h"

namespace {

constexpr int KIND = RGA_GFX;  // any kind reads the same way
volatile unsigned sink;

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("archive", what);
}

}  // namespace

int fuzzArchive(const uint8_t* data, size_t size)
{
    setArchivePath(KIND, fuzzScratchFile(".rga", data, size));
    if (loadRGAHeader(KIND) != 0) {
        check(rga_header[KIND] == nullptr && rga_count[KIND] == 0, "a refused directory is kept");
        setArchivePath(KIND, "");
        return FUZZ_REFUSED;
    }
    check(rga_count[KIND] >= 0 && rga_count[KIND] <= RGA_MAX_ENTRIES, "entry count out of range");

    int refused = 0;
    for (int i = 0; i < rga_count[KIND]; i++) {
        const RGAEntry entry = rga_header[KIND][i];
        check(std::memchr(entry.name, '\0', RGA_NAME_LEN) != nullptr, "key without its NUL");
        // Keys are "name.ext"; split at the last dot, as the callers build them.
        char name[RGA_NAME_LEN];
        std::memcpy(name, entry.name, RGA_NAME_LEN);
        char* dot = std::strrchr(name, '.');
        if (dot == nullptr) {
            refused++;  // no caller can ask for a key without an extension
            continue;
        }
        *dot = '\0';
        int got = -1;
        unsigned char* bytes = loadRGAFile(KIND, name, dot + 1, &got);
        if (bytes == nullptr) {
            check(got == -1, "a refused entry changed the size");
            refused++;
            continue;
        }
        // An earlier entry with the same key wins; its size is the one promised.
        uint32_t promised = entry.size;
        for (int j = 0; j < i; j++)
            if (std::strcmp(rga_header[KIND][j].name, entry.name) == 0) {
                promised = rga_header[KIND][j].size;
                break;
            }
        check(got >= 0 && static_cast<uint32_t>(got) == promised, "entry size differs from its directory");
        // Touch every byte, so that a short buffer shows under the sanitizers.
        unsigned sum = 0;
        for (int k = 0; k < got; k++)
            sum += bytes[k];
        sink = sum;
        std::free(bytes);
    }
    bool probeStored = false;
    for (int i = 0; i < rga_count[KIND]; i++)
        probeStored = probeStored || std::strcmp(rga_header[KIND][i].name, "no-such-entry.xyz") == 0;
    int dummy = -1;
    if (!probeStored)
        check(loadRGAFile(KIND, "no-such-entry", "xyz", &dummy) == nullptr, "a missing key loads");
    setArchivePath(KIND, "");
    return refused == 0 ? FUZZ_ACCEPTED : FUZZ_REFUSED;
}
