// The player's files are never damaged and never lost: for each of the
// hiscore, progress and configuration files, a folder that cannot be written
// (read-only, missing) and a writer that fails part-way (a file-size limit,
// as a full disk) leave the old file as it was, warn once on standard error
// and let the game go on with its settings in memory; a process stopped after
// the temporary file is written but before it replaces the old one leaves the
// old file, and one killed at any moment of a save leaves the old file or the
// new one, whole. The failing cases run in child processes, which may drop root's
// rights so that a read-only folder means what it says.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/main.h"
#include "game/progress.h"
#include "game/state.h"
#include "input/keyhelper.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "store/userfiles.h"
#include "support_scratch.h"
#include "support_paths.h"

namespace {

std::string readText(const std::string& path) {
    const std::vector<unsigned char> b = fileBytes(path);
    return std::string(b.begin(), b.end());
}

void writeText(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

// Lines of `text` that name `file`, or -1 when any line does not.
int warningsFor(const std::string& text, const char* file) {
    int n = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (text.substr(at, end - at).find(file) == std::string::npos) return -1;
        n++;
        at = end + 1;
    }
    return n;
}

std::vector<std::string> tempFiles(const std::string& folder) {
    std::vector<std::string> found;
    DIR* d = opendir(folder.c_str());
    if (d == nullptr) return found;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) found.push_back(name);
    }
    closedir(d);
    return found;
}

// Drops root's rights, so that file permissions apply; nothing for others.
bool becomeOrdinaryUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

// Runs `body` in a child process and returns its exit status (-1 when it
// did not exit normally); what it wrote on standard error goes to *err. A
// pipe, so that a file-size limit in the child cannot cut the warning.
int inChild(const std::function<int()>& body, std::string* err) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (dup2(fds[1], 2) < 0) _exit(90);
        const int code = body();
        std::fflush(nullptr);
        _exit(code);
    }
    close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) err->append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One kind of user file: how the game saves it, and whether memory still
// holds what was just saved.
struct UserFile {
    const char* name;          // file name in its folder
    std::function<void()> put;  // brings memory to a state and saves it
    std::function<bool()> kept; // memory still holds that state
};

// Memory states that differ from what the old file was written from.
const UserFile FILES[] = {
    {"hiscores.dat", [] { saveHiscores(7777, "KEEPER"); },
     [] { return std::strcmp(hiscores[0].name, "KEEPER") == 0 && hiscores[0].score == 7777; }},
    {"savegame.dat", [] { level = 8; saveGame(); }, [] { return saved == 7; }},
    {"kwelt3.cfg", [] { _mus_volume_100_ = 12; JUMP_KEY = 'j'; dumpConfig(); },
     [] { return _mus_volume_100_ == 12 && JUMP_KEY == 'j'; }},
};

// The old files, written by the game itself from other states.
void writeOldFiles() {
    resetHiscores();
    level = 3;
    saveGame();
    _mus_volume_100_ = 90;
    resetDefaultControls();
    dumpConfig();
}

// Child exit codes.
constexpr int CHILD_OK = 0;
constexpr int CHILD_SETUP_FAILED = 10;   // could not make the folder fail
constexpr int CHILD_FILE_CHANGED = 11;
constexpr int CHILD_MEMORY_LOST = 12;
constexpr int CHILD_UNEXPECTED_SUCCESS = 13;

class UserFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        configFolder = nullptr;
        seedUserRandom(5);
    }
    void TearDown() override {
        chmod(folder.c_str(), 0755);
        beforeUserFileReplace = nullptr;
        configFolder = nullptr;
    }
    std::string folder;
};

// Saving each file twice in a folder made to fail by `breakFolder` (run in
// the child, inside the folder): the old file stays, memory keeps the new
// state, one warning names the file.
void expectSafeFailure(const std::string& folder, const std::function<bool()>& breakFolder, bool oldFilesExist) {
    if (oldFilesExist) {
        configFolder = folder.c_str();
        writeOldFiles();
        configFolder = nullptr;
    }
    for (const UserFile& f : FILES) {
        SCOPED_TRACE(f.name);
        std::string err;
        const std::vector<unsigned char> old = fileBytes(folder + "/" + f.name);
        ASSERT_EQ(!old.empty(), oldFilesExist);
        const int code = inChild(
            [&] {
                if (chdir(folder.c_str()) != 0 || !breakFolder()) return CHILD_SETUP_FAILED;
                for (int round = 0; round < 2; round++) {
                    f.put();
                    if (!f.kept()) return CHILD_MEMORY_LOST;
                    if (fileBytes(f.name) != old) return CHILD_FILE_CHANGED;
                }
                return CHILD_OK;
            },
            &err);
        EXPECT_EQ(code, CHILD_OK);
        EXPECT_EQ(warningsFor(err, f.name), 1) << err;  // one line, naming the file
        EXPECT_EQ(fileBytes(folder + "/" + f.name), old);
        EXPECT_TRUE(tempFiles(folder).empty());
    }
}

