/*
 * Keeps the ten-place hiscore table in memory and mirrors it in a 160-byte file. hiscoresToFile
 * packs each place into 16 bytes with an explicit little-endian score, then runs one XOR chain
 * over all 160 bytes, and hiscoresFromFile undoes both steps. loadHiscores fills the table at
 * start-up; saveHiscores re-reads the file under the player's lock, inserts the new score and
 * writes it through saveBuffer before unlocking. Every path comes from filename, whose shared
 * buffer each call overwrites, so a path must be used before the next one is built.
 */
#include "store/hiscores.h"

#include <cstdio>
#include <cstring>

#include "store/userfiles.h"

namespace {

constexpr unsigned char HISCORE_KEY = 0xA7;   // starting value of the file's XOR chain
constexpr int FRESH_TOP_SCORE = 1000;         // place 0 of a built-in table scores 1000..1099
constexpr int FRESH_SCORE_STEP = 100;         // each place below scores 100 less
constexpr int FRESH_SCORE_SPREAD = 100;       // a built-in score adds 0..99 to its base
constexpr char CHEATER_NAME[] = "CHEATER";
static_assert(sizeof CHEATER_NAME <= HISCORE_NAME_LEN + 1, "the cheater mark must fit a name");

}  // namespace

Hiscore hiscores[HISCORE_PLACES] = {
    {"", HS_DEFAULT, {0, 0}, 1000}, {"", HS_DEFAULT, {0, 0}, 900}, {"", HS_DEFAULT, {0, 0}, 800},
    {"", HS_DEFAULT, {0, 0}, 700},  {"", HS_DEFAULT, {0, 0}, 600}, {"", HS_DEFAULT, {0, 0}, 500},
    {"", HS_DEFAULT, {0, 0}, 400},  {"", HS_DEFAULT, {0, 0}, 300}, {"", HS_DEFAULT, {0, 0}, 200},
    {"", HS_DEFAULT, {0, 0}, 100},
};

// The first LOAD_NAME_COUNT are also the names handed out when the table is read.
const char* const score_names[SCORE_NAME_COUNT] = {
    "BLOBBO", "MIRA",  "TOSKA", "FENNEK", "ZIPPO", "LORIN", "MOMO",  "KARLA", "PIXEL", "JUNO",
    "TAMMO",  "RIEKE", "BOLDO", "NINA",   "QUIRIN", "OSKAR", "WILMA", "HUGO",  "ELSA",  "FRITZI",
    "BENNO",  "GRETA", "TILDA", "RUDI",   "LOTTE", "KUNO",  "PAULA", "EMIL",  "IDA",   "JONAS",
};

char fname_buf[FNAME_BUF_SIZE] = "";
const char* configFolder = nullptr;
int hiscoreWarned = 0;
int hiscoreUnreadable = 0;

// Builds the lock path in fname_buf, so any path built by filename before this call is
// overwritten.
void lockPlayerFiles() { lockUserFiles(filename(configFolder, "kwelt3", "lock")); }
void unlockPlayerFiles() { unlockUserFiles(); }

const char* filename(const char* folder, const char* name, const char* ext) {
    if (name == nullptr) name = "";
    if (ext == nullptr) ext = "";
    // An absolute folder (the per-user folder) is taken as it is: "./"
    // before it would name a folder under the working directory.
    if (folder != nullptr && folder[0] == '/')
        std::snprintf(fname_buf, sizeof fname_buf, "%s%c%s.%s", folder, '/', name, ext);
    else if (folder != nullptr)
        std::snprintf(fname_buf, sizeof fname_buf, "%s%s%c%s.%s", "./", folder, '/', name, ext);
    else
        std::snprintf(fname_buf, sizeof fname_buf, "%s%s.%s", "./", name, ext);
    return fname_buf;
}

// Each output byte is the previous output byte XOR the input byte, the first one taken against
// `key`: with key 5, the bytes 1, 2 become 4, 6. Changing one plain byte therefore changes every
// scrambled byte after it.
void codebuf(unsigned char* buffer, int length, unsigned char key) {
    if (buffer == nullptr) return;
    unsigned char s = key;
    for (int i = 0; i < length; i++) {
        s = static_cast<unsigned char>(s ^ buffer[i]);
        buffer[i] = s;
    }
}

