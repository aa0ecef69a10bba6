/*
 * Keeps one open file and one in-memory directory per archive kind in the global arrays, and
 * serves entries from them. openArchives first picks the data folder, then for each kind opens the
 * file through openRegularFile and reads its header and directory. loadRGAFile finds an entry by
 * its "name.ext" key, checks it against the file length, seeks, reads the packed bytes and
 * inflates them with zlib. A kind whose file or directory is not held when loadRGAFile is called
 * gets another attempt to open it there. setArchivePath and closeRGA drop a kind's file and
 * directory, so the next opening starts over.
 */
#include "store/winrga.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

// Indexed by kind; archiveFilePath appends ".rga", so kind 0 in ./data gives ./data/gfx.rga.
const char* const archives[RGA_KINDS] = {"gfx", "maps", "music", "sound"};
FILE* rga_file[RGA_KINDS] = {};
int rga_count[RGA_KINDS] = {};
RGAEntry* rga_header[RGA_KINDS] = {};
char dataFolder[512] = "./data";
char rga_path[RGA_KINDS][512] = {};
// Only ever points at string literals, so callers may keep the pointer; loadRGAFile sets it
// through failWith.
const char* rgaFailure = "";

namespace {

constexpr int SEARCHED_MAX = 4;  // KWELT3_DATA, or ./data, beside the program, the share folder, the built-in path
// Filled by noteSearched during findDataFolder and read by dataSearchText; folders beyond
// SEARCHED_MAX are dropped.
char searched[SEARCHED_MAX][512];
int searchedCount = 0;

void noteSearched(const char* folder)
{
    if (searchedCount < SEARCHED_MAX)
        std::snprintf(searched[searchedCount++], sizeof searched[0], "%s", folder);
}

// Why loadRGAFile returned null, for the caller's message.
unsigned char* failWith(const char* why)
{
    rgaFailure = why;
    return nullptr;
}

}  // namespace

