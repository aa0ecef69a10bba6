// The hiscore table and its file: the scrambling, the plausibility rules and
// the cheater table, default names, fresh tables, inserting a score, two
// games inserting at once, and the reading of files that are missing, short
// or long. Every test keeps its
// files in a scratch folder of its own, reached through configFolder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "store/hiscores.h"
#include "store/userfiles.h"
#include "support_scratch.h"
#include "support_paths.h"

namespace {

// Writes exactly the given bytes, so an empty vector leaves an empty file. An ASSERT inside this
// helper returns only from the helper, not from the calling test.
void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

// Each test works in a scratch folder named after the test. configFolder points into folder's
// buffer, so folder must stay unchanged until TearDown clears the pointer.
class HiscoreFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = folder.c_str();
        path = folder + "/hiscores.dat";
        // A fixed seed makes the random default names and scores repeat from run to run.
        seedUserRandom(1234);
    }
    void TearDown() override { configFolder = nullptr; }

    // Puts a table of the given places on disk, scrambled as the game does.
    void writeTable(const std::vector<Hiscore>& places) {
        // at() throws if fewer than HISCORE_PLACES places are given. The global hiscores is left
        // holding the table, which InsertingAScore relies on when it takes its snapshot.
        for (int i = 0; i < HISCORE_PLACES; i++) hiscores[i] = places.at(static_cast<size_t>(i));
        unsigned char bytes[HISCORE_FILE_SIZE];
        hiscoresToFile(bytes);
        writeBytes(path, std::vector<unsigned char>(bytes, bytes + HISCORE_FILE_SIZE));
    }
    // Names "PA", "PB" and so on, with scores falling by 100 from 5000: place 2 holds 4800, place
    // 3 holds 4700 and place 9 holds 4100.
    static std::vector<Hiscore> playerTable() {
        std::vector<Hiscore> t;
        for (int i = 0; i < HISCORE_PLACES; i++) {
            Hiscore h{};
            std::snprintf(h.name, sizeof h.name, "P%c", 'A' + i);
            h.kind = HS_PLAYER;
            h.score = 5000 - 100 * i;
            t.push_back(h);
        }
        return t;
    }
    static void expectCheaterTable() {
        for (const Hiscore& h : hiscores) {
            EXPECT_STREQ(h.name, "CHEATER");
            EXPECT_EQ(h.kind, HS_CHEATER);
            EXPECT_EQ(h.score, 50000);
        }
    }

    std::string folder, path;
};

TEST(Scrambling, RoundTripAndOneByteChange) {
    unsigned char plain[HISCORE_FILE_SIZE];
    // i * 37 + 11 cut to a byte gives varied plain bytes instead of a run of equal ones.
    for (int i = 0; i < HISCORE_FILE_SIZE; i++) plain[i] = static_cast<unsigned char>(i * 37 + 11);
    unsigned char stored[HISCORE_FILE_SIZE];
    std::memcpy(stored, plain, sizeof stored);
    codebuf(stored, HISCORE_FILE_SIZE, 0x5C);
    EXPECT_NE(std::memcmp(stored, plain, sizeof stored), 0);
    unsigned char back[HISCORE_FILE_SIZE];
    std::memcpy(back, stored, sizeof back);
    decodebuf(back, HISCORE_FILE_SIZE, 0x5C);
    EXPECT_EQ(std::memcmp(back, plain, sizeof back), 0);

    // Changing plain byte 70 changes its stored byte and every one after it, none before.
    unsigned char changed[HISCORE_FILE_SIZE];
    std::memcpy(changed, plain, sizeof changed);
    // One flipped bit at byte 70 must change stored byte 70 and every stored byte after it, while
    // bytes 0 to 69 stay the same.
    changed[70] ^= 0x01;
    codebuf(changed, HISCORE_FILE_SIZE, 0x5C);
    for (int i = 0; i < HISCORE_FILE_SIZE; i++) EXPECT_EQ(changed[i] != stored[i], i >= 70) << "byte " << i;

    // Zero and negative lengths leave the buffer alone.
    std::memcpy(back, plain, sizeof back);
    codebuf(back, 0, 0x5C);
    decodebuf(back, -4, 0x5C);
    EXPECT_EQ(std::memcmp(back, plain, sizeof back), 0);
}

