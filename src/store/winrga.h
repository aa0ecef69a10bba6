// Resource archives. All game data lives in four archives under the data
// folder, one per kind: a 4-byte header ("RGA" and the entry count minus one),
// a directory of 44-byte entries, then one zlib stream per entry. The bare
// 3-byte "RGA" is an archive without entries. The
// directories are read once at start-up and the files stay open; each load is
// one seek, one read and one decompression into a buffer the caller owns.
// This layer prints nothing: callers turn a missing entry into a fatal error.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int RGA_GFX = 0;    // pictures, extension "bmp"
constexpr int RGA_MAPS = 1;   // level files, extension "bin"
constexpr int RGA_MUSIC = 2;  // music modules, extension "mod"
constexpr int RGA_SOUND = 3;  // sound effects, extension "wav"
constexpr int RGA_KINDS = 4;

constexpr int RGA_NAME_LEN = 32;       // bytes of an entry's key, NUL-padded; at most 31 significant
constexpr int RGA_MAX_ENTRIES = 256;   // the header stores the count minus one in one byte
constexpr int RGA_HEADER_SIZE = 4;     // "RGA" and the count byte
constexpr int RGA_ENTRY_SIZE = 44;     // bytes of a directory entry on disk
constexpr uint32_t RGA_MAX_RATIO = 1032;          // zlib inflates at most ~1032 bytes per packed byte
constexpr uint32_t RGA_MAX_SIZE = 64u << 20;      // bytes; no game file comes near, a damaged size may

// One directory entry, in memory exactly as on disk (little-endian hosts).
struct RGAEntry {
    char name[RGA_NAME_LEN];  // key: resource name, '.', extension; byte 31 forced to NUL
    uint32_t offset;          // bytes from the start of the archive to the packed data
    uint32_t size;            // unpacked length in bytes
    uint32_t packedSize;      // length of the zlib stream in bytes
};
static_assert(sizeof(RGAEntry) == RGA_ENTRY_SIZE, "RGAEntry must match the file layout");

extern const char* const archives[RGA_KINDS];  // base names of the archive files, by kind
extern FILE* rga_file[RGA_KINDS];               // open archive per kind, or null
extern int rga_count[RGA_KINDS];                // directory entries held per kind, 0..256 (0 also for an empty archive)
extern RGAEntry* rga_header[RGA_KINDS];         // directory per kind (malloc'd), or null while none is held
extern char dataFolder[512];                    // folder the archives are read from; see findDataFolder
extern char rga_path[RGA_KINDS][512];           // explicit archive file per kind, or "" for dataFolder/<name>.rga
extern const char* rgaFailure;                  // why the last failed loadRGAFile failed, in words; "" before any

constexpr char DATA_ENV[] = "KWELT3_DATA";      // environment variable naming the data folder

// Chooses dataFolder: the folder KWELT3_DATA names when it is set; else
// "./data" when it exists in the working directory, else the data folder
// installed with the program (beside the executable, then the install
// prefix's share folder). Called by openArchives.
void findDataFolder();
// The folders the last findDataFolder looked at, in order, separated by ", ".
void dataSearchText(char* out, size_t size);

// Points a kind at an explicit archive file (the packer tool and the tests use
// this); an empty path goes back to dataFolder/<name>.rga. Closes the kind.
void setArchivePath(int kind, const char* path);

// Writes the file the archive of `kind` is read from (the explicit path, else
// dataFolder/<name>.rga) into out, cut to `size` bytes; "" for an unknown kind.
// For messages that must say which archive failed.
void archiveFilePath(int kind, char* out, size_t size);

// Opens `path` for reading only when it is a regular file, without ever
// blocking (a named pipe or a device in its place is refused, not waited on).
// Null on any failure. The data archives and the loose test map go through it.
std::FILE* openRegularFile(const char* path);

// True when an entry of an archive `fileLength` bytes long lies wholly inside
// the file and its size is one its packed bytes can inflate to: checked before
// anything is allocated for it.
bool rgaEntryFits(const RGAEntry& entry, long fileLength);

void openArchives();
void closeArchives();

// Returns the unpacked entry "name.ext" of `kind` in a malloc'd buffer of
// exactly *size bytes (no terminating NUL), which the caller frees. Returns
// null on any failure and leaves *size untouched.
unsigned char* loadRGAFile(int kind, const char* name, const char* ext, int* size);

void openID(int kind);
void closeID(int kind);
int loadRGAHeader(int kind);  // 0 when the directory is held, 1 on failure
void closeRGA(int kind);
int uncompressRGA(unsigned char* dest, unsigned long* destLen, const unsigned char* source,
                  unsigned long sourceLen);
