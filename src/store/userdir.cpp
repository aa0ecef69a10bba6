/*
 * Finds or creates the per-user folder and builds user-file paths in it. useUserFolder passes the
 * environment to findUserFolder, which picks an absolute base, creates the chain with makeFolders,
 * checks it can be written and fills the shared userFolder. userFilePath reads that global,
 * falling back to the working directory while it is empty, so it belongs after useUserFolder.
 */
#include "store/userdir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// It stays empty unless useUserFolder succeeds.
char userFolder[USER_FOLDER_SIZE] = "";

namespace {

bool isAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool isDirectory(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// mkdir -p with mode 0700 for what it creates. `path` is changed on the way
// and restored.
bool makeFolders(char* path)
{
    // Starts past the first byte so the leading '/' is not cut to an empty name; each '/' is
    // briefly a NUL so mkdir sees that prefix.
    for (char* p = path + 1;; p++) {
        if (*p != '/' && *p != '\0')
            continue;
        const char saved = *p;
        *p = '\0';
        // An existing directory counts as success and an existing file does not; for /a/b it tries
        // /a, then /a/b.
        const bool ok = mkdir(path, 0700) == 0 || (errno == EEXIST && isDirectory(path));
        *p = saved;
        if (!ok)
            return false;
        if (saved == '\0')
            return true;
    }
}

}  // namespace

int findUserFolder(const char* xdgConfigHome, const char* home, char* out, size_t capacity)
{
    if (capacity == 0)
        return 0;
    out[0] = '\0';
    char path[USER_PATH_SIZE];
    int n;
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
    // directory rules ask.
    if (isAbsolute(xdgConfigHome))
        n = std::snprintf(path, sizeof path, "%s/kwelt3", xdgConfigHome);
    else if (isAbsolute(home))
        n = std::snprintf(path, sizeof path, "%s/.config/kwelt3", home);
    else
        return 0;
    // A cut-short path is refused, as is one that with its NUL does not fit `out`.
    if (n < 0 || static_cast<size_t>(n) >= sizeof path || static_cast<size_t>(n) >= capacity)
        return 0;
    // Write and search permission are both needed to create and open files inside.
    if (!makeFolders(path) || access(path, W_OK | X_OK) != 0)
        return 0;
    std::memcpy(out, path, static_cast<size_t>(n) + 1);
    return 1;
}

int useUserFolder()
{
    return findUserFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), userFolder, sizeof userFolder);
}

const char* userFilePath(const char* name, const char* ext, char* out, size_t capacity)
{
    if (capacity == 0)
        return out;
    if (userFolder[0] != '\0')
        std::snprintf(out, capacity, "%s/%s.%s", userFolder, name, ext);
    else
        std::snprintf(out, capacity, "./%s.%s", name, ext);
    return out;
}
