// The per-user folder: found from XDG_CONFIG_HOME or HOME the way Linux
// programs find theirs, made (with its parents) when missing, and refused for
// the working directory when it cannot be had; every user file's path lands
// in it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "app/main.h"
#include "game/progress.h"
#include "game/state.h"
#include "store/config.h"
#include "store/hiscores.h"
#include "store/userdir.h"
#include "support_scratch.h"

namespace {

bool isDirectory(const std::string& path)
{
    struct stat st;
    // This is true only when stat succeeds and the path is a directory. A missing path or a plain
    // file gives false.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_CONFIG_HOME is used only when it is set, non-empty and absolute. Otherwise HOME plus
// "/.config" is used, and only when HOME is absolute. "/kwelt3" is appended with no slash
// collapsing. The folder is made with its parents and mode 0700. On failure the call returns 0 and
// leaves out empty.
TEST(UserFolder, FoundFromTheEnvironmentAndMadeWhenMissing)
{
    const std::string base = absolute(scratchDir("found"));
    struct Case {
        const char* what;
        std::string xdg, home;  // "-" stands for unset (null)
        std::string expected;   // "" = no folder
    };
    const Case cases[] = {
        {"XDG_CONFIG_HOME wins", base + "/xdg", base + "/home1", base + "/xdg/kwelt3"},
        {"XDG_CONFIG_HOME and its parents are made", base + "/a/b/c", "-", base + "/a/b/c/kwelt3"},
        {"a trailing slash", base + "/slash/", "-", base + "/slash//kwelt3"},
        {"empty XDG_CONFIG_HOME: HOME/.config", "", base + "/home2", base + "/home2/.config/kwelt3"},
        {"unset XDG_CONFIG_HOME: HOME/.config", "-", base + "/home3", base + "/home3/.config/kwelt3"},
        {"relative XDG_CONFIG_HOME is ignored", "rel", base + "/home4", base + "/home4/.config/kwelt3"},
        {"no HOME, no XDG_CONFIG_HOME", "-", "-", ""},
        {"empty HOME", "", "", ""},
        {"relative HOME", "-", "home5", ""},
        {"a path through a file", base + "/afile/sub", base + "/home6", ""},
        {"a folder where no folder can be made", "/proc/kwelt3-test", "-", ""},
    };
    // This plain file makes the "path through a file" case unable to create anything beneath it.
    ASSERT_EQ(runCommand("touch '" + base + "/afile'", nullptr), 0);
    for (const Case& c : cases) {
        // "junk" proves that a failed call writes the empty string itself rather than leaving the
        // buffer untouched.
        char out[USER_FOLDER_SIZE] = "junk";
        const int got = findUserFolder(c.xdg == "-" ? nullptr : c.xdg.c_str(),
                                       c.home == "-" ? nullptr : c.home.c_str(), out, sizeof out);
        EXPECT_EQ(got, c.expected.empty() ? 0 : 1) << c.what;
        EXPECT_EQ(std::string(out), c.expected) << c.what;
        if (!c.expected.empty()) {
            EXPECT_TRUE(isDirectory(c.expected)) << c.what;
            struct stat st;
            ASSERT_EQ(stat(c.expected.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u) << c.what << ": only the player reads his files";
        }
    }
    // The "rel" case must not have created a folder relative to the working directory.
    EXPECT_FALSE(isDirectory("rel")) << "nothing is made relative to the working directory";
}

// A folder that already exists keeps its 0755 mode, which is not tightened to 0700. Its file keeps
// its three bytes, "hi\n".
TEST(UserFolder, AnExistingFolderIsKeptAsItIs)
{
    const std::string base = absolute(scratchDir("existing"));
    ASSERT_EQ(runCommand("mkdir -p '" + base + "/kwelt3' && chmod 755 '" + base + "/kwelt3' && echo hi > '" + base +
                             "/kwelt3/hiscores.dat'",
                         nullptr),
              0);
    char out[USER_FOLDER_SIZE];
    EXPECT_EQ(findUserFolder(base.c_str(), nullptr, out, sizeof out), 1);
    struct stat st;
    ASSERT_EQ(stat((base + "/kwelt3").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    ASSERT_EQ(stat((base + "/kwelt3/hiscores.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
}

TEST(UserFolder, AFolderThatCannotBeWrittenIsRefused)
{
    // Running as root would pass the write check, so the refusal cannot be shown.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    const std::string base = absolute(scratchDir("readonly"));
    ASSERT_EQ(runCommand("mkdir -p '" + base + "/kwelt3' && chmod 555 '" + base + "/kwelt3'", nullptr), 0);
    char out[USER_FOLDER_SIZE];
    EXPECT_EQ(findUserFolder(base.c_str(), nullptr, out, sizeof out), 0);
    EXPECT_EQ(std::string(out), "");
    // The folder is made writable again so it can be changed or removed afterwards.
    runCommand("chmod 755 '" + base + "/kwelt3'", nullptr);
}

TEST(UserFolder, APathTooLongForTheBufferIsRefused)
{
    // This name alone is longer than the buffer, so even "/tmp/" plus the name cannot fit.
    const std::string longName = "/tmp/" + std::string(USER_FOLDER_SIZE, 'x');
    char out[USER_FOLDER_SIZE];
    EXPECT_EQ(findUserFolder(longName.c_str(), nullptr, out, sizeof out), 0);
    char small[8];
    const std::string base = absolute(scratchDir("small"));
    // Eight bytes cannot hold an absolute scratch path plus "/kwelt3", so the call refuses and
    // leaves the buffer empty.
    EXPECT_EQ(findUserFolder(base.c_str(), nullptr, small, sizeof small), 0);
    EXPECT_EQ(std::string(small), "");
}

TEST(UserFolder, StartUpUsesTheEnvironmentAndFilesLandThere)
{
    const std::string base = absolute(scratchDir("startup"));
    setenv("XDG_CONFIG_HOME", base.c_str(), 1);
    getConfigFolder();
    EXPECT_EQ(std::string(userFolder), base + "/kwelt3");
    char path[USER_PATH_SIZE];
    EXPECT_EQ(std::string(userFilePath("hiscores", "dat", path, sizeof path)), base + "/kwelt3/hiscores.dat");

    // Nowhere to put it: the working directory, as before.
    unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    unsetenv("HOME");
    // The flag is cleared because an earlier call in this process may already have warned. Without
    // this, the single warning expected below might never be printed.
    userFolderWarned = 0;
    ::testing::internal::CaptureStderr();
    // The second call checks that the warning is printed once, not once per call.
    getConfigFolder();
    getConfigFolder();
    const std::string err = ::testing::internal::GetCapturedStderr();
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // Said once, naming the folder the files go to instead.
    EXPECT_EQ(err, std::string("kwelt3: cannot use the per-user folder (neither XDG_CONFIG_HOME nor HOME names a "
                               "folder); the player's files go to the working folder ") +
                       cwd + "\n");
    EXPECT_EQ(std::string(userFolder), "");
    EXPECT_EQ(std::string(userFilePath("kwelt3", "cfg", path, sizeof path)), "./kwelt3.cfg");
    char tiny[6];
    // The fallback path is cut to fit the buffer: "./sav" is five characters plus the terminator,
    // which fills all six bytes.
    EXPECT_EQ(std::string(userFilePath("savegame", "dat", tiny, sizeof tiny)), "./sav");
    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace

namespace {

// Start-up as the game does it (getConfigFolder first), in `workdir`, then
// the store writes its three files. Returns to the old working directory.
void startAndSave(const std::string& workdir)
{
    char old[PATH_MAX];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The ASSERTs here return only from this helper. A failed chdir would leave the test in
    // whatever directory it was in.
    ASSERT_EQ(chdir(workdir.c_str()), 0);
    getConfigFolder();
    loadHiscores();  // no table yet: a fresh one is made and saved
    level = 3;
    saveGame();
    EXPECT_EQ(dumpConfig(), 1);
    ASSERT_EQ(chdir(old), 0);
}

// Two working directories share no files with the two per-user folders. With no folder to be had,
// all three files land in the third working directory.
TEST(UserFolder, TheStoresFilesLandThereFromAnyWorkingDirectory)
{
    const std::string base = absolute(scratchDir("game"));
    ASSERT_EQ(runCommand("mkdir -p '" + base + "/wd1' '" + base + "/wd2' '" + base + "/wd3'", nullptr), 0);
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    const char* files[] = {"hiscores.dat", "savegame.dat", "kwelt3.cfg"};

    // Two working directories, one per-user folder.
    setenv("XDG_CONFIG_HOME", (base + "/xdg").c_str(), 1);
    startAndSave(base + "/wd1");
    // XDG_CONFIG_HOME is unset so the second start-up falls through to HOME/.config.
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", (base + "/home").c_str(), 1);
    startAndSave(base + "/wd2");
    for (const char* f : files) {
        EXPECT_TRUE(exists(base + "/xdg/kwelt3/" + f)) << f;
        EXPECT_TRUE(exists(base + "/home/.config/kwelt3/" + f)) << f;
        EXPECT_FALSE(exists(base + "/wd1/" + f)) << f;
        EXPECT_FALSE(exists(base + "/wd2/" + f)) << f;
    }
    // No folder to be had: the working directory, as before.
    unsetenv("HOME");
    startAndSave(base + "/wd3");
    for (const char* f : files)
        EXPECT_TRUE(exists(base + "/wd3/" + f)) << f;

    if (home != nullptr)
        setenv("HOME", savedHome.c_str(), 1);
    // The folder state is cleared so later tests start with no per-user folder from this one.
    configFolder = nullptr;
    userFolder[0] = '\0';
}

TEST(UserFolder, PathsOfTheStoreFollowTheFolder)
{
    // An absolute folder is joined directly. A relative folder gets a "./" prefix, and a null
    // folder gives just "./name.ext".
    EXPECT_STREQ(filename("/home/p/.config/kwelt3", "hiscores", "dat"), "/home/p/.config/kwelt3/hiscores.dat");
    EXPECT_STREQ(filename("sub", "kwelt3", "cfg"), "./sub/kwelt3.cfg");
    EXPECT_STREQ(filename(nullptr, "savegame", "dat"), "./savegame.dat");
}

}  // namespace