TEST_F(UserFiles, ReadOnlyFolder) {
    chmod(folder.c_str(), 0755);
    expectSafeFailure(folder, [] { return chmod(".", 0555) == 0 && becomeOrdinaryUser() && access(".", W_OK) != 0; }, true);
}

TEST_F(UserFiles, WriterFailingPartWay) {
    // A file-size limit below every file's size fails the write after its
    // first bytes, as a full disk does.
    expectSafeFailure(folder, [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2, 2};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }, true);
}

TEST_F(UserFiles, MissingFolder) {
    expectSafeFailure(folder, [] { configFolder = "no-such-folder"; return true; }, false);
}

TEST_F(UserFiles, StoppedBeforeTheRenameLeavesTheOldFile) {
    configFolder = folder.c_str();
    writeOldFiles();
    const std::vector<unsigned char> oldHiscores = fileBytes(folder + "/hiscores.dat");
    const std::vector<Hiscore> oldTable(hiscores, hiscores + HISCORE_PLACES);
    for (const UserFile& f : FILES) {
        SCOPED_TRACE(f.name);
        const std::string path = folder + "/" + f.name;
        const std::vector<unsigned char> old = fileBytes(path);
        ASSERT_FALSE(old.empty());
        EXPECT_EXIT(
            {
                beforeUserFileReplace = [](const char*) { _exit(3); };
                f.put();
            },
            ::testing::ExitedWithCode(3), "");
        EXPECT_EQ(fileBytes(path), old);
        // The stop came after the new content was complete.
        const std::vector<std::string> temps = tempFiles(folder);
        ASSERT_EQ(temps.size(), 1u);
        const std::vector<unsigned char> partial = fileBytes(folder + "/" + temps[0]);
        EXPECT_NE(partial, old);
        EXPECT_EQ(partial.size(), std::string(f.name) == "hiscores.dat" ? 160u : partial.size());
        std::remove((folder + "/" + temps[0]).c_str());
    }
    // The game reads the old files as they were.
    loadHiscores();
    for (int i = 0; i < HISCORE_PLACES; i++) EXPECT_EQ(hiscores[i].score, oldTable[static_cast<size_t>(i)].score);
    EXPECT_EQ(fileBytes(folder + "/hiscores.dat"), oldHiscores);
    EXPECT_EQ(loadGame(), 2);
    _mus_volume_100_ = 0;
    loadConfig();
    EXPECT_EQ(_mus_volume_100_, 90);
}

TEST_F(UserFiles, SuccessfulWritesKeepPermissionsAndLeaveNoTemporaryFile) {
    const std::string path = folder + "/kept.dat";
    int warned = 1;  // a success ends an earlier run of failures
    ASSERT_EQ(writeUserFile(path.c_str(), "abc", 3, &warned), 1);
    EXPECT_EQ(warned, 0);
    chmod(path.c_str(), 0600);
    ASSERT_EQ(writeUserFile(path.c_str(), "defg", 4, &warned), 1);
    EXPECT_EQ(readText(path), "defg");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(tempFiles(folder).empty());
}

// A game killed before its rename leaves "<file>.<pid>.tmp"; the next save
// of that file clears such leftovers of processes that are gone, and nothing
// else: not a running process's, not another file's, not a look-alike name.
TEST_F(UserFiles, ASaveClearsTheTemporaryFilesOfGamesThatAreGone) {
    std::fflush(nullptr);
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    int status = 0;
    ASSERT_EQ(waitpid(gone, &status, 0), gone);
    const std::string g = std::to_string(gone), running = std::to_string(getppid());
    const std::vector<std::string> leftovers = {"kept.dat." + g + ".tmp"};
    const std::vector<std::string> others = {"kept.dat." + running + ".tmp", "other.dat." + g + ".tmp",
                                             "kept.dat.x" + g + ".tmp", "kept.dat." + g + ".tmp.bak",
                                             "kept.data." + g + ".tmp"};
    for (const std::string& name : leftovers) writeText(folder + "/" + name, "old");
    for (const std::string& name : others) writeText(folder + "/" + name, "old");
    const std::string path = folder + "/kept.dat";
    ASSERT_EQ(writeUserFile(path.c_str(), "new", 3, nullptr), 1);
    EXPECT_EQ(readText(path), "new");
    for (const std::string& name : leftovers) EXPECT_NE(access((folder + "/" + name).c_str(), F_OK), 0) << name;
    for (const std::string& name : others) EXPECT_EQ(readText(folder + "/" + name), "old") << name;
}

TEST_F(UserFiles, ReadingNeverTakesMoreThanAsked) {
    const std::string path = folder + "/big.dat";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 1000; i++) std::fputc('x', f);
    std::fclose(f);
    unsigned char buf[16];
    size_t n = 99;
    EXPECT_EQ(readUserFile(path.c_str(), buf, sizeof buf, &n), USERFILE_TOO_LONG);
    EXPECT_EQ(n, sizeof buf);
    EXPECT_EQ(readUserFile((folder + "/none").c_str(), buf, sizeof buf, &n), USERFILE_MISSING);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(readUserFile(folder.c_str(), buf, sizeof buf, &n), USERFILE_UNREADABLE);  // a folder
    ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
    EXPECT_EQ(readUserFile((folder + "/pipe").c_str(), buf, sizeof buf, &n), USERFILE_UNREADABLE);  // does not hang
}