TEST(Paths, FilenameBuildsEveryUserFile) {
    // A null folder gives "./name.ext", and a folder "home" gives "./home/name.ext".
    EXPECT_STREQ(filename(nullptr, "hiscores", "dat"), "./hiscores.dat");
    EXPECT_STREQ(filename(nullptr, "kwelt3", "cfg"), "./kwelt3.cfg");
    EXPECT_STREQ(filename("home", "savegame", "dat"), "./home/savegame.dat");
    std::string longName(3000, 'x');
    const char* cut = filename(nullptr, longName.c_str(), "dat");
    // A 3000-character name is cut to FNAME_BUF_SIZE - 1 characters and stays terminated.
    EXPECT_EQ(std::strlen(cut), static_cast<size_t>(FNAME_BUF_SIZE - 1));  // cut to fit, still terminated
}

TEST(DefaultNames, FitAndAreDistinct) {
    std::set<std::string> names;
    // Every built-in name fits HISCORE_NAME_LEN, uses only the letters A to Z, and none repeats,
    // so the set grows to SCORE_NAME_COUNT.
    for (const char* n : score_names) {
        EXPECT_LE(std::strlen(n), static_cast<size_t>(HISCORE_NAME_LEN)) << n;
        for (const char* c = n; *c != '\0'; c++) EXPECT_TRUE(*c >= 'A' && *c <= 'Z') << n;
        names.insert(n);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(SCORE_NAME_COUNT));
}

TEST_F(HiscoreFile, FreshTableThenDefaultNamesFromTheFirstSeventeen) {
    resetHiscores();
    // resetHiscores writes a file of exactly HISCORE_FILE_SIZE bytes.
    EXPECT_EQ(fileBytes(path).size(), static_cast<size_t>(HISCORE_FILE_SIZE));
    std::set<std::string> names;
    for (int i = 0; i < HISCORE_PLACES; i++) {
        EXPECT_EQ(hiscores[i].kind, HS_DEFAULT);
        // Place i scores from 1000 - 100i to 1099 - 100i, so place 0 lies between 1000 and 1099
        // and place 9 between 100 and 199.
        EXPECT_GE(hiscores[i].score, 1000 - 100 * i);
        EXPECT_LE(hiscores[i].score, 1099 - 100 * i);
        names.insert(hiscores[i].name);
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(HISCORE_PLACES));

    // Several starts: each draws the built-in names again, from the first 17 only, distinct.
    for (int start = 0; start < 20; start++) {
        int scores[HISCORE_PLACES];
        for (int i = 0; i < HISCORE_PLACES; i++) scores[i] = hiscores[i].score;
        // Clearing the table first means that every score checked below must come from the file.
        std::memset(hiscores, 0, sizeof hiscores);
        loadHiscores();
        std::set<std::string> drawn;
        for (int i = 0; i < HISCORE_PLACES; i++) {
            EXPECT_EQ(hiscores[i].score, scores[i]);
            EXPECT_EQ(hiscores[i].kind, HS_DEFAULT);
            bool early = false;
            // The name must be one of the first LOAD_NAME_COUNT built-in names.
            for (int n = 0; n < LOAD_NAME_COUNT; n++) early = early || std::strcmp(hiscores[i].name, score_names[n]) == 0;
            EXPECT_TRUE(early) << hiscores[i].name;
            drawn.insert(hiscores[i].name);
        }
        EXPECT_EQ(drawn.size(), static_cast<size_t>(HISCORE_PLACES));
    }
}

TEST_F(HiscoreFile, PlayerNamesStayAndEmptyNamesAreFilled) {
    std::vector<Hiscore> t = playerTable();
    // The name at place 4 is emptied, while its score and kind stay those of a player.
    t[4].name[0] = '\0';  // a player's place without a name
    writeTable(t);
    const std::vector<unsigned char> onDisk = fileBytes(path);
    std::memset(hiscores, 0, sizeof hiscores);
    loadHiscores();
    for (int i = 0; i < HISCORE_PLACES; i++) {
        EXPECT_EQ(hiscores[i].score, t[static_cast<size_t>(i)].score);
        EXPECT_EQ(hiscores[i].kind, HS_PLAYER);
        if (i != 4) {
            EXPECT_STREQ(hiscores[i].name, t[static_cast<size_t>(i)].name);
        }
    }
    EXPECT_NE(hiscores[4].name[0], '\0');
    // The file must match byte for byte what writeTable wrote before the load.
    EXPECT_EQ(fileBytes(path), onDisk);  // names are handed out in memory; the file is not written
}

