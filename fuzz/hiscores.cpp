// The hiscore reader: a hiscore file read as the game reads it at start-up,
// then a new score entered into whatever table came of it.
#include <cstdio>
#include <cstring>

#include "harness.h"
#include "store/hiscores.h"
#include "store/userfiles.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok)
        fuzzFail("hiscores", what);
}

void checkTable()
{
    for (const Hiscore& h : hiscores) {
        check(std::memchr(h.name, '\0', sizeof h.name) != nullptr, "a name without its end mark");
        check(h.score >= 0 && h.score <= HISCORE_MAX_SCORE, "a score out of range");
        check(h.kind <= HS_CHEATER, "a place of unknown kind");
    }
}

bool cheaterTable()
{
    for (const Hiscore& h : hiscores)
        if (h.kind != HS_CHEATER || h.score != HISCORE_MAX_SCORE)
            return false;
    return true;
}

}  // namespace

int fuzzHiscores(const uint8_t* data, size_t size)
{
    configFolder = nullptr;
    seedUserRandom(1);  // default names are drawn at random; the same input, the same draw
    const char* path = fuzzScratchFile(".dat", data, size);
    if (std::rename(path, "hiscores.dat") != 0)
        fuzzFail("hiscores", "cannot place hiscores.dat");
    loadHiscores();
    checkTable();
    // Refused: a file of the wrong length gives a fresh table, an implausible
    // one the cheater table.
    const bool refused = size != HISCORE_FILE_SIZE || cheaterTable();

    const int place = saveHiscores(size % (HISCORE_MAX_SCORE + 1), "FUZZ");
    check(place >= 0 && place < HISCORE_PLACES, "a new score placed outside the table");
    checkTable();
    return refused ? FUZZ_REFUSED : FUZZ_ACCEPTED;
}