// Undoes codebuf by XORing each scrambled byte with the scrambled byte before it, or with `key`
// for the first: under key 5, the bytes 4, 6 give back 5^4 = 1 and 4^6 = 2.
void decodebuf(unsigned char* buffer, int length, unsigned char key) {
    if (buffer == nullptr) return;
    unsigned char p = key;
    for (int i = 0; i < length; i++) {
        const unsigned char e = buffer[i];
        buffer[i] = static_cast<unsigned char>(p ^ e);
        p = e;
    }
}

// Byte 8 copies the name's end mark, so a place the game made carries 0 there. The score is split
// lowest byte first, so the file is the same on any host.
void hiscoresToFile(unsigned char bytes[HISCORE_FILE_SIZE]) {
    for (int i = 0; i < HISCORE_PLACES; i++) {
        unsigned char* r = bytes + i * HISCORE_RECORD_SIZE;
        const Hiscore& h = hiscores[i];
        std::memcpy(r, h.name, sizeof h.name);
        r[9] = h.kind;
        r[10] = h.unused[0];
        r[11] = h.unused[1];
        const uint32_t s = static_cast<uint32_t>(h.score);
        for (int b = 0; b < 4; b++) r[12 + b] = static_cast<unsigned char>(s >> (8 * b));
    }
    codebuf(bytes, HISCORE_FILE_SIZE, HISCORE_KEY);
}

void hiscoresFromFile(const unsigned char bytes[HISCORE_FILE_SIZE]) {
    unsigned char plain[HISCORE_FILE_SIZE];
    // Works on a copy, so the caller's bytes stay scrambled.
    std::memcpy(plain, bytes, sizeof plain);
    decodebuf(plain, HISCORE_FILE_SIZE, HISCORE_KEY);
    for (int i = 0; i < HISCORE_PLACES; i++) {
        const unsigned char* r = plain + i * HISCORE_RECORD_SIZE;
        Hiscore& h = hiscores[i];
        std::memcpy(h.name, r, sizeof h.name);
        h.kind = r[9];
        h.unused[0] = r[10];
        h.unused[1] = r[11];
        uint32_t s = 0;
        for (int b = 0; b < 4; b++) s |= static_cast<uint32_t>(r[12 + b]) << (8 * b);
        h.score = static_cast<int32_t>(s);
    }
}

namespace {

const char* hiscorePath() { return filename(configFolder, "hiscores", "dat"); }

// Clears all nine bytes first, so the end mark at byte 8 and every byte after a short name are 0.
// Names longer than eight characters are cut, and a null name leaves the place empty.
void setName(Hiscore& h, const char* name) {
    std::memset(h.name, 0, sizeof h.name);
    if (name == nullptr) return;
    for (int c = 0; c < HISCORE_NAME_LEN && name[c] != '\0'; c++) h.name[c] = name[c];
}

// Index into the first `count` default names not yet in `used`, starting
// the search at a random one; marks it used.
int drawName(int* used, int count) {
    // Walks forward from a random start to the next free name, wrapping at `count`. It needs at
    // least one free name left, which ten places always leave among 17 or 30 names.
    int r = userRandom() % count;
    while (used[r] != 0) r = (r + 1) % count;
    used[r] = 1;
    return r;
}

void freshTable() {
    int used[SCORE_NAME_COUNT] = {};
    for (int i = 0; i < HISCORE_PLACES; i++) {
        Hiscore& h = hiscores[i];
        setName(h, score_names[drawName(used, SCORE_NAME_COUNT)]);
        h.kind = HS_DEFAULT;
        h.unused[0] = h.unused[1] = 0;
        // Place i gets 1000 - 100*i plus a spread below 100: place 0 gets 1000..1099 and place 9
        // gets 100..199. Neighbouring ranges never overlap, so a fresh table always falls from
        // place 0 down.
        h.score = FRESH_TOP_SCORE - FRESH_SCORE_STEP * i + userRandom() % FRESH_SCORE_SPREAD;
    }
}

bool plausible(const Hiscore& h) {
    // The score is compared as unsigned, so a negative score reads as a huge number and fails like
    // one above HISCORE_MAX_SCORE.
    return h.name[HISCORE_NAME_LEN] == '\0' && static_cast<uint32_t>(h.score) <= HISCORE_MAX_SCORE &&
           h.kind <= HS_CHEATER;
}

}  // namespace