TEST_F(HiscoreFile, PlausibilityRules) {
    struct Case {
        const char* what;
        int place;
        int score;
        unsigned char kind;
        char byte8;
        bool cheater;
    } cases[] = {
        {"50000 is accepted", 0, 50000, HS_PLAYER, 0, false},
        {"50001 is not", 0, 50001, HS_PLAYER, 0, true},
        {"a negative score is not", 9, -1, HS_PLAYER, 0, true},
        {"a cheater mark is plausible", 3, 4700, HS_CHEATER, 0, false},
        {"kind 3 is not", 5, 4500, 3, 0, true},
        {"an unterminated name is not", 7, 4300, HS_PLAYER, 'X', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Hiscore> t = playerTable();
        Hiscore& h = t[static_cast<size_t>(c.place)];
        h.score = c.score;
        h.kind = c.kind;
        // Sets the byte just past the name's last character: 0 keeps the name terminated, and 'X'
        // leaves it unterminated.
        h.name[HISCORE_NAME_LEN] = c.byte8;
        writeTable(t);
        std::memset(hiscores, 0, sizeof hiscores);
        loadHiscores();
        if (c.cheater) {
            // An implausible place replaces the whole table with CHEATER entries at 50000, not
            // only that place.
            expectCheaterTable();
            // Saved at once, and plausible from then on.
            std::memset(hiscores, 0, sizeof hiscores);
            // The cheater table is written at once, so a second load from the file gives the same
            // table without being rejected again.
            loadHiscores();
            expectCheaterTable();
        } else {
            EXPECT_EQ(hiscores[c.place].score, c.score);
            EXPECT_STREQ(hiscores[0].name, t[0].name);
        }
        EXPECT_EQ(fileBytes(path).size(), static_cast<size_t>(HISCORE_FILE_SIZE));
    }
}

TEST_F(HiscoreFile, MissingShortAndLongFilesGiveAFreshTable) {
    std::vector<Hiscore> t = playerTable();
    writeTable(t);
    const std::vector<unsigned char> good = fileBytes(path);
    ASSERT_EQ(good.size(), static_cast<size_t>(HISCORE_FILE_SIZE));
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        bool present;
    } cases[] = {
        {"missing", {}, false},
        {"empty", {}, true},
        {"one byte short", std::vector<unsigned char>(good.begin(), good.end() - 1), true},
        {"one byte long", [&] { auto b = good; b.push_back(0); return b; }(), true},
        {"ten times too long", [&] { std::vector<unsigned char> b; for (int i = 0; i < 10; i++) b.insert(b.end(), good.begin(), good.end()); return b; }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Hiscore> players = playerTable();
        // The table is prefilled with player entries, so any entry that survived the load would
        // still read HS_PLAYER.
        std::copy(players.begin(), players.end(), hiscores);  // nothing of this may survive the load
        // Removed first so that the "missing" case has no file; the other cases write their bytes
        // anew.
        std::remove(path.c_str());
        if (c.present) writeBytes(path, c.bytes);
        loadHiscores();
        for (int i = 0; i < HISCORE_PLACES; i++) {
            EXPECT_EQ(hiscores[i].kind, HS_DEFAULT);
            EXPECT_GE(hiscores[i].score, 1000 - 100 * i);
            EXPECT_LE(hiscores[i].score, 1099 - 100 * i);
            // Every fresh name is terminated.
            EXPECT_EQ(hiscores[i].name[HISCORE_NAME_LEN], '\0');
        }
        EXPECT_EQ(fileBytes(path).size(), static_cast<size_t>(HISCORE_FILE_SIZE));  // replaced by the fresh table
    }
}

TEST_F(HiscoreFile, InsertingAScore) {
    struct Case {
        int score;
        int place;
    } cases[] = {
        {5000, 1},   // equal to place 0: placed below it
        {5001, 0},   // one more: the top
        {4750, 3},   // between places 2 (4800) and 3 (4700)
        {4101, 9},   // just above the old place 9 (4100)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        writeTable(playerTable());
        const std::vector<Hiscore> before(hiscores, hiscores + HISCORE_PLACES);
        // saveHiscores returns the place it filled. A score equal to a held one goes below it, as
        // 5000 does, landing at place 1.
        EXPECT_EQ(saveHiscores(c.score, "NEWCOMER"), c.place);
        EXPECT_STREQ(hiscores[c.place].name, "NEWCOMER");
        EXPECT_EQ(hiscores[c.place].kind, HS_PLAYER);
        EXPECT_EQ(hiscores[c.place].score, c.score);
        for (int i = 0; i < HISCORE_PLACES; i++) {
            if (i < c.place) {
                EXPECT_STREQ(hiscores[i].name, before[static_cast<size_t>(i)].name);
            } else if (i > c.place) {
                // Entries below the new one move down by one place, so the old place 9 falls off
                // the table.
                EXPECT_STREQ(hiscores[i].name, before[static_cast<size_t>(i - 1)].name);  // old place 9 dropped
            }
        }
        // The file holds exactly the new table.
        const std::vector<Hiscore> after(hiscores, hiscores + HISCORE_PLACES);
        ASSERT_EQ(fileBytes(path).size(), static_cast<size_t>(HISCORE_FILE_SIZE));
        // Reloading from disk must give the same names and scores that were in memory.
        loadHiscores();
        for (int i = 0; i < HISCORE_PLACES; i++) {
            EXPECT_STREQ(hiscores[i].name, after[static_cast<size_t>(i)].name);
            EXPECT_EQ(hiscores[i].score, after[static_cast<size_t>(i)].score);
        }
    }
    // A name longer than eight characters is cut to eight.
    writeTable(playerTable());
    // 6000 beats 5000 for the top place, and the name is stored as its first eight characters.
    EXPECT_EQ(saveHiscores(6000, "ABCDEFGHIJK"), 0);
    EXPECT_STREQ(hiscores[0].name, "ABCDEFGH");
}

// Two games of one player, both started on the same table, each make an
// entry at the same moment (released together after both have read the
// table): both entries are in the file afterwards. Each trial is a real race
// between two processes.
TEST_F(HiscoreFile, TwoGamesAtOnceKeepBothEntries) {
    constexpr int TRIALS = 5;
    int kept = 0;
    for (int trial = 0; trial < TRIALS; trial++) {
        SCOPED_TRACE(trial);
        writeTable(playerTable());
        // Children write to ready once they have loaded the table; the parent writes to go to
        // release both of them together.
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        const char* names[2] = {"ALPHA", "BETA"};
        pid_t pids[2];
        for (int g = 0; g < 2; g++) {
            pids[g] = fork();
            ASSERT_GE(pids[g], 0);
            if (pids[g] == 0) {
                loadHiscores();
                char c = 'r';
                if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(2);
                // Scores 4550 and 4551 both fall between place 4 (4600) and place 5 (4500). A save
                // built only on the table read before the release would therefore leave out the
                // other game's entry.
                saveHiscores(4550 + g, names[g]);
                // _exit ends the child without running the parent's exit handlers or flushing its
                // copied stdio buffers.
                _exit(0);
            }
        }
        char c[2];
        // A read may return a single byte, so the loop goes on until both ready bytes have
        // arrived.
        for (ssize_t got = 0; got < 2;) {
            const ssize_t n = read(ready[0], c + got, static_cast<size_t>(2 - got));
            ASSERT_GT(n, 0);
            got += n;
        }
        // Two bytes are written, one for each child's single read of go.
        ASSERT_EQ(write(go[1], "gg", 2), 2);
        for (pid_t pid : pids) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            // Each child must exit with status 0, since status 2 means a pipe read or write
            // failed.
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
        loadHiscores();
        int found = 0;
        for (const Hiscore& h : hiscores)
            if (std::strcmp(h.name, "ALPHA") == 0 || std::strcmp(h.name, "BETA") == 0) found++;
        EXPECT_EQ(found, 2);
        if (found == 2) kept++;
    }
    // Reports how many trials kept both entries. Each trial that lost one has already failed
    // through the EXPECT above.
    std::printf("both entries kept in %d of %d trials\n", kept, TRIALS);
}

}  // namespace
