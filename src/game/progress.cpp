/*
 * Stores the completed-level count as four scrambled bytes. encodeProgress lays the value out
 * twice under a 16-bit key, and decodeProgress checks that layout and the range 1..10. saveGame
 * and loadGame move the bytes through the user-file helpers and skip the file while userFilesOff
 * is set.
 */
#include "game/progress.h"

#include "game/state.h"
#include "store/hiscores.h"
#include "store/userfiles.h"

int progressWarned = 0;

namespace {

constexpr int KEY_DRAWS = 10;   // random draws tried before the fallback key
constexpr int KEY_NONE = 0;     // keys that make a file invalid
constexpr int KEY_ALL = 0xFFFF;
static_assert(SAVEGAME_FALLBACK_KEY != KEY_NONE && SAVEGAME_FALLBACK_KEY != KEY_ALL, "the fallback key must be valid");

const char* progressPath() { return filename(configFolder, "savegame", "dat"); }

}  // namespace

void encodeProgress(int v, int k, unsigned char bytes[SAVEGAME_SIZE]) {
    const unsigned kH = (static_cast<unsigned>(k) >> 8) & 0xFF;
    const unsigned kL = static_cast<unsigned>(k) & 0xFF;
    const unsigned vb = static_cast<unsigned>(v) & 0xFF;
    // The bytes are kH, kL^v, kL, kH^v: for k = 0x1234 and v = 3 that is 0x12, 0x37, 0x34, 0x11,
    // then XORed with SAVEGAME_XOR and stored lowest byte first.
    const uint32_t plain = kH | ((kL ^ vb) << 8) | (kL << 16) | ((kH ^ vb) << 24);
    const uint32_t word = plain ^ SAVEGAME_XOR;
    for (int b = 0; b < SAVEGAME_SIZE; b++) bytes[b] = static_cast<unsigned char>(word >> (8 * b));
}

int decodeProgress(const unsigned char bytes[SAVEGAME_SIZE]) {
    uint32_t word = 0;
    for (int b = 0; b < SAVEGAME_SIZE; b++) word |= static_cast<uint32_t>(bytes[b]) << (8 * b);
    const uint32_t plain = word ^ SAVEGAME_XOR;
    const unsigned p0 = plain & 0xFF, p1 = (plain >> 8) & 0xFF, p2 = (plain >> 16) & 0xFF, p3 = plain >> 24;
    const unsigned k = p0 * 256 + p2;
    if (k == KEY_NONE || k == KEY_ALL) return 0;
    // XORing the two v-carrying bytes with the key gives v * 256 + v for an intact file; any other
    // pair of bytes is refused.
    const unsigned d = (p3 * 256 + p1) ^ k;
    if ((d >> 8) != (d & 0xFF)) return 0;
    const int v = static_cast<int>(d & 0xFF);
    return v >= 1 && v <= MAX_PROGRESS ? v : 0;
}

void saveGame() {
    const int v = level - 1;
    int k = SAVEGAME_FALLBACK_KEY;
    for (int i = 0; i < KEY_DRAWS; i++) {
        // Only the low 16 bits form the key; 0 and 0xFFFF are redrawn because decodeProgress
        // refuses them.
        const int draw = userRandom() & 0xFFFF;
        if (draw != KEY_NONE && draw != KEY_ALL) {
            k = draw;
            break;
        }
    }
    unsigned char bytes[SAVEGAME_SIZE];
    encodeProgress(v, k, bytes);
    if (!userFilesOff) {
        lockPlayerFiles();
        writeUserFile(progressPath(), bytes, sizeof bytes, &progressWarned);
        unlockPlayerFiles();
    }
    saved = v;
}

int loadGame() {
    unsigned char bytes[SAVEGAME_SIZE];
    size_t length = 0;
    if (userFilesOff) return 0;
    if (readUserFile(progressPath(), bytes, sizeof bytes, &length) != USERFILE_OK || length != SAVEGAME_SIZE) return 0;
    return decodeProgress(bytes);
}