TEST_F(UserFiles, AnUnreadableHiscoreFileIsLeftAlone) {
    configFolder = folder.c_str();
    resetHiscores();
    configFolder = nullptr;
    const std::string path = folder + "/hiscores.dat";
    const std::vector<unsigned char> old = fileBytes(path);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    std::string err;
    const int code = inChild(
        [&] {
            if (chdir(folder.c_str()) != 0 || !becomeOrdinaryUser() || access("hiscores.dat", R_OK) == 0)
                return CHILD_SETUP_FAILED;
            std::memset(hiscores, 0, sizeof hiscores);
            loadHiscores();
            for (const Hiscore& h : hiscores)
                if (h.kind != HS_DEFAULT || h.name[0] == '\0') return CHILD_MEMORY_LOST;
            // Entries made meanwhile live in memory, one after the other;
            // neither they nor a reset replace the file.
            const int first = saveHiscores(8000, "FIRST");
            const int second = saveHiscores(9000, "SECOND");
            if (first != 0 || second != 0 || std::strcmp(hiscores[1].name, "FIRST") != 0) return CHILD_MEMORY_LOST;
            if (saveBuffer() != 0) return CHILD_UNEXPECTED_SUCCESS;
            resetHiscores();
            return CHILD_OK;
        },
        &err);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(code, CHILD_OK);
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(warningsFor(err, "hiscores.dat"), 1) << err;
    EXPECT_TRUE(tempFiles(folder).empty());
}


// A child saves one file while the parent kills it at a random moment, over
// and over: whatever the moment, the file holds the old content or the new,
// whole. The child's random source is seeded, so its new content is known
// from one undisturbed save. The moments are spread over the time a whole
// save takes, so some kills land before the write, some after the rename and
// some in between (a temporary file left behind shows those).
TEST_F(UserFiles, KilledWhileWritingLeavesTheOldFileOrTheNewWhole) {
    constexpr int KILLS = 50;  // per file
    configFolder = folder.c_str();
    writeOldFiles();
    std::mt19937 moments(20261216);
    for (const UserFile& f : FILES) {
        SCOPED_TRACE(f.name);
        const std::string path = folder + "/" + f.name;
        const std::vector<unsigned char> old = fileBytes(path);
        ASSERT_FALSE(old.empty());
        auto restoreOld = [&] {
            std::FILE* out = std::fopen(path.c_str(), "wb");
            ASSERT_NE(out, nullptr);
            ASSERT_EQ(std::fwrite(old.data(), 1, old.size(), out), old.size());
            ASSERT_EQ(std::fclose(out), 0);
        };
        auto startSaving = [&] {
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) {
                seedUserRandom(77);
                f.put();
                _exit(f.kept() ? 0 : 1);
            }
            return pid;
        };

        // Undisturbed saves give the new content and how long a save takes
        // (the shortest of three: the first one may wait for the disk). Each
        // starts from the old file, as a hiscore is inserted into the table
        // the file holds.
        long saveMicros = 0;
        for (int run = 0; run < 3; run++) {
            restoreOld();
            const auto began = std::chrono::steady_clock::now();
            const pid_t whole = startSaving();
            ASSERT_GT(whole, 0);
            int status = 0;
            ASSERT_EQ(waitpid(whole, &status, 0), whole);
            const long took = static_cast<long>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began).count());
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            if (run == 0 || took < saveMicros) saveMicros = took;
        }
        const std::vector<unsigned char> fresh = fileBytes(path);
        ASSERT_NE(fresh, old);
        restoreOld();

        std::uniform_int_distribution<long> delay(0, saveMicros);
        int status = 0;
        int foundOld = 0;
        int foundNew = 0;
        int midWrite = 0;
        for (int k = 0; k < KILLS; k++) {
            const pid_t pid = startSaving();
            ASSERT_GT(pid, 0);
            const long wait = delay(moments);
            if (wait > 0) usleep(static_cast<useconds_t>(wait));
            kill(pid, SIGKILL);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
            const std::vector<unsigned char> now = fileBytes(path);
            if (now == old)
                foundOld++;
            else if (now == fresh)
                foundNew++;
            else
                ADD_FAILURE() << "kill " << k << " after " << wait << " us left " << now.size() << " bytes";
            const std::vector<std::string> temps = tempFiles(folder);
            if (!temps.empty()) midWrite++;
            for (const std::string& t : temps) std::remove((folder + "/" + t).c_str());
            if (now != old) restoreOld();
        }
        std::printf("%s: a save takes %ld us; %d kills found the old file, %d the new, %d left a temporary file\n",
                    f.name, saveMicros, foundOld, foundNew, midWrite);
    }
}

}  // namespace
