// The hiscore table: ten places with names and scores, kept in memory for the
// whole run and in a 160-byte scrambled file beside the other user files,
// checked for plausibility when read. Also builds the path of every user
// file. Called by start-up (loadHiscores), the options menu (resetHiscores),
// the name entry (saveHiscores) and the other user files (filename).
#pragma once

#include <cstdint>

constexpr int HISCORE_PLACES = 10;         // places in the table, 0 the best
constexpr int HISCORE_NAME_LEN = 8;        // characters of a name, end mark not counted
constexpr int HISCORE_RECORD_SIZE = 16;    // bytes of one place in the file
constexpr int HISCORE_FILE_SIZE = HISCORE_PLACES * HISCORE_RECORD_SIZE;  // 160
constexpr int HISCORE_MAX_SCORE = 50000;   // a higher score marks a tampered table
constexpr int SCORE_NAME_COUNT = 30;       // default names for built-in tables
constexpr int LOAD_NAME_COUNT = 17;        // default names handed out when the table is read
constexpr int FNAME_BUF_SIZE = 1024;       // bytes of the path buffer of filename

// Kinds of a place.
constexpr unsigned char HS_PLAYER = 0;   // name entered by a player
constexpr unsigned char HS_DEFAULT = 1;  // built-in name, drawn again at each start
constexpr unsigned char HS_CHEATER = 2;  // cheater mark

// One place, in memory exactly as in the file (little-endian hosts).
struct Hiscore {
    char name[HISCORE_NAME_LEN + 1];  // NUL-terminated, upper case; byte 8 always 0 in a valid place
    unsigned char kind;               // HS_PLAYER, HS_DEFAULT or HS_CHEATER
    unsigned char unused[2];          // zero in every place the game makes
    int32_t score;                    // points, 0..50000 in a plausible place
};
static_assert(sizeof(Hiscore) == HISCORE_RECORD_SIZE, "a place must match the file layout");

extern Hiscore hiscores[HISCORE_PLACES];                // the table, place 0 the best
extern const char* const score_names[SCORE_NAME_COUNT];  // default names, at most 8 upper-case characters
extern char fname_buf[FNAME_BUF_SIZE];                  // the last path built by filename
extern const char* configFolder;                        // folder of the user files (set by getConfigFolder); null: the working directory
extern int hiscoreWarned;                               // 1 while writing the hiscore file keeps failing (warned once)
extern int hiscoreUnreadable;                           // 1 once the hiscore file was found there but unreadable (warned once)

// The lock shared by the games of one player (store/userfiles.h), on the
// file "kwelt3.lock" beside the player's files. Nests.
void lockPlayerFiles();
void unlockPlayerFiles();

// "./<folder>/<name>.<ext>", "<folder>/<name>.<ext>" for an absolute
// folder, or "./<name>.<ext>" without a folder, in fname_buf (cut to fit); the result is overwritten by the next call.
const char* filename(const char* folder, const char* name, const char* ext);

// The running XOR chain over `length` bytes in place, started from `key`;
// nothing happens for length <= 0.
void codebuf(unsigned char* buffer, int length, unsigned char key);
void decodebuf(unsigned char* buffer, int length, unsigned char key);

// The table as the 160 bytes of the file (scrambled), and back. The reverse
// unscrambles `bytes` and copies them into the table whatever they hold.
void hiscoresToFile(unsigned char bytes[HISCORE_FILE_SIZE]);
void hiscoresFromFile(const unsigned char bytes[HISCORE_FILE_SIZE]);

// Writes the table to the hiscore file safely, under the player's lock.
// A file that is there but cannot be read is never replaced: nothing is
// written, the table lives on in memory, and that is said once. Returns 1
// when written.
int saveBuffer();
// Reads the table at start-up: a missing, unreadable, short or long file
// gives a fresh table, an implausible one the cheater table; places with
// built-in or empty names get default names.
void loadHiscores();
// Fills the table with built-in places (distinct default names, falling
// scores) and saves it.
void resetHiscores();
// Inserts `score` under `name` (at most 8 characters; an equal score goes
// below), drops place 9, saves, and returns the new place 0..9. Under the
// player's lock, the table is first read again from the file, so entries
// another game made meanwhile stay; a file that cannot be read leaves the
// table in memory as it is.
int saveHiscores(int score, const char* name);