namespace {

bool validKind(int kind) { return kind >= 0 && kind < RGA_KINDS; }

bool isDirectory(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

uint32_t readLE32(const unsigned char* p)
{
    // Assembles the value byte by byte, so the result does not depend on host byte order: bytes 10
    // 00 00 00 give 16, and 00 01 00 00 give 256.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void openFile(int kind)
{
    char path[sizeof dataFolder + 32];
    archiveFilePath(kind, path, sizeof path);
    // Stores null when the path cannot be opened or is not a regular file; callers test rga_file
    // rather than a return value.
    rga_file[kind] = openRegularFile(path);
}

void closeFile(int kind)
{
    if (rga_file[kind] != nullptr) {
        std::fclose(rga_file[kind]);
        // Nulling the slot makes a repeated close a no-op and lets openID see that the kind needs
        // reopening.
        rga_file[kind] = nullptr;
    }
}

// Reads the directory from the current position of the open file. A short
// read anywhere in the directory fails the whole read (and keeps nothing).
int readHeader(int kind)
{
    FILE* f = rga_file[kind];
    if (f == nullptr)
        return 1;
    unsigned char head[RGA_HEADER_SIZE];
    const size_t got = std::fread(head, 1, sizeof head, f);
    // Fewer than 3 bytes or a wrong magic closes the file, leaving the kind with neither file nor
    // directory.
    if (got < 3 || head[0] != 'R' || head[1] != 'G' || head[2] != 'A') {
        closeFile(kind);
        return 1;
    }
    if (got == 3) {
        // The bare magic is the archive without entries that the packer
        // writes when it is given no files: a directory of none.
        auto* none = static_cast<RGAEntry*>(std::malloc(sizeof(RGAEntry)));
        if (none == nullptr)
            return 1;
        rga_count[kind] = 0;
        rga_header[kind] = none;
        return 0;
    }
    // The byte stores the count minus one: 0 means 1 entry and 255 means 256.
    int count = head[3] + 1;
    auto* dir = static_cast<RGAEntry*>(std::malloc(sizeof(RGAEntry) * count));
    if (dir == nullptr)
        return 1;
    for (int i = 0; i < count; i++) {
        unsigned char raw[RGA_ENTRY_SIZE];
        if (std::fread(raw, 1, sizeof raw, f) != sizeof raw) {
            std::free(dir);
            closeFile(kind);
            return 1;
        }
        std::memcpy(dir[i].name, raw, RGA_NAME_LEN);
        // The last name byte is forced to NUL so strcmp in loadRGAFile stays inside the array even
        // when the stored name fills all 32 bytes.
        dir[i].name[RGA_NAME_LEN - 1] = '\0';
        // The three little-endian fields follow the name at bytes 32, 36 and 40 of the 44-byte
        // record.
        dir[i].offset = readLE32(raw + RGA_NAME_LEN);
        dir[i].size = readLE32(raw + RGA_NAME_LEN + 4);
        dir[i].packedSize = readLE32(raw + RGA_NAME_LEN + 8);
    }
    // Count and directory are published only after every record has been read, so a failed read
    // never leaves a partial directory.
    rga_count[kind] = count;
    rga_header[kind] = dir;
    return 0;
}

long fileLength(FILE* f)
{
    // Leaves the position at the end of the file; the caller must seek again before reading.
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    return std::ftell(f);
}

}  // namespace

std::FILE* openRegularFile(const char* path)
{
    if (path == nullptr)
        return nullptr;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st;
    // Testing the type on the opened descriptor means the file that was checked is the file that
    // is kept.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    // Blocking mode is restored so later reads behave as ordinary blocking stdio reads.
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    // Only when fdopen fails is the descriptor closed here; on success the FILE owns it and fclose
    // releases it.
    if (file == nullptr)
        close(fd);
    return file;
}

bool rgaEntryFits(const RGAEntry& entry, long fileLength)
{
    // A negative length (fileLength failed) or an empty stream cannot hold an entry.
    if (fileLength < 0 || entry.packedSize == 0)
        return false;
    const uint64_t length = static_cast<uint64_t>(fileLength);
    // Written as a subtraction so that no sum can overflow: with length 1000 and offset 900, a
    // packedSize of 100 fits and 101 is refused.
    if (entry.offset > length || entry.packedSize > length - entry.offset)
        return false;
    // The unpacked size is capped outright and also relative to the packed size, with the product
    // taken in 64 bits: 10 packed bytes allow at most 10320.
    return entry.size <= RGA_MAX_SIZE &&
           entry.size <= static_cast<uint64_t>(entry.packedSize) * RGA_MAX_RATIO;
}

void findDataFolder()
{
    // Resets the list so dataSearchText reports only this call's folders.
    searchedCount = 0;
    // A folder the player names is taken as it is, so a wrong one is
    // reported as the one searched rather than passed over.
    const char* named = std::getenv(DATA_ENV);
    if (named != nullptr && named[0] != '\0') {
        std::snprintf(dataFolder, sizeof dataFolder, "%s", named);
        noteSearched(dataFolder);
        return;
    }
    noteSearched("./data");
    if (isDirectory("./data")) {
        std::snprintf(dataFolder, sizeof dataFolder, "%s", "./data");
        return;
    }
    char exe[400];
    // readlink does not terminate its result, hence the byte kept free for the NUL; a failure
    // skips both folders beside the program.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        char* slash = std::strrchr(exe, '/');
        if (slash != nullptr) {
            *slash = '\0';
            char candidate[sizeof dataFolder];
            std::snprintf(candidate, sizeof candidate, "%s/data", exe);
            noteSearched(candidate);
            if (isDirectory(candidate)) {
                std::snprintf(dataFolder, sizeof dataFolder, "%s", candidate);
                return;
            }
            std::snprintf(candidate, sizeof candidate, "%s/../share/kwelt3/data", exe);
            noteSearched(candidate);
            if (isDirectory(candidate)) {
                std::snprintf(dataFolder, sizeof dataFolder, "%s", candidate);
                return;
            }
        }
    }
#ifdef KWELT3_INSTALLED_DATA
    noteSearched(KWELT3_INSTALLED_DATA);
    if (isDirectory(KWELT3_INSTALLED_DATA)) {
        std::snprintf(dataFolder, sizeof dataFolder, "%s", KWELT3_INSTALLED_DATA);
        return;
    }
#endif
    // When no candidate exists, ./data is kept anyway, so opening fails there and the caller can
    // show the folders searched.
    std::snprintf(dataFolder, sizeof dataFolder, "%s", "./data");
}

void dataSearchText(char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    out[0] = '\0';
    size_t used = 0;
    // snprintf returns the length it wanted, so after truncation used reaches size - 1 or more and
    // the loop stops; two folders give "./data, /opt/k/bin/data".
    for (int i = 0; i < searchedCount && used + 1 < size; i++) {
        const int n = std::snprintf(out + used, size - used, "%s%s", i > 0 ? ", " : "", searched[i]);
        if (n < 0)
            break;
        used += static_cast<size_t>(n);
    }
}

void archiveFilePath(int kind, char* out, size_t size)
{
    if (out == nullptr || size == 0)
        return;
    if (kind < 0 || kind >= RGA_KINDS) {
        out[0] = '\0';
        return;
    }
    // An explicit path takes precedence; with rga_path empty and dataFolder "./data", kind 1 gives
    // ./data/maps.rga.
    if (rga_path[kind][0] != '\0')
        std::snprintf(out, size, "%s", rga_path[kind]);
    else
        std::snprintf(out, size, "%s%c%s.rga", dataFolder, '/', archives[kind]);
}

void setArchivePath(int kind, const char* path)
{
    if (!validKind(kind))
        return;
    // Closing first makes the next load reopen from the new path instead of using the old file's
    // directory.
    closeRGA(kind);
    std::snprintf(rga_path[kind], sizeof rga_path[kind], "%s", path != nullptr ? path : "");
}

void openArchives()
{
    findDataFolder();
    for (int kind = 0; kind < RGA_KINDS; kind++) {
        // Opening again (a new game process does it once; tests many times)
        // first lets go of what the last opening held.
        closeRGA(kind);
        // Reset here because closeRGA clears the count only when a directory was held.
        rga_count[kind] = 0;
        openFile(kind);
        // Results are ignored: a failed kind keeps a null file or directory, and loadRGAFile tries
        // it again.
        readHeader(kind);
    }
}

void closeArchives()
{
    for (int kind = 0; kind < RGA_KINDS; kind++)
        closeRGA(kind);
}

void openID(int kind)
{
    // Does nothing while a file is open, so it can be called before each load without moving the
    // current position.
    if (validKind(kind) && rga_file[kind] == nullptr)
        openFile(kind);
}

void closeID(int kind)
{
    if (validKind(kind))
        closeFile(kind);
}

int loadRGAHeader(int kind)
{
    if (!validKind(kind))
        return 1;
    if (rga_header[kind] != nullptr)
        return 0;
    openID(kind);
    // readHeader reads from the file's current position, which must be the start of the archive.
    return readHeader(kind);
}

void closeRGA(int kind)
{
    if (!validKind(kind))
        return;
    closeFile(kind);
    if (rga_header[kind] != nullptr) {
        std::free(rga_header[kind]);
        rga_header[kind] = nullptr;
        rga_count[kind] = 0;
    }
}

int uncompressRGA(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                  unsigned long sourceLen)
{
    // zlib takes the capacity in destLen and returns the number of bytes written there; the uLongf
    // copy converts between the two integer types.
    uLongf len = *destLen;
    int result = uncompress(dest, &len, source, sourceLen);
    *destLen = len;
    return result;
}

unsigned char* loadRGAFile(int kind, const char* name, const char* ext, int* size)
{
    if (!validKind(kind) || name == nullptr || ext == nullptr || size == nullptr)
        return failWith("no such archive or entry name");
    char key[RGA_NAME_LEN * 2];
    int keyLen = std::snprintf(key, sizeof key, "%s.%s", name, ext);
    // The 64-byte buffer lets snprintf report an overlong key instead of cutting it; a key of 32
    // or more characters can never match.
    if (keyLen < 0 || keyLen >= RGA_NAME_LEN)
        return failWith("the archive has no such entry");  // no stored name holds more than 31 characters

    // Tells an unopenable file apart from a damaged directory in rgaFailure.
    if (rga_header[kind] == nullptr) {
        openID(kind);
        if (rga_file[kind] == nullptr)
            return failWith("the archive cannot be opened");
        if (loadRGAHeader(kind) != 0)
            return failWith("the archive's directory is damaged");
    }
    const RGAEntry* entry = nullptr;
    // Linear search on the exact key; if a key is duplicated, the first entry wins.
    for (int i = 0; i < rga_count[kind]; i++) {
        if (std::strcmp(rga_header[kind][i].name, key) == 0) {
            entry = &rga_header[kind][i];
            break;
        }
    }
    if (entry == nullptr)
        return failWith("the archive has no such entry");
    // The directory can be held after closeID closed the file, so the file is reopened here.
    openID(kind);
    FILE* f = rga_file[kind];
    if (f == nullptr)
        return failWith("the archive cannot be opened");

    // A damaged directory must not make us allocate for data that is not there.
    if (!rgaEntryFits(*entry, fileLength(f)))
        return failWith("the entry lies outside the archive or is damaged");
    // Needed because fileLength has left the position at the end of the file.
    if (std::fseek(f, static_cast<long>(entry->offset), SEEK_SET) != 0)
        return failWith("the archive cannot be read");

    auto* packed = static_cast<unsigned char*>(std::malloc(entry->packedSize));
    // At least one byte is allocated, so an empty entry still returns a non-null buffer with *size
    // 0.
    auto* data = static_cast<unsigned char*>(std::malloc(entry->size > 0 ? entry->size : 1));
    if (packed == nullptr || data == nullptr) {
        std::free(packed);
        std::free(data);
        return failWith("out of memory");
    }
    if (std::fread(packed, 1, entry->packedSize, f) != entry->packedSize) {
        std::free(packed);
        std::free(data);
        return failWith("the archive is cut short");
    }
    unsigned long unpacked = entry->size;
    int result = uncompressRGA(data, &unpacked, packed, entry->packedSize);
    std::free(packed);
    // A stream that inflates to fewer bytes than recorded is refused as well, so a returned buffer
    // holds exactly entry->size bytes.
    if (result != Z_OK || unpacked != entry->size) {
        std::free(data);
        return failWith("the entry's data is damaged");
    }
    *size = static_cast<int>(unpacked);
    return data;
}