namespace {

void warnUnreadable() {
    // Only the first unreadable file in a run prints the warning.
    if (!hiscoreUnreadable)
        std::fprintf(stderr,
                     "kwelt3: cannot read %s; it is left as it is, and hiscores made in this run are kept only until "
                     "the game ends\n",
                     hiscorePath());
    hiscoreUnreadable = 1;
}

// Under the lock: the table as the file holds it now, when it is a whole
// plausible table. Returns USERFILE_UNREADABLE when the file must not be
// replaced, else the read's outcome.
int rereadTable() {
    unsigned char bytes[HISCORE_FILE_SIZE];
    size_t length = 0;
    const int result = readUserFile(hiscorePath(), bytes, sizeof bytes, &length);
    // A failed, short or long read leaves the table in memory untouched.
    if (result != USERFILE_OK || length != HISCORE_FILE_SIZE) return result;
    Hiscore mine[HISCORE_PLACES];
    std::memcpy(mine, hiscores, sizeof mine);
    // Decodes straight into the table, keeping this game's copy in `mine` to restore if any place
    // is implausible.
    hiscoresFromFile(bytes);
    for (const Hiscore& h : hiscores) {
        if (!plausible(h)) {
            std::memcpy(hiscores, mine, sizeof mine);  // a damaged file gives way to the table of this game
            break;
        }
    }
    return result;
}

}  // namespace

int saveBuffer() {
    // With user files switched off, nothing is written, yet 1 is returned as if it had been.
    if (userFilesOff) return 1;
    // The lock nests, so saveHiscores can call this while already holding it.
    lockPlayerFiles();
    int written = 0;
    unsigned char probe[1];
    size_t length = 0;
    // A zero-byte read only probes whether the file is there but unreadable. In that case the
    // player's file is kept and the table lives in memory only.
    if (readUserFile(hiscorePath(), probe, 0, &length) == USERFILE_UNREADABLE) {
        warnUnreadable();
    } else {
        unsigned char bytes[HISCORE_FILE_SIZE];
        hiscoresToFile(bytes);
        written = writeUserFile(hiscorePath(), bytes, sizeof bytes, &hiscoreWarned);
    }
    unlockPlayerFiles();
    return written;
}

void loadHiscores() {
    unsigned char bytes[HISCORE_FILE_SIZE];
    size_t length = 0;
    const int result =
        userFilesOff ? USERFILE_MISSING : readUserFile(hiscorePath(), bytes, sizeof bytes, &length);
    if (result == USERFILE_UNREADABLE) {
        // The file is there but cannot be read: play with a fresh table and
        // leave the player's file alone.
        warnUnreadable();
        freshTable();
        return;
    }
    if (result != USERFILE_OK || length != HISCORE_FILE_SIZE) {
        resetHiscores();
        return;
    }
    hiscoresFromFile(bytes);

    // Marks which of the first LOAD_NAME_COUNT names this load gave out, so the drawn names stay
    // distinct from each other.
    int handed[LOAD_NAME_COUNT] = {};
    for (int i = 0; i < HISCORE_PLACES; i++) {
        Hiscore& h = hiscores[i];
        // One implausible place turns the whole table into the cheater table at the highest
        // allowed score and saves it. Default names already drawn for earlier places are
        // overwritten.
        if (!plausible(h)) {
            for (Hiscore& c : hiscores) {
                setName(c, CHEATER_NAME);
                c.kind = HS_CHEATER;
                c.score = HISCORE_MAX_SCORE;
            }
            saveBuffer();
            return;
        }
        if (h.kind == HS_DEFAULT || h.name[0] == '\0') setName(h, score_names[drawName(handed, LOAD_NAME_COUNT)]);
    }
}

void resetHiscores() {
    freshTable();
    saveBuffer();
}

int saveHiscores(int score, const char* name) {
    lockPlayerFiles();
    // The lock is taken before the re-read and held until after the write, so another game cannot
    // write between them.
    if (!userFilesOff) rereadTable();
    // Moves places down from the bottom while the new score beats the one above; a tie stops the
    // shift, so the new entry goes below it. With the built-in scores 1000..100, a score of 850
    // shifts places 2..8 down and lands at place 2. A score below every place still takes place 9.
    int r = HISCORE_PLACES - 1;
    while (r > 0 && score > hiscores[r - 1].score) {
        hiscores[r] = hiscores[r - 1];
        r--;
    }
    Hiscore& h = hiscores[r];
    setName(h, name);
    h.kind = HS_PLAYER;
    h.unused[0] = h.unused[1] = 0;
    h.score = score;
    saveBuffer();
    unlockPlayerFiles();
    return r;
}
