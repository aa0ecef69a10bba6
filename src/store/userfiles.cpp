#include "store/userfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

void (*beforeUserFileReplace)(const char* tempPath) = nullptr;
int userFilesOff = 0;

namespace {

constexpr int PATH_ROOM = 1200;  // bytes for a temporary or folder path built from a user-file path

int lockFd = -1;           // the open lock file while the lock is held, -1 when none could be had
int lockDepth = 0;         // nesting of lockUserFiles calls

uint64_t randomState = 0;  // splitmix64 state of userRandom
int randomSeeded = 0;      // 1 once randomState holds a seed

int writeAll(int fd, const unsigned char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, bytes, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        if (n == 0) {
            errno = EIO;
            return 0;
        }
        bytes += n;
        length -= static_cast<size_t>(n);
    }
    return 1;
}

// The folder part of `path` ("." for a bare name); false when it does not fit.
bool folderOf(const char* path, char (&folder)[PATH_ROOM]) {
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::snprintf(folder, sizeof folder, ".");
        return true;
    }
    const size_t n = static_cast<size_t>(slash - path);
    if (n + 1 > sizeof folder) return false;
    std::memcpy(folder, path, n);
    folder[n] = '\0';
    if (n == 0) std::snprintf(folder, sizeof folder, "/");
    return true;
}

// The rename is only durable once the folder's entry is on disk too. A
// failure here loses nothing (the new content is already in place), so it
// is not reported.
void syncFolderOf(const char* path) {
    char folder[PATH_ROOM];
    if (!folderOf(path, folder)) return;
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A game killed between writing its temporary file and the rename leaves
// "<file>.<pid>.tmp" behind. Once that process is gone the file can never be
// renamed, so a later save of the same file removes it. A temporary file of a
// process still running (another copy of the game saving now) is left alone.
void removeStaleTemps(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* base = slash == nullptr ? path : slash + 1;
    char folder[PATH_ROOM];
    if (!folderOf(path, folder)) return;
    const size_t baseLength = std::strlen(base);
    DIR* d = opendir(folder);
    if (d == nullptr) return;
    while (const dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (std::strncmp(name, base, baseLength) != 0 || name[baseLength] != '.') continue;
        const char* digits = name + baseLength + 1;
        long pid = 0;
        const char* c = digits;
        while (*c >= '0' && *c <= '9' && pid < 100000000L) pid = pid * 10 + (*c++ - '0');
        if (c == digits || std::strcmp(c, ".tmp") != 0 || pid <= 0 || pid == static_cast<long>(getpid())) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        char stale[PATH_ROOM];
        const int built = std::snprintf(stale, sizeof stale, "%s/%s", folder, name);
        if (built > 0 && built < static_cast<int>(sizeof stale)) unlink(stale);
    }
    closedir(d);
}

void warnOnce(const char* path, int err, int* warned) {
    if (warned != nullptr && *warned != 0) return;
    std::fprintf(stderr, "kwelt3: cannot save %s (%s); the game goes on and keeps the old file\n", path,
                 std::strerror(err));
    if (warned != nullptr) *warned = 1;
}

uint64_t nextRandom() {
    if (randomSeeded == 0) {
        uint64_t seed = 0;
        const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            if (read(fd, &seed, sizeof seed) != static_cast<ssize_t>(sizeof seed)) seed = 0;
            close(fd);
        }
        if (seed == 0) seed = static_cast<uint64_t>(std::time(nullptr)) ^ (static_cast<uint64_t>(getpid()) << 32);
        randomState = seed;
        randomSeeded = 1;
    }
    randomState += 0x9e3779b97f4a7c15ULL;
    uint64_t z = randomState;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

int writeUserFile(const char* path, const void* data, size_t length, int* warned) {
    if (path == nullptr || (data == nullptr && length > 0)) return 0;
    char temp[PATH_ROOM];
    const int built = std::snprintf(temp, sizeof temp, "%s.%ld.tmp", path, static_cast<long>(getpid()));
    if (built < 0 || built >= static_cast<int>(sizeof temp)) {
        warnOnce(path, ENAMETOOLONG, warned);
        return 0;
    }
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        warnOnce(path, errno, warned);
        return 0;
    }
    // The new file keeps the permissions the player gave the old one.
    struct stat old;
    if (stat(path, &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

    int ok = writeAll(fd, static_cast<const unsigned char*>(data), length) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) {
        ok = 0;
        err = errno;
    }
    if (ok) {
        if (beforeUserFileReplace != nullptr) beforeUserFileReplace(temp);
        ok = rename(temp, path) == 0;
        err = errno;
    }
    if (!ok) {
        unlink(temp);
        warnOnce(path, err, warned);
        return 0;
    }
    syncFolderOf(path);
    removeStaleTemps(path);
    if (warned != nullptr) *warned = 0;
    return 1;
}

int readUserFile(const char* path, unsigned char* buffer, size_t capacity, size_t* length) {
    if (length != nullptr) *length = 0;
    if (path == nullptr) return USERFILE_MISSING;
    // Non-blocking, so that a pipe or device under the file's name cannot
    // hang the game; only a regular file is read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? USERFILE_MISSING : USERFILE_UNREADABLE;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return USERFILE_UNREADABLE;
    }
    size_t got = 0;
    int result = USERFILE_OK;
    for (;;) {
        unsigned char spare;
        unsigned char* into = got < capacity ? buffer + got : &spare;
        const size_t room = got < capacity ? capacity - got : 1;
        const ssize_t n = read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = USERFILE_UNREADABLE;
            break;
        }
        if (n == 0) break;
        if (into == &spare) {
            result = USERFILE_TOO_LONG;
            break;
        }
        got += static_cast<size_t>(n);
    }
    close(fd);
    if (result == USERFILE_UNREADABLE) got = 0;
    if (length != nullptr) *length = got;
    return result;
}

int lockUserFiles(const char* lockPath) {
    if (lockDepth++ > 0) return lockFd >= 0 ? 1 : 0;
    lockFd = lockPath != nullptr && !userFilesOff ? open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600) : -1;
    if (lockFd < 0) return 0;
    while (flock(lockFd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        close(lockFd);
        lockFd = -1;
        return 0;
    }
    return 1;
}

void unlockUserFiles() {
    if (lockDepth == 0 || --lockDepth > 0) return;
    if (lockFd >= 0) {
        flock(lockFd, LOCK_UN);
        close(lockFd);
    }
    lockFd = -1;
}

int userFilesLocked() { return lockDepth > 0 && lockFd >= 0 ? 1 : 0; }

int userRandom() { return static_cast<int>(nextRandom() >> 33); }

void seedUserRandom(unsigned seed) {
    randomState = seed;
    randomSeeded = 1;
}
